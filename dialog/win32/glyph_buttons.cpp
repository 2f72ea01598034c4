/*
 * Draws glyph pictures for owner-drawn buttons, the dialog icon and a push button that never takes
 * the focus. blendOnto lays a picture's premultiplied pixels over the button-face colour and
 * stretches the result to the dpi-scaled size. DrawGlyph chooses the plain or greyed picture and
 * hands it to blendOnto, and both DrawGlyphButton and the speed button's painter call it. Each
 * speed button keeps its glyph, dpi and mouse state in GWLP_USERDATA: the state is allocated on
 * WM_NCCREATE and freed on WM_NCDESTROY, so SetSpeedButtonGlyph has effect only between the two.
 * AddHint gives one button a tooltip owned by the dialog.
 */
#include "dialog/win32/glyph_buttons.h"

#include "dialog/form/glyph_pictures.h"

#include <commctrl.h>

#include <vector>

namespace win32_dialog {

namespace {

    using spot_set_layout::Glyph;
    using spot_set_layout::GlyphPicture;

    // The picture over the button face, as GDI draws without alpha: each
    // premultiplied pixel plus the face that shows through.
    void blendOnto(HDC dc, int x, int y, const std::vector<uint32_t>& pixels, int size, int drawnSize)
    {
        BITMAPINFO info {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = size;
        info.bmiHeader.biHeight = -size; // rows from the top
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
        // Every pixel starts as the face colour in the DIB's layout, with red in bits 16–23 and
        // blue in the low byte.
        std::vector<uint32_t> under(pixels.size(), GetRValue(face) << 16 | GetGValue(face) << 8 | GetBValue(face));
        for (size_t i = 0; i < pixels.size(); ++i) {
            // The share of the face that shows through. For example, alpha 128 gives rest 127, so
            // a source channel of 100 over a face channel of 240 becomes 100 + 240 × 127 / 255 =
            // 219.
            const uint32_t rest = 255 - (pixels[i] >> 24);
            uint32_t result = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                const uint32_t channel = ((pixels[i] >> shift) & 255) + ((under[i] >> shift) & 255) * rest / 255;
                // The clamp keeps a channel inside its byte when the source value is larger than
                // its alpha allows.
                result |= (channel > 255 ? 255 : channel) << shift;
            }
            under[i] = result;
        }
        // Each pixel a square of whole screen pixels where the screen is
        // denser than 96 per inch: the glyphs' crisp edges stay crisp.
        ::SetStretchBltMode(dc, COLORONCOLOR);
        ::StretchDIBits(dc, x, y, drawnSize, drawnSize, 0, 0, size, size, under.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    }

    std::wstring windowText(HWND window)
    {
        // One extra character leaves room for the terminating null. The resize then keeps only the
        // characters GetWindowTextW actually copied.
        std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
        text.resize(static_cast<size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
        return text;
    }

    // pressed goes on and off as the captured pointer leaves and re-enters the button. tracking
    // stays set until the release or until the capture is lost.
    struct SpeedButtonState {
        Glyph glyph = Glyph::None;
        int dpi = 96; // the dialog's pixels per inch
        bool pressed = false; // the mouse holds it down over the button
        bool tracking = false; // the mouse went down on it and is still down
    };

    SpeedButtonState* stateOf(HWND button)
    {
        return reinterpret_cast<SpeedButtonState*>(::GetWindowLongPtrW(button, GWLP_USERDATA));
    }

    void paintSpeedButton(HWND button, const SpeedButtonState& state)
    {
        PAINTSTRUCT paint;
        HDC dc = ::BeginPaint(button, &paint);
        RECT rect;
        ::GetClientRect(button, &rect);
        ::DrawFrameControl(dc, &rect, DFC_BUTTON, DFCS_BUTTONPUSH | (state.pressed ? DFCS_PUSHED : 0));
        const GlyphPicture picture = spot_set_layout::PictureOfGlyph(state.glyph);
        const int drawn = ::MulDiv(picture.size, state.dpi, 96);
        const int shift = state.pressed ? 1 : 0;
        DrawGlyph(dc, (rect.right - drawn) / 2 + shift, (rect.bottom - drawn) / 2 + shift, state.glyph,
            !::IsWindowEnabled(button), drawn);
        ::EndPaint(button, &paint);
    }

    bool pointerInside(HWND button, LPARAM lParam)
    {
        RECT rect;
        ::GetClientRect(button, &rect);
        // Casting through short keeps negative coordinates while the button holds the capture and
        // the pointer is left of or above it.
        const POINT point { static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)) };
        return ::PtInRect(&rect, point) != FALSE;
    }

    // Like a push button, but without ever taking the focus.
    LRESULT CALLBACK speedButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // Read before the switch: on WM_NCCREATE this is still null, and the case stores a new
        // state.
        SpeedButtonState* state = stateOf(button);
        switch (message) {
        case WM_NCCREATE:
            ::SetWindowLongPtrW(button, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new SpeedButtonState));
            break;
        case WM_NCDESTROY:
            delete state;
            ::SetWindowLongPtrW(button, GWLP_USERDATA, 0);
            break;
        case WM_PAINT:
            paintSpeedButton(button, *state);
            return 0;
        case WM_LBUTTONDOWN:
        // With CS_DBLCLKS, the second of two quick clicks arrives as a double-click. Handling it
        // like a press lets each click count.
        case WM_LBUTTONDBLCLK:
            ::SetCapture(button);
            // The capture delivers the moves and the release even when the pointer is outside the
            // button.
            state->tracking = state->pressed = true;
            ::InvalidateRect(button, nullptr, FALSE);
            return 0;
        case WM_MOUSEMOVE:
            if (state->tracking && state->pressed != pointerInside(button, lParam)) {
                state->pressed = !state->pressed;
                ::InvalidateRect(button, nullptr, FALSE);
            }
            return 0;
        case WM_LBUTTONUP: {
            // It is a click only when the press began on the button and the release lands inside
            // it.
            const bool click = state->tracking && pointerInside(button, lParam);
            state->tracking = state->pressed = false;
            ::ReleaseCapture();
            ::InvalidateRect(button, nullptr, FALSE);
            ::UpdateWindow(button);
            if (click)
                ::SendMessageW(::GetParent(button), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(button), BN_CLICKED),
                    reinterpret_cast<LPARAM>(button));
            return 0;
        }
        // Losing the capture some other way cancels the press without a click.
        case WM_CAPTURECHANGED:
            if (state->tracking) {
                state->tracking = state->pressed = false;
                ::InvalidateRect(button, nullptr, FALSE);
            }
            return 0;
        default:
            break;
        }
        return ::DefWindowProcW(button, message, wParam, lParam);
    }

} // namespace

void DrawGlyph(HDC dc, int x, int y, Glyph glyph, bool greyed, int drawnSize)
{
    const GlyphPicture picture = spot_set_layout::PictureOfGlyph(glyph);
    // A picture of size 0 stands for no glyph, so nothing is drawn.
    if (picture.size == 0)
        return;
    if (greyed)
        blendOnto(dc, x, y, spot_set_layout::GreyedPicture(picture), picture.size, drawnSize);
    else
        blendOnto(dc, x, y, { picture.pixels.begin(), picture.pixels.end() }, picture.size, drawnSize);
}

win32::Icon GlyphIcon(Glyph glyph)
{
    const GlyphPicture picture = spot_set_layout::PictureOfGlyph(glyph);
    if (picture.size == 0)
        return nullptr;
    BITMAPV5HEADER header {};
    header.bV5Size = sizeof(header);
    header.bV5Width = picture.size;
    header.bV5Height = -picture.size;
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_RGB;
    void* bits = nullptr;
    const win32::GdiBitmap colour(::CreateDIBSection(
        win32::WindowDc(nullptr).get(), reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!colour)
        return nullptr;
    // Icons take their alpha unpremultiplied; the icon's pixels are opaque or clear.
    auto* out = static_cast<uint32_t*>(bits);
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        const uint32_t pixel = picture.pixels[i];
        const uint32_t alpha = pixel >> 24;
        // Each channel is divided back out of its alpha. For example, alpha 128 and channel 64
        // give 64 × 255 / 128 = 127. A clear pixel (alpha 0) keeps zero colour and is never
        // divided.
        uint32_t straight = pixel & 0xFF000000u;
        for (int shift = 0; shift < 24 && alpha > 0; shift += 8)
            straight |= (((pixel >> shift) & 255) * 255 / alpha) << shift;
        out[i] = straight;
    }
    // The mask is all zeros, so the 32-bit colour bitmap's alpha decides what shows.
    std::vector<unsigned char> maskBits(static_cast<size_t>(picture.size * picture.size / 8), 0);
    const win32::GdiBitmap mask(::CreateBitmap(picture.size, picture.size, 1, 1, maskBits.data()));
    // The icon takes copies of the two bitmaps.
    ICONINFO info { TRUE, 0, 0, mask.get(), colour.get() };
    return win32::Icon(::CreateIconIndirect(&info));
}

void DrawGlyphButton(const DRAWITEMSTRUCT& item, Glyph glyph, HFONT font, bool asDefault, int dpi)
{
    HDC dc = item.hDC;
    RECT rect = item.rcItem;
    const bool pushed = (item.itemState & ODS_SELECTED) != 0;
    const bool disabled = (item.itemState & ODS_DISABLED) != 0;
    // The button drawn as default gets a black outline, and its face shrinks by one pixel inside
    // it.
    if (asDefault) {
        ::FrameRect(dc, &rect, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
        ::InflateRect(&rect, -1, -1);
    }
    ::DrawFrameControl(dc, &rect, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED | DFCS_FLAT : 0));
    // When pushed, the default button also gets a shadow frame inside the outline.
    if (pushed && asDefault) {
        ::FrameRect(dc, &rect, ::GetSysColorBrush(COLOR_BTNSHADOW));
    }

    const std::wstring text = windowText(item.hwndItem);
    HGDIOBJ oldFont = ::SelectObject(dc, font);
    SIZE textSize {};
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &textSize);
    const GlyphPicture picture = spot_set_layout::PictureOfGlyph(glyph);
    const int drawn = ::MulDiv(picture.size, dpi, 96);
    const int spacing = ::MulDiv(4, dpi, 96); // between the glyph and the text
    const int shift = pushed ? 1 : 0;
    // The glyph and the text are centred as one block. For example, glyph 16, spacing 4 and text
    // 40 wide give width 60. On an item spanning 0 to 100 the block starts at 20, or at 21 while
    // pushed.
    const int width = drawn + (text.empty() ? 0 : spacing + textSize.cx);
    const int left = (item.rcItem.left + item.rcItem.right - width) / 2 + shift;
    const int middle = (item.rcItem.top + item.rcItem.bottom) / 2 + shift;
    // The glyph's own height is centred on the middle line.
    DrawGlyph(dc, left, middle - drawn / 2, glyph, disabled, drawn);

    // The text starts after the glyph and the gap and is centred vertically on the same middle
    // line.
    RECT textRect { left + drawn + spacing, middle - textSize.cy / 2, left + width,
        middle - textSize.cy / 2 + textSize.cy };
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textRect, DT_SINGLELINE | DT_NOCLIP);
    ::SelectObject(dc, oldFont);

    // The focus rectangle sits three pixels inside the face.
    if (item.itemState & ODS_FOCUS) {
        RECT focus = rect;
        ::InflateRect(&focus, -3, -3);
        ::DrawFocusRect(dc, &focus);
    }
}

const wchar_t* SpeedButtonClass()
{
    // The class is registered once, on the first call. The name is returned whether or not
    // registration succeeded.
    static const wchar_t* const name = [] {
        WNDCLASSEXW windowClass {};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
        windowClass.lpfnWndProc = speedButtonProc;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // the arrow
        windowClass.lpszClassName = L"LumeroSpeedButton";
        ::RegisterClassExW(&windowClass);
        return L"LumeroSpeedButton";
    }();
    return name;
}

void SetSpeedButtonGlyph(HWND button, Glyph glyph, int dpi)
{
    // A window with no state attached is left untouched.
    if (SpeedButtonState* state = stateOf(button)) {
        state->glyph = glyph;
        state->dpi = dpi;
        ::InvalidateRect(button, nullptr, FALSE);
    }
}

HWND AddHint(HWND owner, HWND button, const std::wstring& hint, HFONT font)
{
    // Owned by the dialog and topmost, so the tip shows above the dialog and goes away with it.
    HWND tips = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, ::GetModuleHandleW(nullptr),
        nullptr);
    if (!tips)
        return nullptr;
    ::SendMessageW(tips, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    TOOLINFOW tool {};
    tool.cbSize = sizeof(tool);
    // With TTF_IDISHWND, uId holds the button's handle. With TTF_SUBCLASS, the tooltip watches the
    // button's mouse messages itself, so nothing has to relay them.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = owner;
    tool.uId = reinterpret_cast<UINT_PTR>(button);
    tool.lpszText = const_cast<wchar_t*>(hint.c_str());
    ::SendMessageW(tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    return tips;
}

} // namespace win32_dialog
