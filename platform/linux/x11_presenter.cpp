#include "platform/linux/x11_presenter.h"

#include "platform/raster/region.h"
#include "platform/raster/surface.h"
#include "platform/linux/x11_connection.h"

#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform {

namespace {

// Circles up to this size keep their clip in the server and move it with the
// clip origin; the rectangles of a larger one would not fit X's 16-bit sizes
// relative to its corner, so its visible rows are sent with each frame.
constexpr int32_t kMaxKeptCircle = 8192;

// Rectangles per request: enough for a frame's black region in one or two
// requests, small enough to live on the stack.
constexpr size_t kRectsPerRequest = 256;

// LUMERO_CLIENT_FRAMES: unset, empty or 0 lets the server hold the picture;
// "noshm" draws here and sends plain images; any other value draws here and
// uses shared memory where it can.
const char* clientFrames()
{
    const char* value = std::getenv("LUMERO_CLIENT_FRAMES");
    return value && *value && std::strcmp(value, "0") != 0 ? value : nullptr;
}

bool clientFramesForced() { return clientFrames() != nullptr; }

bool sharedMemoryRefused()
{
    const char* value = clientFrames();
    return value && std::strcmp(value, "noshm") == 0;
}

XRectangle toX(const TRect& r)
{
    return { short(r.Left), short(r.Top), static_cast<unsigned short>(r.Right - r.Left),
        static_cast<unsigned short>(r.Bottom - r.Top) };
}

} // namespace

struct X11Presenter::Impl {
    Display* dpy = nullptr;
    Window window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;     // images and black fills
    GC copyGc = nullptr; // the picture through a circle
    unsigned long blackPixel = 0;

    Pixmap picture = 0;
    int32_t clipSize = -1; // the circle whose clip copyGc holds, -1 for none
    std::vector<XRectangle> clip;

    // The canvas described as an XImage, without a copy of its pixels.
    XImage* image = nullptr;
    const void* imagePixels = nullptr;

    // Shared memory for client frames: the changed rectangles, packed.
    bool shmTried = false;
    bool shmUsable = false;
    XShmSegmentInfo shm {};
    XImage* shmImage = nullptr;
    size_t shmBytes = 0;
    int shmCompletion = 0;
    bool shmInFlight = false;

    ~Impl()
    {
        releaseImage();
        releaseShm();
        if (picture)
            XFreePixmap(dpy, picture);
        if (copyGc)
            XFreeGC(dpy, copyGc);
        if (gc)
            XFreeGC(dpy, gc);
        XFlush(dpy);
    }

    void releaseImage()
    {
        if (!image)
            return;
        image->data = nullptr; // the pixels belong to the canvas
        XDestroyImage(image);
        image = nullptr;
    }

    // The XImage only describes the canvas's pixels; it is made again when the
    // canvas has been replaced.
    bool wrap(const Surface& canvas)
    {
        if (image && imagePixels == canvas.data() && image->width == canvas.width()
            && image->height == canvas.height())
            return true;
        releaseImage();
        image = describe(canvas);
        imagePixels = image ? canvas.data() : nullptr;
        return image != nullptr;
    }

    XImage* describe(const Surface& pixels) const
    {
        XImage* described = XCreateImage(dpy, visual, unsigned(depth), ZPixmap, 0,
            reinterpret_cast<char*>(const_cast<uint32_t*>(pixels.data())), unsigned(pixels.width()),
            unsigned(pixels.height()), 32, int(pixels.strideBytes()));
        if (described)
            described->byte_order = LSBFirst;
        return described;
    }

    // A new picture replaces the one held before, which belongs to another
    // size; one asked for and not had leaves none.
    void releasePicture()
    {
        if (picture)
            XFreePixmap(dpy, picture);
        picture = 0;
    }

    bool adoptPicture(Pixmap pixmap, X11ErrorTrap& trap)
    {
        if (trap.failed()) {
            XFreePixmap(dpy, pixmap);
            return false;
        }
        picture = pixmap;
        return true;
    }

    // The clip of the circle of this size, its top-left corner at the clip
    // origin: one rectangle per run of rows with equal extents.
    void keepCircle(int32_t size)
    {
        if (clipSize == size)
            return;
        clip.clear();
        for (int32_t row = 0; row < size; ++row) {
            RowExtent e = EllipseRow(0, 0, size, size, row);
            if (e.from >= e.to)
                continue;
            if (!clip.empty() && clip.back().y + clip.back().height == row && clip.back().x == e.from
                && clip.back().x + clip.back().width == e.to) {
                ++clip.back().height;
                continue;
            }
            clip.push_back({ short(e.from), short(row), static_cast<unsigned short>(e.to - e.from), 1 });
        }
        XSetClipRectangles(dpy, copyGc, 0, 0, clip.data(), int(clip.size()), YXBanded);
        clipSize = size;
    }

    void copyThroughKeptCircle(TPoint corner, int32_t size)
    {
        // A square that lies wholly outside a window of X's size shows nothing.
        if (corner.X <= -size || corner.Y <= -size || corner.X > 32767 || corner.Y > 32767)
            return;
        XSetClipOrigin(dpy, copyGc, corner.X, corner.Y);
        XCopyArea(dpy, picture, window, copyGc, corner.X, corner.Y, unsigned(size), unsigned(size), corner.X,
            corner.Y);
    }

    // A circle too large to keep: its rows that cross the window, cut to it.
    void copyThroughLargeCircle(TPoint corner, int32_t size, int32_t width, int32_t height)
    {
        clipSize = -1;
        const int64_t left = corner.X, top = corner.Y;
        const int64_t firstRow = std::max<int64_t>(top, 0);
        const int64_t endRow = std::min<int64_t>(top + size, height);
        clip.clear();
        for (int64_t y = firstRow; y < endRow; ++y) {
            RowExtent e = EllipseRow(left, top, left + size, top + size, y);
            int64_t from = std::max<int64_t>(e.from, 0);
            int64_t to = std::min<int64_t>(e.to, width);
            if (from < to)
                clip.push_back({ short(from), short(y), static_cast<unsigned short>(to - from), 1 });
        }
        if (clip.empty())
            return;
        XSetClipOrigin(dpy, copyGc, 0, 0);
        XSetClipRectangles(dpy, copyGc, 0, 0, clip.data(), int(clip.size()), YXBanded);
        const int64_t x0 = std::max<int64_t>(left, 0), x1 = std::min<int64_t>(left + size, width);
        XCopyArea(dpy, picture, window, copyGc, int(x0), int(firstRow), unsigned(x1 - x0),
            unsigned(endRow - firstRow), int(x0), int(firstRow));
    }

    void releaseShm()
    {
        if (!shmImage)
            return;
        waitForShm();
        XShmDetach(dpy, &shm);
        XSync(dpy, False);
        shmImage->data = nullptr;
        XDestroyImage(shmImage);
        shmImage = nullptr;
        shmdt(shm.shmaddr);
        shmBytes = 0;
    }

    // A segment of at least `bytes`; false when shared memory cannot be used.
    bool prepareShm(size_t bytes)
    {
        if (!shmTried) {
            shmTried = true;
            shmUsable = !sharedMemoryRefused() && XShmQueryExtension(dpy);
            shmCompletion = XShmGetEventBase(dpy) + ShmCompletion;
        }
        if (!shmUsable)
            return false;
        if (shmImage && shmBytes >= bytes)
            return true;
        releaseShm();
        shm.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (shm.shmid < 0)
            return shmUsable = false;
        shm.shmaddr = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
        // Removed at once: the segment goes away with its last user, also
        // when this process is killed.
        shmctl(shm.shmid, IPC_RMID, nullptr);
        if (shm.shmaddr == reinterpret_cast<char*>(-1))
            return shmUsable = false;
        shm.readOnly = True;
        X11ErrorTrap trap;
        XShmAttach(dpy, &shm);
        shmImage = XShmCreateImage(dpy, visual, unsigned(depth), ZPixmap, shm.shmaddr, &shm, 1, 1);
        if (trap.failed() || !shmImage) {
            // A server on another machine cannot see our memory.
            if (shmImage) {
                shmImage->data = nullptr;
                XDestroyImage(shmImage);
                shmImage = nullptr;
            }
            shmdt(shm.shmaddr);
            return shmUsable = false;
        }
        shmImage->byte_order = LSBFirst;
        shmBytes = bytes;
        return true;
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

    void presentShared(const Surface& canvas, const TRect* rects, size_t count)
    {
        waitForShm();
        size_t offset = 0;
        size_t last = count;
        for (size_t i = 0; i < count; ++i)
            if (!rects[i].isEmpty())
                last = i;
        for (size_t i = 0; i < count; ++i) {
            const TRect& r = rects[i];
            if (r.isEmpty())
                continue;
            const int32_t w = r.width();
            char* base = shm.shmaddr + offset;
            for (int32_t y = r.Top; y < r.Bottom; ++y)
                std::memcpy(base + size_t(y - r.Top) * size_t(w) * 4, canvas.row(y) + r.Left, size_t(w) * 4);
            shmImage->width = w;
            shmImage->height = r.height();
            shmImage->bytes_per_line = w * 4;
            shmImage->data = base;
            bool notify = i == last;
            XShmPutImage(dpy, window, gc, shmImage, 0, 0, r.Left, r.Top, unsigned(w), unsigned(r.height()), notify);
            shmInFlight |= notify;
            offset += size_t(w) * size_t(r.height()) * 4;
        }
    }
};

X11Presenter::X11Presenter(std::unique_ptr<Impl> impl)
    : m_impl(std::move(impl))
{
}

X11Presenter::~X11Presenter() = default;

std::unique_ptr<X11Presenter> X11Presenter::Create(uint32_t window)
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
    impl->blackPixel = attributes.depth == 32 ? kBlackPixel : 0;
    // No GraphicsExpose or NoExpose notices: nobody would read them.
    XGCValues values {};
    values.graphics_exposures = False;
    values.foreground = impl->blackPixel;
    impl->gc = XCreateGC(dpy, window, GCGraphicsExposures | GCForeground, &values);
    impl->copyGc = XCreateGC(dpy, window, GCGraphicsExposures, &values);
    if (trap.failed())
        return nullptr;
    return std::unique_ptr<X11Presenter>(new X11Presenter(std::move(impl)));
}

bool X11Presenter::UploadPicture(const Surface& picture)
{
    Impl& p = *m_impl;
    p.releasePicture();
    if (clientFramesForced() || picture.isEmpty())
        return false;
    X11ErrorTrap trap;
    Pixmap pixmap
        = XCreatePixmap(p.dpy, p.window, unsigned(picture.width()), unsigned(picture.height()), unsigned(p.depth));
    // The server answers a pixmap it cannot hold with an error; nothing more
    // is sent to it then.
    if (trap.failed()) {
        XFreePixmap(p.dpy, pixmap);
        return false;
    }
    if (XImage* image = p.describe(picture)) {
        XPutImage(p.dpy, pixmap, p.gc, image, 0, 0, 0, 0, unsigned(picture.width()), unsigned(picture.height()));
        image->data = nullptr;
        XDestroyImage(image);
    }
    return p.adoptPicture(pixmap, trap);
}

bool X11Presenter::CopyPicture(uint32_t drawable, const TRect& part)
{
    Impl& p = *m_impl;
    int32_t width = part.width();
    int32_t height = part.height();
    p.releasePicture();
    if (clientFramesForced() || width <= 0 || height <= 0)
        return false;
    Drawable source = drawable ? drawable : DefaultRootWindow(p.dpy);
    X11ErrorTrap trap;
    Window root;
    int x, y;
    unsigned w, h, border, depth;
    if (!XGetGeometry(p.dpy, source, &root, &x, &y, &w, &h, &border, &depth) || trap.failed()
        || int(depth) != p.depth)
        return false;
    Pixmap pixmap = XCreatePixmap(p.dpy, p.window, unsigned(width), unsigned(height), unsigned(p.depth));
    if (trap.failed()) {
        XFreePixmap(p.dpy, pixmap);
        return false;
    }
    // Through every window on the root, as the screen shows it.
    XGCValues values {};
    values.subwindow_mode = IncludeInferiors;
    values.graphics_exposures = False;
    GC copy = XCreateGC(p.dpy, pixmap, GCSubwindowMode | GCGraphicsExposures, &values);
    XCopyArea(p.dpy, source, pixmap, copy, part.Left, part.Top, unsigned(width), unsigned(height), 0, 0);
    XFreeGC(p.dpy, copy);
    return p.adoptPicture(pixmap, trap);
}

bool X11Presenter::HoldsPicture() const
{
    return m_impl->picture != 0;
}

void X11Presenter::FillBlack(const TRect* rects, size_t count)
{
    Impl& p = *m_impl;
    XRectangle batch[kRectsPerRequest];
    size_t n = 0;
    for (size_t i = 0; i < count; ++i) {
        if (rects[i].isEmpty())
            continue;
        batch[n++] = toX(rects[i]);
        if (n == kRectsPerRequest) {
            XFillRectangles(p.dpy, p.window, p.gc, batch, int(n));
            n = 0;
        }
    }
    if (n > 0)
        XFillRectangles(p.dpy, p.window, p.gc, batch, int(n));
}

void X11Presenter::DrawFrame(std::span<const TRect> black, std::span<const TPoint> spots, int32_t size,
    int32_t windowWidth, int32_t windowHeight)
{
    Impl& p = *m_impl;
    FillBlack(black.data(), black.size());
    if (p.picture && size > 0) {
        if (size <= kMaxKeptCircle) {
            p.keepCircle(size);
            for (TPoint corner : spots)
                p.copyThroughKeptCircle(corner, size);
        } else {
            for (TPoint corner : spots)
                p.copyThroughLargeCircle(corner, size, windowWidth, windowHeight);
        }
    }
    XFlush(p.dpy);
}

void X11Presenter::Present(const Surface& canvas, const TRect* rects, size_t count)
{
    Impl& p = *m_impl;
    // Cut to the canvas, a few at a time; a frame has two.
    for (size_t first = 0; first < count;) {
        TRect cut[4];
        size_t n = 0;
        size_t bytes = 0;
        for (; first < count && n < std::size(cut); ++first) {
            const TRect& r = rects[first];
            TRect c { std::max(r.Left, 0), std::max(r.Top, 0), std::min(r.Right, canvas.width()),
                std::min(r.Bottom, canvas.height()) };
            if (c.isEmpty())
                continue;
            cut[n++] = c;
            bytes += size_t(c.width()) * size_t(c.height()) * 4;
        }
        if (n > 0 && p.prepareShm(bytes)) {
            p.presentShared(canvas, cut, n);
        } else if (n > 0 && p.wrap(canvas)) {
            // No error trap here: it would cost a round trip every frame. Errors
            // on our connection are recorded, never fatal.
            for (size_t i = 0; i < n; ++i)
                XPutImage(p.dpy, p.window, p.gc, p.image, cut[i].Left, cut[i].Top, cut[i].Left, cut[i].Top,
                    unsigned(cut[i].width()), unsigned(cut[i].height()));
        }
    }
    XFlush(p.dpy);
}

void X11Presenter::Sync()
{
    XSync(m_impl->dpy, False);
}

} // namespace platform
