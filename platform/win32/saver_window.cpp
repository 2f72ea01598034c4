// The saver window on Win32: a frameless topmost pop-up of class
// "TDesktopWindow" over the virtual screen, or a child of the preview's host.
// Frames are drawn with GDI from a picture held in a memory device context.

#include "platform/ui/saver_window.h"

#include "platform/error.h"
#include "platform/raster/blit.h"
#include "platform/raster/surface.h"
#include "platform/ui/application.h"
#include "platform/win32/gdi_picture.h"
#include "platform/win32/native_window.h"
#include "platform/win32/timer_period.h"
#include "platform/win32/wide_text.h"

#include <windows.h>
#include <imm.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform {

namespace {

constexpr const char* CreateWindowFailedText = "ｳｨﾝﾄﾞｳの作成でｴﾗｰが発生しました";
constexpr UINT_PTR HostWatchTimer = 1;
constexpr UINT_PTR ForegroundWatchTimer = 2;

bool belongsToThisProcess(HWND window)
{
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    return process == ::GetCurrentProcessId();
}

// LUMERO_CLIENT_FRAMES (any value but empty or 0) makes the window refuse to
// hold the picture, so the frames take the way through the canvas.
bool clientFramesForced()
{
    const char* value = std::getenv("LUMERO_CLIENT_FRAMES");
    return value && *value && std::strcmp(value, "0") != 0;
}

const wchar_t* windowClassName()
{
    static const std::wstring name = win32::WideFromUtf8(SaverWindow::WindowClass).value_or(L"");
    return name.c_str();
}

} // namespace

class SaverWindow::Widget {
public:
    Widget(uint32_t previewParent, SaverWindowEvents& events)
        : m_events(events)
        , m_parent(previewParent ? win32::HandleFromId(previewParent) : nullptr)
    {
        // Pixels are the screen's own: without this a display scaled above
        // 100 % would give the saver a smaller, scaled-down screen and
        // stretch its frames back up.
        ::SetProcessDPIAware();
        registerClass();
        std::wstring title;
        if (auto* app = Application::instance())
            title = win32::WideFromUtf8(app->Title()).value_or(L"");
        // Made hidden; Show puts it on the screen.
        if (m_parent) {
            m_window = ::CreateWindowExW(0, windowClassName(), title.c_str(), WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0,
                m_parent, nullptr, ::GetModuleHandleW(nullptr), this);
        } else {
            const TRect screen = win32::VirtualScreen();
            m_window = ::CreateWindowExW(WS_EX_TOPMOST, windowClassName(), title.c_str(), WS_POPUP, screen.Left,
                screen.Top, screen.width(), screen.height(), nullptr, nullptr, ::GetModuleHandleW(nullptr), this);
        }
        if (!m_window)
            throw PlatformError(CreateWindowFailedText);
        // The window's own device context, for its whole life (CS_OWNDC):
        // a frame then asks the system for nothing before it draws.
        m_dc = ::GetDC(m_window);
        // Keys reach the saver as keys, never through an input method.
        ::ImmAssociateContext(m_window, nullptr);
    }

    ~Widget()
    {
        if (m_window) {
            ::SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
            ::DestroyWindow(m_window);
        }
    }

    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    int32_t width() const { return clientRect().right; }
    int32_t height() const { return clientRect().bottom; }

    void setBounds(int32_t left, int32_t top, int32_t width, int32_t height)
    {
        if (m_window)
            ::SetWindowPos(m_window, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    }

    void show()
    {
        if (!m_window)
            return;
        if (!m_parent) {
            const TRect screen = win32::VirtualScreen();
            ::SetWindowPos(m_window, HWND_TOPMOST, screen.Left, screen.Top, screen.width(), screen.height(),
                SWP_SHOWWINDOW);
            ::SetForegroundWindow(m_window);
            ::SetFocus(m_window);
            // Wine does not tell a program that another one took the
            // foreground (no WM_ACTIVATEAPP): the saver looks itself.
            ::SetTimer(m_window, ForegroundWatchTimer, 250, nullptr);
        } else {
            // Maximized in the host: its whole client area.
            RECT host {};
            ::GetClientRect(m_parent, &host);
            ::SetWindowPos(m_window, HWND_TOP, 0, 0, host.right, host.bottom, SWP_SHOWWINDOW | SWP_NOACTIVATE);
            // The host may go without our window hearing of it first.
            ::SetTimer(m_window, HostWatchTimer, 250, nullptr);
        }
        ::GetCursorPos(&m_lastPointer);
    }

    Surface& canvas()
    {
        if (!m_canvas) {
            m_canvas = std::make_unique<Surface>();
            *m_canvas = Surface(std::max(width(), 0), std::max(height(), 0), kBlackPixel);
        }
        return *m_canvas;
    }

    bool holdPicture(const Surface& picture)
    {
        m_picture.reset();
        if (clientFramesForced())
            return false;
        m_picture = win32::HeldPicture::Create(picture.width(), picture.height());
        if (!m_picture)
            return false;
        std::memcpy(m_picture->pixels(), picture.data(), size_t(picture.width()) * size_t(picture.height()) * 4);
        return true;
    }

    // The screen as it is now, every monitor, before our window shows.
    bool holdScreen()
    {
        m_picture.reset();
        if (clientFramesForced())
            return false;
        m_picture = win32::HeldPicture::FromScreen();
        return m_picture != nullptr;
    }

    bool holdsPicture() const { return m_picture != nullptr; }

    void fillBlack(const TRect& r)
    {
        if (m_canvas)
            FillRect(*m_canvas, r, kBlackPixel);
        withDc([&](HDC dc) {
            RECT rect { r.Left, r.Top, r.Right, r.Bottom };
            ::FillRect(dc, &rect, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
        });
    }

    // Black over the rectangles as one region, then the picture through each
    // spot's circle.
    void drawFrame(std::span<const TRect> black, std::span<const TPoint> spots, int32_t size)
    {
        if (!m_window)
            return;
        HDC dc = m_dc;
        m_rects.clear();
        for (const TRect& r : black)
            m_rects.push_back({ r.Left, r.Top, r.Right, r.Bottom });
        if (HRGN region = win32::RegionFromRects(m_rects, m_regionScratch)) {
            ::FillRgn(dc, region, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
            ::DeleteObject(region);
        }
        if (!m_picture)
            return;
        const RECT client = clientRect();
        const TRect window { 0, 0, client.right, client.bottom };
        for (TPoint corner : spots) {
            RECT box;
            if (m_spotClip.Select(dc, corner, size, window, box))
                ::BitBlt(dc, box.left, box.top, box.right - box.left, box.bottom - box.top, m_picture->dc(), box.left,
                    box.top, SRCCOPY);
        }
        ::SelectClipRgn(dc, nullptr);
    }

    // The canvas's rectangles onto the window.
    void flush(const TRect* rects, size_t count)
    {
        if (!m_canvas || m_canvas->isEmpty())
            return;
        withDc([&](HDC dc) {
            for (size_t i = 0; i < count; ++i) {
                const TRect r {
                    std::max(rects[i].Left, 0),
                    std::max(rects[i].Top, 0),
                    std::min(rects[i].Right, m_canvas->width()),
                    std::min(rects[i].Bottom, m_canvas->height()),
                };
                if (r.Left >= r.Right || r.Top >= r.Bottom)
                    continue;
                // The rows of the rectangle as a picture of their own, so
                // that its first row is row 0 whichever way GDI counts.
                BITMAPINFO info {};
                info.bmiHeader.biSize = sizeof info.bmiHeader;
                info.bmiHeader.biWidth = m_canvas->width();
                info.bmiHeader.biHeight = -r.height();
                info.bmiHeader.biPlanes = 1;
                info.bmiHeader.biBitCount = 32;
                info.bmiHeader.biCompression = BI_RGB;
                ::StretchDIBits(dc, r.Left, r.Top, r.width(), r.height(), r.Left, 0, r.width(), r.height(),
                    m_canvas->row(r.Top), &info, DIB_RGB_COLORS, SRCCOPY);
            }
        });
    }

    void sync() const { ::GdiFlush(); }

    bool readyForFrames() const { return m_painted; }

    void close()
    {
        if (m_window)
            ::ShowWindow(m_window, SW_HIDE);
        Application::Terminate();
    }

private:
    static void registerClass()
    {
        static bool registered = false;
        if (registered)
            return;
        WNDCLASSW windowClass {};
        windowClass.style = CS_OWNDC;
        windowClass.lpfnWndProc = &Widget::windowProc;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        windowClass.hbrBackground = nullptr; // the background is never erased
        windowClass.lpszClassName = windowClassName();
        registered = ::RegisterClassW(&windowClass) != 0;
    }

    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_NCCREATE) {
            auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
            ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* self = reinterpret_cast<Widget*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        if (!self)
            return ::DefWindowProcW(window, message, wParam, lParam);
        return self->handle(window, message, wParam, lParam);
    }

    LRESULT handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        switch (message) {
        case WM_ERASEBKGND:
            return 1; // erased: nothing is painted but by the paint handler
        case WM_PAINT: {
            PAINTSTRUCT paint;
            m_paintDc = ::BeginPaint(window, &paint);
            const RECT& r = paint.rcPaint;
            if (r.left < r.right && r.top < r.bottom)
                RunGuarded([&] { m_events.FormPaint(TRect { r.left, r.top, r.right, r.bottom }); });
            ::EndPaint(window, &paint);
            m_paintDc = nullptr;
            m_painted = true;
            return 0;
        }
        case WM_ACTIVATEAPP:
            // Another program took the foreground (a notification, a UAC
            // prompt): the keyboard is gone, so the saver ends, as Windows'
            // own savers do, in Play mode too. Nothing holds the keyboard
            // on Windows as a grab does on X11.
            if (!wParam && !m_parent)
                close();
            break;
        case WM_DISPLAYCHANGE:
            // A new resolution or another set of monitors: the saver covers
            // the new virtual screen.
            if (!m_parent) {
                const TRect screen = win32::VirtualScreen();
                ::SetWindowPos(m_window, HWND_TOPMOST, screen.Left, screen.Top, screen.width(), screen.height(),
                    SWP_NOACTIVATE);
            }
            break;
        case WM_SYSCOMMAND:
            // No second screen saver over this one.
            if ((wParam & 0xFFF0) == SC_SCREENSAVE)
                return 0;
            break;
        case WM_CLOSE:
            close();
            return 0;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            RunGuarded([this] { m_events.FormKeyDown(); });
            break; // and on to the usual handling: Alt+F4 is the close command
        case WM_LBUTTONDOWN:
            // Held until the release, so that a release outside is seen too.
            m_leftPressedInside = true;
            ::SetCapture(window);
            return 0;
        case WM_LBUTTONUP: {
            ::ReleaseCapture();
            const POINT at { short(LOWORD(lParam)), short(HIWORD(lParam)) };
            const RECT client = clientRect();
            if (m_leftPressedInside && ::PtInRect(&client, at))
                RunGuarded([this] { m_events.FormClick(); });
            m_leftPressedInside = false;
            return 0;
        }
        case WM_MOUSEMOVE: {
            // Only real movement counts: Windows also sends one when a window
            // appears under a still pointer.
            POINT at { short(LOWORD(lParam)), short(HIWORD(lParam)) };
            POINT onScreen = at;
            ::ClientToScreen(window, &onScreen);
            if (onScreen.x == m_lastPointer.x && onScreen.y == m_lastPointer.y)
                return 0;
            m_lastPointer = onScreen;
            RunGuarded([&] { m_events.FormMouseMove(at.x, at.y); });
            return 0;
        }
        case WM_SIZE:
            // The canvas object stays the same, as the frame drawing holds on
            // to it; only its pixels are made anew, black.
            if (m_canvas && (m_canvas->width() != LOWORD(lParam) || m_canvas->height() != HIWORD(lParam)))
                *m_canvas = Surface(LOWORD(lParam), HIWORD(lParam), kBlackPixel);
            return 0;
        case WM_TIMER:
            if (wParam == HostWatchTimer && !::IsWindow(m_parent))
                Application::Terminate();
            if (wParam == ForegroundWatchTimer)
                watchForeground();
            return 0;
        case WM_DESTROY:
            // The host took the preview with it, or the window was destroyed
            // from outside: the saver ends.
            Application::Terminate();
            break;
        case WM_NCDESTROY:
            m_window = nullptr;
            ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            break;
        default:
            break;
        }
        return ::DefWindowProcW(window, message, wParam, lParam);
    }

    // Once the saver has had the foreground, another program's window
    // taking it ends the saver, as WM_ACTIVATEAPP does. Our own boxes (the
    // error box) do not count.
    void watchForeground()
    {
        HWND foreground = ::GetForegroundWindow();
        if (foreground == m_window)
            m_hadForeground = true;
        else if (m_hadForeground && foreground && !belongsToThisProcess(foreground))
            close();
    }

    // The paint handler's device context while it runs, else the window's.
    template<typename Draw>
    void withDc(Draw draw)
    {
        if (m_paintDc) {
            draw(m_paintDc);
            return;
        }
        if (m_window)
            draw(m_dc);
    }

    RECT clientRect() const
    {
        RECT r {};
        if (m_window)
            ::GetClientRect(m_window, &r);
        return r;
    }

    SaverWindowEvents& m_events;
    win32::FineTimerPeriod m_timerPeriod; // frames wait to the millisecond
    HWND m_parent;
    HWND m_window = nullptr;
    HDC m_dc = nullptr; // the window's own
    HDC m_paintDc = nullptr;
    std::unique_ptr<win32::HeldPicture> m_picture;
    std::unique_ptr<Surface> m_canvas;
    std::vector<RECT> m_rects; // the black region's, reused every frame
    std::vector<char> m_regionScratch;
    win32::SpotClip m_spotClip;
    POINT m_lastPointer {};
    bool m_painted = false;
    bool m_leftPressedInside = false;
    bool m_hadForeground = false;
};

SaverWindow::SaverWindow(uint32_t previewParent, SaverWindowEvents& events)
    : m_widget(std::make_unique<Widget>(previewParent, events))
{
}

// Windows has no screen-saver daemon that hosts a saver in its window.
SaverWindow::SaverWindow(Hosted, SaverWindowEvents&)
{
    throw PlatformError(CreateWindowFailedText);
}

SaverWindow::~SaverWindow() = default;

Surface& SaverWindow::Canvas() { return m_widget->canvas(); }

int32_t SaverWindow::Width() const { return m_widget->width(); }

int32_t SaverWindow::Height() const { return m_widget->height(); }

void SaverWindow::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height)
{
    m_widget->setBounds(left, top, std::max(width, 0), std::max(height, 0));
}

void SaverWindow::Show() { m_widget->show(); }

bool SaverWindow::HoldPicture(const Surface& picture) { return m_widget->holdPicture(picture); }

bool SaverWindow::HoldSnapshot(uint32_t source) { return source == 0 && m_widget->holdScreen(); }

// Only the whole screen can be held; a daemon's picture is an X11 matter.
bool SaverWindow::HoldSnapshot(uint32_t, const TRect&) { return false; }

bool SaverWindow::HoldsPicture() const { return m_widget->holdsPicture(); }

void SaverWindow::FillBlack(const TRect& rect) { m_widget->fillBlack(rect); }

void SaverWindow::DrawFrame(std::span<const TRect> black, std::span<const TPoint> spots, int32_t size)
{
    m_widget->drawFrame(black, spots, size);
}

void SaverWindow::Sync() { m_widget->sync(); }

bool SaverWindow::ReadyForFrames() const { return m_widget->readyForFrames(); }

void SaverWindow::Flush(const TRect* rects, size_t count) { m_widget->flush(rects, count); }

void SaverWindow::Close() { m_widget->close(); }

} // namespace platform
