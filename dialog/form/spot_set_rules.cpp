/*
 * Carries the settings dialog's behaviour between the settings file and a front end's controls.
 * FormCreate reads the file, clamps the values into the form's ranges with InFormRanges and hands
 * them to the controls. From then on each handler reads the current values back through
 * shownSettings and keeps no copy of its own. The three radio-group handlers show or hide parts by
 * the visibility rules, and FormActivate runs all three so the shown parts match the selections.
 * Both pickers share OpenDialog1 through choosePath, and OK stores every value in one write before
 * closing the form.
 */
#include "dialog/form/spot_set_rules.h"

#include "dialog/form/dialog_texts.h"
#include "dialog/form/spot_set_layout.h"
#include "dialog/form/visibility_rules.h"
#include "dialog/start_folders.h"
#include "platform/ui/message_box.h"
#include "settings/settings.h"
#include "settings/settings_location.h"

#include <algorithm>

namespace spot_set {

// Only scroll bars and radio groups are clamped; other keyed controls pass through unchanged. For
// a radio group with three items, a stored 7 becomes 2 and -5 becomes -1, so -1 still means no
// selection.
SettingsValues InFormRanges(const SettingsValues& values)
{
    SettingsValues shown = values;
    for (const spot_set_layout::Control& control : spot_set_layout::SpotSetForm().controls) {
        if (control.setting.empty())
            continue;
        int32_t SettingsValues::*field = SettingsKeyNamed(control.setting).integerField;
        if (control.kind == spot_set_layout::ControlKind::ScrollBar)
            shown.*field = std::clamp(shown.*field, control.range.minimum, control.range.maximum);
        else if (control.kind == spot_set_layout::ControlKind::RadioGroup)
            shown.*field = std::clamp(shown.*field, int32_t { -1 }, static_cast<int32_t>(control.items.size()) - 1);
    }
    return shown;
}

SpotSetRules::SpotSetRules(SpotSetControls& controls, std::string iniPath)
    : m_controls(controls)
    , m_iniPath(std::move(iniPath))
{
}

void SpotSetRules::FormCreate()
{
    const TIniFile file(m_iniPath);
    m_controls.showSettings(InFormRanges(ReadSettingsValues(file)));
}

void SpotSetRules::FormActivate()
{
    RadioGroup1Click();
    RadioGroup2Click();
    RadioGroup3Click();
}

void SpotSetRules::RadioGroup1Click()
{
    const SettingsValues shown = m_controls.shownSettings();
    const bool panelShown = BmpPanelShown(shown.RGBorBmp);
    // The label's state is set only while the panel shows; a hidden panel hides it anyway.
    if (panelShown)
        m_controls.setShown(Part::BMPLabel, BmpLabelShown(shown.BackBmpFile.empty()));
    m_controls.setShown(Part::Panel1, panelShown);
}

void SpotSetRules::RadioGroup2Click()
{
    m_controls.setShown(Part::Panel2, WavPanelShown(m_controls.shownSettings().WaveYesorNo));
}

void SpotSetRules::RadioGroup3Click()
{
    m_controls.setShown(Part::GroupBox2, StopBoxesShown(m_controls.shownSettings().Control));
}

void SpotSetRules::BmpSelectButtonClick()
{
    std::string chosen;
    // The picker opens on the current path; on cancel the shown path and its label stay as they
    // were.
    if (choosePath(m_controls.shownSettings().BackBmpFile, dialog_texts::BmpFilter, dialog_texts::BmpTitle,
            PictureStartFolder(), chosen)) {
        m_controls.setBmpPath(chosen);
        m_controls.setShown(Part::BMPLabel, true);
    }
}

void SpotSetRules::WavSelectButtonClick()
{
    std::string chosen;
    if (choosePath(m_controls.shownSettings().WaveFile, dialog_texts::WavFilter, dialog_texts::WavTitle,
            SoundStartFolder(), chosen)) {
        m_controls.setWavePath(chosen);
        m_controls.setShown(Part::WaveLabel, true);
    }
}

bool SpotSetRules::choosePath(
    const std::string& current, const char* filter, const char* title, std::string startFolder, std::string& chosen)
{
    OpenDialog1.fileName = current;
    OpenDialog1.filter = filter;
    OpenDialog1.title = title;
    OpenDialog1.initialDir = std::move(startFolder);
    // An empty optional means the user cancelled, and chosen is then left untouched.
    std::optional<std::string> confirmed = platform::RunOpenFileDialog(OpenDialog1);
    if (!confirmed)
        return false;
    chosen = std::move(*confirmed);
    return true;
}

void SpotSetRules::OkButtonClick()
{
    const SettingsValues before = m_controls.shownSettings();
    // Answering Yes opens the picker, and the second read below picks up any path chosen there.
    // Declining or cancelling still stores BMP mode with an empty path.
    if (before.RGBorBmp == items::Bmp && before.BackBmpFile.empty()) {
        if (platform::ShowWarning(dialog_texts::BmpMissingWarning) == platform::MessageAnswer::Yes)
            BmpSelectButtonClick();
    }

    // All keys go in one replacement of the file. A failed write throws and
    // writes nothing; the dialog stays open with its values, so that OK can
    // be pressed again.
    const SettingsValues stored = m_controls.shownSettings();
    MakeSettingsFolder(m_iniPath);
    TIniFile file(m_iniPath);
    WriteSettingsValues(file, stored);

    // Play mode hides the stop boxes before its message. Otherwise, with all three stop boxes
    // cleared, the user is shown the Alt+F4 message instead.
    if (stored.Control == items::Play) {
        m_controls.setShown(Part::GroupBox2, false);
        platform::ShowInformation(dialog_texts::PlayModeInformation);
    } else if (!stored.StopOnKey && !stored.StopOnMouseMove && !stored.StopOnMouseClick) {
        platform::ShowInformation(dialog_texts::AltF4Information);
    }
    m_controls.closeForm();
}

void SpotSetRules::BitBtn1Click() { m_controls.closeForm(); }

} // namespace spot_set
