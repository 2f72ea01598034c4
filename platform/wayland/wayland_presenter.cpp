#include "platform/wayland/wayland_presenter.h"

#include "platform/wayland/wayland_table.h"

#include <algorithm>
#include <cstring>

namespace platform::wayland {

namespace {

    // More rectangles than this waiting for one buffer are brought down to
    // the one that holds them all: copying a little more costs less than
    // walking a long list every frame.
    constexpr size_t MostRects = 32;

    TRect intersect(const TRect& a, const TRect& b)
    {
        return { std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom) };
    }

    TRect moved(const TRect& rect, TPoint by)
    {
        return { rect.Left + by.X, rect.Top + by.Y, rect.Right + by.X, rect.Bottom + by.Y };
    }

    void add(std::vector<TRect>& rects, const TRect& rect)
    {
        if (rect.isEmpty())
            return;
        if (rects.size() < MostRects) {
            rects.push_back(rect);
            return;
        }
        TRect all = rect;
        for (const TRect& r : rects)
            all = { std::min(all.Left, r.Left), std::min(all.Top, r.Top), std::max(all.Right, r.Right),
                std::max(all.Bottom, r.Bottom) };
        rects.assign(1, all);
    }

} // namespace

// One of an output's two buffers, and the parts of the output that changed
// since it was last written.
struct BufferSlot {
    WaylandPresenter::Output* owner = nullptr;
    std::unique_ptr<ShmBuffer> buffer;
    bool held = false; // by the compositor, until it sends release
    std::vector<TRect> stale; // in buffer pixels
};

struct WaylandPresenter::Output {
    WaylandPresenter* presenter = nullptr;
    OverlaySurface* overlay = nullptr;
    TPoint offset; // the output's top left corner on the canvas
    std::array<BufferSlot, 2> slots;
    std::vector<TRect> unsent; // changed since the last commit, in buffer pixels
    // Asked for with each commit: until the compositor has drawn it, the
    // next changes wait, so an output it does not draw (hidden, asleep)
    // gets no more than one commit.
    Owned<wl_callback> frameDone;
    bool shown = false;

    // Buffer pixels per logical pixel of the surface: the canvas's.
    int32_t scale() const { return presenter->m_scale; }
    int32_t bufferWidth() const { return overlay->width() * scale(); }
    int32_t bufferHeight() const { return overlay->height() * scale(); }
    TRect area() const { return { 0, 0, bufferWidth(), bufferHeight() }; }

    // The canvas's `rect` (canvas pixels) changed.
    void changed(const TRect& rect)
    {
        const TRect here = intersect(moved(rect, { -offset.X, -offset.Y }), area());
        if (here.isEmpty())
            return;
        for (BufferSlot& slot : slots)
            add(slot.stale, here);
        add(unsent, here);
    }

    void changedWhole()
    {
        for (BufferSlot& slot : slots)
            slot.stale.assign(1, area());
        unsent.assign(1, area());
    }
};

namespace {

    void onRelease(void* data, wl_buffer*)
    {
        auto* slot = static_cast<BufferSlot*>(data);
        slot->held = false;
        // Changes that found both buffers held go out now.
        if (!slot->owner->unsent.empty())
            slot->owner->presenter->flush();
    }

    constexpr wl_buffer_listener BufferListener
        = FilledTable<wl_buffer_listener>([](auto& on) { on.release = &onRelease; });

    void onFrameDone(void* data, wl_callback*, uint32_t)
    {
        auto* output = static_cast<WaylandPresenter::Output*>(data);
        output->frameDone.reset();
        if (!output->unsent.empty())
            output->presenter->flush();
    }

    constexpr wl_callback_listener FrameListener
        = FilledTable<wl_callback_listener>([](auto& on) { on.done = &onFrameDone; });

    // Brings the slot's buffer up to date with the canvas.
    void copyStale(BufferSlot& slot, const Surface& canvas, TPoint offset)
    {
        ShmBuffer& buffer = *slot.buffer;
        const TRect canvasInOutput = moved(canvas.bounds(), { -offset.X, -offset.Y });
        for (const TRect& stale : slot.stale) {
            const TRect rect = intersect(stale, canvasInOutput);
            for (int32_t y = rect.Top; y < rect.Bottom; ++y) {
                const uint32_t* from = canvas.row(y + offset.Y) + rect.Left + offset.X;
                std::memcpy(buffer.row(y) + size_t(rect.Left) * 4, from, size_t(rect.width()) * 4);
            }
            // What lies beyond the canvas (an output that came later) is black.
            for (int32_t y = stale.Top; y < stale.Bottom; ++y) {
                auto* row = reinterpret_cast<uint32_t*>(buffer.row(y));
                const bool rowOnCanvas = y >= rect.Top && y < rect.Bottom;
                for (int32_t x = stale.Left; x < stale.Right; ++x)
                    if (!rowOnCanvas || x < rect.Left || x >= rect.Right)
                        row[x] = OpaqueBlack;
            }
        }
        slot.stale.clear();
    }

} // namespace

WaylandPresenter::WaylandPresenter(wl_shm* shm, int32_t scale)
    : m_shm(shm)
    , m_scale(scale)
{
}

WaylandPresenter::~WaylandPresenter() = default;

void WaylandPresenter::setPicture(Surface picture) { m_canvas.setPicture(std::move(picture)); }

void WaylandPresenter::paintBlack(const TRect& rect)
{
    m_canvas.paintBlack(rect);
    changed(rect);
    flush();
}

void WaylandPresenter::present(const Frame& frame)
{
    if (frame.width != m_canvas.canvas().width() || frame.height != m_canvas.canvas().height()) {
        m_canvas.present(frame);
        changedEverywhere();
    } else {
        m_canvas.present(frame);
        for (const TRect& rect : frame.changed)
            changed(rect);
    }
    flush();
}

void WaylandPresenter::resize(int32_t width, int32_t height)
{
    m_canvas.resize(width, height);
    changedEverywhere();
}

void WaylandPresenter::addOutput(OverlaySurface& overlay, TPoint offset)
{
    auto output = std::make_unique<Output>();
    output->presenter = this;
    output->overlay = &overlay;
    output->offset = offset;
    for (BufferSlot& slot : output->slots)
        slot.owner = output.get();
    m_outputs.push_back(std::move(output));
}

void WaylandPresenter::removeOutput(const OverlaySurface& overlay)
{
    std::erase_if(m_outputs, [&](const auto& output) { return output->overlay == &overlay; });
}

bool WaylandPresenter::shownEverywhere() const
{
    return std::all_of(m_outputs.begin(), m_outputs.end(), [](const auto& output) { return output->shown; });
}

void WaylandPresenter::changed(const TRect& rect)
{
    for (const auto& output : m_outputs)
        if (output->overlay->configured())
            output->changed(rect);
}

void WaylandPresenter::changedEverywhere()
{
    for (const auto& output : m_outputs)
        if (output->overlay->configured())
            output->changedWhole();
}

void WaylandPresenter::flush()
{
    for (const auto& owned : m_outputs) {
        Output& output = *owned;
        OverlaySurface& overlay = *output.overlay;
        if (!overlay.configured() || overlay.closed())
            continue;
        // A first configure, a new size or the same again, or a surface new
        // to us: the whole output goes out, into buffers of its size now.
        if (overlay.awaitsAnswer() || !output.shown) {
            for (BufferSlot& slot : output.slots)
                if (slot.buffer
                    && (slot.buffer->width() != output.bufferWidth() || slot.buffer->height() != output.bufferHeight()))
                    slot = BufferSlot { &output, nullptr, false, {} };
            output.changedWhole();
        }
        if (output.unsent.empty() || output.frameDone)
            continue;
        const auto free
            = std::find_if(output.slots.begin(), output.slots.end(), [](const BufferSlot& slot) { return !slot.held; });
        if (free == output.slots.end())
            continue;
        BufferSlot& slot = *free;
        if (!slot.buffer) {
            slot.buffer = std::make_unique<ShmBuffer>(
                m_shm, output.bufferWidth(), output.bufferHeight(), output.bufferWidth() * 4, WL_SHM_FORMAT_XRGB8888);
            wl_buffer_add_listener(slot.buffer->buffer(), &BufferListener, &slot);
            slot.stale.assign(1, output.area());
        }
        copyStale(slot, m_canvas.canvas(), output.offset);
        output.frameDone.reset(wl_surface_frame(overlay.surface()));
        wl_callback_add_listener(output.frameDone.get(), &FrameListener, &output);
        overlay.show(slot.buffer->buffer(), output.scale(), output.unsent);
        slot.held = true;
        output.unsent.clear();
        output.shown = true;
    }
}

} // namespace platform::wayland
