#pragma once

// The dialog's picture buttons on Win32: the shared glyph pixels drawn onto a
// device context, the OK and Cancel buttons drawn with a glyph beside their
// text (owner-drawn push buttons), and the speed buttons, flat picture
// buttons that never take the focus and show a hint while the pointer rests
// on them.

#include "dialog/form/spot_set_layout.h"
#include "platform/win32/gdi_handles.h"

#include <windows.h>

#include <string>

namespace win32_dialog {

// Draws the glyph with its top left corner at x, y over what the context
// holds there, drawnSize pixels square; greyed draws the disabled picture.
void DrawGlyph(HDC dc, int x, int y, spot_set_layout::Glyph glyph, bool greyed, int drawnSize);

// An icon of the glyph's picture (the form's icon), or none.
win32::Icon GlyphIcon(spot_set_layout::Glyph glyph);

// Paints an owner-drawn push button: frame, glyph left of the text, the pair
// centred, the focus mark; asDefault draws the default button's dark frame.
// The glyph and the spacing are scaled to dpi.
void DrawGlyphButton(const DRAWITEMSTRUCT& item, spot_set_layout::Glyph glyph, HFONT font, bool asDefault, int dpi);

// Registers the speed buttons' window class once; a click sends WM_COMMAND
// with BN_CLICKED and the control's id to its parent.
const wchar_t* SpeedButtonClass();
// The glyph a speed button shows, and the dialog's pixels per inch at which
// it is drawn: set after it is made and when the dialog's dpi changes.
void SetSpeedButtonGlyph(HWND button, spot_set_layout::Glyph glyph, int dpi);
// Shows hint in this font as the button's tooltip while the pointer rests on
// it; the tooltip's window, for a later font.
HWND AddHint(HWND owner, HWND button, const std::wstring& hint, HFONT font);

} // namespace win32_dialog
