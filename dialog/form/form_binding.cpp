/*
 * Connects SpotSetRules to a toolkit's widgets through the FormWidgets interface, with each
 * control addressed by its name in the spot_set_layout form. A table maps control names to rule
 * handlers for clicks. Settings move between SettingsValues and the widgets by walking the form's
 * controls that name a setting and using the matching member pointer of that setting's key. The
 * binding is itself the SpotSetControls that the rules call back into, and every event enters the
 * rules through platform::RunGuarded.
 */
#include "dialog/form/form_binding.h"

#include "dialog/form/spot_set_layout.h"
#include "platform/ui/application.h"

#include <algorithm>

namespace spot_set {

namespace {

    namespace layout = spot_set_layout;

    // A control's name and the SpotSetRules member to call on m_rules when that control is
    // clicked.
    struct ClickHandler {
        std::string_view control;
        void (SpotSetRules::*handler)();
    };

    // Only controls listed here react to clicks. HandlesClick and click both search this table by
    // name.
    constexpr ClickHandler ClickHandlers[] = {
        { layout::names::OkButton, &SpotSetRules::OkButtonClick },
        { layout::names::BitBtn1, &SpotSetRules::BitBtn1Click },
        { layout::names::BmpSelectButton, &SpotSetRules::BmpSelectButtonClick },
        { layout::names::WavSelectButton, &SpotSetRules::WavSelectButtonClick },
        { layout::names::RadioGroup1, &SpotSetRules::RadioGroup1Click },
        { layout::names::RadioGroup2, &SpotSetRules::RadioGroup2Click },
        { layout::names::RadioGroup3, &SpotSetRules::RadioGroup3Click },
    };

    // Maps each Part the rules can show or hide to its control name. The empty result after the
    // switch only covers a value outside the enumerators.
    std::string_view nameOf(Part part)
    {
        switch (part) {
        case Part::Panel1:
            return layout::names::Panel1;
        case Part::BMPLabel:
            return layout::names::BMPLabel;
        case Part::Panel2:
            return layout::names::Panel2;
        case Part::WaveLabel:
            return layout::names::WaveLabel;
        case Part::GroupBox2:
            return layout::names::GroupBox2;
        }
        return {};
    }

    // Calls visit(control, key) for each control that holds a setting.
    template <typename Visit> void forEachSettingControl(Visit&& visit)
    {
        // Controls with an empty setting carry none and are skipped. The key is looked up by name
        // on every walk.
        for (const layout::Control& control : layout::SpotSetForm().controls)
            if (!control.setting.empty())
                visit(control, SettingsKeyNamed(control.setting));
    }

} // namespace

// m_widgets is declared before m_rules, so it is already bound when the rules are constructed with
// this object.
FormBinding::FormBinding(FormWidgets& widgets, std::string iniPath)
    : m_widgets(widgets)
    , m_rules(*this, std::move(iniPath))
{
}

bool FormBinding::HandlesClick(std::string_view control)
{
    return std::ranges::find(ClickHandlers, control, &ClickHandler::control) != std::end(ClickHandlers);
}

// A name not in the table does nothing. Otherwise the member pointer is called on m_rules under
// the guard.
void FormBinding::click(std::string_view control)
{
    const auto found = std::ranges::find(ClickHandlers, control, &ClickHandler::control);
    if (found != std::end(ClickHandlers))
        platform::RunGuarded([&] { (m_rules.*found->handler)(); });
}

void FormBinding::formCreate()
{
    platform::RunGuarded([this] { m_rules.FormCreate(); });
}

void FormBinding::formActivate()
{
    platform::RunGuarded([this] { m_rules.FormActivate(); });
}

// Each kind writes through a different member pointer of the key, and kinds without one fall to
// default. For example SpeedSet is a ScrollBar with setting Speed, so its position goes into the
// integer field of the key named Speed.
SettingsValues FormBinding::shownSettings() const
{
    SettingsValues values;
    forEachSettingControl([&](const layout::Control& control, const SettingsKey& key) {
        switch (control.kind) {
        case layout::ControlKind::ScrollBar:
            values.*key.integerField = m_widgets.position(control.name);
            break;
        case layout::ControlKind::RadioGroup:
            values.*key.integerField = m_widgets.itemIndex(control.name);
            break;
        case layout::ControlKind::CheckBox:
            values.*key.booleanField = m_widgets.isChecked(control.name);
            break;
        case layout::ControlKind::PathLabel:
            values.*key.stringField = m_widgets.path(control.name);
            break;
        default:
            break;
        }
    });
    return values;
}

// The same walk as shownSettings with the direction reversed, so a control holds exactly the field
// it saves.
void FormBinding::showSettings(const SettingsValues& values)
{
    forEachSettingControl([&](const layout::Control& control, const SettingsKey& key) {
        switch (control.kind) {
        case layout::ControlKind::ScrollBar:
            m_widgets.setPosition(control.name, values.*key.integerField);
            break;
        case layout::ControlKind::RadioGroup:
            m_widgets.setItemIndex(control.name, values.*key.integerField);
            break;
        case layout::ControlKind::CheckBox:
            m_widgets.setChecked(control.name, values.*key.booleanField);
            break;
        case layout::ControlKind::PathLabel:
            m_widgets.setPath(control.name, values.*key.stringField);
            break;
        default:
            break;
        }
    });
}

void FormBinding::setBmpPath(const std::string& path) { m_widgets.setPath(layout::names::BMPLabel, path); }

void FormBinding::setWavePath(const std::string& path) { m_widgets.setPath(layout::names::WaveLabel, path); }

// Parts reach the widgets by control name, through nameOf.
void FormBinding::setShown(Part part, bool shown) { m_widgets.setShown(nameOf(part), shown); }

void FormBinding::closeForm() { m_widgets.closeForm(); }

} // namespace spot_set
