#include "platform/x11/x11_presenter.h"

#include "platform/raster/circle_bands.h"
#include "platform/raster/software_presenter.h"
#include "platform/raster/surface.h"
#include "platform/raster/tile.h"
#include "platform/x11/screen_snapshot.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_handles.h"

#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform {

namespace {

    // Rectangles per request: enough for a frame's black region in one or two
    // requests, small enough to live on the stack.
    constexpr size_t RectsPerRequest = 256;

    XRectangle toX(const TRect& r)
    {
        return { short(r.Left), short(r.Top), static_cast<unsigned short>(r.Right - r.Left),
            static_cast<unsigned short>(r.Bottom - r.Top) };
    }

    void toX(const std::vector<TRect>& bands, std::vector<XRectangle>& out)
    {
        out.clear();
        for (const TRect& band : bands)
            out.push_back(toX(band));
    }

} // namespace

// A segment of memory shared with the server, attached on both sides, with
// an image that describes it.
class SharedSegment {
public:
    SharedSegment() = default;
    SharedSegment(const SharedSegment&) = delete;
    SharedSegment& operator=(const SharedSegment&) = delete;
    ~SharedSegment() { release(); }

    // Attaches a segment of `bytes`; false, with nothing held, when the
    // server cannot share our memory (one on another machine).
    bool attach(Display* dpy, Visual* visual, int depth, size_t bytes)
    {
        release();
        m_dpy = dpy;
        m_info.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (m_info.shmid < 0)
            return false;
        m_info.shmaddr = static_cast<char*>(shmat(m_info.shmid, nullptr, 0));
        // Removed at once: the segment goes away with its last user, also
        // when this process is killed.
        shmctl(m_info.shmid, IPC_RMID, nullptr);
        if (m_info.shmaddr == reinterpret_cast<char*>(-1)) {
            m_info.shmaddr = nullptr;
            return false;
        }
        m_info.readOnly = True;
        X11ErrorTrap trap;
        m_attached = XShmAttach(dpy, &m_info);
        m_image.reset(XShmCreateImage(dpy, visual, unsigned(depth), ZPixmap, m_info.shmaddr, &m_info, 1, 1));
        if (trap.failed() || !m_image) {
            m_attached = false; // the server never saw it
            release();
            return false;
        }
        m_image->byte_order = LSBFirst;
        m_bytes = bytes;
        return true;
    }

    size_t bytes() const { return m_bytes; }
    char* memory() const { return m_info.shmaddr; }
    XImage* image() const { return m_image.get(); }

    // Call once the server no longer reads the segment.
    void release()
    {
        if (m_attached) {
            XShmDetach(m_dpy, &m_info);
            XSync(m_dpy, False);
        }
        m_attached = false;
        m_image.reset();
        if (m_info.shmaddr)
            shmdt(m_info.shmaddr);
        m_info = {};
        m_bytes = 0;
    }

private:
    Display* m_dpy = nullptr;
    XShmSegmentInfo m_info {};
    bool m_attached = false;
    X11Image m_image;
    size_t m_bytes = 0;
};

struct X11Presenter::Impl {
    Display* dpy = nullptr;
    Window window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    FramePath path = FramePath::Server;
    X11Gc gc; // images and black fills
    X11Gc copyGc; // the picture through a circle

    // The server's picture; without it, the frames are drawn here.
    X11Pixmap picture;
    int32_t clipSize = -1; // the circle whose clip copyGc holds, -1 for none
    std::vector<TRect> bands;
    std::vector<XRectangle> clip;

    SoftwarePresenter software;
    // The canvas described as an XImage, without a copy of its pixels.
    X11Image image;
    const void* imagePixels = nullptr;

    // Shared memory for client frames: the changed rectangles, packed.
    bool shmTried = false;
    bool shmUsable = false;
    SharedSegment shm;
    int shmCompletion = 0;
    bool shmInFlight = false;

    ~Impl()
    {
        waitForShm();
        shm.release();
        image.reset();
        picture.reset();
        copyGc.reset();
        gc.reset();
        XFlush(dpy);
    }

    X11Image describe(const Surface& pixels) const
    {
        X11Image described(XCreateImage(dpy, visual, unsigned(depth), ZPixmap, 0,
            reinterpret_cast<char*>(const_cast<uint32_t*>(pixels.data())), unsigned(pixels.width()),
            unsigned(pixels.height()), 32, int(pixels.strideBytes())));
        if (described)
            described->byte_order = LSBFirst;
        return described;
    }

    // The XImage only describes the canvas's pixels; it is made again when the
    // canvas has been replaced.
    bool wrap(const Surface& canvas)
    {
        if (image && imagePixels == canvas.data() && image->width == canvas.width() && image->height == canvas.height())
            return true;
        image = describe(canvas);
        imagePixels = image ? canvas.data() : nullptr;
        return image != nullptr;
    }

    // A new pixmap of the window's depth, or none when the server refuses it.
    X11Pixmap makePixmap(int32_t width, int32_t height)
    {
        X11ErrorTrap trap;
        X11Pixmap pixmap(dpy, XCreatePixmap(dpy, window, unsigned(width), unsigned(height), unsigned(depth)));
        // The server answers a pixmap it cannot hold with an error; nothing
        // more is sent to it then.
        if (trap.failed())
            return {};
        return pixmap;
    }

    // The clip of the circle of this size, its top-left corner at the clip
    // origin.
    void keepCircle(int32_t size)
    {
        if (clipSize == size)
            return;
        CircleBands(0, 0, size, TRect { 0, 0, size, size }, bands);
        toX(bands, clip);
        XSetClipRectangles(dpy, copyGc.get(), 0, 0, clip.data(), int(clip.size()), YXBanded);
        clipSize = size;
    }

    void copyThroughKeptCircle(TPoint corner, int32_t size)
    {
        // A square that lies wholly outside a window of X's size shows nothing.
        if (corner.X <= -size || corner.Y <= -size || corner.X > 32767 || corner.Y > 32767)
            return;
        XSetClipOrigin(dpy, copyGc.get(), corner.X, corner.Y);
        XCopyArea(dpy, picture.get(), window, copyGc.get(), corner.X, corner.Y, unsigned(size), unsigned(size),
            corner.X, corner.Y);
    }

    // A circle too large to keep: its rows that cross the window, cut to it.
    void copyThroughLargeCircle(TPoint corner, int32_t size, int32_t width, int32_t height)
    {
        clipSize = -1;
        const int64_t left = corner.X, top = corner.Y;
        const int64_t firstRow = std::max<int64_t>(top, 0);
        const int64_t endRow = std::min<int64_t>(top + size, height);
        CircleBands(left, top, size, TRect { 0, 0, width, height }, bands);
        toX(bands, clip);
        if (clip.empty())
            return;
        XSetClipOrigin(dpy, copyGc.get(), 0, 0);
        XSetClipRectangles(dpy, copyGc.get(), 0, 0, clip.data(), int(clip.size()), YXBanded);
        const int64_t x0 = std::max<int64_t>(left, 0), x1 = std::min<int64_t>(left + size, width);
        XCopyArea(dpy, picture.get(), window, copyGc.get(), int(x0), int(firstRow), unsigned(x1 - x0),
            unsigned(endRow - firstRow), int(x0), int(firstRow));
    }

    void fillBlack(std::span<const TRect> rects)
    {
        XRectangle batch[RectsPerRequest];
        size_t n = 0;
        for (const TRect& r : rects) {
            if (r.isEmpty())
                continue;
            batch[n++] = toX(r);
            if (n == RectsPerRequest) {
                XFillRectangles(dpy, window, gc.get(), batch, int(n));
                n = 0;
            }
        }
        if (n > 0)
            XFillRectangles(dpy, window, gc.get(), batch, int(n));
    }

    void presentOnServer(const Frame& frame)
    {
        fillBlack(frame.black);
        if (frame.spotSize <= 0)
            return;
        if (frame.spotSize <= MaxKeptCircle) {
            keepCircle(frame.spotSize);
            for (TPoint corner : frame.spots)
                copyThroughKeptCircle(corner, frame.spotSize);
        } else {
            for (TPoint corner : frame.spots)
                copyThroughLargeCircle(corner, frame.spotSize, frame.width, frame.height);
        }
    }

    // A segment of at least `bytes`; false when shared memory cannot be used.
    bool prepareShm(size_t bytes)
    {
        if (!shmTried) {
            shmTried = true;
            shmUsable = path != FramePath::ClientWithoutSharedMemory && XShmQueryExtension(dpy);
            shmCompletion = XShmGetEventBase(dpy) + ShmCompletion;
        }
        if (!shmUsable)
            return false;
        if (shm.image() && shm.bytes() >= bytes)
            return true;
        waitForShm();
        shmUsable = shm.attach(dpy, visual, depth, bytes);
        return shmUsable;
    }

    static Bool isCompletion(Display*, XEvent* event, XPointer self)
    {
        return event->type == reinterpret_cast<Impl*>(self)->shmCompletion;
    }

    // The server reads the segment when it carries out the request; it must
    // have done so before the segment is written again.
    void waitForShm()
    {
        if (!shmInFlight)
            return;
        XEvent event;
        XIfEvent(dpy, &event, isCompletion, reinterpret_cast<XPointer>(this));
        shmInFlight = false;
    }

    void sendShared(const Surface& canvas, const TRect* rects, size_t count)
    {
        waitForShm();
        size_t offset = 0;
        size_t last = count;
        for (size_t i = 0; i < count; ++i)
            if (!rects[i].isEmpty())
                last = i;
        XImage* shared = shm.image();
        for (size_t i = 0; i < count; ++i) {
            const TRect& r = rects[i];
            if (r.isEmpty())
                continue;
            const int32_t w = r.width();
            char* base = shm.memory() + offset;
            for (int32_t y = r.Top; y < r.Bottom; ++y)
                std::memcpy(base + size_t(y - r.Top) * size_t(w) * 4, canvas.row(y) + r.Left, size_t(w) * 4);
            shared->width = w;
            shared->height = r.height();
            shared->bytes_per_line = w * 4;
            shared->data = base;
            bool notify = i == last;
            XShmPutImage(dpy, window, gc.get(), shared, 0, 0, r.Left, r.Top, unsigned(w), unsigned(r.height()), notify);
            shmInFlight |= notify;
            offset += size_t(w) * size_t(r.height()) * 4;
        }
    }

    // The canvas's changed rectangles, cut to it, a few at a time; a frame has two.
    void send(std::span<const TRect> rects)
    {
        const Surface& canvas = software.canvas();
        for (size_t first = 0; first < rects.size();) {
            TRect cut[4];
            size_t n = 0;
            size_t bytes = 0;
            for (; first < rects.size() && n < std::size(cut); ++first) {
                const TRect& r = rects[first];
                TRect c { std::max(r.Left, 0), std::max(r.Top, 0), std::min(r.Right, canvas.width()),
                    std::min(r.Bottom, canvas.height()) };
                if (c.isEmpty())
                    continue;
                cut[n++] = c;
                bytes += size_t(c.width()) * size_t(c.height()) * 4;
            }
            if (n > 0 && prepareShm(bytes)) {
                sendShared(canvas, cut, n);
            } else if (n > 0 && wrap(canvas)) {
                // No error trap here: it would cost a round trip every frame.
                // Errors on our connection are recorded, never fatal.
                for (size_t i = 0; i < n; ++i)
                    XPutImage(dpy, window, gc.get(), image.get(), cut[i].Left, cut[i].Top, cut[i].Left, cut[i].Top,
                        unsigned(cut[i].width()), unsigned(cut[i].height()));
            }
        }
    }
};

X11Presenter::X11Presenter(std::unique_ptr<Impl> impl)
    : m_impl(std::move(impl))
{
}

X11Presenter::~X11Presenter() = default;

std::unique_ptr<X11Presenter> X11Presenter::create(uint32_t window, FramePath path)
{
    Display* dpy = X11Connection::display();
    if (!dpy || window == 0)
        return nullptr;
    X11ErrorTrap trap;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(dpy, window, &attributes) || trap.failed())
        return nullptr;
    Visual* v = attributes.visual;
    bool sameLayout = (attributes.depth == 24 || attributes.depth == 32) && v->red_mask == 0xFF0000
        && v->green_mask == 0xFF00 && v->blue_mask == 0xFF;
    if (!sameLayout)
        return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->dpy = dpy;
    impl->window = window;
    impl->visual = v;
    impl->depth = attributes.depth;
    impl->path = path;
    // No GraphicsExpose or NoExpose notices: nobody would read them.
    XGCValues values {};
    values.graphics_exposures = False;
    values.foreground = attributes.depth == 32 ? OpaqueBlack : 0;
    impl->gc = X11Gc(dpy, XCreateGC(dpy, window, GCGraphicsExposures | GCForeground, &values));
    impl->copyGc = X11Gc(dpy, XCreateGC(dpy, window, GCGraphicsExposures, &values));
    if (trap.failed())
        return nullptr;
    return std::unique_ptr<X11Presenter>(new X11Presenter(std::move(impl)));
}

void X11Presenter::setPicture(Surface picture)
{
    Impl& p = *m_impl;
    // A new picture replaces the one kept before, which belongs to another size.
    p.picture.reset();
    p.software.setPicture(Surface());
    if (p.path == FramePath::Server && !picture.isEmpty()) {
        if (X11Pixmap pixmap = p.makePixmap(picture.width(), picture.height())) {
            X11ErrorTrap trap;
            if (X11Image image = p.describe(picture))
                XPutImage(p.dpy, pixmap.get(), p.gc.get(), image.get(), 0, 0, 0, 0, unsigned(picture.width()),
                    unsigned(picture.height()));
            if (!trap.failed()) {
                // The server's copy is the only one from now on.
                p.picture = std::move(pixmap);
                return;
            }
        }
    }
    p.software.setPicture(std::move(picture));
}

void X11Presenter::setTiledPicture(const Surface& tile, int32_t width, int32_t height)
{
    Impl& p = *m_impl;
    p.picture.reset();
    p.software.setPicture(Surface());
    if (p.path == FramePath::Server && width > 0 && height > 0) {
        if (X11Pixmap pixmap = p.makePixmap(width, height)) {
            X11ErrorTrap trap;
            XGCValues values {};
            values.graphics_exposures = False;
            values.foreground = p.depth == 32 ? OpaqueWhite : (OpaqueWhite & 0xFFFFFFu);
            unsigned long mask = GCGraphicsExposures | GCForeground;
            X11Pixmap tilePixmap = tile.isEmpty() ? X11Pixmap() : p.makePixmap(tile.width(), tile.height());
            if (tilePixmap) {
                if (X11Image image = p.describe(tile))
                    XPutImage(p.dpy, tilePixmap.get(), p.gc.get(), image.get(), 0, 0, 0, 0, unsigned(tile.width()),
                        unsigned(tile.height()));
                values.fill_style = FillTiled;
                values.tile = tilePixmap.get();
                mask |= GCFillStyle | GCTile;
            }
            X11Gc fill(p.dpy, XCreateGC(p.dpy, pixmap.get(), mask, &values));
            XFillRectangle(p.dpy, pixmap.get(), fill.get(), 0, 0, unsigned(width), unsigned(height));
            fill.reset();
            tilePixmap.reset();
            if (!trap.failed()) {
                p.picture = std::move(pixmap);
                return;
            }
        }
    }
    p.software.setPicture(TiledSurface(tile, width, height));
}

void X11Presenter::setPictureFromDrawable(uint32_t drawable, const TRect& part)
{
    Impl& p = *m_impl;
    p.picture.reset();
    p.software.setPicture(Surface());
    const int32_t width = part.width();
    const int32_t height = part.height();
    if (width <= 0 || height <= 0)
        return;
    if (p.path == FramePath::Server) {
        X11ErrorTrap trap;
        Window root;
        int x, y;
        unsigned w, h, border, depth;
        const bool sameDepth = XGetGeometry(p.dpy, drawable, &root, &x, &y, &w, &h, &border, &depth) && !trap.failed()
            && int(depth) == p.depth;
        if (X11Pixmap pixmap = sameDepth ? p.makePixmap(width, height) : X11Pixmap()) {
            // Through every window on the root, as the screen shows it.
            XGCValues values {};
            values.subwindow_mode = IncludeInferiors;
            values.graphics_exposures = False;
            X11Gc copy(p.dpy, XCreateGC(p.dpy, pixmap.get(), GCSubwindowMode | GCGraphicsExposures, &values));
            XCopyArea(p.dpy, drawable, pixmap.get(), copy.get(), part.Left, part.Top, unsigned(width), unsigned(height),
                0, 0);
            copy.reset();
            // The copy is complete on the server once the trap has synced.
            if (!trap.failed()) {
                p.picture = std::move(pixmap);
                return;
            }
        }
    }
    std::unique_ptr<Surface> shot = SnapshotDrawable(drawable, part);
    p.software.setPicture(shot ? std::move(*shot) : Surface());
}

void X11Presenter::fitPictureTo(int32_t width, int32_t height)
{
    Impl& p = *m_impl;
    if (!p.picture) {
        p.software.fitPictureTo(width, height);
        return;
    }
    X11Pixmap fitted = width > 0 && height > 0 ? p.makePixmap(width, height) : X11Pixmap();
    if (fitted) {
        X11ErrorTrap trap;
        XFillRectangle(p.dpy, fitted.get(), p.gc.get(), 0, 0, unsigned(width), unsigned(height));
        // Parts of the old picture beyond the new one are not copied.
        XCopyArea(p.dpy, p.picture.get(), fitted.get(), p.gc.get(), 0, 0, unsigned(width), unsigned(height), 0, 0);
        if (trap.failed())
            fitted = X11Pixmap();
    }
    p.picture = std::move(fitted);
}

void X11Presenter::paintBlack(const TRect& rect)
{
    Impl& p = *m_impl;
    if (!p.picture)
        p.software.paintBlack(rect);
    p.fillBlack(std::span(&rect, 1));
}

void X11Presenter::present(const Frame& frame)
{
    Impl& p = *m_impl;
    if (p.picture) {
        p.presentOnServer(frame);
    } else {
        p.software.present(frame);
        p.send(frame.changed);
    }
    XFlush(p.dpy);
}

void X11Presenter::sync() { XSync(m_impl->dpy, False); }

} // namespace platform
