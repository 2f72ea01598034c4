#pragma once

#include "platform/bitmap/bmp_header.h"
#include "platform/raster/stretch.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace platform {

// Where a BMP file's bytes come from, in order: a file, or bytes in memory.
class BmpByteSource {
public:
    virtual ~BmpByteSource() = default;
    // The source's length in bytes, known before reading.
    virtual uint64_t size() const = 0;
    // Up to `count` bytes: how many were read, 0 at the end, nothing on error.
    virtual std::optional<size_t> read(uint8_t* into, size_t count) = 0;
    // Moves on `count` bytes without reading them.
    virtual bool skip(uint64_t count) = 0;
};

// Bytes already in memory.
class BmpMemorySource : public BmpByteSource {
public:
    explicit BmpMemorySource(std::span<const uint8_t> bytes)
        : m_bytes(bytes)
    {
    }
    uint64_t size() const override { return m_bytes.size(); }
    std::optional<size_t> read(uint8_t* into, size_t count) override;
    bool skip(uint64_t count) override;

private:
    std::span<const uint8_t> m_bytes;
    size_t m_at = 0;
};

// What the headers of a BMP file say, with the colour table.
struct BmpHeaders {
    BmpLayout layout;
    std::vector<uint32_t> colourTable; // packed colours; empty for true colour
};

// Decodes a Windows BMP file (not empty) a row at a time, so that only the
// headers, a buffer of the file and a piece of a row are held at once,
// whatever the headers claim. The headers are read and checked first
// (CheckBmpHeaders), before any pixel is read; then every row of the picture
// goes to the stretcher, which was made for the picture's size (see
// headers()). Pixels that a run-length stream leaves undefined are black.
// Throws PlatformError with the bitmap object's texts; a stream that ends
// before its picture does is the stream read error.
class BmpDecoder {
public:
    // Reads and checks the headers.
    explicit BmpDecoder(BmpByteSource& source);
    ~BmpDecoder();
    BmpDecoder(const BmpDecoder&) = delete;
    BmpDecoder& operator=(const BmpDecoder&) = delete;

    const BmpHeaders& headers() const { return m_headers; }

    // Reads the pixels into the stretcher, every row once.
    void decodeInto(RowStretcher& rows);

private:
    class Reader;
    std::unique_ptr<Reader> m_reader;
    BmpHeaders m_headers;
    std::vector<uint32_t> m_masks; // red, green, blue bit masks for 16 and 32 bits
};

} // namespace platform
