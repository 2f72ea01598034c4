// The settings dialog's form description, without any toolkit: the properties
// that every front end relies on when it builds its widgets from it.

#include "dialog/form/spot_set_layout.h"
#include "dialog/form/text_colours.h"
#include "settings/settings_keys.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using namespace spot_set_layout;

namespace {

const Form& form = SpotSetForm();

std::string nameOf(const Control* control) { return std::string(control->name); }

// The font a control draws with: its own, or the nearest parent's, or the form's.
Font resolvedFont(const Control& control)
{
    for (const Control* c = &control; c != nullptr; c = ParentOf(form, *c))
        if (c->font)
            return *c->font;
    return form.font;
}

} // namespace

TEST(SpotSetLayout, NamesAreUniqueAndParentsComeFirst)
{
    std::set<std::string_view> seen { form.name };
    for (const Control& control : form.controls) {
        SCOPED_TRACE(nameOf(&control));
        EXPECT_TRUE(seen.insert(control.name).second) << "name used twice";
        // The parent is the form or a container listed before the control.
        if (control.parent != form.name) {
            const Control* parent = ParentOf(form, control);
            ASSERT_NE(parent, nullptr);
            EXPECT_TRUE(HoldsControls(parent->kind));
            EXPECT_LT(parent, &control);
        }
    }
    EXPECT_EQ(form.controls.size(), 29u);
}

TEST(SpotSetLayout, EveryControlLiesInsideItsParentAndTheForm)
{
    const Rect client { 0, 0, form.clientWidth, form.clientHeight };
    for (const Control& control : form.controls) {
        SCOPED_TRACE(nameOf(&control));
        EXPECT_GT(control.bounds.width, 0);
        EXPECT_GT(control.bounds.height, 0);
        EXPECT_TRUE(client.contains(BoundsInForm(form, control)));
        if (const Control* parent = ParentOf(form, control)) {
            const Rect parentClient { 0, 0, parent->bounds.width, parent->bounds.height };
            EXPECT_TRUE(parentClient.contains(control.bounds));
            // Nothing covers a group's caption.
            if (parent->kind == ControlKind::GroupBox && !parent->text.empty()) {
                EXPECT_GE(control.bounds.top, resolvedFont(*parent).pixels);
            }
        }
    }
    // A front end that flattens the groups places a nested control here.
    EXPECT_EQ(
        BoundsInForm(form, ControlNamed(form, "CheckMouseClick")), (Rect { 8 + 16 + 282, 330 + 65 + 21, 111, 19 }));
}

// Siblings never overlap, except a control that says which sibling it lies
// over: it lies wholly inside that one and is made after it, so it is on top.
TEST(SpotSetLayout, SiblingsDoNotOverlap)
{
    for (const Control& control : form.controls) {
        const Control* under = control.liesOver.empty() ? nullptr : &ControlNamed(form, control.liesOver);
        if (!control.liesOver.empty()) {
            SCOPED_TRACE(nameOf(&control));
            ASSERT_NE(under, nullptr);
            EXPECT_EQ(under->parent, control.parent);
            EXPECT_TRUE(under->bounds.contains(control.bounds));
            EXPECT_LT(under, &control);
        }
        for (const Control* other : ChildrenOf(form, control.parent)) {
            if (other <= &control || other == under || other->liesOver == control.name)
                continue;
            EXPECT_FALSE(control.bounds.intersects(other->bounds)) << control.name << " and " << other->name;
        }
    }
}

TEST(SpotSetLayout, TabVisitsEveryFocusableControlOnceInTheFormsOrder)
{
    std::vector<std::string> visited;
    for (const Control* control : TabSequence(form))
        visited.push_back(nameOf(control));
    EXPECT_EQ(visited,
        (std::vector<std::string> { "SpeedSet", "SizeSet", "OkButton", "BitBtn1", "RadioGroupCh", "RadioGroup1",
            "BmpSelectButton", "RadioGroup2", "WavSelectButton", "CheckKey", "CheckMouseMove", "CheckMouseClick",
            "RadioGroup3" }));

    std::multiset<std::string> focusable;
    for (const Control& control : form.controls)
        if (TakesFocus(control.kind))
            focusable.insert(std::string(control.name));
    EXPECT_EQ(std::multiset<std::string>(visited.begin(), visited.end()), focusable);

    // Among the siblings of each parent the tab places are 0, 1, 2, ... once each.
    std::map<std::string_view, std::vector<int>> places;
    for (const Control& control : form.controls)
        if (control.tabOrder >= 0)
            places[control.parent].push_back(control.tabOrder);
    for (auto& [parent, orders] : places) {
        SCOPED_TRACE(std::string(parent));
        std::ranges::sort(orders);
        for (size_t i = 0; i < orders.size(); ++i)
            EXPECT_EQ(orders[i], static_cast<int>(i));
    }
}

TEST(SpotSetLayout, OneDefaultAndOneCancelButton)
{
    std::map<ButtonRole, std::vector<std::string>> roles;
    for (const Control& control : form.controls)
        roles[control.role].push_back(nameOf(&control));
    EXPECT_EQ(roles[ButtonRole::Default], std::vector<std::string> { "OkButton" });
    EXPECT_EQ(roles[ButtonRole::Cancel], std::vector<std::string> { "BitBtn1" });
}

// Blanks, full-width characters and the mixed brackets are part of the texts.
TEST(SpotSetLayout, TextsAreTheFormsOwn)
{
    EXPECT_EQ(form.caption, "Lumero32 Screen Saver for Windows95  Settings");
    const struct {
        const char* name;
        std::string_view text;
    } texts[] = {
        { "GroupBox1", " 1. Spot （スピードとサイズの指定）" },
        { "RadioGroupCh", " 2. Action （接触時の動作指定）" },
        { "RadioGroup1", " 3. Image Mode （カラフル ， 特定のビットマップファイル ， スクリーン  の選択）" },
        { "RadioGroup2", " 4. Wav（音の指定）" },
        { "GroupBox3", " 5. Control （普通のモード と 遊びモードの指定）" },
        { "GroupBox2", "Stop on （セーバー解除動作）" },
        { "Label8", "遊べるセーバー・ルメロ３２" },
        { "Label9", "Version 1.10" },
        { "RadioGroup3", "" },
        { "CheckMouseClick", "Mouse Click" },
    };
    for (const auto& [name, text] : texts) {
        SCOPED_TRACE(name);
        const Control* control = &ControlNamed(form, name);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->text, text);
    }
    EXPECT_EQ(ControlNamed(form, "BmpSelectButton").hint, "拡張子が ＢＭＰのファイルを選択して下さい");
    EXPECT_EQ(ControlNamed(form, "WavSelectButton").hint, "拡張子が Ｗａｖのファイルを選択して下さい");
    const Control* action = &ControlNamed(form, "RadioGroupCh");
    ASSERT_EQ(action->items.size(), 2u);
    EXPECT_EQ(action->items[0], "Cross （通過）");
    EXPECT_EQ(action->items[1], "Reflection （反発)");
}

// Every text is drawn in one of the form's two faces, 13 pixels high, and the
// design values of the inputs lie in their ranges.
TEST(SpotSetLayout, FontsAndInitialValuesAreUsable)
{
    EXPECT_EQ(form.font, (Font { "Arial", 13 }));
    EXPECT_EQ(resolvedFont(ControlNamed(form, "CheckKey")), (Font { "ＭＳ Ｐゴシック", 13 }));
    EXPECT_EQ(resolvedFont(ControlNamed(form, "Label7")), (Font { "@ＭＳ Ｐゴシック", 13 }));
    for (const Control& control : form.controls) {
        SCOPED_TRACE(nameOf(&control));
        const Font font = resolvedFont(control);
        EXPECT_TRUE(font.face == ArialFace || font.face == GothicFace || font.face == VerticalGothicFace);
        EXPECT_EQ(font.pixels, 13);
        if (control.kind == ControlKind::ScrollBar) {
            EXPECT_LT(control.range.minimum, control.range.maximum);
            EXPECT_GE(control.range.position, control.range.minimum);
            EXPECT_LE(control.range.position, control.range.maximum);
        }
        if (control.kind == ControlKind::RadioGroup) {
            EXPECT_GE(control.columns, 1);
            EXPECT_GE(control.itemIndex, 0);
            EXPECT_LT(control.itemIndex, static_cast<int>(control.items.size()));
        }
    }
}

TEST(SpotSetLayout, RadioItemsShareTheirGroupBelowTheCaption)
{
    for (const Control& control : form.controls) {
        if (control.kind != ControlKind::RadioGroup)
            continue;
        SCOPED_TRACE(nameOf(&control));
        const std::vector<Rect> places = RadioItemBounds(control, 13);
        ASSERT_EQ(places.size(), control.items.size());
        const Rect inside { 0, 14, control.bounds.width, control.bounds.height - 14 };
        for (size_t i = 0; i < places.size(); ++i) {
            EXPECT_TRUE(inside.contains(places[i])) << i;
            for (size_t j = 0; j < i; ++j)
                EXPECT_FALSE(places[i].intersects(places[j])) << i << " and " << j;
        }
    }
}

// The form is fixed data: a lookup by a name that it lacks is a fault of the
// program and throws, rather than hand back nothing for the caller to follow.
TEST(SpotSetLayout, ALookupByANameTheFormLacksThrows)
{
    EXPECT_THROW(ControlNamed(form, "GroupBox4"), std::logic_error);
    EXPECT_EQ(ControlNamed(form, names::SpeedSet).name, "SpeedSet");
    EXPECT_EQ(ParentOf(form, ControlNamed(form, names::GroupBox1)), nullptr);
    EXPECT_EQ(ParentOf(form, ControlNamed(form, names::CheckKey)), &ControlNamed(form, names::GroupBox2));
}

// Every front end shows and stores the settings through the controls the
// form names for them, so each key must have one control that can hold its
// type: a number in a scroll bar or a radio group, a yes/no in a check box,
// a text in a path label.
TEST(SpotSetLayout, EverySettingLivesInOneControlThatHoldsItsType)
{
    for (const SettingsKey& key : SettingsKeys) {
        SCOPED_TRACE(key.name);
        std::vector<const Control*> holders;
        for (const Control& control : form.controls)
            if (control.setting == key.name)
                holders.push_back(&control);
        ASSERT_EQ(holders.size(), 1u);
        const ControlKind kind = holders.front()->kind;
        switch (key.type) {
        case SettingsKey::Type::Integer:
            EXPECT_TRUE(kind == ControlKind::ScrollBar || kind == ControlKind::RadioGroup) << nameOf(holders.front());
            break;
        case SettingsKey::Type::Boolean:
            EXPECT_EQ(kind, ControlKind::CheckBox) << nameOf(holders.front());
            break;
        case SettingsKey::Type::String:
            EXPECT_EQ(kind, ControlKind::PathLabel) << nameOf(holders.front());
            break;
        }
    }
    for (const Control& control : form.controls) {
        const bool known = control.setting.empty()
            || std::ranges::any_of(SettingsKeys, [&](const SettingsKey& key) { return control.setting == key.name; });
        EXPECT_TRUE(known) << control.name << " names no settings key: " << control.setting;
    }
}

TEST(TextColours, BlackGivesWayToTheThemesTextOnlyWhereTheGroundIsTooDark)
{
    using spot_set_layout::ContrastRatio;
    using spot_set_layout::TextColourOn;
    constexpr spot_set_layout::Rgb White { 255, 255, 255 }, LightGrey { 0xef, 0xef, 0xef },
        DarkGrey { 0x35, 0x35, 0x35 }, PaleText { 0xee, 0xee, 0xee };
    EXPECT_NEAR(ContrastRatio(spot_set_layout::Black, White), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(DarkGrey, DarkGrey), 1.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(spot_set_layout::Black, DarkGrey), 1.71, 0.01);

    EXPECT_EQ(TextColourOn(spot_set_layout::Black, LightGrey, spot_set_layout::Black), spot_set_layout::Black);
    EXPECT_EQ(TextColourOn(spot_set_layout::Black, LightGrey, DarkGrey), spot_set_layout::Black)
        << "black stays on a light window whatever the theme's text";
    EXPECT_EQ(TextColourOn(spot_set_layout::Black, DarkGrey, PaleText), PaleText);
    EXPECT_EQ(TextColourOn(spot_set_layout::Black, DarkGrey, spot_set_layout::Black), spot_set_layout::Black)
        << "a theme text no better than black changes nothing";
    EXPECT_EQ(TextColourOn(spot_set_layout::Red, DarkGrey, PaleText), spot_set_layout::Red);
}
