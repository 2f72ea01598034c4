#include "platform/ui/saver_window.h"

#include "platform/error.h"
#include "platform/raster/blit.h"
#include "platform/raster/surface.h"
#include "platform/ui/application.h"
#include "platform/linux/x11_presenter.h"
#include "platform/linux/x11_window_events.h"
#include "platform/ui/native_windows.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <optional>

namespace platform {

namespace {

constexpr uint32_t Black = kBlackPixel;

// The canvas as a QImage over the same pixels, without a copy.
QImage wrapCanvas(Surface& canvas)
{
    return QImage(reinterpret_cast<uchar*>(canvas.data()), canvas.width(), canvas.height(),
        qsizetype(canvas.strideBytes()), QImage::Format_RGB32);
}

} // namespace

class SaverWindow::Widget : public QWidget {
public:
    Widget(uint32_t previewParent, bool hosted, SaverWindowEvents& events)
        : m_events(events)
        , m_previewParent(previewParent)
        , m_hosted(hosted)
    {
        // The window paints every pixel itself: no background erase, ever.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_InputMethodEnabled, false);
        setMouseTracking(!hosted);
        setFocusPolicy(hosted ? Qt::NoFocus : Qt::StrongFocus);

        if (hosted && previewParent == 0)
            throw PlatformError("ｳｨﾝﾄﾞｳの作成でｴﾗｰが発生しました");
        if (previewParent == 0) {
            // Bypassing the window manager keeps the window frameless, unmoved and
            // above everything, with or without a window manager running.
            setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                | Qt::X11BypassWindowManagerHint);
            setGeometry(0, 0, ScreenWidth(), ScreenHeight());
            winId();
            SetWindowClass(uint32_t(winId()), "lumero32", WindowClass);
        } else {
            if (!WindowExists(previewParent))
                throw PlatformError("ｳｨﾝﾄﾞｳの作成でｴﾗｰが発生しました");
            // Hosted, an empty input shape lets the pointer and the keys reach
            // the daemon's window, which owns them.
            setWindowFlags(Qt::Widget | Qt::FramelessWindowHint
                | (hosted ? Qt::WindowTransparentForInput : Qt::WindowFlags()));
            setAttribute(Qt::WA_ShowWithoutActivating, hosted);
            winId();
            m_host = QWindow::fromWinId(WId(previewParent));
            windowHandle()->setParent(m_host);
            // Hosted, the saver is made for the host's size from the start.
            if (auto client = WindowClientSize(previewParent); client && hosted)
                setGeometry(0, 0, client->X, client->Y);
        }
        m_canvas = std::make_unique<Surface>();
        // Paints and frames both go through our own connection, so the server
        // sees them in the order they were made: a black paint can never land
        // on top of a later frame. The paints answer the exposures that this
        // connection reads, and the toolkit paints nothing itself.
        m_presenter = X11Presenter::Create(uint32_t(winId()));
        if (m_presenter) {
            setAttribute(Qt::WA_PaintOnScreen);
            m_x11Events = std::make_unique<X11WindowEvents>(uint32_t(winId()), [this](const TRect& r) { exposed(r); });
        }
    }

    ~Widget() override
    {
        if (windowHandle() && m_host)
            windowHandle()->setParent(nullptr);
        delete m_host;
    }

    Surface& canvas()
    {
        if (!m_canvasUsed) {
            m_canvasUsed = true;
            resizeCanvas(width(), height());
        }
        return *m_canvas;
    }

    bool holdPicture(const Surface& picture) { return m_presenter && m_presenter->UploadPicture(picture); }

    bool holdSnapshot(uint32_t source, const TRect& part)
    {
        return m_presenter && m_presenter->CopyPicture(source, part);
    }

    bool holdsPicture() const { return m_presenter && m_presenter->HoldsPicture(); }

    void fillBlack(const TRect& r)
    {
        if (m_canvasUsed)
            FillRect(*m_canvas, r, Black);
        if (m_presenter)
            m_presenter->FillBlack(&r, 1);
    }

    void drawFrame(std::span<const TRect> black, std::span<const TPoint> spots, int32_t size)
    {
        if (m_x11Events)
            m_x11Events->HandleQueuedEvents();
        if (m_presenter)
            m_presenter->DrawFrame(black, spots, size, width(), height());
    }

    void sync()
    {
        if (m_presenter)
            m_presenter->Sync();
    }

    void showSaver()
    {
        // Shown maximized: over the whole screen, or over the host's client area.
        if (m_previewParent == 0) {
            setGeometry(0, 0, ScreenWidth(), ScreenHeight());
            show();
            raise();
            if (m_x11Events)
                m_x11Events->StayOnTop();
            activateWindow();
            m_lastPointer = QCursor::pos();
            grabInput();
        } else {
            if (auto client = WindowClientSize(m_previewParent))
                setGeometry(0, 0, client->X, client->Y);
            show();
            m_lastPointer = QCursor::pos();
            watchHost();
        }
    }

    // Whether the window is viewable and its first black paint has been sent:
    // a frame drawn before that would be lost under it.
    bool readyForFrames() const { return m_painted; }

    void flush(const TRect* rects, size_t count)
    {
        if (m_x11Events)
            m_x11Events->HandleQueuedEvents();
        if (m_presenter) {
            m_presenter->Present(*m_canvas, rects, count);
            return;
        }
        // Through the toolkit's paint, marked so that it is not taken for an expose.
        QRegion region;
        for (size_t i = 0; i < count; ++i)
            region += QRect(rects[i].Left, rects[i].Top, rects[i].width(), rects[i].height());
        region &= rect();
        if (region.isEmpty())
            return;
        m_flushing = true;
        repaint(region);
        m_flushing = false;
    }

    void closeSaver()
    {
        hide();
        Application::Terminate();
    }

protected:
    QPaintEngine* paintEngine() const override { return m_presenter ? nullptr : QWidget::paintEngine(); }

    void paintEvent(QPaintEvent* event) override
    {
        if (m_presenter)
            return;
        if (windowHandle() && windowHandle()->isExposed())
            m_painted = true;
        // A paint that we did not ask for is the paint handler's: it paints the
        // exposed part black. A flush only shows what the frame has drawn.
        if (!m_flushing) {
            for (const QRect& r : event->region())
                m_events.FormPaint(TRect { r.left(), r.top(), r.right() + 1, r.bottom() + 1 });
        }
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        QImage image = wrapCanvas(canvas());
        for (const QRect& r : event->region())
            painter.drawImage(r.topLeft(), image, r);
    }

    void resizeEvent(QResizeEvent*) override
    {
        if (m_canvasUsed && (width() != m_canvas->width() || height() != m_canvas->height()))
            resizeCanvas(width(), height());
    }

    bool event(QEvent* event) override
    {
        // Key presses are taken before Qt's own handling, so that Tab and the
        // like reach the saver as any other key.
        if (event->type() == QEvent::KeyPress) {
            handleKey(static_cast<QKeyEvent*>(event));
            return true;
        }
        return QWidget::event(event);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            m_leftPressedInside = true;
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton || m_hosted)
            return;
        bool inside = rect().contains(event->position().toPoint());
        if (m_leftPressedInside && inside)
            RunGuarded([this] { m_events.FormClick(); });
        m_leftPressedInside = false;
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        // Only real movement counts: the event that appears with the window under
        // a still pointer, or any that repeats the last position, is none.
        QPoint global = event->globalPosition().toPoint();
        if (global == m_lastPointer || m_hosted)
            return;
        m_lastPointer = global;
        QPoint local = event->position().toPoint();
        RunGuarded([this, local] { m_events.FormMouseMove(local.x(), local.y()); });
    }

    void closeEvent(QCloseEvent* event) override
    {
        // The window manager's close (WM_DELETE_WINDOW) ends the saver in every mode.
        event->accept();
        Application::Terminate();
    }

private:
    void handleKey(QKeyEvent* event)
    {
        if (m_hosted)
            return;
        RunGuarded([this] { m_events.FormKeyDown(); });
        // Without a window manager nobody else turns Alt+F4 into the close command.
        if (event->key() == Qt::Key_F4 && (event->modifiers() & Qt::AltModifier))
            closeSaver();
    }

    // The canvas object stays the same for the window's whole life, because the
    // frame drawing holds on to it; only its pixels are made anew, black.
    void resizeCanvas(int w, int h)
    {
        *m_canvas = Surface(std::max(w, 0), std::max(h, 0), Black);
    }

    // An exposure read on our own connection: the window is viewable, and
    // the paint handler's black goes out ahead of every later frame.
    void exposed(const TRect& r)
    {
        m_events.FormPaint(r);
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
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] {
            std::optional<TPoint> client = WindowClientSize(m_previewParent);
            if (!client)
                Application::Terminate();
            else if (m_hosted && (client->X != width() || client->Y != height()))
                setGeometry(0, 0, client->X, client->Y);
        });
        timer->start(m_hosted ? 100 : 250);
    }

    SaverWindowEvents& m_events;
    uint32_t m_previewParent;
    bool m_hosted;
    QWindow* m_host = nullptr;
    std::unique_ptr<Surface> m_canvas;
    bool m_canvasUsed = false;
    std::unique_ptr<X11Presenter> m_presenter;
    std::unique_ptr<X11WindowEvents> m_x11Events;
    bool m_painted = false;
    QPoint m_lastPointer;
    bool m_flushing = false;
    bool m_leftPressedInside = false;
    int m_grabAttempts = 0;
};

SaverWindow::SaverWindow(uint32_t previewParent, SaverWindowEvents& events)
    : m_widget(std::make_unique<Widget>(previewParent, false, events))
{
}

SaverWindow::SaverWindow(Hosted hosted, SaverWindowEvents& events)
    : m_widget(std::make_unique<Widget>(hosted.host, true, events))
{
}

SaverWindow::~SaverWindow() = default;

Surface& SaverWindow::Canvas()
{
    return m_widget->canvas();
}

int32_t SaverWindow::Width() const
{
    return m_widget->width();
}

int32_t SaverWindow::Height() const
{
    return m_widget->height();
}

void SaverWindow::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height)
{
    m_widget->setGeometry(left, top, std::max(width, 0), std::max(height, 0));
}

void SaverWindow::Show()
{
    m_widget->showSaver();
}

bool SaverWindow::HoldPicture(const Surface& picture)
{
    return m_widget->holdPicture(picture);
}

bool SaverWindow::HoldSnapshot(uint32_t source)
{
    return m_widget->holdSnapshot(source, TRect { 0, 0, ScreenWidth(), ScreenHeight() });
}

bool SaverWindow::HoldSnapshot(uint32_t source, const TRect& part)
{
    return m_widget->holdSnapshot(source, part);
}

bool SaverWindow::HoldsPicture() const
{
    return m_widget->holdsPicture();
}

void SaverWindow::FillBlack(const TRect& rect)
{
    m_widget->fillBlack(rect);
}

void SaverWindow::DrawFrame(std::span<const TRect> black, std::span<const TPoint> spots, int32_t size)
{
    m_widget->drawFrame(black, spots, size);
}

void SaverWindow::Sync()
{
    m_widget->sync();
}

bool SaverWindow::ReadyForFrames() const
{
    return m_widget->readyForFrames();
}

void SaverWindow::Flush(const TRect* rects, size_t count)
{
    m_widget->flush(rects, count);
}

void SaverWindow::Close()
{
    m_widget->closeSaver();
}

} // namespace platform
