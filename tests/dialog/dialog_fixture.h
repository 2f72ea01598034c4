#pragma once

// A settings dialog on a settings file in a folder of its own, with the
// message boxes and file pickers answered by the test instead of a person.

#include "dialog/qt/Delsvset.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/message_box.h"

#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class SpotSetTest : public ::testing::Test {
protected:
    SpotSetTest();

    std::string iniPath() const { return m_iniPath; }
    void writeIni(const std::string& text) const;
    // The file's bytes, or nothing when there is no file.
    std::optional<std::string> readIni() const;
    // The key lines of the file, in file order, as key and value.
    std::vector<std::pair<std::string, std::string>> iniKeys() const;
    // One key's value, or "(missing)".
    std::string iniValue(const std::string& key) const;

    // Creates the dialog, shows it and waits until it is the active window.
    std::unique_ptr<TSpotSet> openDialog();
    static bool closed(const TSpotSet& dialog) { return !dialog.isVisible(); }

    // Answers given to the boxes and pickers in turn; when none is queued a
    // box answers Yes (Ok for one-button boxes) and a picker is cancelled.
    std::deque<platform::MessageAnswer> answers;
    std::deque<std::optional<std::string>> picks;
    std::vector<platform::MessageRequest> messages;
    std::vector<platform::OpenFileRequest> pickers;

private:
    QTemporaryDir m_folder;
    std::string m_iniPath;
    platform::ScopedMessageResponder m_messageResponder;
    platform::ScopedOpenFileResponder m_fileResponder;
};
