#pragma once

// The settings dialog's behaviour, the same for every front end: what
// FormCreate reads and shows, which parts each selection shows, what the two
// file pickers ask, and what OK checks, stores and tells. A front end owns the
// widgets and lends them to these rules through SpotSetControls; it binds each
// control's event to the handler of the same name and runs every handler so
// that an error raised inside it is shown in the error box.
//
// The rules call the platform's message boxes and file-open dialog, and the
// start folders of the pickers (dialog/start_folders.h).

#include "platform/ui/file_dialog.h"
#include "settings/settings_keys.h"

#include <string>

namespace spot_set {

// The parts of the form that the rules show and hide.
enum class Part { Panel1, BMPLabel, Panel2, WaveLabel, GroupBox2 };

// What the rules need of a front end's controls. From FormCreate to OK the
// settings live in the controls; the dialog keeps no other state.
class SpotSetControls {
public:
    // The eleven values as the controls hold them; -1 for a radio group
    // without a selected item.
    virtual SettingsValues shownSettings() const = 0;
    // Hands every value to its control; the values are already in range.
    virtual void showSettings(const SettingsValues& values) = 0;
    virtual void setBmpPath(const std::string& path) = 0;
    virtual void setWavePath(const std::string& path) = 0;
    virtual void setShown(Part part, bool shown) = 0;
    // Closes the dialog, which ends the program.
    virtual void closeForm() = 0;

protected:
    ~SpotSetControls() = default;
};

// The values brought into the controls' ranges as the form describes them:
// a scroll bar's position into its minimum and maximum, a radio group's index
// into -1 (none selected) and its last item.
SettingsValues InFormRanges(const SettingsValues& values);

class SpotSetRules {
public:
    SpotSetRules(SpotSetControls& controls, std::string iniPath);

    void OkButtonClick();
    void FormCreate();
    void BitBtn1Click();
    void BmpSelectButtonClick();
    void RadioGroup1Click();
    void FormActivate();
    void WavSelectButtonClick();
    void RadioGroup2Click();
    void RadioGroup3Click();

    // The file-open dialog as the last picker set it up.
    platform::OpenFileRequest OpenDialog1;

private:
    // Runs the picker for one path; true when the user confirmed a file.
    bool choosePath(const std::string& current, const char* filter, const char* title, std::string startFolder,
        std::string& chosen);

    SpotSetControls& m_controls;
    std::string m_iniPath;
};

} // namespace spot_set
