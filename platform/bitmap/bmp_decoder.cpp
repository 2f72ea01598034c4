#include "platform/bitmap/bmp_decoder.h"

#include "platform/bitmap/bitmap_errors.h"
#include "platform/error.h"

#include <algorithm>
#include <array>

namespace platform {

namespace {

    constexpr size_t FileHeaderSize = 14;
    constexpr size_t BufferSize = size_t(1) << 16;
    // Pixels go to the stretcher in pieces of this many, so that no row of
    // the file's own width is ever held.
    constexpr int32_t PieceSize = 4096;

    enum Compression : uint32_t { Uncompressed = 0, Rle8 = 1, Rle4 = 2, BitFields = 3 };

    uint32_t readU32(const uint8_t* b)
    {
        return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
    }

    [[noreturn]] void readError() { throw PlatformError(StreamReadErrorText); }

    uint32_t pixelOf(uint8_t red, uint8_t green, uint8_t blue)
    {
        return 0xFF000000u | (uint32_t(red) << 16) | (uint32_t(green) << 8) | blue;
    }

    // One colour channel of a bit field pixel, widened to 8 bits.
    struct Channel {
        uint32_t mask = 0;
        int shift = 0;
        uint32_t most = 0;

        explicit Channel(uint32_t m)
            : mask(m)
        {
            if (mask == 0)
                return;
            while (((mask >> shift) & 1u) == 0)
                ++shift;
            most = mask >> shift;
        }
        uint8_t of(uint32_t value) const
        {
            if (most == 0)
                return 0;
            return uint8_t((uint64_t((value & mask) >> shift) * 255 + most / 2) / most);
        }
    };

    // Hands the pixels of one row to the stretcher in pieces, from left to
    // right; what a row does not set is black.
    class RowWriter {
    public:
        RowWriter(RowStretcher& rows, int32_t width)
            : m_rows(rows)
            , m_width(width)
        {
        }
        void begin(int32_t y)
        {
            m_rows.beginRow(y);
            m_x = 0;
            m_count = 0;
        }
        int32_t x() const { return m_x; }
        bool full() const { return m_x >= m_width; }
        void put(uint32_t pixel)
        {
            if (m_x >= m_width)
                return; // a run past the row's end is cut off
            m_piece[size_t(m_count++)] = pixel;
            ++m_x;
            if (m_count == PieceSize)
                flush();
        }
        void fillTo(int32_t x, uint32_t pixel)
        {
            x = std::min(x, m_width);
            while (m_x < x) {
                int32_t n = std::min(x - m_x, PieceSize - m_count);
                std::fill_n(m_piece.begin() + m_count, n, pixel);
                m_count += n;
                m_x += n;
                if (m_count == PieceSize)
                    flush();
            }
        }
        void end()
        {
            fillTo(m_width, OpaqueBlack);
            flush();
            m_rows.endRow();
        }

    private:
        void flush()
        {
            m_rows.pixels(m_piece.data(), m_count);
            m_count = 0;
        }

        RowStretcher& m_rows;
        int32_t m_width;
        int32_t m_x = 0;
        int32_t m_count = 0;
        std::array<uint32_t, PieceSize> m_piece {};
    };

} // namespace

std::optional<size_t> BmpMemorySource::read(uint8_t* into, size_t count)
{
    size_t n = std::min(count, m_bytes.size() - m_at);
    std::copy_n(m_bytes.begin() + std::ptrdiff_t(m_at), n, into);
    m_at += n;
    return n;
}

bool BmpMemorySource::skip(uint64_t count)
{
    m_at += size_t(std::min<uint64_t>(count, m_bytes.size() - m_at));
    return true;
}

// The source read through a buffer of its own.
class BmpDecoder::Reader {
public:
    explicit Reader(BmpByteSource& source)
        : m_source(source)
        , m_buffer(BufferSize)
    {
    }

    // The next bytes, up to `count`, without moving on; fewer only at the end.
    std::span<const uint8_t> peek(size_t count)
    {
        fill(std::min(count, m_buffer.size()));
        return { m_buffer.data() + m_at, std::min(count, m_end - m_at) };
    }

    // Moves to `offset` bytes from the source's start, which is not behind.
    void moveTo(uint64_t offset)
    {
        uint64_t here = m_consumed + m_at;
        if (offset - here <= m_end - m_at) {
            m_at += size_t(offset - here);
            return;
        }
        if (!m_source.skip(offset - (m_consumed + m_end)))
            readError();
        m_consumed = offset;
        m_at = m_end = 0;
    }

    uint8_t byte()
    {
        if (m_at == m_end)
            fill(1);
        if (m_at == m_end)
            readError();
        return m_buffer[m_at++];
    }

    // The next `count` bytes (at most the buffer's size), or the read error.
    const uint8_t* take(size_t count)
    {
        fill(count);
        if (m_end - m_at < count)
            readError();
        const uint8_t* bytes = m_buffer.data() + m_at;
        m_at += count;
        return bytes;
    }

    void skipBytes(uint64_t count) { moveTo(m_consumed + m_at + count); }

private:
    // Makes at least `count` bytes available unless the source ends first.
    void fill(size_t count)
    {
        if (m_end - m_at >= count)
            return;
        std::copy(m_buffer.begin() + std::ptrdiff_t(m_at), m_buffer.begin() + std::ptrdiff_t(m_end), m_buffer.begin());
        m_consumed += m_at;
        m_end -= m_at;
        m_at = 0;
        while (m_end < count) {
            std::optional<size_t> n = m_source.read(m_buffer.data() + m_end, m_buffer.size() - m_end);
            if (!n)
                readError();
            if (*n == 0)
                return;
            m_end += *n;
        }
    }

    BmpByteSource& m_source;
    std::vector<uint8_t> m_buffer;
    size_t m_at = 0; // the next byte in the buffer
    size_t m_end = 0; // the end of what the buffer holds
    uint64_t m_consumed = 0; // the source's offset of the buffer's first byte
};

BmpDecoder::BmpDecoder(BmpByteSource& source)
    : m_reader(std::make_unique<Reader>(source))
{
    std::span<const uint8_t> start = m_reader->peek(MaxBmpHeaderBytes);
    BmpLayout& layout = m_headers.layout;
    layout = CheckBmpHeaders(start, source.size());

    size_t at = FileHeaderSize + layout.infoSize;
    if (layout.compression == BitFields) {
        // The masks follow the first 40 bytes of the info header: after a
        // 40-byte header, or inside a version 4 or 5 one.
        for (size_t i = 0; i < 3; ++i)
            m_masks.push_back(readU32(start.data() + FileHeaderSize + 40 + 4 * i));
        if (layout.infoSize == 40)
            at += 12;
    } else if (layout.bitsPerPixel == 16) {
        m_masks = { 0x7C00u, 0x03E0u, 0x001Fu };
    } else if (layout.bitsPerPixel == 32) {
        m_masks = { 0xFF0000u, 0x00FF00u, 0x0000FFu };
    }
    const size_t entry = layout.coreHeader ? 3 : 4;
    for (int i = 0; i < layout.colourCount; ++i, at += entry) {
        const uint8_t* c = start.data() + at;
        m_headers.colourTable.push_back(uint32_t(c[2]) | (uint32_t(c[1]) << 8) | (uint32_t(c[0]) << 16));
    }
    m_reader->moveTo(layout.pixelOffset);
}

BmpDecoder::~BmpDecoder() = default;

void BmpDecoder::decodeInto(RowStretcher& rows)
{
    const BmpLayout& layout = m_headers.layout;
    // Indexes beyond the colour table show black.
    std::vector<uint32_t> palette(256, OpaqueBlack);
    for (size_t i = 0; i < m_headers.colourTable.size(); ++i)
        palette[i] = PixelFromColour(m_headers.colourTable[i]);

    RowWriter row(rows, layout.width);
    auto pictureRow = [&](int32_t fileRow) { return layout.topDown ? fileRow : layout.height - 1 - fileRow; };

    if (layout.compression == Rle8 || layout.compression == Rle4) {
        const bool four = layout.compression == Rle4;
        int32_t fileRow = 0;
        row.begin(pictureRow(0));
        // Ends the row begun and begins the next, while rows are left.
        auto nextRow = [&] {
            row.end();
            if (++fileRow < layout.height)
                row.begin(pictureRow(fileRow));
        };
        while (fileRow < layout.height) {
            uint8_t count = m_reader->byte();
            uint8_t value = m_reader->byte();
            if (count > 0) {
                for (int i = 0; i < count; ++i)
                    row.put(palette[four ? (i % 2 == 0 ? value >> 4 : value & 0x0F) : value]);
                continue;
            }
            if (value == 0) { // end of line
                nextRow();
            } else if (value == 1) { // end of picture: the rest stays black
                while (fileRow < layout.height)
                    nextRow();
            } else if (value == 2) { // move right and up
                int32_t right = m_reader->byte();
                int32_t up = m_reader->byte();
                for (int32_t i = 0; i < up && fileRow < layout.height; ++i) {
                    int32_t x = row.x();
                    nextRow();
                    if (fileRow < layout.height)
                        row.fillTo(x, OpaqueBlack);
                }
                if (fileRow < layout.height)
                    row.fillTo(row.x() + right, OpaqueBlack);
            } else { // that many pixels as they stand, padded to whole 16-bit words
                int32_t bytes = four ? (value + 1) / 2 : value;
                const uint8_t* data = m_reader->take(size_t(bytes + (bytes & 1)));
                for (int i = 0; i < value; ++i) {
                    uint8_t b = data[four ? i / 2 : i];
                    row.put(palette[four ? (i % 2 == 0 ? b >> 4 : b & 0x0F) : b]);
                }
            }
        }
        return;
    }

    const int bits = layout.bitsPerPixel;
    const size_t rowBytes = (size_t(layout.width) * size_t(bits) + 31) / 32 * 4;
    const Channel red(m_masks.size() == 3 ? m_masks[0] : 0);
    const Channel green(m_masks.size() == 3 ? m_masks[1] : 0);
    const Channel blue(m_masks.size() == 3 ? m_masks[2] : 0);
    for (int32_t fileRow = 0; fileRow < layout.height; ++fileRow) {
        row.begin(pictureRow(fileRow));
        size_t left = rowBytes;
        int32_t x = 0;
        // A row in pieces of whole pixels, so that a row wider than the
        // buffer still passes through it.
        const size_t pieceBytes = bits >= 8 ? BufferSize / 2 / size_t(bits / 8) * size_t(bits / 8) : BufferSize / 2;
        while (left > 0) {
            size_t n = std::min(left, pieceBytes);
            const uint8_t* data = m_reader->take(n);
            left -= n;
            for (size_t i = 0; i < n && x < layout.width;) {
                switch (bits) {
                case 1:
                case 4:
                case 8: {
                    const uint8_t b = data[i++];
                    const int per = 8 / bits;
                    for (int k = 0; k < per && x < layout.width; ++k, ++x) {
                        int shift = 8 - bits * (k + 1);
                        row.put(palette[(b >> shift) & ((1u << bits) - 1)]);
                    }
                    break;
                }
                case 16: {
                    uint32_t v = uint32_t(data[i]) | (uint32_t(data[i + 1]) << 8);
                    i += 2;
                    row.put(pixelOf(red.of(v), green.of(v), blue.of(v)));
                    ++x;
                    break;
                }
                case 24:
                    row.put(pixelOf(data[i + 2], data[i + 1], data[i]));
                    i += 3;
                    ++x;
                    break;
                default: {
                    uint32_t v = readU32(data + i);
                    i += 4;
                    row.put(pixelOf(red.of(v), green.of(v), blue.of(v)));
                    ++x;
                    break;
                }
                }
            }
        }
        row.end();
    }
}

} // namespace platform
