/*
 * Keeps one X11FrameTarget and one graphics context, which both X11ServerFrames and
 * X11ClientFrames share. create() accepts only 24- or 32-bit visuals with masks 0xFF0000, 0xFF00
 * and 0xFF, and builds both parts. Each picture setter first empties the client's picture, then
 * offers the picture to the server when the path allows, and otherwise hands it to the client.
 * After that, onServer() sends each fit, black paint and frame to whichever part holds the
 * picture.
 */
#include "platform/x11/x11_presenter.h"

#include "platform/raster/surface.h"
#include "platform/raster/tile.h"
#include "platform/x11/screen_snapshot.h"
#include "platform/x11/x11_client_frames.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_frame_target.h"
#include "platform/x11/x11_handles.h"
#include "platform/x11/x11_server_frames.h"

#include <X11/Xutil.h>

#include <optional>

namespace platform {

// The choice between the two ways, and what they share: the window and the
// graphics context for black and images.
struct X11Presenter::Impl {
    X11FrameTarget target;
    FramePath path = FramePath::Server;
    X11Gc gc;
    std::optional<X11ServerFrames> server;
    std::optional<X11ClientFrames> client;

    // The parts go before the graphics context they use. The flush sends the frees, which Xlib
    // would otherwise only buffer.
    ~Impl()
    {
        client.reset();
        server.reset();
        gc.reset();
        XFlush(target.dpy);
    }

    // Only the Server path lets the server keep a picture; the two client paths draw every frame
    // here.
    bool serverMayKeep() const { return path == FramePath::Server; }
    // The frames come from the server's picture, or else are drawn here.
    bool onServer() const { return server->holdsPicture(); }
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
    // One trap covers the attribute query and every request below, including the graphics context
    // and the parts' setup; any error gives nullptr.
    X11ErrorTrap trap;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(dpy, window, &attributes) || trap.failed())
        return nullptr;
    Visual* v = attributes.visual;
    // A depth-24 visual with masks 0xFF0000, 0xFF00 and 0xFF takes our 32-bit pixels as they are;
    // a 16-bit visual fails this test.
    bool sameLayout = (attributes.depth == 24 || attributes.depth == 32) && v->red_mask == 0xFF0000
        && v->green_mask == 0xFF00 && v->blue_mask == 0xFF;
    if (!sameLayout)
        return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->target.dpy = dpy;
    impl->target.window = window;
    impl->target.visual = v;
    impl->target.depth = attributes.depth;
    impl->path = path;
    // No GraphicsExpose or NoExpose notices: nobody would read them.
    XGCValues values {};
    values.graphics_exposures = False;
    // A depth-32 window gets OpaqueBlack as its foreground, and a depth-24 one gets pixel 0.
    values.foreground = attributes.depth == 32 ? OpaqueBlack : 0;
    impl->gc = X11Gc(dpy, XCreateGC(dpy, window, GCGraphicsExposures | GCForeground, &values));
    // The target only borrows the graphics context; `gc` owns it and frees it in ~Impl, after both
    // parts.
    impl->target.gc = impl->gc.get();
    impl->server.emplace(impl->target);
    // The client part uses shared memory unless the path is ClientWithoutSharedMemory.
    impl->client.emplace(impl->target, path != FramePath::ClientWithoutSharedMemory);
    if (trap.failed())
        return nullptr;
    return std::unique_ptr<X11Presenter>(new X11Presenter(std::move(impl)));
}

void X11Presenter::setPicture(Surface picture)
{
    Impl& p = *m_impl;
    // A new picture replaces the one kept before, which belongs to another size.
    p.client->setPicture(Surface());
    // The server's copy is the only one from then on.
    if (!(p.serverMayKeep() && p.server->takePicture(picture)))
        p.client->setPicture(std::move(picture));
}

void X11Presenter::setTiledPicture(const Surface& tile, int32_t width, int32_t height)
{
    Impl& p = *m_impl;
    p.client->setPicture(Surface());
    if (!(p.serverMayKeep() && p.server->takeTiledPicture(tile, width, height)))
        p.client->setPicture(TiledSurface(tile, width, height));
}

void X11Presenter::setPictureFromDrawable(uint32_t drawable, const TRect& part)
{
    Impl& p = *m_impl;
    // Both parts drop their picture first, so an empty part or a failed read leaves an empty
    // picture rather than the old one.
    p.server->dropPicture();
    p.client->setPicture(Surface());
    if (part.width() <= 0 || part.height() <= 0)
        return;
    if (p.serverMayKeep() && p.server->takeDrawable(drawable, part))
        return;
    // Read into memory because the server can't keep it; a null shot gives an empty surface.
    std::unique_ptr<Surface> shot = SnapshotDrawable(drawable, part);
    p.client->setPicture(shot ? std::move(*shot) : Surface());
}

void X11Presenter::fitPictureTo(int32_t width, int32_t height)
{
    Impl& p = *m_impl;
    // The resize goes to whichever part holds the picture now.
    if (p.onServer())
        p.server->fitPictureTo(width, height);
    else
        p.client->fitPictureTo(width, height);
}

void X11Presenter::paintBlack(const TRect& rect)
{
    Impl& p = *m_impl;
    if (p.onServer())
        p.server->paintBlack(rect);
    else {
        p.client->paintBlack(rect);
        // The client only marks black in its own picture, so the black is also filled on the
        // window itself.
        p.target.fillBlack(std::span(&rect, 1));
    }
}

void X11Presenter::clearedBlack(const TRect& rect)
{
    Impl& p = *m_impl;
    // The server part needs no rectangle. The client part marks the rectangle black in memory, and
    // nothing is sent because the server has already cleared it.
    if (p.onServer())
        p.server->clearedBlack();
    else
        p.client->paintBlack(rect);
}

void X11Presenter::present(const Frame& frame)
{
    Impl& p = *m_impl;
    if (p.onServer())
        p.server->present(frame);
    else
        p.client->present(frame);
    // The frame's requests leave Xlib's buffer now rather than at the next read.
    XFlush(p.target.dpy);
}

// False keeps queued events for the loop to read.
void X11Presenter::sync() { XSync(m_impl->target.dpy, False); }

} // namespace platform
