#include "platform/raster/spot_changes.h"

namespace platform {

void RegionBands(const Region& region, std::vector<TRect>& out)
{
    out.clear();
    size_t bandStart = 0; // the first rectangle of the band that the last row made or grew
    region.forEachRow([&](int32_t y, std::span<const Span> spans) {
        const size_t bandSize = out.size() - bandStart;
        bool same = !out.empty() && out.back().Bottom == y && bandSize == spans.size();
        for (size_t i = 0; same && i < spans.size(); ++i)
            same = out[bandStart + i].Left == spans[i].Left && out[bandStart + i].Right == spans[i].Right;
        if (same) {
            for (size_t i = bandStart; i < out.size(); ++i)
                out[i].Bottom = y + 1;
            return;
        }
        bandStart = out.size();
        for (Span s : spans)
            out.push_back({ s.Left, y, s.Right, y + 1 });
    });
}

void SpotChanges::circles(std::span<const TPoint> corners, int32_t size, const TRect& window, Region& out)
{
    out.setEmpty();
    for (TPoint corner : corners) {
        m_circle.setEllipse(corner.X, corner.Y, int64_t(corner.X) + size, int64_t(corner.Y) + size, window);
        out.unite(m_circle);
    }
}

void SpotChanges::update(std::span<const TPoint> last, std::span<const TPoint> now, int32_t size, const TRect& window)
{
    circles(last, size, window, m_last);
    circles(now, size, window, m_now);
    m_difference.setEmpty();
    m_difference.unite(m_last);
    m_difference.subtract(m_now);
    RegionBands(m_difference, m_uncovered);
    m_difference.setEmpty();
    m_difference.unite(m_now);
    m_difference.subtract(m_last);
    RegionBands(m_difference, m_covered);
}

} // namespace platform
