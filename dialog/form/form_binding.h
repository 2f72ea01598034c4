#pragma once

// The glue between the dialog's rules and a front end's widgets, the same
// for every toolkit: which control holds which setting (the form says so),
// which control a part of the rules is, and which handler a click on a
// control runs. A front end only answers for its widgets, control by
// control, by the form's names.

#include "dialog/form/spot_set_rules.h"

#include <string>
#include <string_view>

namespace spot_set {

// A front end's widgets, reached by the names of the form's controls. Each
// call names a control of the kind it is for.
class FormWidgets {
public:
    virtual int position(std::string_view scrollBar) const = 0;
    virtual void setPosition(std::string_view scrollBar, int position) = 0;
    // -1 when no item is selected.
    virtual int itemIndex(std::string_view radioGroup) const = 0;
    virtual void setItemIndex(std::string_view radioGroup, int index) = 0;
    virtual bool isChecked(std::string_view checkBox) const = 0;
    virtual void setChecked(std::string_view checkBox, bool checked) = 0;
    // The path as stored, byte for byte, whatever the label shows of it.
    virtual std::string path(std::string_view pathLabel) const = 0;
    virtual void setPath(std::string_view pathLabel, const std::string& path) = 0;
    // Shows or hides the control with everything inside it.
    virtual void setShown(std::string_view control, bool shown) = 0;
    // Closes the dialog, which ends the program.
    virtual void closeForm() = 0;

protected:
    ~FormWidgets() = default;
};

class FormBinding final : private SpotSetControls {
public:
    FormBinding(FormWidgets& widgets, std::string iniPath);
    FormBinding(const FormBinding&) = delete;
    FormBinding& operator=(const FormBinding&) = delete;

    // Whether a click on the named control runs a handler: OK, Cancel, the
    // two pickers and the radio groups whose choice shows or hides parts.
    static bool HandlesClick(std::string_view control);

    // The form's events, each running its handler so that an error raised
    // inside it is shown in the error box and the dialog goes on.
    void click(std::string_view control);
    void formCreate();
    void formActivate();

private:
    SettingsValues shownSettings() const override;
    void showSettings(const SettingsValues& values) override;
    void setBmpPath(const std::string& path) override;
    void setWavePath(const std::string& path) override;
    void setShown(Part part, bool shown) override;
    void closeForm() override;

    FormWidgets& m_widgets;
    SpotSetRules m_rules;
};

} // namespace spot_set
