#include "platform/wayland/wayland_presenter.h"

#include "platform/raster/circle_bands.h"
#include "platform/wayland/wayland_table.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace platform::wayland {

namespace {

    // More rectangles than this waiting for one buffer (a frame brings about
    // sixteen) are brought down to the one that holds them all: copying a
    // little more costs less than walking a long list every frame.
    constexpr size_t MostRects = 256;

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

    // Rounds towards minus infinity, as a position left of an output needs.
    int32_t floorDivided(int32_t value, int32_t by) { return value >= 0 ? value / by : -((-value + by - 1) / by); }

    void fillRows(uint8_t* to, int64_t strideBytes, int32_t width, int32_t height, uint32_t pixel)
    {
        for (int32_t y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(to + y * strideBytes);
            std::fill(row, row + width, pixel);
        }
    }

    constexpr uint32_t Transparent = 0;

} // namespace

// A buffer that the compositor may hold (between our attaching it and its
// release) and who to tell when it gives it back.
struct HeldBuffer {
    WaylandPresenter::Output* owner = nullptr;
    std::unique_ptr<ShmBuffer> buffer;
    bool held = false;
    std::vector<TRect> stale; // without layers: parts changed since it was last written, in buffer pixels
    // With layers: where in the buffer the circle was last drawn, and cut
    // to what; drawn the same way again, its corners are transparent still.
    TRect circleAt;
    TRect cutTo;
    bool crossed = false; // another spot's circle was drawn into it too
};

// One spot on one output: a subsurface above the output's black, with the
// circle in one of its two buffers.
struct SpotLayer {
    Owned<wl_surface> surface;
    Owned<wl_subsurface> subsurface;
    std::array<HeldBuffer, 2> buffers;
    bool mapped = false;
    bool opaque = false; // as the compositor was last told
};

struct WaylandPresenter::Output {
    WaylandPresenter* presenter = nullptr;
    OverlaySurface* overlay = nullptr;
    TPoint offset; // the output's top left corner on the area
    // Asked for with each commit: until the compositor has drawn it, the
    // next changes wait, so an output it does not draw (hidden, asleep)
    // gets no more than one commit.
    Owned<wl_callback> frameDone;
    bool shown = false;
    bool drawn = false; // the compositor has drawn a commit of ours
    uint32_t drawnAt = 0; // then, in its milliseconds

    // With layers: the black pixel's stretch, and the spots.
    Owned<wp_viewport> viewport;
    std::unique_ptr<ShmBuffer> ground; // without a single-pixel buffer
    std::vector<std::unique_ptr<SpotLayer>> spots;
    bool spotsMoved = false; // since the last commit

    // Without: two buffers of the output's size.
    std::array<HeldBuffer, 2> slots;
    std::vector<TRect> unsent; // changed since the last commit, in buffer pixels

    int32_t scale() const { return presenter->m_scale; }
    int32_t bufferWidth() const { return overlay->width() * scale(); }
    int32_t bufferHeight() const { return overlay->height() * scale(); }
    TRect area() const { return { 0, 0, bufferWidth(), bufferHeight() }; }
    bool waiting() const { return presenter->layered() ? spotsMoved : !unsent.empty(); }

    // The area's `rect` changed.
    void changed(const TRect& rect)
    {
        const TRect here = moved(rect, { -offset.X, -offset.Y }).intersected(area());
        if (here.isEmpty())
            return;
        for (HeldBuffer& slot : slots)
            add(slot.stale, here);
        add(unsent, here);
    }

    void changedWhole()
    {
        for (HeldBuffer& slot : slots)
            slot.stale.assign(1, area());
        unsent.assign(1, area());
    }
};

namespace {

    void onRelease(void* data, wl_buffer*)
    {
        auto* held = static_cast<HeldBuffer*>(data);
        held->held = false;
        // Changes that found the buffers held go out now.
        if (held->owner->waiting())
            held->owner->presenter->flush();
    }

    constexpr wl_buffer_listener BufferListener
        = FilledTable<wl_buffer_listener>([](auto& on) { on.release = &onRelease; });

    void onFrameDone(void* data, wl_callback*, uint32_t milliseconds)
    {
        auto* output = static_cast<WaylandPresenter::Output*>(data);
        output->frameDone.reset();
        if (!output->drawn) {
            output->drawn = true;
            output->drawnAt = milliseconds;
        }
        if (output->waiting())
            output->presenter->flush();
    }

    constexpr wl_callback_listener FrameListener
        = FilledTable<wl_callback_listener>([](auto& on) { on.done = &onFrameDone; });

    // A free buffer of `held`, `width` x `height`, made when it is missing or
    // of another size; nullptr while the compositor holds both.
    HeldBuffer* freeBuffer(std::array<HeldBuffer, 2>& held, wl_shm* shm, int32_t width, int32_t height, uint32_t format)
    {
        const auto free = std::find_if(held.begin(), held.end(), [](const HeldBuffer& b) { return !b.held; });
        if (free == held.end())
            return nullptr;
        if (!free->buffer || free->buffer->width() != width || free->buffer->height() != height
            || free->buffer->format() != format) {
            free->buffer = std::make_unique<ShmBuffer>(shm, width, height, width * 4, format);
            wl_buffer_add_listener(free->buffer->buffer(), &BufferListener, &*free);
            free->stale.assign(1, TRect { 0, 0, width, height });
        }
        return &*free;
    }

} // namespace

WaylandPresenter::WaylandPresenter(wl_shm* shm, int32_t scale, LayerGlobals layers)
    : m_shm(shm)
    , m_scale(scale)
    , m_layers(layers)
{
}

WaylandPresenter::~WaylandPresenter() = default;

void WaylandPresenter::setPicture(Surface picture)
{
    m_pictureSize = { picture.width(), picture.height() };
    m_picture = std::move(picture);
    m_tile = Surface();
}

// Only the tile is kept: the spots' pixels are read from it, so a gradient
// costs a few kilobytes rather than a picture of the screen's size.
void WaylandPresenter::setTiledPicture(const Surface& tile, int32_t width, int32_t height)
{
    m_pictureSize = { std::max(width, 0), std::max(height, 0) };
    m_picture = Surface();
    m_tile = tile.isEmpty() ? Surface(1, 1, OpaqueWhite) : tile.clone();
}

void WaylandPresenter::copyPicture(uint32_t* to, int32_t x, int32_t y, int32_t count) const
{
    if (m_tile.isEmpty()) {
        std::memcpy(to, m_picture.row(y) + x, size_t(count) * sizeof(uint32_t));
        return;
    }
    const uint32_t* from = m_tile.row(y % m_tile.height());
    const int32_t tileWidth = m_tile.width();
    if (tileWidth == 1) {
        std::fill(to, to + count, from[0]);
        return;
    }
    for (int32_t at = x % tileWidth; count > 0; at = 0) {
        const int32_t run = std::min(count, tileWidth - at);
        std::memcpy(to, from + at, size_t(run) * sizeof(uint32_t));
        to += run;
        count -= run;
    }
}

void WaylandPresenter::paintBlack(const TRect& rect)
{
    // Black over part of a spot hides the whole spot until the next frame:
    // the window's own paint is only ever the whole window.
    for (size_t i = 0; i < m_spots.size(); ++i) {
        const TRect square { m_spots[i].X, m_spots[i].Y, m_spots[i].X + m_spotSize, m_spots[i].Y + m_spotSize };
        if (!square.intersected(rect).isEmpty())
            m_spotShown[i] = false;
    }
    changed(rect);
    flush();
}

void WaylandPresenter::present(const Frame& frame)
{
    if (frame.width != m_width || frame.height != m_height)
        resize(frame.width, frame.height);
    // Where whole outputs go out, what changed is where each circle moved:
    // the crescent it uncovered and the one it newly covers; inside both
    // places the picture stays. Elsewhere the frame's own rectangles.
    const bool moves = !layered() && frame.spotSize == m_spotSize && frame.spots.size() == m_spots.size()
        && std::all_of(m_spotShown.begin(), m_spotShown.end(), [](bool shown) { return shown; });
    if (moves)
        for (size_t i = 0; i < m_spots.size(); ++i)
            circleMoved(m_spots[i], frame.spots[i]);
    else
        for (const TRect& rect : frame.changed)
            changed(rect);
    m_spots.assign(frame.spots.begin(), frame.spots.end());
    m_spotShown.assign(m_spots.size(), true);
    m_spotSize = frame.spotSize;
    ++m_frames;
    flush();
}

void WaylandPresenter::circleMoved(TPoint from, TPoint to)
{
    if (from == to || m_spotSize <= 0)
        return;
    const int32_t size = m_spotSize;
    const int64_t top = std::min(from.Y, to.Y), bottom = int64_t(std::max(from.Y, to.Y)) + size;
    if (size > MaxKeptCircle || bottom - top > 4 * int64_t(size)) {
        changed({ from.X, from.Y, from.X + size, from.Y + size });
        changed({ to.X, to.Y, to.X + size, to.Y + size });
        return;
    }
    // Each row's run of the circle, relative to the square's corner.
    if (m_rowsSize != size) {
        CircleBands(0, 0, size, TRect { 0, 0, size, size }, m_bands);
        m_rows.assign(size_t(size), { 0, 0 });
        for (const TRect& band : m_bands)
            for (int32_t y = band.Top; y < band.Bottom; ++y)
                m_rows[size_t(y)] = { band.Left, band.Right };
        m_rowsSize = size;
    }
    const auto run = [&](TPoint corner, int64_t y) -> std::pair<int32_t, int32_t> {
        if (y < corner.Y || y >= int64_t(corner.Y) + size)
            return { 0, 0 };
        const auto [left, right] = m_rows[size_t(y - corner.Y)];
        return { corner.X + left, corner.X + right };
    };
    // Rows in four blocks: per block, one rectangle around what changed on
    // the left of the circles and one on the right. A compositor pays for
    // every rectangle of damage as well as for its pixels (sway's pixman
    // renderer costs more at eight blocks than at four), and drawing the
    // rectangles here costs more the larger they are.
    const int32_t BlockRows = std::max(8, size / 4);
    for (int64_t blockTop = top; blockTop < bottom; blockTop += BlockRows) {
        const int64_t blockBottom = std::min(bottom, blockTop + BlockRows);
        TRect left {}, right {};
        const auto take = [](TRect& box, int32_t from, int32_t to, int64_t y) {
            if (from >= to)
                return;
            const TRect row { from, int32_t(y), to, int32_t(y + 1) };
            box = box.isEmpty() ? row
                                : TRect { std::min(box.Left, row.Left), std::min(box.Top, row.Top),
                                      std::max(box.Right, row.Right), std::max(box.Bottom, row.Bottom) };
        };
        for (int64_t y = blockTop; y < blockBottom; ++y) {
            const auto [a, b] = run(from, y);
            const auto [c, d] = run(to, y);
            if (a >= b || c >= d || b <= c || d <= a) {
                take(left, a, b, y);
                take(right, c, d, y);
                continue;
            }
            take(left, std::min(a, c), std::max(a, c), y);
            take(right, std::min(b, d), std::max(b, d), y);
        }
        changed(left);
        changed(right);
    }
}

void WaylandPresenter::resize(int32_t width, int32_t height)
{
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    changedEverywhere();
}

void WaylandPresenter::addOutput(OverlaySurface& overlay, TPoint offset)
{
    auto output = std::make_unique<Output>();
    output->presenter = this;
    output->overlay = &overlay;
    output->offset = offset;
    for (HeldBuffer& slot : output->slots)
        slot.owner = output.get();
    if (layered())
        output->viewport.reset(wp_viewporter_get_viewport(m_layers.viewporter, overlay.surface()));
    m_outputs.push_back(std::move(output));
}

void WaylandPresenter::removeOutput(const OverlaySurface& overlay)
{
    std::erase_if(m_outputs, [&](const auto& output) { return output->overlay == &overlay; });
}

std::optional<uint32_t> WaylandPresenter::drawnEverywhereAt() const
{
    if (m_outputs.empty())
        return std::nullopt;
    uint32_t last = 0;
    for (const auto& output : m_outputs) {
        if (!output->drawn)
            return std::nullopt;
        last = std::max(last, output->drawnAt);
    }
    return last;
}

bool WaylandPresenter::shownEverywhere() const
{
    return std::all_of(m_outputs.begin(), m_outputs.end(), [](const auto& output) { return output->shown; });
}

void WaylandPresenter::changed(const TRect& rect)
{
    for (const auto& output : m_outputs) {
        if (!output->overlay->configured())
            continue;
        if (layered())
            output->spotsMoved = true;
        else
            output->changed(rect);
    }
}

void WaylandPresenter::changedEverywhere()
{
    for (const auto& output : m_outputs) {
        if (!output->overlay->configured())
            continue;
        if (layered())
            output->spotsMoved = true;
        else
            output->changedWhole();
    }
}

wl_buffer* WaylandPresenter::ground(Output& output)
{
    if (m_layers.singlePixel) {
        if (!m_singlePixel)
            m_singlePixel.reset(
                wp_single_pixel_buffer_manager_v1_create_u32_rgba_buffer(m_layers.singlePixel, 0, 0, 0, UINT32_MAX));
        return m_singlePixel.get();
    }
    // A compositor that stretches the buffer in 16.16 fixed point (pixman's)
    // may sample one pixel's stretch beyond its edge in the last rows of a
    // large output, and show the desktop there: a buffer with more pixels
    // keeps each sample well inside.
    const int64_t longest = std::max(output.overlay->width(), output.overlay->height());
    const auto side = int32_t(std::clamp<int64_t>(2 * (longest * longest / 65536 + 1), 8, longest));
    if (!output.ground || output.ground->width() != side) {
        output.ground = std::make_unique<ShmBuffer>(m_shm, side, side, side * 4, WL_SHM_FORMAT_XRGB8888);
        fillRows(output.ground->row(0), output.ground->stride(), side, side, OpaqueBlack);
    }
    return output.ground->buffer();
}

void WaylandPresenter::drawScene(const TRect& part, uint8_t* to, int64_t strideBytes)
{
    fillRows(to, strideBytes, part.width(), part.height(), OpaqueBlack);
    if (m_spotSize <= 0 || m_pictureSize.X == 0 || m_pictureSize.Y == 0)
        return;
    const TRect limit
        = part.intersected({ 0, 0, std::min(m_width, m_pictureSize.X), std::min(m_height, m_pictureSize.Y) });
    if (limit.isEmpty())
        return;
    for (size_t i = 0; i < m_spots.size(); ++i) {
        if (!m_spotShown[i])
            continue;
        CircleBands(m_spots[i].X, m_spots[i].Y, m_spotSize, limit, m_bands);
        for (const TRect& band : m_bands)
            for (int32_t y = band.Top; y < band.Bottom; ++y)
                copyPicture(reinterpret_cast<uint32_t*>(to + (y - part.Top) * strideBytes) + (band.Left - part.Left),
                    band.Left, y, band.width());
    }
}

bool WaylandPresenter::sendSpots(Output& output)
{
    const int32_t scale = m_scale;
    while (output.spots.size() < m_spots.size()) {
        auto layer = std::make_unique<SpotLayer>();
        layer->surface.reset(wl_compositor_create_surface(m_layers.compositor));
        layer->subsurface.reset(
            wl_subcompositor_get_subsurface(m_layers.subcompositor, layer->surface.get(), output.overlay->surface()));
        // Pointer and keys stay with the output's surface, whose place the
        // seat knows.
        Owned<wl_region> none(wl_compositor_create_region(m_layers.compositor));
        wl_surface_set_input_region(layer->surface.get(), none.get());
        wl_surface_set_buffer_scale(layer->surface.get(), scale);
        for (HeldBuffer& held : layer->buffers)
            held.owner = &output;
        output.spots.push_back(std::move(layer));
    }
    output.spots.resize(m_spots.size());

    // What the circles may show here: the output, cut to the area and the
    // picture; beyond it they show black.
    const TRect limit
        = moved(output.area(), output.offset)
              .intersected({ 0, 0, std::min(m_width, m_pictureSize.X), std::min(m_height, m_pictureSize.Y) });
    // A surface's position counts logical pixels: the buffer begins up to
    // scale - 1 pixels before the spot, and holds whole logical pixels. A
    // spot larger than the output (a hand-edited size) gets a buffer of the
    // part on it only, made again as that part changes.
    const int32_t side = (m_spotSize + 2 * (scale - 1)) / scale * scale;
    const bool huge = side > std::max(output.bufferWidth(), output.bufferHeight());
    const TRect onOutput = moved(output.area(), output.offset);
    bool sent = false, complete = true;
    for (size_t i = 0; i < m_spots.size(); ++i) {
        SpotLayer& layer = *output.spots[i];
        const TPoint at = m_spots[i];
        const TRect square { at.X, at.Y, at.X + m_spotSize, at.Y + m_spotSize };
        if (!m_spotShown[i] || m_spotSize <= 0 || square.intersected(limit).isEmpty()) {
            if (layer.mapped) {
                wl_surface_attach(layer.surface.get(), nullptr, 0, 0);
                wl_surface_commit(layer.surface.get());
                layer.mapped = false;
                sent = true;
            }
            continue;
        }
        const TRect shown = huge ? square.intersected(onOutput) : square;
        const TPoint position { floorDivided(shown.Left - output.offset.X, scale),
            floorDivided(shown.Top - output.offset.Y, scale) };
        const TPoint origin { output.offset.X + position.X * scale, output.offset.Y + position.Y * scale };
        const int32_t width = huge ? (shown.Right - origin.X + scale - 1) / scale * scale : side;
        const int32_t height = huge ? (shown.Bottom - origin.Y + scale - 1) / scale * scale : side;
        // A square wholly on the output is opaque: black around the circle,
        // and the other spots' circles where they reach into it, as the
        // window shows there; a compositor copies it rather than blends it.
        // One across the output's edge is transparent around its circle,
        // so that what reaches beyond the output covers nothing there.
        const TRect bufferRect { origin.X, origin.Y, origin.X + width, origin.Y + height };
        const bool opaque = !huge && square.intersected(onOutput) == square;
        HeldBuffer* free
            = freeBuffer(layer.buffers, m_shm, width, height, opaque ? WL_SHM_FORMAT_XRGB8888 : WL_SHM_FORMAT_ARGB8888);
        if (!free) {
            complete = false;
            continue;
        }
        ShmBuffer& buffer = *free->buffer;
        const TRect cut = limit.intersected(bufferRect);
        bool crossed = false; // by another spot's square
        for (size_t j = 0; j < m_spots.size(); ++j)
            crossed |= j != i && m_spotShown[j]
                && !bufferRect
                        .intersected(
                            { m_spots[j].X, m_spots[j].Y, m_spots[j].X + m_spotSize, m_spots[j].Y + m_spotSize })
                        .isEmpty();
        const TRect circleAt = moved(square, { -origin.X, -origin.Y });
        const TRect cutTo = moved(cut, { -origin.X, -origin.Y });
        if (crossed || free->crossed || free->circleAt != circleAt || free->cutTo != cutTo) {
            fillRows(buffer.row(0), buffer.stride(), width, height, opaque ? OpaqueBlack : Transparent);
            free->circleAt = circleAt;
            free->cutTo = cutTo;
        }
        free->crossed = crossed;
        for (size_t j = 0; j < m_spots.size(); ++j) {
            if (j != i && (!crossed || !m_spotShown[j]))
                continue;
            CircleBands(m_spots[j].X, m_spots[j].Y, m_spotSize, cut, m_bands);
            for (const TRect& band : m_bands)
                for (int32_t y = band.Top; y < band.Bottom; ++y)
                    copyPicture(reinterpret_cast<uint32_t*>(buffer.row(y - origin.Y)) + (band.Left - origin.X),
                        band.Left, y, band.width());
        }
        if (opaque != layer.opaque) {
            Owned<wl_region> region(wl_compositor_create_region(m_layers.compositor));
            if (opaque)
                wl_region_add(region.get(), 0, 0, width / scale, height / scale);
            wl_surface_set_opaque_region(layer.surface.get(), region.get());
            layer.opaque = opaque;
        }
        free->stale.clear();
        wl_surface_attach(layer.surface.get(), buffer.buffer(), 0, 0);
        wl_surface_damage_buffer(layer.surface.get(), 0, 0, width, height);
        wl_surface_commit(layer.surface.get());
        wl_subsurface_set_position(layer.subsurface.get(), position.X, position.Y);
        free->held = true;
        layer.mapped = true;
        sent = true;
    }
    output.spotsMoved = !complete;
    return sent;
}

void WaylandPresenter::flush()
{
    for (const auto& owned : m_outputs) {
        Output& output = *owned;
        OverlaySurface& overlay = *output.overlay;
        if (!overlay.configured() || overlay.closed())
            continue;
        // A first configure, a new size or the same again, or a surface new
        // to us: the whole output goes out, at its size now.
        const bool whole = overlay.awaitsAnswer() || !output.shown;
        if (whole) {
            if (layered())
                output.spotsMoved = true;
            else
                output.changedWhole();
        }
        if (!output.waiting() || output.frameDone)
            continue;
        if (layered()) {
            if (!sendSpots(output) && !whole)
                continue;
            output.frameDone.reset(wl_surface_frame(overlay.surface()));
            wl_callback_add_listener(output.frameDone.get(), &FrameListener, &output);
            if (whole) {
                wp_viewport_set_destination(output.viewport.get(), overlay.width(), overlay.height());
                // Nothing below it shows: a compositor may leave it undrawn.
                Owned<wl_region> opaque(wl_compositor_create_region(m_layers.compositor));
                wl_region_add(opaque.get(), 0, 0, overlay.width(), overlay.height());
                wl_surface_set_opaque_region(overlay.surface(), opaque.get());
                overlay.show(ground(output), 1);
            } else {
                wl_surface_commit(overlay.surface());
            }
            output.shown = true;
            ++m_commits;
            continue;
        }
        HeldBuffer* slot
            = freeBuffer(output.slots, m_shm, output.bufferWidth(), output.bufferHeight(), WL_SHM_FORMAT_XRGB8888);
        if (!slot)
            continue;
        ShmBuffer& buffer = *slot->buffer;
        for (const TRect& stale : slot->stale)
            drawScene(moved(stale, output.offset), buffer.row(stale.Top) + int64_t(stale.Left) * 4, buffer.stride());
        slot->stale.clear();
        output.frameDone.reset(wl_surface_frame(overlay.surface()));
        wl_callback_add_listener(output.frameDone.get(), &FrameListener, &output);
        overlay.show(buffer.buffer(), output.scale(), output.unsent);
        slot->held = true;
        output.unsent.clear();
        output.shown = true;
        ++m_commits;
    }
}

} // namespace platform::wayland
