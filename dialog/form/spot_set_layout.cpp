#include "dialog/form/spot_set_layout.h"

#include "dialog/form/dialog_texts.h"

#include <algorithm>

namespace {

using namespace spot_set_layout;

constexpr Font Gothic { GothicFace, 13 };
constexpr Font VerticalGothic { VerticalGothicFace, 13 };
constexpr Font Arial { ArialFace, 13 };

constexpr std::string_view ActionItems[] = { "Cross （通過）", "Reflection （反発)" };
constexpr std::string_view ImageModeItems[] = { "RGB", "BMP", "SCREEN" };
constexpr std::string_view SoundItems[] = { "Yes", "No" };
constexpr std::string_view ControlItems[] = { "Normal （普通モード）", "Play （遊びモード）" };

constexpr std::string_view FormName = "SpotSet";

using enum ControlKind;

// In creation order; labels carry the size of their design text. One control
// per entry reads better than the formatter's one field per line.
// clang-format off
constexpr Control Controls[] = {
    { .kind = GroupBox, .name = "GroupBox1", .parent = FormName, .bounds = { 9, 9, 256, 104 },
        .text = " 1. Spot （スピードとサイズの指定）", .font = Gothic, .tabOrder = 0 },
    { .kind = Label, .name = "Label1", .parent = "GroupBox1", .bounds = { 64, 18, 24, 13 }, .text = "Fast" },
    { .kind = Label, .name = "Label2", .parent = "GroupBox1", .bounds = { 219, 18, 26, 13 }, .text = "Slow" },
    { .kind = Label, .name = "Label5", .parent = "GroupBox1", .bounds = { 10, 35, 34, 13 }, .text = "Speed" },
    { .kind = ScrollBar, .name = "SpeedSet", .parent = "GroupBox1", .bounds = { 64, 35, 177, 13 }, .tabOrder = 0,
        .range = { .minimum = 0, .maximum = 40, .position = 20 } },
    { .kind = Label, .name = "Label3", .parent = "GroupBox1", .bounds = { 64, 55, 30, 13 }, .text = "Small" },
    { .kind = Label, .name = "Label4", .parent = "GroupBox1", .bounds = { 213, 55, 31, 13 }, .text = "Large" },
    { .kind = Label, .name = "Label6", .parent = "GroupBox1", .bounds = { 10, 65, 24, 13 }, .text = "Size" },
    { .kind = ScrollBar, .name = "SizeSet", .parent = "GroupBox1", .bounds = { 64, 73, 177, 16 }, .tabOrder = 1,
        .range = { .minimum = 20, .maximum = 180, .position = 100 } },
    { .kind = Label, .name = "Label8", .parent = FormName, .bounds = { 280, 16, 167, 13 },
        .text = "遊べるセーバー・ルメロ３２", .font = Gothic, .colour = Black },
    { .kind = Label, .name = "Label9", .parent = FormName, .bounds = { 328, 32, 73, 16 }, .text = "Version 1.10",
        .font = Arial, .colour = Red },
    { .kind = GlyphButton, .name = "OkButton", .parent = FormName, .bounds = { 337, 66, 100, 25 }, .text = "OK",
        .tabOrder = 1, .role = ButtonRole::Default, .glyph = Glyph::CheckMark },
    { .kind = GlyphButton, .name = "BitBtn1", .parent = FormName, .bounds = { 337, 113, 100, 25 }, .text = "Cancel",
        .tabOrder = 2, .role = ButtonRole::Cancel, .glyph = Glyph::Cross },
    { .kind = RadioGroup, .name = "RadioGroupCh", .parent = FormName, .bounds = { 8, 120, 257, 49 },
        .text = " 2. Action （接触時の動作指定）", .font = Gothic, .tabOrder = 3, .items = ActionItems, .columns = 2,
        .itemIndex = 0 },
    { .kind = RadioGroup, .name = "RadioGroup1", .parent = FormName, .bounds = { 8, 175, 457, 80 },
        .text = " 3. Image Mode （カラフル ， 特定のビットマップファイル ， スクリーン  の選択）", .font = Gothic,
        .tabOrder = 4, .items = ImageModeItems, .columns = 1, .itemIndex = 2 },
    { .kind = Panel, .name = "Panel1", .parent = FormName, .bounds = { 72, 204, 385, 30 }, .tabOrder = 5,
        .liesOver = "RadioGroup1" },
    { .kind = SpeedButton, .name = "BmpSelectButton", .parent = "Panel1", .bounds = { 13, 2, 25, 25 },
        .glyph = Glyph::PaintBrush, .hint = dialog_texts::BmpHint },
    { .kind = PathLabel, .name = "BMPLabel", .parent = "Panel1", .bounds = { 48, 8, 55, 13 }, .text = "BMPLabel",
        .font = Gothic, .colour = Black },
    { .kind = RadioGroup, .name = "RadioGroup2", .parent = FormName, .bounds = { 8, 256, 457, 73 },
        .text = " 4. Wav（音の指定）", .font = Gothic, .tabOrder = 6, .items = SoundItems, .columns = 1,
        .itemIndex = 0 },
    { .kind = Panel, .name = "Panel2", .parent = FormName, .bounds = { 64, 275, 393, 41 }, .tabOrder = 7,
        .liesOver = "RadioGroup2" },
    { .kind = SpeedButton, .name = "WavSelectButton", .parent = "Panel2", .bounds = { 20, 8, 25, 25 },
        .glyph = Glyph::Loudspeaker, .hint = dialog_texts::WavHint },
    { .kind = PathLabel, .name = "WaveLabel", .parent = "Panel2", .bounds = { 56, 14, 58, 13 }, .text = "WaveLabel",
        .font = Gothic, .colour = Black },
    { .kind = GroupBox, .name = "GroupBox3", .parent = FormName, .bounds = { 8, 330, 457, 120 },
        .text = " 5. Control （普通のモード と 遊びモードの指定）", .font = Gothic, .tabOrder = 8 },
    { .kind = RadioGroup, .name = "RadioGroup3", .parent = "GroupBox3", .bounds = { 16, 16, 425, 41 }, .tabOrder = 1,
        .items = ControlItems, .columns = 2, .itemIndex = 0 },
    { .kind = GroupBox, .name = "GroupBox2", .parent = "GroupBox3", .bounds = { 16, 65, 425, 43 },
        .text = "Stop on （セーバー解除動作）", .tabOrder = 0 },
    { .kind = CheckBox, .name = "CheckKey", .parent = "GroupBox2", .bounds = { 10, 19, 87, 19 }, .text = "Key Input",
        .tabOrder = 0, .checked = true },
    { .kind = CheckBox, .name = "CheckMouseMove", .parent = "GroupBox2", .bounds = { 146, 20, 103, 19 },
        .text = "Mouse Move", .tabOrder = 1, .checked = true },
    { .kind = CheckBox, .name = "CheckMouseClick", .parent = "GroupBox2", .bounds = { 282, 21, 111, 19 },
        .text = "Mouse Click", .tabOrder = 2, .checked = true },
    { .kind = Label, .name = "Label7", .parent = FormName, .bounds = { 60, 458, 337, 13 },
        .text = dialog_texts::Credits, .font = VerticalGothic, .colour = Black },
};
// clang-format on

constexpr Form SpotSet {
    .name = FormName,
    .caption = dialog_texts::FormCaption,
    .clientWidth = 471,
    .clientHeight = 476,
    .font = Arial,
    .icon = Glyph::Hat,
    .controls = Controls,
};

void appendTabStops(const Form& form, std::string_view parent, std::vector<const Control*>& sequence)
{
    std::vector<const Control*> ordered;
    for (const Control* control : childrenOf(form, parent))
        if (control->tabOrder >= 0)
            ordered.push_back(control);
    std::ranges::stable_sort(ordered, {}, &Control::tabOrder);
    for (const Control* control : ordered) {
        if (takesFocus(control->kind))
            sequence.push_back(control);
        if (holdsControls(control->kind))
            appendTabStops(form, control->name, sequence);
    }
}

} // namespace

namespace spot_set_layout {

const Form& spotSetForm() { return SpotSet; }

const Control* findControl(const Form& form, std::string_view name)
{
    const auto found = std::ranges::find(form.controls, name, &Control::name);
    return found == form.controls.end() ? nullptr : &*found;
}

Rect boundsInForm(const Form& form, const Control& control)
{
    Rect bounds = control.bounds;
    for (const Control* parent = findControl(form, control.parent); parent != nullptr;
         parent = findControl(form, parent->parent)) {
        bounds.left += parent->bounds.left;
        bounds.top += parent->bounds.top;
    }
    return bounds;
}

std::vector<Rect> radioItemPlaces(int count, int columns, int width, int contentsTop, int contentsHeight)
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

std::vector<Rect> radioItemBounds(const Control& group, int textHeight)
{
    return radioItemPlaces(static_cast<int>(group.items.size()), group.columns, group.bounds.width, textHeight + 1,
        group.bounds.height - textHeight - 5);
}

std::vector<const Control*> childrenOf(const Form& form, std::string_view parent)
{
    std::vector<const Control*> children;
    for (const Control& control : form.controls)
        if (control.parent == parent)
            children.push_back(&control);
    return children;
}

std::vector<const Control*> tabSequence(const Form& form)
{
    std::vector<const Control*> sequence;
    appendTabStops(form, form.name, sequence);
    return sequence;
}

} // namespace spot_set_layout
