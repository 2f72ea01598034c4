// The saver window on X11: a Qt widget whose frames, paints and notices go
// over our own connection to the X server.

#include "platform/linux/x11_saver_window.h"

#include "platform/error.h"
#include "platform/linux/hosted_snapshot.h"
#include "platform/linux/screensaver_inhibit.h"
#include "platform/raster/software_presenter.h"
#include "platform/raster/surface.h"
#include "platform/ui/application.h"
#include "platform/ui/native_windows.h"
#include "platform/ui/termination_signals.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <QWindow>

// Nothing here includes Xlib: its macros (KeyPress, Bool, None, …) would
// break Qt's names.
#include "platform/linux/screen_snapshot.h"
#include "platform/linux/x11_presenter.h"
#include "platform/linux/x11_window_events.h"

#include <optional>

namespace platform {

namespace {

    constexpr const char* CreateWindowFailedText = "ｳｨﾝﾄﾞｳの作成でｴﾗｰが発生しました";

    // Where the window's visual does not take our pixels as they are, the toolkit
    // converts them: the frames are drawn in memory and painted through it.
    class ToolkitPresenter : public FramePresenter {
    public:
        explicit ToolkitPresenter(QWidget& widget)
            : m_widget(widget)
        {
        }

        void setPicture(Surface picture) override { m_software.setPicture(std::move(picture)); }

        // Called from the paint, which then shows the canvas.
        void paintBlack(const TRect& rect) override
        {
            m_software.resize(m_widget.width(), m_widget.height());
            m_software.paintBlack(rect);
        }

        void present(const Frame& frame) override
        {
            m_software.present(frame);
            QRegion region;
            for (const TRect& r : frame.changed)
                if (!r.isEmpty())
                    region += QRect(r.Left, r.Top, r.width(), r.height());
            region &= m_widget.rect();
            if (region.isEmpty())
                return;
            m_presenting = true;
            m_widget.repaint(region);
            m_presenting = false;
        }

        // A paint that a frame asked for shows it; any other is the window's.
        bool presenting() const { return m_presenting; }

        void show(QPaintEvent* event)
        {
            const Surface& canvas = m_software.canvas();
            QImage image(reinterpret_cast<const uchar*>(canvas.data()), canvas.width(), canvas.height(),
                qsizetype(canvas.strideBytes()), QImage::Format_RGB32);
            QPainter painter(&m_widget);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            for (const QRect& r : event->region())
                painter.drawImage(r.topLeft(), image, r);
        }

    private:
        QWidget& m_widget;
        SoftwarePresenter m_software;
        bool m_presenting = false;
    };

    // The window is its own presenter towards the saver: it hands each call on to
    // the presenter it chose, after the notices that our connection has read.
    class X11SaverWindow : public QWidget, public SaverWindow, private FramePresenter {
    public:
        X11SaverWindow(const SaverWindowPlace& place, SaverWindowEvents& events)
            : m_events(events)
            , m_place(place)
        {
            const bool hosted = place.kind == SaverWindowPlace::Kind::Hosted;
            // The window paints every pixel itself: no background erase, ever.
            setAttribute(Qt::WA_OpaquePaintEvent);
            setAttribute(Qt::WA_NoSystemBackground);
            setAttribute(Qt::WA_InputMethodEnabled, false);
            setMouseTracking(!hosted);
            setFocusPolicy(hosted ? Qt::NoFocus : Qt::StrongFocus);

            if (place.kind == SaverWindowPlace::Kind::FullScreen) {
                // Bypassing the window manager keeps the window frameless, unmoved and
                // above everything, with or without a window manager running.
                setWindowFlags(
                    Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint);
                setGeometry(0, 0, ScreenWidth(), ScreenHeight());
                winId();
                SetSaverWindowClass(uint32_t(winId()));
            } else {
                if (place.host == 0 || !WindowExists(place.host))
                    throw PlatformError(CreateWindowFailedText);
                // Hosted, an empty input shape lets the pointer and the keys reach
                // the daemon's window, which owns them.
                setWindowFlags(Qt::Widget | Qt::FramelessWindowHint
                    | (hosted ? Qt::WindowTransparentForInput : Qt::WindowFlags()));
                setAttribute(Qt::WA_ShowWithoutActivating, hosted);
                winId();
                m_host.reset(QWindow::fromWinId(WId(place.host)));
                windowHandle()->setParent(m_host.get());
                // Hosted, the saver is made for the host's size from the start.
                if (auto client = WindowClientSize(place.host); client && hosted)
                    setGeometry(0, 0, client->X, client->Y);
            }
            // Paints and frames both go through our own connection, so the server
            // sees them in the order they were made: a black paint can never land
            // on top of a later frame. The paints answer the exposures that this
            // connection reads, and the toolkit paints nothing itself.
            std::unique_ptr<X11Presenter> x11 = X11Presenter::create(uint32_t(winId()), FramePathFromEnvironment());
            if (x11) {
                m_x11 = x11.get();
                m_presenter = std::move(x11);
                setAttribute(Qt::WA_PaintOnScreen);
                m_x11Events
                    = std::make_unique<X11WindowEvents>(uint32_t(winId()), [this](const TRect& r) { exposed(r); });
            } else {
                auto toolkit = std::make_unique<ToolkitPresenter>(*this);
                m_toolkit = toolkit.get();
                m_presenter = std::move(toolkit);
            }
            // A signal closes the saver the orderly way; the full-screen saver
            // holds off the X server's own screen saver while it lives.
            InstallTerminationSignals([this] { closeSaver(); });
            if (place.kind == SaverWindowPlace::Kind::FullScreen)
                m_inhibit = std::make_unique<ScreenSaverInhibit>();
        }

        ~X11SaverWindow() override
        {
            // A signal from now on only ends the loop; this window is going away.
            InstallTerminationSignals([] { Application::terminate(); });
            if (windowHandle() && m_host)
                windowHandle()->setParent(nullptr);
        }

        int32_t width() const override { return QWidget::width(); }
        int32_t height() const override { return QWidget::height(); }

        TPoint pictureSize() const override
        {
            if (m_place.kind == SaverWindowPlace::Kind::Hosted)
                return TPoint { width(), height() };
            return TPoint { ScreenWidth(), ScreenHeight() };
        }

        void setBounds(int32_t left, int32_t top, int32_t w, int32_t h) override
        {
            setGeometry(left, top, std::max(w, 0), std::max(h, 0));
        }

        void show() override
        {
            // Shown maximized: over the whole screen, or over the host's client area.
            if (m_place.kind == SaverWindowPlace::Kind::FullScreen) {
                setGeometry(0, 0, ScreenWidth(), ScreenHeight());
                QWidget::show();
                raise();
                if (m_x11Events)
                    m_x11Events->stayOnTop();
                activateWindow();
                shown();
                grabInput();
            } else {
                if (auto client = WindowClientSize(m_place.host))
                    setGeometry(0, 0, client->X, client->Y);
                QWidget::show();
                shown();
                watchHost();
            }
        }

        FramePresenter& presenter() override { return *this; }

        void takeScreenPicture(bool miniature) override
        {
            std::optional<SnapshotSource> source;
            if (m_place.kind == SaverWindowPlace::Kind::Hosted) {
                source = HostedSnapshotSource(m_place.host, miniature);
            } else if (uint32_t root = X11RootWindow()) {
                source = SnapshotSource { root, TRect { 0, 0, ScreenWidth(), ScreenHeight() }, nullptr };
            }
            if (!source) {
                m_presenter->setPicture(Surface());
            } else if (m_x11) {
                m_x11->setPictureFromDrawable(source->drawable, source->rect);
            } else {
                std::unique_ptr<Surface> shot = SnapshotDrawable(source->drawable, source->rect);
                m_presenter->setPicture(shot ? std::move(*shot) : Surface());
            }
        }

        void sync() override
        {
            if (m_x11)
                m_x11->sync();
        }

        // Whether the window is viewable and its first black paint has been sent:
        // a frame drawn before that would be lost under it.
        bool readyForFrames() const override { return m_painted; }

        void close() override { closeSaver(); }

    protected:
        void setPicture(Surface picture) override { m_presenter->setPicture(std::move(picture)); }
        void paintBlack(const TRect& rect) override { m_presenter->paintBlack(rect); }
        void present(const Frame& frame) override
        {
            // Exposures already read on our connection are painted black before
            // the frame, never over it.
            if (m_x11Events)
                m_x11Events->handleQueuedEvents();
            m_presenter->present(frame);
        }

        QPaintEngine* paintEngine() const override { return m_x11 ? nullptr : QWidget::paintEngine(); }

        void paintEvent(QPaintEvent* event) override
        {
            if (!m_toolkit)
                return;
            if (windowHandle() && windowHandle()->isExposed())
                m_painted = true;
            // A paint that we did not ask for is the paint handler's: it paints the
            // exposed part black. A frame's paint only shows what it has drawn.
            if (!m_toolkit->presenting()) {
                for (const QRect& r : event->region())
                    RunGuarded([&] {
                        m_events.windowExposed(TRect { r.left(), r.top(), r.right() + 1, r.bottom() + 1 });
                    });
            }
            m_toolkit->show(event);
        }

        bool event(QEvent* event) override
        {
            // Key presses are taken before Qt's own handling, so that Tab and the
            // like reach the saver as any other key.
            if (event->type() == QEvent::KeyPress) {
                const auto* key = static_cast<QKeyEvent*>(event);
                const PressedKey press { .alt = bool(key->modifiers() & Qt::AltModifier),
                    .f4 = key->key() == Qt::Key_F4 };
                RunGuarded([&] { m_events.keyPressed(press); });
                return true;
            }
            return QWidget::event(event);
        }

        void mousePressEvent(QMouseEvent* event) override
        {
            if (event->button() == Qt::LeftButton)
                RunGuarded([this] { m_events.leftButtonPressed(); });
        }

        void mouseReleaseEvent(QMouseEvent* event) override
        {
            if (event->button() != Qt::LeftButton)
                return;
            const bool inside = rect().contains(event->position().toPoint());
            RunGuarded([&] { m_events.leftButtonReleased(inside); });
        }

        void mouseMoveEvent(QMouseEvent* event) override
        {
            const QPoint global = event->globalPosition().toPoint();
            const QPoint local = event->position().toPoint();
            RunGuarded([&] {
                m_events.pointerMoved(TPoint { global.x(), global.y() }, TPoint { local.x(), local.y() });
            });
        }

        void closeEvent(QCloseEvent* event) override
        {
            // The window manager's close (WM_DELETE_WINDOW) ends the saver in every mode.
            event->accept();
            Application::terminate();
        }

    private:
        void closeSaver()
        {
            hide();
            Application::terminate();
        }

        void shown()
        {
            const QPoint pointer = QCursor::pos();
            RunGuarded([&] { m_events.windowShown(TPoint { pointer.x(), pointer.y() }); });
        }

        // An exposure read on our own connection: the window is viewable, and
        // the paint handler's black goes out ahead of every later frame.
        void exposed(const TRect& r)
        {
            RunGuarded([&] { m_events.windowExposed(r); });
            m_painted = true;
        }

        void grabInput()
        {
            // A grab only succeeds once the window is viewable; keep trying briefly.
            bool keyboard = windowHandle()->setKeyboardGrabEnabled(true);
            bool pointer = windowHandle()->setMouseGrabEnabled(true);
            if ((!keyboard || !pointer) && m_grabAttempts++ < 100)
                QTimer::singleShot(50, this, [this] { grabInput(); });
        }

        void watchHost()
        {
            // When the host goes away the window ends with it; hosted, it also
            // takes on every new size of the host.
            const bool hosted = m_place.kind == SaverWindowPlace::Kind::Hosted;
            auto* timer = new QTimer(this);
            connect(timer, &QTimer::timeout, this, [this, hosted] {
                std::optional<TPoint> client = WindowClientSize(m_place.host);
                if (!client)
                    Application::terminate();
                else if (hosted && (client->X != width() || client->Y != height()))
                    setGeometry(0, 0, client->X, client->Y);
            });
            timer->start(hosted ? 100 : 250);
        }

        SaverWindowEvents& m_events;
        SaverWindowPlace m_place;
        std::unique_ptr<QWindow> m_host;
        // The one presenter, chosen when the window is made; one of the two
        // pointers below names it.
        std::unique_ptr<FramePresenter> m_presenter;
        X11Presenter* m_x11 = nullptr;
        ToolkitPresenter* m_toolkit = nullptr;
        std::unique_ptr<X11WindowEvents> m_x11Events;
        std::unique_ptr<ScreenSaverInhibit> m_inhibit;
        bool m_painted = false;
        int m_grabAttempts = 0;
    };

} // namespace

std::unique_ptr<SaverWindow> CreateX11SaverWindow(const SaverWindowPlace& place, SaverWindowEvents& events)
{
    return std::make_unique<X11SaverWindow>(place, events);
}

} // namespace platform
