/*
 * Builds the settings-dialog fixture: the settings file lives in a temporary folder, and two
 * scoped responders stand in for message boxes and file pickers. Each responder records every
 * request and replies from the queue the test fills. The ini helpers read that file back as raw
 * bytes or as key/value pairs. openDialog shows a TSpotSet on the file and waits until it is the
 * active window.
 */
#include "dialog_fixture.h"

#include <QTest>
#include <fstream>
#include <sstream>

SpotSetTest::SpotSetTest()
    : m_iniPath(m_folder.filePath(QStringLiteral("lumero32.INI")).toStdString())
    , m_messageResponder([this](const platform::MessageRequest& request) {
        messages.push_back(request);
        // Queued answers win over the default and are used first in, first out.
        if (!answers.empty()) {
            const platform::MessageAnswer answer = answers.front();
            answers.pop_front();
            return answer;
        }
        const bool oneButton
            = request.kind == platform::MessageKind::Plain || request.kind == platform::MessageKind::Error;
        return oneButton ? platform::MessageAnswer::Ok : platform::MessageAnswer::Yes;
    })
    , m_fileResponder([this](const platform::OpenFileRequest& request) -> std::optional<std::string> {
        pickers.push_back(request);
        // With no pick queued, the picker acts as cancelled, and a queued nullopt also cancels.
        if (picks.empty())
            return std::nullopt;
        std::optional<std::string> pick = picks.front();
        picks.pop_front();
        return pick;
    })
{
}

void SpotSetTest::writeIni(const std::string& text) const { std::ofstream(m_iniPath, std::ios::binary) << text; }

std::optional<std::string> SpotSetTest::readIni() const
{
    std::ifstream file(m_iniPath, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::pair<std::string, std::string>> SpotSetTest::iniKeys() const
{
    std::vector<std::pair<std::string, std::string>> keys;
    // A missing file reads as empty and yields no keys.
    std::istringstream lines(readIni().value_or(""));
    std::string line;
    while (std::getline(lines, line)) {
        // Drops the carriage return of CRLF lines so that values compare without it.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Splits at the first '=', so a value keeps any later '=' signs. Lines without one, such
        // as the section header, are skipped.
        const size_t equals = line.find('=');
        if (equals != std::string::npos)
            keys.emplace_back(line.substr(0, equals), line.substr(equals + 1));
    }
    return keys;
}

std::string SpotSetTest::iniValue(const std::string& key) const
{
    // When a key is written twice, the first one wins.
    for (const auto& [name, value] : iniKeys())
        if (name == key)
            return value;
    return "(missing)";
}

std::unique_ptr<TSpotSet> SpotSetTest::openDialog()
{
    auto dialog = std::make_unique<TSpotSet>(m_iniPath);
    dialog->show();
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    return dialog;
}
