#pragma once

// The settings dialog on Win32 controls: the same form and rules as the Qt
// dialog (dialog/form), its widgets built by walking the form's description.
// Group boxes and radio groups do not hold child windows here: their
// controls are the dialog's own children at their place in the form, so that
// the dialog manager's Tab, arrow-key, Enter and Esc handling reaches them all;
// the two panels are windows of their own, since they hide their contents
// with themselves.

#include "dialog/form/form_binding.h"
#include "dialog/form/spot_set_layout.h"
#include "platform/win32/gdi_handles.h"

#include <windows.h>

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TSpotSet : private spot_set::FormWidgets {
public:
    // FormCreate runs when the dialog's window is made, before it shows.
    explicit TSpotSet(std::string iniPath);
    TSpotSet(const TSpotSet&) = delete;
    TSpotSet& operator=(const TSpotSet&) = delete;

    // Shows the dialog centred on the screen and returns when it has closed.
    // With an owner, the owner carries the task-bar button; without one, the
    // dialog does.
    void showModal(HWND owner = nullptr);

private:
    using Control = spot_set_layout::Control;

    static INT_PTR CALLBACK dialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void onCommand(int id, int code, HWND control);
    void handleCommand(int id, int code, HWND control);
    void onScroll(HWND bar, int code);
    INT_PTR onControlColour(HDC dc, HWND control);

    // Building the form.
    void buildForm();
    void makeControl(const Control& control);
    void makeRadioItems(const Control& group, HWND parent, const spot_set_layout::Rect& place);
    HWND makeWindow(const wchar_t* windowClass, const std::string& text, DWORD style, HWND parent,
        const spot_set_layout::Rect& place, int id, const Control& control);
    void setTabOrder();
    void placeOnScreen();
    void onDpiChanged(int dpi, const RECT& suggested);
    // The form's pixels are those of a 96-dpi screen; other densities scale them.
    int scaled(int pixels) const { return ::MulDiv(pixels, m_dpi, 96); }
    HFONT fontOf(const Control& control);
    HFONT fontFor(const spot_set_layout::Font& font);
    // The window that holds the control and the control's place in it.
    HWND hostOf(const Control& control, spot_set_layout::Rect& place) const;

    // The controls' values.
    HWND windowOf(std::string_view name) const;
    void updateTabStop(std::string_view group);
    void setLabelText(HWND label, const std::string& text);
    void showWithContents(const Control& control, bool shown);

    // What the rules' glue asks of the controls.
    int position(std::string_view scrollBar) const override;
    void setPosition(std::string_view scrollBar, int position) override;
    int itemIndex(std::string_view group) const override;
    void setItemIndex(std::string_view group, int index) override;
    bool isChecked(std::string_view box) const override;
    void setChecked(std::string_view box, bool checked) override;
    std::string path(std::string_view pathLabel) const override;
    void setPath(std::string_view pathLabel, const std::string& path) override;
    void setShown(std::string_view control, bool shown) override;
    void closeForm() override;

    spot_set::FormBinding m_binding;
    const spot_set_layout::Form& m_form;
    int m_dpi = 96; // the screen's pixels per inch
    HWND m_window = nullptr;
    win32::Icon m_icon;
    std::map<std::string_view, HWND> m_windows;
    std::map<std::string_view, std::vector<HWND>> m_items; // each radio group's items
    std::map<HWND, const Control*> m_controlOf; // radio items map to their group
    std::map<std::pair<std::string_view, int>, win32::GdiFont> m_fonts; // by face and pixel height
    std::map<std::string_view, std::string> m_paths; // the path labels' paths, as stored
    std::map<HWND, spot_set_layout::Rect> m_places; // each window's place in its parent, at 96 per inch
    std::vector<HWND> m_hints; // the tooltips, whose font follows the dpi
};
