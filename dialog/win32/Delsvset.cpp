#include "dialog/win32/Delsvset.h"

#include "dialog/form/text_colours.h"
#include "dialog/win32/glyph_buttons.h"
#include "platform/ui/application.h"
#include "platform/ui/message_box.h"
#include "platform/win32/native_window.h"
#include "platform/win32/wide_text.h"

#include <commctrl.h>
#include <imm.h>

#include <algorithm>

namespace layout = spot_set_layout;
using layout::ControlKind;

namespace {

constexpr int FirstControlId = 100;
constexpr int FirstItemId = 1000; // radio items: 1000 + 16 × group + item
constexpr int ItemsPerGroup = 16;

std::wstring wide(std::string_view text)
{
    // A path that is not UTF-8 cannot come from the wide calls; it shows as a mark.
    return win32::WideFromUtf8(text).value_or(L"\uFFFD");
}

constexpr const wchar_t* PanelClass = L"LumeroPanel";

// A panel only holds controls: what they tell their parent goes on to the dialog.
LRESULT CALLBACK panelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_DRAWITEM:
        return ::SendMessageW(::GetParent(panel), message, wParam, lParam);
    default:
        return ::DefWindowProcW(panel, message, wParam, lParam);
    }
}

void registerPanelClass()
{
    static const bool registered = [] {
        WNDCLASSEXW windowClass {};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = panelProc;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // the arrow
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = PanelClass;
        return ::RegisterClassExW(&windowClass) != 0;
    }();
    (void)registered;
}

// An empty dialog template: the controls are made from the form's description.
struct alignas(4) EmptyDialogTemplate {
    DLGTEMPLATE header;
    WORD menu = 0;
    WORD windowClass = 0;
    WORD title = 0;
};

RECT frameFor(const layout::Form& form, int dpi, DWORD style, DWORD exStyle)
{
    RECT frame { 0, 0, ::MulDiv(form.clientWidth, dpi, 96), ::MulDiv(form.clientHeight, dpi, 96) };
    ::AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    return frame;
}

} // namespace

TSpotSet::TSpotSet(std::string iniPath)
    : m_binding(*this, std::move(iniPath))
    , m_form(layout::SpotSetForm())
{
    m_dpi = std::max(::GetDeviceCaps(win32::WindowDc(nullptr).get(), LOGPIXELSY), 1);
    INITCOMMONCONTROLSEX controls { sizeof(controls), ICC_WIN95_CLASSES };
    ::InitCommonControlsEx(&controls);
    registerPanelClass();
}

void TSpotSet::showModal(HWND owner)
{
    EmptyDialogTemplate dialog {};
    dialog.header.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    if (m_form.sizeable)
        dialog.header.style |= WS_THICKFRAME;
    if (m_form.minMaxBoxes)
        dialog.header.style |= WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    dialog.header.dwExtendedStyle = (owner ? 0 : WS_EX_APPWINDOW) | WS_EX_CONTROLPARENT;
    ::DialogBoxIndirectParamW(
        ::GetModuleHandleW(nullptr), &dialog.header, owner, dialogProc, reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK TSpotSet::dialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
        ::SetWindowLongPtrW(window, DWLP_USER, lParam);
    auto* dialog = reinterpret_cast<TSpotSet*>(::GetWindowLongPtrW(window, DWLP_USER));
    if (!dialog)
        return FALSE;
    if (message == WM_INITDIALOG)
        dialog->m_window = window;
    // No error may leave the window procedure: it would unwind through the system.
    INT_PTR result = FALSE;
    platform::RunGuarded([&] { result = dialog->handleMessage(message, wParam, lParam); });
    return result;
}

INT_PTR TSpotSet::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        // The monitor's own density, where Windows tells it for each.
        m_dpi = win32::DpiOf(m_window);
        buildForm();
        m_binding.formCreate();
        placeOnScreen();
        ::SetFocus(windowOf(layout::TabSequence(m_form).front()->name));
        return FALSE; // the focus is set
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE)
            m_binding.formActivate();
        return FALSE;
    case WM_COMMAND:
        onCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
        return TRUE;
    case WM_HSCROLL:
        onScroll(reinterpret_cast<HWND>(lParam), LOWORD(wParam));
        return TRUE;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        return onControlColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_DRAWITEM: {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        const auto found = m_controlOf.find(item.hwndItem);
        if (found == m_controlOf.end())
            return FALSE;
        const HWND cancel = ::GetDlgItem(m_window, IDCANCEL);
        const bool cancelFocused = ::GetFocus() == cancel;
        const bool asDefault = item.hwndItem == cancel ? cancelFocused : !cancelFocused;
        win32_dialog::DrawGlyphButton(item, found->second->glyph, fontOf(*found->second), asDefault, m_dpi);
        return TRUE;
    }
    case WM_DPICHANGED:
        onDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return TRUE;
    case WM_CLOSE:
        // The close box and Alt+F4: closed without writing.
        closeForm();
        return TRUE;
    default:
        return FALSE;
    }
}

void TSpotSet::onCommand(int id, int code, HWND control)
{
    handleCommand(id, code, control);
    // A box or picker without an owner leaves no window active when it closes
    // where the system does not pass the activation on (Wine without a window
    // manager); the dialog takes it back, so that the keyboard reaches it.
    if (code == BN_CLICKED && ::IsWindowVisible(m_window) && ::GetForegroundWindow() != m_window)
        ::SetForegroundWindow(m_window);
}

void TSpotSet::handleCommand(int id, int code, HWND control)
{
    if (code == BN_SETFOCUS || code == BN_KILLFOCUS) {
        // Which of OK and Cancel looks like the default button follows the focus.
        ::InvalidateRect(::GetDlgItem(m_window, IDOK), nullptr, FALSE);
        ::InvalidateRect(::GetDlgItem(m_window, IDCANCEL), nullptr, FALSE);
        return;
    }
    if (code != BN_CLICKED)
        return;
    if (id == IDOK) {
        // Enter comes as OK from the dialog manager; on Cancel it means Cancel.
        // A click on OK gives OK the focus before it arrives here.
        const bool onCancel = ::GetFocus() == ::GetDlgItem(m_window, IDCANCEL);
        m_binding.click(onCancel ? layout::names::BitBtn1 : layout::names::OkButton);
        return;
    }
    if (id == IDCANCEL) {
        m_binding.click(layout::names::BitBtn1);
        return;
    }
    const auto named = m_controlOf.find(control);
    if (named == m_controlOf.end())
        return;
    const std::string_view name = named->second->name;
    if (m_items.contains(name))
        updateTabStop(name);
    m_binding.click(name);
}

// The arrows and Left/Right step by the small step, a click on the track and
// Page Up/Page Down by the large one, Home and End go to the ends.
void TSpotSet::onScroll(HWND bar, int code)
{
    const auto found = m_controlOf.find(bar);
    if (found == m_controlOf.end())
        return;
    const layout::ScrollRange& range = found->second->range;
    SCROLLINFO info { sizeof(info), SIF_POS | SIF_TRACKPOS, 0, 0, 0, 0, 0 };
    ::GetScrollInfo(bar, SB_CTL, &info);
    int position = info.nPos;
    switch (code) {
    case SB_LINELEFT:
        position -= range.smallStep;
        break;
    case SB_LINERIGHT:
        position += range.smallStep;
        break;
    case SB_PAGELEFT:
        position -= range.largeStep;
        break;
    case SB_PAGERIGHT:
        position += range.largeStep;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        position = info.nTrackPos;
        break;
    case SB_LEFT:
        position = range.minimum;
        break;
    case SB_RIGHT:
        position = range.maximum;
        break;
    default:
        return;
    }
    ::SetScrollPos(bar, SB_CTL, std::clamp(position, range.minimum, range.maximum), TRUE);
}

INT_PTR TSpotSet::onControlColour(HDC dc, HWND window)
{
    const COLORREF themeText = ::GetSysColor(COLOR_WINDOWTEXT);
    COLORREF colour = themeText;
    const auto found = m_controlOf.find(window);
    if (found != m_controlOf.end() && found->second->colour) {
        auto rgbOf = [](COLORREF value) {
            return layout::Rgb { GetRValue(value), GetGValue(value), GetBValue(value) };
        };
        const layout::Rgb rgb
            = layout::TextColourOn(*found->second->colour, rgbOf(::GetSysColor(COLOR_BTNFACE)), rgbOf(themeText));
        colour = RGB(rgb.red, rgb.green, rgb.blue);
    }
    ::SetTextColor(dc, colour);
    ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
    return reinterpret_cast<INT_PTR>(::GetSysColorBrush(COLOR_BTNFACE));
}

// Building ------------------------------------------------------------------

void TSpotSet::buildForm()
{
    ::SetWindowTextW(m_window, wide(m_form.caption).c_str());
    m_icon = win32_dialog::GlyphIcon(m_form.icon);
    if (m_icon) {
        ::SendMessageW(m_window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_icon.get()));
        ::SendMessageW(m_window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_icon.get()));
    }
    ::SendMessageW(m_window, WM_SETFONT, reinterpret_cast<WPARAM>(fontFor(m_form.font)), FALSE);
    for (const Control& control : m_form.controls)
        makeControl(control);
    setTabOrder();
    // The input-method editor is off for the dialog and every control in it.
    if (!m_form.inputMethod)
        ::ImmAssociateContextEx(m_window, nullptr, IACE_CHILDREN);
}

HWND TSpotSet::hostOf(const Control& control, layout::Rect& place) const
{
    place = control.bounds;
    for (const Control* parent = layout::ParentOf(m_form, control); parent != nullptr;
         parent = layout::ParentOf(m_form, *parent)) {
        if (parent->kind == ControlKind::Panel)
            return windowOf(parent->name);
        place.left += parent->bounds.left;
        place.top += parent->bounds.top;
    }
    return m_window;
}

void TSpotSet::makeControl(const Control& control)
{
    layout::Rect place;
    const HWND host = hostOf(control, place);
    const int id = control.role == layout::ButtonRole::Default ? IDOK
        : control.role == layout::ButtonRole::Cancel
        ? IDCANCEL
        : FirstControlId + static_cast<int>(&control - m_form.controls.data());
    const DWORD visible = WS_CHILD | WS_VISIBLE | WS_GROUP;
    switch (control.kind) {
    case ControlKind::GroupBox:
        makeWindow(WC_BUTTONW, std::string(control.text), visible | BS_GROUPBOX, host, place, id, control);
        break;
    case ControlKind::RadioGroup:
        makeWindow(WC_BUTTONW, std::string(control.text), visible | BS_GROUPBOX, host, place, id, control);
        makeRadioItems(control, host, place);
        break;
    case ControlKind::Label:
    case ControlKind::PathLabel: {
        HWND label = makeWindow(WC_STATICW, "", visible | SS_LEFT | SS_NOPREFIX, host, place, id, control);
        setLabelText(label, std::string(control.text));
        // A path label shows the form's caption until FormCreate gives it a path.
        if (control.kind == ControlKind::PathLabel)
            m_paths[control.name] = std::string(control.text);
        break;
    }
    case ControlKind::ScrollBar: {
        HWND bar = makeWindow(WC_SCROLLBARW, "", visible | WS_TABSTOP | SBS_HORZ, host, place, id, control);
        SCROLLINFO info { sizeof(info), SIF_RANGE | SIF_POS | SIF_PAGE, control.range.minimum, control.range.maximum, 0,
            control.range.position, 0 };
        ::SetScrollInfo(bar, SB_CTL, &info, FALSE);
        break;
    }
    case ControlKind::GlyphButton:
        makeWindow(WC_BUTTONW, std::string(control.text), visible | WS_TABSTOP | BS_OWNERDRAW | BS_NOTIFY, host, place,
            id, control);
        break;
    case ControlKind::SpeedButton: {
        HWND button = makeWindow(win32_dialog::SpeedButtonClass(), "", WS_CHILD | WS_VISIBLE, host, place, id, control);
        win32_dialog::SetSpeedButtonGlyph(button, control.glyph, m_dpi);
        // The hints are Japanese: the tooltip takes the form's Japanese face.
        m_hints.push_back(
            win32_dialog::AddHint(m_window, button, wide(control.hint), fontFor({ layout::GothicFace, 13 })));
        break;
    }
    case ControlKind::Panel:
        // Above the radio group it lies over, and drawn over none of it.
        makeWindow(PanelClass, "", visible | WS_CLIPSIBLINGS, host, place, id, control);
        ::SetWindowLongPtrW(windowOf(control.name), GWL_EXSTYLE, WS_EX_CONTROLPARENT);
        break;
    case ControlKind::CheckBox: {
        HWND box = makeWindow(
            WC_BUTTONW, std::string(control.text), visible | WS_TABSTOP | BS_AUTOCHECKBOX, host, place, id, control);
        ::SendMessageW(box, BM_SETCHECK, control.checked ? BST_CHECKED : BST_UNCHECKED, 0);
        break;
    }
    }
}

HWND TSpotSet::makeWindow(const wchar_t* windowClass, const std::string& text, DWORD style, HWND parent,
    const layout::Rect& place, int id, const Control& control)
{
    HWND window = ::CreateWindowExW(0, windowClass, wide(text).c_str(), style, scaled(place.left), scaled(place.top),
        scaled(place.width), scaled(place.height), parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
        ::GetModuleHandleW(nullptr), nullptr);
    if (!window)
        return nullptr;
    ::SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(fontOf(control)), FALSE);
    m_windows[control.name] = window;
    m_controlOf[window] = &control;
    m_places[window] = place;
    return window;
}

void TSpotSet::makeRadioItems(const Control& group, HWND parent, const layout::Rect& place)
{
    HFONT font = fontOf(group);
    TEXTMETRICW metrics {};
    {
        const win32::WindowDc dc(m_window);
        HGDIOBJ old = ::SelectObject(dc.get(), font);
        ::GetTextMetricsW(dc.get(), &metrics);
        ::SelectObject(dc.get(), old);
    }

    const int groupIndex = static_cast<int>(&group - m_form.controls.data());
    const std::vector<layout::Rect> places = layout::RadioItemBounds(group, ::MulDiv(metrics.tmHeight, 96, m_dpi));
    std::vector<HWND>& items = m_items[group.name];
    for (size_t i = 0; i < places.size(); ++i) {
        // The first item starts the group that the arrow keys move in.
        const DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP : 0);
        const int id = FirstItemId + ItemsPerGroup * groupIndex + static_cast<int>(i);
        HWND item
            = ::CreateWindowExW(0, WC_BUTTONW, wide(group.items[i]).c_str(), style, scaled(place.left + places[i].left),
                scaled(place.top + places[i].top), scaled(places[i].width), scaled(places[i].height), parent,
                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleW(nullptr), nullptr);
        ::SendMessageW(item, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        items.push_back(item);
        m_controlOf[item] = &group;
        m_places[item] = { place.left + places[i].left, place.top + places[i].top, places[i].width, places[i].height };
    }
    setItemIndex(group.name, group.itemIndex);
}

// The dialog manager walks the children in their stacking order for Tab and
// for the arrow keys' groups: the tab sequence goes on top in its order (a
// radio group as its items), the panels above all.
void TSpotSet::setTabOrder()
{
    std::vector<HWND> order;
    for (const layout::Control& control : m_form.controls)
        if (control.kind == ControlKind::Panel)
            order.push_back(windowOf(control.name));
    for (const Control* control : layout::TabSequence(m_form)) {
        // This front end's speed buttons take no focus yet: they carry no tab
        // stop and keep the place among the panel's children that they have.
        if (control->kind == ControlKind::SpeedButton)
            continue;
        if (control->kind == ControlKind::RadioGroup)
            order.insert(order.end(), m_items[control->name].begin(), m_items[control->name].end());
        else
            order.push_back(windowOf(control->name));
    }
    HWND after = HWND_TOP;
    for (HWND window : order) {
        ::SetWindowPos(window, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        after = window;
    }
}

void TSpotSet::placeOnScreen()
{
    const auto style = static_cast<DWORD>(::GetWindowLongW(m_window, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(::GetWindowLongW(m_window, GWL_EXSTYLE));
    const RECT frame = frameFor(m_form, m_dpi, style, exStyle);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    // Centred on the screen, frame included.
    const int left = (::GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int top = (::GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    ::SetWindowPos(m_window, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Moved to a monitor of another density: every control at its place and
// in its font at the new one, the labels sized to their texts again, and
// the window where Windows suggests. The old fonts go once none uses them.
void TSpotSet::onDpiChanged(int dpi, const RECT& suggested)
{
    m_dpi = std::max(dpi, 1);
    const auto oldFonts = std::move(m_fonts);
    m_fonts.clear();
    ::SendMessageW(m_window, WM_SETFONT, reinterpret_cast<WPARAM>(fontFor(m_form.font)), FALSE);
    for (const auto& [window, place] : m_places) {
        ::SetWindowPos(window, nullptr, scaled(place.left), scaled(place.top), scaled(place.width),
            scaled(place.height), SWP_NOZORDER | SWP_NOACTIVATE);
        ::SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(fontOf(*m_controlOf.at(window))), TRUE);
    }
    for (const Control& control : m_form.controls) {
        if (control.kind == ControlKind::SpeedButton)
            win32_dialog::SetSpeedButtonGlyph(windowOf(control.name), control.glyph, m_dpi);
        else if (control.kind == ControlKind::Label)
            setLabelText(windowOf(control.name), std::string(control.text));
        else if (control.kind == ControlKind::PathLabel)
            setLabelText(windowOf(control.name), m_paths.at(control.name));
    }
    for (HWND hint : m_hints)
        if (hint)
            ::SendMessageW(hint, WM_SETFONT, reinterpret_cast<WPARAM>(fontFor({ layout::GothicFace, 13 })), FALSE);
    ::SetWindowPos(m_window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
        suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    ::InvalidateRect(m_window, nullptr, TRUE);
}

HFONT TSpotSet::fontOf(const Control& control)
{
    for (const Control* c = &control; c != nullptr; c = layout::ParentOf(m_form, *c))
        if (c->font)
            return fontFor(*c->font);
    return fontFor(m_form.font);
}

HFONT TSpotSet::fontFor(const layout::Font& font)
{
    const std::pair key { font.face, font.pixels };
    if (const auto found = m_fonts.find(key); found != m_fonts.end())
        return found->second.get();
    HFONT made = ::CreateFontW(-scaled(font.pixels), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, wide(font.face).c_str());
    m_fonts[key] = win32::GdiFont(made);
    return made;
}

// The controls' values --------------------------------------------------------

HWND TSpotSet::windowOf(std::string_view name) const
{
    // Every control of the form has its window once the form is built.
    return m_windows.at(name);
}

int TSpotSet::itemIndex(std::string_view group) const
{
    const std::vector<HWND>& items = m_items.at(group);
    for (size_t i = 0; i < items.size(); ++i)
        if (::SendMessageW(items[i], BM_GETCHECK, 0, 0) == BST_CHECKED)
            return static_cast<int>(i);
    return -1;
}

void TSpotSet::setItemIndex(std::string_view group, int index)
{
    const std::vector<HWND>& items = m_items.at(group);
    for (size_t i = 0; i < items.size(); ++i)
        ::SendMessageW(items[i], BM_SETCHECK, static_cast<int>(i) == index ? BST_CHECKED : BST_UNCHECKED, 0);
    updateTabStop(group);
}

// Tab enters a radio group at its selected item, or at the first when none is.
void TSpotSet::updateTabStop(std::string_view group)
{
    const std::vector<HWND>& items = m_items.at(group);
    const int selected = std::max(itemIndex(group), 0);
    for (size_t i = 0; i < items.size(); ++i) {
        const LONG style = ::GetWindowLongW(items[i], GWL_STYLE);
        const LONG stop = static_cast<int>(i) == selected ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP);
        ::SetWindowLongW(items[i], GWL_STYLE, stop);
    }
}

bool TSpotSet::isChecked(std::string_view box) const
{
    return ::SendMessageW(windowOf(box), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// A label sizes itself to its text.
void TSpotSet::setLabelText(HWND label, const std::string& text)
{
    const std::wstring shown = wide(text);
    ::SetWindowTextW(label, shown.c_str());
    RECT size { 0, 0, 0, 0 };
    {
        const win32::WindowDc dc(label);
        HGDIOBJ old = ::SelectObject(dc.get(), reinterpret_cast<HFONT>(::SendMessageW(label, WM_GETFONT, 0, 0)));
        ::DrawTextW(
            dc.get(), shown.empty() ? L" " : shown.c_str(), -1, &size, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        ::SelectObject(dc.get(), old);
    }
    const int width = shown.empty() ? 0 : size.right;
    ::SetWindowPos(label, nullptr, 0, 0, width, size.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A group box here holds no windows: it shows and hides its controls itself.
void TSpotSet::showWithContents(const Control& control, bool shown)
{
    ::ShowWindow(windowOf(control.name), shown ? SW_SHOWNA : SW_HIDE);
    if (const auto items = m_items.find(control.name); items != m_items.end())
        for (HWND item : items->second)
            ::ShowWindow(item, shown ? SW_SHOWNA : SW_HIDE);
    if (control.kind == ControlKind::GroupBox)
        for (const Control* child : layout::ChildrenOf(m_form, control.name))
            showWithContents(*child, shown);
}

int TSpotSet::position(std::string_view scrollBar) const { return ::GetScrollPos(windowOf(scrollBar), SB_CTL); }

void TSpotSet::setPosition(std::string_view scrollBar, int position)
{
    ::SetScrollPos(windowOf(scrollBar), SB_CTL, position, TRUE);
}

void TSpotSet::setChecked(std::string_view box, bool checked)
{
    ::SendMessageW(windowOf(box), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

std::string TSpotSet::path(std::string_view pathLabel) const { return m_paths.at(pathLabel); }

void TSpotSet::setPath(std::string_view pathLabel, const std::string& path)
{
    m_paths[pathLabel] = path;
    setLabelText(windowOf(pathLabel), path);
}

void TSpotSet::setShown(std::string_view control, bool shown)
{
    showWithContents(layout::ControlNamed(m_form, control), shown);
}

void TSpotSet::closeForm() { ::EndDialog(m_window, 0); }
