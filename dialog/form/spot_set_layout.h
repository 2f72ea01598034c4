#pragma once

// The settings dialog's form as data: every control with its kind, name,
// parent, geometry, texts, font, colour, tab order and other properties.
// Each front end builds its widgets by walking this description, so the form
// is written down once. Plain C++: no toolkit or platform header.
//
// Geometry is in pixels at 96 dpi (the form's dialog pixels), relative to the
// parent's client area. The controls are listed in creation order, which is
// also stacking order among siblings: a later sibling lies above an earlier
// one. Every parent is listed before its children.

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace spot_set_layout {

// The form's name and its controls' names, as the front ends and the rules
// look controls up: by these constants, never by a literal of their own.
namespace names {
    inline constexpr std::string_view SpotSet = "SpotSet";
    inline constexpr std::string_view GroupBox1 = "GroupBox1";
    inline constexpr std::string_view Label1 = "Label1";
    inline constexpr std::string_view Label2 = "Label2";
    inline constexpr std::string_view Label5 = "Label5";
    inline constexpr std::string_view SpeedSet = "SpeedSet";
    inline constexpr std::string_view Label3 = "Label3";
    inline constexpr std::string_view Label4 = "Label4";
    inline constexpr std::string_view Label6 = "Label6";
    inline constexpr std::string_view SizeSet = "SizeSet";
    inline constexpr std::string_view Label8 = "Label8";
    inline constexpr std::string_view Label9 = "Label9";
    inline constexpr std::string_view OkButton = "OkButton";
    inline constexpr std::string_view BitBtn1 = "BitBtn1";
    inline constexpr std::string_view RadioGroupCh = "RadioGroupCh";
    inline constexpr std::string_view RadioGroup1 = "RadioGroup1";
    inline constexpr std::string_view Panel1 = "Panel1";
    inline constexpr std::string_view BmpSelectButton = "BmpSelectButton";
    inline constexpr std::string_view BMPLabel = "BMPLabel";
    inline constexpr std::string_view RadioGroup2 = "RadioGroup2";
    inline constexpr std::string_view Panel2 = "Panel2";
    inline constexpr std::string_view WavSelectButton = "WavSelectButton";
    inline constexpr std::string_view WaveLabel = "WaveLabel";
    inline constexpr std::string_view GroupBox3 = "GroupBox3";
    inline constexpr std::string_view RadioGroup3 = "RadioGroup3";
    inline constexpr std::string_view GroupBox2 = "GroupBox2";
    inline constexpr std::string_view CheckKey = "CheckKey";
    inline constexpr std::string_view CheckMouseMove = "CheckMouseMove";
    inline constexpr std::string_view CheckMouseClick = "CheckMouseClick";
    inline constexpr std::string_view Label7 = "Label7";
} // namespace names

enum class ControlKind {
    GroupBox, // a frame with a caption; holds other controls
    Label, // text that sizes itself to its text
    PathLabel, // a label that shows a file path (set from the settings)
    ScrollBar, // horizontal
    GlyphButton, // push button with a picture beside its text
    SpeedButton, // picture button; Tab reaches it, a click leaves the focus where it was
    RadioGroup, // group box with a column-wise list of radio items
    Panel, // no bevel, no caption: only holds controls
    CheckBox,
};

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    constexpr int right() const { return left + width; } // one past the last column
    constexpr int bottom() const { return top + height; } // one past the last row
    constexpr bool contains(const Rect& other) const
    {
        return other.left >= left && other.top >= top && other.right() <= right() && other.bottom() <= bottom();
    }
    constexpr bool intersects(const Rect& other) const
    {
        return other.left < right() && left < other.right() && other.top < bottom() && top < other.bottom();
    }
    constexpr bool operator==(const Rect&) const = default;
};

// Font faces as the form names them. The vertical-writing variant of a face
// carries an "@" before its name.
inline constexpr std::string_view GothicFace = "ＭＳ Ｐゴシック";
inline constexpr std::string_view VerticalGothicFace = "@ＭＳ Ｐゴシック";
inline constexpr std::string_view ArialFace = "Arial";

struct Font {
    std::string_view face {};
    int pixels = 13; // character height in pixels
    constexpr bool operator==(const Font&) const = default;
};

struct Rgb {
    unsigned char red = 0;
    unsigned char green = 0;
    unsigned char blue = 0;
    constexpr bool operator==(const Rgb&) const = default;
};

inline constexpr Rgb Black { 0, 0, 0 };
inline constexpr Rgb Red { 255, 0, 0 };

// The pictures on the buttons and the form's icon. The front ends draw them.
enum class Glyph {
    None,
    CheckMark, // green check mark, 18 x 18
    Cross, // red cross, 18 x 18
    PaintBrush, // paint brush drawing a red stroke, 16 x 16
    Loudspeaker, // loudspeaker with red sound lines, 16 x 16
    Hat, // the form's icon, 32 x 32 in 16 colours: yellow hat, chequered band
};

// What Enter and Esc press.
enum class ButtonRole { None, Default, Cancel };

struct ScrollRange {
    int minimum = 0;
    int maximum = 0;
    int position = 0;
    int smallStep = 1; // the arrows and Left/Right
    int largeStep = 10; // a click on the track, Page Up/Page Down
};

struct Control {
    ControlKind kind = ControlKind::Label;
    std::string_view name {};
    std::string_view parent {}; // the form's name for the form's own controls
    Rect bounds {}; // labels: the size of their design text; they size themselves
    std::string_view text {}; // caption, group title, button or label text
    std::optional<Font> font {}; // none: the parent's font
    std::optional<Rgb> colour {}; // none: the window-text colour
    int tabOrder = -1; // place in the tab order among its siblings; -1: outside it
    ButtonRole role = ButtonRole::None;
    Glyph glyph = Glyph::None;
    std::string_view hint {}; // shown while the pointer rests on the control
    ScrollRange range {}; // scroll bars only
    std::span<const std::string_view> items {}; // radio groups only
    int columns = 1; // radio groups only
    int itemIndex = -1; // radio groups: the selected item, -1 for none
    bool checked = false; // check boxes only
    // The settings key whose value the control shows and the dialog stores:
    // a scroll bar's position, a radio group's item index, a check box's
    // state or a path label's path. Empty for the controls that hold none.
    std::string_view setting {};
    // A control that lies over a sibling (a panel placed on a radio group)
    // names it here; it lies wholly inside that sibling and above it.
    std::string_view liesOver {};
};

struct Form {
    std::string_view name {};
    std::string_view caption {};
    int clientWidth = 0;
    int clientHeight = 0;
    Font font {};
    Glyph icon = Glyph::None;
    // A resizable frame with the system menu and the minimize and maximize boxes.
    bool sizeable = true;
    bool minMaxBoxes = true;
    bool inputMethod = false; // the input-method editor
    std::span<const Control> controls {};
};

// The settings dialog's form.
const Form& SpotSetForm();

// Whether a control of this kind takes the keyboard focus itself (a radio
// group through its selected item). Containers only order their children.
constexpr bool TakesFocus(ControlKind kind)
{
    switch (kind) {
    case ControlKind::ScrollBar:
    case ControlKind::GlyphButton:
    case ControlKind::SpeedButton:
    case ControlKind::RadioGroup:
    case ControlKind::CheckBox:
        return true;
    default:
        return false;
    }
}

// Whether a control of this kind holds other controls.
constexpr bool HoldsControls(ControlKind kind) { return kind == ControlKind::GroupBox || kind == ControlKind::Panel; }

// The control with this name. The form is fixed data and the names are the
// constants above, so a name the form lacks is a fault of the program: it
// throws std::logic_error rather than hand back nothing.
const Control& ControlNamed(const Form& form, std::string_view name);

// The control that holds this one; none for the form's own controls.
const Control* ParentOf(const Form& form, const Control& control);

// The control's rectangle in the form's client area, for a front end whose
// group boxes do not hold child windows.
Rect BoundsInForm(const Form& form, const Control& control);

// The places of a radio group's items inside the group, for a front end that
// lays them out itself: the columns share the width, the rows share the
// height below the caption (textHeight: the group font's line height), and
// the items fill the columns top to bottom.
std::vector<Rect> RadioItemBounds(const Control& group, int textHeight);

// The same for `count` items in a group `width` wide whose items may use the
// rows from contentsTop, contentsHeight high (a toolkit that knows its group
// box's inner rectangle gives it here).
std::vector<Rect> RadioItemPlaces(int count, int columns, int width, int contentsTop, int contentsHeight);

// The controls whose parent is this name, in creation order.
std::vector<const Control*> ChildrenOf(const Form& form, std::string_view parent);

// The controls that Tab visits, in order: the form's tab order walked depth
// first, each container's children in their own tab order.
std::vector<const Control*> TabSequence(const Form& form);

} // namespace spot_set_layout
