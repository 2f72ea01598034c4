// The saver window on Win32: a frameless topmost pop-up of class
// "TDesktopWindow" over the virtual screen, or a child of the preview's host.
// Frames are drawn with GDI (gdi_picture.h).

#include "platform/ui/saver_window.h"

#include "platform/error.h"
#include "platform/raster/surface.h"
#include "platform/ui/application.h"
#include "platform/ui/native_windows.h"
#include "platform/win32/gdi_picture.h"
#include "platform/win32/native_window.h"
#include "platform/win32/timer_period.h"
#include "platform/win32/wide_text.h"

#include <imm.h>
#include <windows.h>

#include <optional>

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

    // The class by which other programs, and a second start of this one, know
    // the saver window.
    constexpr const wchar_t* SaverWindowClass = L"TDesktopWindow";

    class Win32SaverWindow;
    // The full-screen saver window of this process, while there is one.
    Win32SaverWindow* fullScreenSaver = nullptr;

    class Win32SaverWindow : public SaverWindow {
    public:
        Win32SaverWindow(uint32_t previewParent, SaverWindowEvents& events)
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
                title = win32::WideFromUtf8(app->title()).value_or(L"");
            // Made hidden; Show puts it on the screen.
            if (m_parent) {
                m_window = ::CreateWindowExW(0, SaverWindowClass, title.c_str(), WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0,
                    m_parent, nullptr, ::GetModuleHandleW(nullptr), this);
            } else {
                // A tool window: no task-bar button and no place in Alt+Tab,
                // which would only offer a way round the saver.
                const TRect screen = win32::VirtualScreen();
                m_window = ::CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, SaverWindowClass, title.c_str(),
                    WS_POPUP, screen.Left, screen.Top, screen.width(), screen.height(), nullptr, nullptr,
                    ::GetModuleHandleW(nullptr), this);
            }
            if (!m_window)
                throw PlatformError(CreateWindowFailedText);
            if (!m_parent)
                fullScreenSaver = this;
            // The window's own device context, for its whole life (CS_OWNDC):
            // a frame then asks the system for nothing before it draws.
            m_dc = ::GetDC(m_window);
            m_presenter.emplace(m_dc, FramePathFromEnvironment());
            // Keys reach the saver as keys, never through an input method.
            ::ImmAssociateContext(m_window, nullptr);
        }

        ~Win32SaverWindow() override
        {
            if (fullScreenSaver == this)
                fullScreenSaver = nullptr;
            stopKeyboardHook();
            if (m_window) {
                ::SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
                ::DestroyWindow(m_window);
            }
        }

        Win32SaverWindow(const Win32SaverWindow&) = delete;
        Win32SaverWindow& operator=(const Win32SaverWindow&) = delete;

        int32_t width() const override { return clientRect().right; }
        int32_t height() const override { return clientRect().bottom; }

        // The screen's size at the start: the window alone follows a new
        // one (WM_DISPLAYCHANGE), and the picture stays as it was made.
        TPoint pictureSize() const override { return m_pictureSize; }

        void setBounds(int32_t left, int32_t top, int32_t width, int32_t height) override
        {
            if (m_window)
                ::SetWindowPos(m_window, nullptr, left, top, std::max(width, 0), std::max(height, 0),
                    SWP_NOZORDER | SWP_NOACTIVATE);
        }

        void show() override
        {
            // Once: an error box may have shown the window before the loop.
            if (!m_window || m_shown)
                return;
            m_shown = true;
            if (!m_parent) {
                const TRect screen = win32::VirtualScreen();
                ::SetWindowPos(
                    m_window, HWND_TOPMOST, screen.Left, screen.Top, screen.width(), screen.height(), SWP_SHOWWINDOW);
                ::SetForegroundWindow(m_window);
                ::SetFocus(m_window);
                startKeyboardHook();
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
            POINT pointer {};
            ::GetCursorPos(&pointer);
            RunGuarded([&] { m_events.windowShown(TPoint { pointer.x, pointer.y }); });
        }

        FramePresenter& presenter() override { return *m_presenter; }

        // The screen as it is now, every monitor, before our window shows.
        void takeScreenPicture(bool) override { m_presenter->setPictureFromScreen(); }

        void sync() override { ::GdiFlush(); }

        bool readyForFrames() const override { return m_painted; }

        void close() override { closeWindow(); }

        void boxShown()
        {
            ++m_boxes;
            show();
        }

        void boxClosed()
        {
            if (m_boxes > 0)
                --m_boxes;
            if (!m_window || m_boxes > 0 || m_closing)
                return;
            ::SetForegroundWindow(m_window);
            ::SetFocus(m_window);
            ::RedrawWindow(m_window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        }

        void closeWindow()
        {
            m_closing = true;
            stopKeyboardHook();
            if (m_window)
                ::ShowWindow(m_window, SW_HIDE);
            Application::terminate();
        }

        // Windows may refuse the saver the foreground (a program that holds
        // it, the foreground lock); the keys would then reach that program
        // under the black screen. While the saver shows, a key that would go
        // to another program's window goes to the saver instead. Our own
        // error box keeps its keys.
        void startKeyboardHook()
        {
            if (!keyboardHook)
                keyboardHook = ::SetWindowsHookExW(
                    WH_KEYBOARD_LL, &Win32SaverWindow::keyboardProc, ::GetModuleHandleW(nullptr), 0);
        }

        static void stopKeyboardHook()
        {
            if (keyboardHook) {
                ::UnhookWindowsHookEx(keyboardHook);
                keyboardHook = nullptr;
            }
        }

        static LRESULT CALLBACK keyboardProc(int code, WPARAM wParam, LPARAM lParam)
        {
            if (code == HC_ACTION && fullScreenSaver && fullScreenSaver->m_window) {
                HWND foreground = ::GetForegroundWindow();
                if (foreground && !belongsToThisProcess(foreground)) {
                    const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
                    if (wParam == WM_KEYDOWN || wParam == WM_SYSKEYDOWN) {
                        const LPARAM context = (key->flags & LLKHF_ALTDOWN) ? LPARAM(1) << 29 : 0;
                        ::PostMessageW(fullScreenSaver->m_window, UINT(wParam), key->vkCode, context);
                    }
                    return 1; // the other program never sees it
                }
            }
            return ::CallNextHookEx(nullptr, code, wParam, lParam);
        }

    private:
        static void registerClass()
        {
            static bool registered = false;
            if (registered)
                return;
            WNDCLASSW windowClass {};
            windowClass.style = CS_OWNDC;
            windowClass.lpfnWndProc = &Win32SaverWindow::windowProc;
            windowClass.hInstance = ::GetModuleHandleW(nullptr);
            windowClass.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
            windowClass.hbrBackground = nullptr; // the background is never erased
            windowClass.lpszClassName = SaverWindowClass;
            registered = ::RegisterClassW(&windowClass) != 0;
        }

        static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
        {
            if (message == WM_NCCREATE) {
                auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
                ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
            }
            auto* self = reinterpret_cast<Win32SaverWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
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
                m_presenter->setPaintDc(::BeginPaint(window, &paint));
                const RECT& r = paint.rcPaint;
                if (r.left < r.right && r.top < r.bottom)
                    RunGuarded([&] { m_events.windowExposed(TRect { r.left, r.top, r.right, r.bottom }); });
                ::EndPaint(window, &paint);
                m_presenter->setPaintDc(nullptr);
                m_painted = true;
                return 0;
            }
            case WM_ACTIVATE:
                if (LOWORD(wParam) != WA_INACTIVE && !m_parent)
                    m_hadForeground = true;
                break;
            case WM_ACTIVATEAPP:
                // Another program took the foreground (a notification, a UAC
                // prompt): the keyboard is gone, so the saver ends, as Windows'
                // own savers do, in Play mode too. Nothing holds the keyboard
                // on Windows as a grab does on X11. Before the saver has been
                // active (an error box while it is made) nothing of it shows.
                // The foreground is looked at itself: a deactivation may come
                // late, after the saver took the foreground back from a box.
                // None at all (the secure desktop of a UAC prompt) is another
                // program's too.
                if (!wParam && m_hadForeground && m_boxes == 0) {
                    HWND foreground = ::GetForegroundWindow();
                    if (!foreground || (foreground != ::GetDesktopWindow() && !belongsToThisProcess(foreground)))
                        closeWindow();
                }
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
                closeWindow();
                return 0;
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN: {
                // The context code (bit 29) says Alt is held.
                const PressedKey key { .alt = (lParam & (1 << 29)) != 0, .f4 = wParam == VK_F4 };
                RunGuarded([&] { m_events.keyPressed(key); });
                break; // and on to the usual handling
            }
            case WM_LBUTTONDOWN:
                // Held until the release, so that a release outside is seen too.
                RunGuarded([this] { m_events.leftButtonPressed(); });
                ::SetCapture(window);
                return 0;
            case WM_LBUTTONUP: {
                ::ReleaseCapture();
                const POINT at { short(LOWORD(lParam)), short(HIWORD(lParam)) };
                const RECT client = clientRect();
                const bool inside = ::PtInRect(&client, at);
                RunGuarded([&] { m_events.leftButtonReleased(inside); });
                return 0;
            }
            case WM_MOUSEMOVE: {
                const POINT at { short(LOWORD(lParam)), short(HIWORD(lParam)) };
                POINT onScreen = at;
                ::ClientToScreen(window, &onScreen);
                RunGuarded([&] { m_events.pointerMoved(TPoint { onScreen.x, onScreen.y }, TPoint { at.x, at.y }); });
                return 0;
            }
            case WM_TIMER:
                if (wParam == HostWatchTimer && !::IsWindow(m_parent))
                    Application::terminate();
                if (wParam == ForegroundWatchTimer)
                    watchForeground();
                return 0;
            case WM_DESTROY:
                // The host took the preview with it, or the window was destroyed
                // from outside: the saver ends.
                Application::terminate();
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
        // error box) do not count, nor the desktop, which Wine makes the
        // foreground while a window of no Windows program has the focus.
        void watchForeground()
        {
            HWND foreground = ::GetForegroundWindow();
            if (foreground == m_window)
                m_hadForeground = true;
            else if (m_hadForeground && m_boxes == 0 && foreground && foreground != ::GetDesktopWindow()
                && !belongsToThisProcess(foreground))
                closeWindow();
        }

        RECT clientRect() const
        {
            RECT r {};
            if (m_window)
                ::GetClientRect(m_window, &r);
            return r;
        }

        SaverWindowEvents& m_events;
        TPoint m_pictureSize { ScreenWidth(), ScreenHeight() };
        win32::FineTimerPeriod m_timerPeriod; // frames wait to the millisecond
        HWND m_parent;
        HWND m_window = nullptr;
        HDC m_dc = nullptr; // the window's own (CS_OWNDC), never given back
        std::optional<win32::GdiPresenter> m_presenter;
        bool m_painted = false;
        bool m_shown = false;
        bool m_closing = false;
        int m_boxes = 0; // our boxes over the saver, showing now
        static inline HHOOK keyboardHook = nullptr;
        bool m_hadForeground = false; // the saver window has been active
    };

} // namespace

// Windows has no screen-saver daemon that hosts a saver in its window.
std::unique_ptr<SaverWindow> CreateSaverWindow(const SaverWindowPlace& place, SaverWindowEvents& events)
{
    if (place.kind == SaverWindowPlace::Kind::Hosted)
        throw PlatformError(CreateWindowFailedText);
    return std::make_unique<Win32SaverWindow>(place.kind == SaverWindowPlace::Kind::Preview ? place.host : 0, events);
}

bool SaverWindowExists() { return ::FindWindowW(SaverWindowClass, nullptr) != nullptr; }

} // namespace platform

bool win32::ShowFullScreenSaverFirst()
{
    if (!platform::fullScreenSaver)
        return false;
    platform::fullScreenSaver->boxShown();
    return true;
}

void win32::FullScreenSaverAfterBox()
{
    if (platform::fullScreenSaver)
        platform::fullScreenSaver->boxClosed();
}
