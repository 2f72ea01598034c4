/*
 * Describes the settings form as constexpr data. Each control records its kind, name, parent's
 * name, bounds relative to that parent and the look it needs, along with its tab order and, where
 * it holds one, the name of its settings key. The functions find controls by name, add up parents'
 * offsets to get form coordinates, list children in creation order, place radio items and build
 * the tab sequence. Parents are linked by name only, so any lookup of a missing name throws
 * std::logic_error.
 */
#include "dialog/form/spot_set_layout.h"

#include "dialog/form/dialog_texts.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

using namespace spot_set_layout;

constexpr Font Gothic { GothicFace, 13 };
constexpr Font VerticalGothic { VerticalGothicFace, 13 };
constexpr Font Arial { ArialFace, 13 };

// An item's position is the index stored for its group's setting, so reordering these changes what
// saved values mean.
constexpr std::string_view ActionItems[] = { "Cross （通過）", "Reflection （反発)" };
constexpr std::string_view ImageModeItems[] = { "RGB", "BMP", "SCREEN" };
constexpr std::string_view SoundItems[] = { "Yes", "No" };
constexpr std::string_view ControlItems[] = { "Normal （普通モード）", "Play （遊びモード）" };

using enum ControlKind;

// In creation order; labels carry the size of their design text. One control
// per entry reads better than the formatter's one field per line.
// clang-format off
constexpr Control Controls[] = {
    { .kind = GroupBox, .name = names::GroupBox1, .parent = names::SpotSet, .bounds = { 9, 9, 256, 104 },
        .text = " 1. Spot （スピードとサイズの指定）", .font = Gothic, .tabOrder = 0 },
    { .kind = Label, .name = names::Label1, .parent = names::GroupBox1, .bounds = { 64, 18, 24, 13 }, .text = "Fast" },
    { .kind = Label, .name = names::Label2, .parent = names::GroupBox1, .bounds = { 219, 18, 26, 13 }, .text = "Slow" },
    { .kind = Label, .name = names::Label5, .parent = names::GroupBox1, .bounds = { 10, 35, 34, 13 }, .text = "Speed" },
    { .kind = ScrollBar, .name = names::SpeedSet, .parent = names::GroupBox1, .bounds = { 64, 35, 177, 13 }, .tabOrder = 0,
        .range = { .minimum = 0, .maximum = 40, .position = 20 }, .setting = "Speed" },
    { .kind = Label, .name = names::Label3, .parent = names::GroupBox1, .bounds = { 64, 55, 30, 13 }, .text = "Small" },
    { .kind = Label, .name = names::Label4, .parent = names::GroupBox1, .bounds = { 213, 55, 31, 13 }, .text = "Large" },
    { .kind = Label, .name = names::Label6, .parent = names::GroupBox1, .bounds = { 10, 65, 24, 13 }, .text = "Size" },
    { .kind = ScrollBar, .name = names::SizeSet, .parent = names::GroupBox1, .bounds = { 64, 73, 177, 16 }, .tabOrder = 1,
        .range = { .minimum = 20, .maximum = 180, .position = 100 }, .setting = "Size" },
    { .kind = Label, .name = names::Label8, .parent = names::SpotSet, .bounds = { 280, 16, 167, 13 },
        .text = "遊べるセーバー・ルメロ３２", .font = Gothic, .colour = Black },
    { .kind = Label, .name = names::Label9, .parent = names::SpotSet, .bounds = { 328, 32, 73, 16 }, .text = "Version 1.10",
        .font = Arial, .colour = Red },
    { .kind = GlyphButton, .name = names::OkButton, .parent = names::SpotSet, .bounds = { 337, 66, 100, 25 }, .text = "OK",
        .tabOrder = 1, .role = ButtonRole::Default, .glyph = Glyph::CheckMark },
    { .kind = GlyphButton, .name = names::BitBtn1, .parent = names::SpotSet, .bounds = { 337, 113, 100, 25 }, .text = "Cancel",
        .tabOrder = 2, .role = ButtonRole::Cancel, .glyph = Glyph::Cross },
    { .kind = RadioGroup, .name = names::RadioGroupCh, .parent = names::SpotSet, .bounds = { 8, 120, 257, 49 },
        .text = " 2. Action （接触時の動作指定）", .font = Gothic, .tabOrder = 3, .items = ActionItems, .columns = 2,
        .itemIndex = 0, .setting = "Action" },
    { .kind = RadioGroup, .name = names::RadioGroup1, .parent = names::SpotSet, .bounds = { 8, 175, 457, 80 },
        .text = " 3. Image Mode （カラフル ， 特定のビットマップファイル ， スクリーン  の選択）", .font = Gothic,
        .tabOrder = 4, .items = ImageModeItems, .columns = 1, .itemIndex = 2, .setting = "RGBorBmp" },
    { .kind = Panel, .name = names::Panel1, .parent = names::SpotSet, .bounds = { 72, 204, 385, 30 }, .tabOrder = 5,
        .liesOver = names::RadioGroup1 },
    { .kind = SpeedButton, .name = names::BmpSelectButton, .parent = names::Panel1, .bounds = { 13, 2, 25, 25 },
        .tabOrder = 0, .glyph = Glyph::PaintBrush, .hint = dialog_texts::BmpHint },
    { .kind = PathLabel, .name = names::BMPLabel, .parent = names::Panel1, .bounds = { 48, 8, 55, 13 }, .text = "BMPLabel",
        .font = Gothic, .colour = Black, .setting = "BackBmpFile" },
    { .kind = RadioGroup, .name = names::RadioGroup2, .parent = names::SpotSet, .bounds = { 8, 256, 457, 73 },
        .text = " 4. Wav（音の指定）", .font = Gothic, .tabOrder = 6, .items = SoundItems, .columns = 1,
        .itemIndex = 0, .setting = "WaveYesorNo" },
    { .kind = Panel, .name = names::Panel2, .parent = names::SpotSet, .bounds = { 64, 275, 393, 41 }, .tabOrder = 7,
        .liesOver = names::RadioGroup2 },
    { .kind = SpeedButton, .name = names::WavSelectButton, .parent = names::Panel2, .bounds = { 20, 8, 25, 25 },
        .tabOrder = 0, .glyph = Glyph::Loudspeaker, .hint = dialog_texts::WavHint },
    { .kind = PathLabel, .name = names::WaveLabel, .parent = names::Panel2, .bounds = { 56, 14, 58, 13 }, .text = "WaveLabel",
        .font = Gothic, .colour = Black, .setting = "WaveFile" },
    { .kind = GroupBox, .name = names::GroupBox3, .parent = names::SpotSet, .bounds = { 8, 330, 457, 120 },
        .text = " 5. Control （普通のモード と 遊びモードの指定）", .font = Gothic, .tabOrder = 8 },
    { .kind = RadioGroup, .name = names::RadioGroup3, .parent = names::GroupBox3, .bounds = { 16, 16, 425, 41 }, .tabOrder = 1,
        .items = ControlItems, .columns = 2, .itemIndex = 0, .setting = "Control" },
    { .kind = GroupBox, .name = names::GroupBox2, .parent = names::GroupBox3, .bounds = { 16, 65, 425, 43 },
        .text = "Stop on （セーバー解除動作）", .tabOrder = 0 },
    { .kind = CheckBox, .name = names::CheckKey, .parent = names::GroupBox2, .bounds = { 10, 19, 87, 19 }, .text = "Key Input",
        .tabOrder = 0, .checked = true, .setting = "StopOnKey" },
    { .kind = CheckBox, .name = names::CheckMouseMove, .parent = names::GroupBox2, .bounds = { 146, 20, 103, 19 },
        .text = "Mouse Move", .tabOrder = 1, .checked = true, .setting = "StopOnMouseMove" },
    { .kind = CheckBox, .name = names::CheckMouseClick, .parent = names::GroupBox2, .bounds = { 282, 21, 111, 19 },
        .text = "Mouse Click", .tabOrder = 2, .checked = true, .setting = "StopOnMouseClick" },
    { .kind = Label, .name = names::Label7, .parent = names::SpotSet, .bounds = { 60, 458, 337, 13 },
        .text = dialog_texts::Credits, .font = VerticalGothic, .colour = Black },
};
// clang-format on

constexpr Form SpotSet {
    .name = names::SpotSet,
    .caption = dialog_texts::FormCaption,
    .clientWidth = 471,
    .clientHeight = 476,
    .font = Arial,
    .icon = Glyph::Hat,
    .controls = Controls,
};

// Keeps children with a tabOrder of zero or more and sorts them stably, so equal orders keep
// creation order. A control that takes focus is appended, and a container's own children follow
// right after it, depth first. For example, in GroupBox3, GroupBox2 (order 0) is visited before
// RadioGroup3 (order 1), although it is created later.
void appendTabStops(const Form& form, std::string_view parent, std::vector<const Control*>& sequence)
{
    std::vector<const Control*> ordered;
    for (const Control* control : ChildrenOf(form, parent))
        if (control->tabOrder >= 0)
            ordered.push_back(control);
    std::ranges::stable_sort(ordered, {}, &Control::tabOrder);
    for (const Control* control : ordered) {
        if (TakesFocus(control->kind))
            sequence.push_back(control);
        if (HoldsControls(control->kind))
            appendTabStops(form, control->name, sequence);
    }
}

} // namespace

namespace spot_set_layout {

// A reference to static constexpr data, valid for the whole run.
const Form& SpotSetForm() { return SpotSet; }

// Linear search by exact name. A missing name throws with the form's and the control's names in
// the message.
const Control& ControlNamed(const Form& form, std::string_view name)
{
    const auto found = std::ranges::find(form.controls, name, &Control::name);
    if (found == form.controls.end())
        throw std::logic_error("the form " + std::string(form.name) + " has no control " + std::string(name));
    return *found;
}

// A control whose parent is the form itself has no parent control and gets nullptr. Any other
// parent name must exist, or ControlNamed throws.
const Control* ParentOf(const Form& form, const Control& control)
{
    if (control.parent == form.name)
        return nullptr;
    return &ControlNamed(form, control.parent);
}

// Only left and top grow, by each ancestor's offset, while width and height stay. For example
// BmpSelectButton at 13, 2 in Panel1 at 72, 204 gives 85, 206, 25, 25.
Rect BoundsInForm(const Form& form, const Control& control)
{
    Rect bounds = control.bounds;
    for (const Control* parent = ParentOf(form, control); parent != nullptr; parent = ParentOf(form, *parent)) {
        bounds.left += parent->bounds.left;
        bounds.top += parent->bounds.top;
    }
    return bounds;
}

// Fills columns top to bottom, one column after another. An empty count gives no places, columns
// is at least 1 and a negative height counts as 0. For example 3 items, 1 column, width 457, top
// 14, height 62: perColumn 3, itemWidth 447, itemHeight 20, top margin 14 + 1, so the items sit at
// x 8 and y 15, 35, 55.
std::vector<Rect> RadioItemPlaces(int count, int columns, int width, int contentsTop, int contentsHeight)
{
    std::vector<Rect> places;
    if (count <= 0)
        return places;
    columns = std::max(columns, 1);
    const int perColumn = (count + columns - 1) / columns;
    const int itemWidth = (width - 10) / columns;
    const int freeHeight = std::max(contentsHeight, 0);
    const int itemHeight = freeHeight / perColumn;
    const int topMargin = contentsTop + (freeHeight % perColumn) / 2;
    for (int i = 0; i < count; ++i)
        places.push_back(
            { (i / perColumn) * itemWidth + 8, (i % perColumn) * itemHeight + topMargin, itemWidth, itemHeight });
    return places;
}

// The items start one pixel below the caption text, and 5 pixels are kept free under the last of
// them.
std::vector<Rect> RadioItemBounds(const Control& group, int textHeight)
{
    return RadioItemPlaces(static_cast<int>(group.items.size()), group.columns, group.bounds.width, textHeight + 1,
        group.bounds.height - textHeight - 5);
}

// In creation order, the order the tab sort falls back on for equal tabOrder values.
std::vector<const Control*> ChildrenOf(const Form& form, std::string_view parent)
{
    std::vector<const Control*> children;
    for (const Control& control : form.controls)
        if (control.parent == parent)
            children.push_back(&control);
    return children;
}

std::vector<const Control*> TabSequence(const Form& form)
{
    std::vector<const Control*> sequence;
    // The walk starts at the form itself, whose name is the parent of the top-level controls.
    appendTabStops(form, form.name, sequence);
    return sequence;
}

} // namespace spot_set_layout
