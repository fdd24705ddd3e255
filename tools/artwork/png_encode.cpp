#include "png_encode.h"

#include <algorithm>
#include <array>
#include <new>
#include <stdexcept>
#include <string_view>

#ifdef ARTWORK_HAVE_ZLIB
#include <zlib.h>
#endif

namespace artwork {
namespace {

void putBigEndian(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void putChunk(std::vector<uint8_t>& out, std::string_view type, const std::vector<uint8_t>& data) {
    putBigEndian(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    putBigEndian(out, crc32Of(out.data() + start, out.size() - start, 0));
}

// Each row behind filter type 0 (none).
std::vector<uint8_t> filteredRows(const IndexedPicture& picture) {
    std::vector<uint8_t> raw;
    raw.reserve(static_cast<size_t>(picture.width + 1) * picture.height);
    for (int y = 0; y < picture.height; ++y) {
        raw.push_back(0);
        const auto row = picture.pixels.begin() + static_cast<ptrdiff_t>(y) * picture.width;
        raw.insert(raw.end(), row, row + picture.width);
    }
    return raw;
}

#ifdef ARTWORK_HAVE_ZLIB
std::vector<uint8_t> compressed(const std::vector<uint8_t>& raw) {
    z_stream z{};
    if (deflateInit2(&z, 6, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY) != Z_OK) throw std::bad_alloc();
    std::vector<uint8_t> out(deflateBound(&z, raw.size()));
    z.next_in = const_cast<Bytef*>(raw.data());
    z.avail_in = static_cast<uInt>(raw.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    // The bound leaves room for all of it, so one call ends the stream.
    const int result = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    if (result != Z_STREAM_END) throw std::runtime_error("zlib could not compress the picture");
    return out;
}
#else
// A zlib stream of stored blocks (at most 65535 bytes each) and its Adler-32.
std::vector<uint8_t> compressed(const std::vector<uint8_t>& raw) {
    std::vector<uint8_t> out = {0x78, 0x01};
    size_t at = 0;
    do {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        out.push_back(at + n == raw.size() ? 1 : 0);
        const uint16_t len = static_cast<uint16_t>(n);
        for (uint16_t v : {len, static_cast<uint16_t>(~len)}) {
            out.push_back(static_cast<uint8_t>(v));
            out.push_back(static_cast<uint8_t>(v >> 8));
        }
        out.insert(out.end(), raw.begin() + at, raw.begin() + at + n);
        at += n;
    } while (at < raw.size());
    uint32_t a = 1, b = 0;
    for (uint8_t v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    putBigEndian(out, b << 16 | a);
    return out;
}
#endif

}  // namespace

uint32_t crc32Of(const uint8_t* data, size_t size, uint32_t crc) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

std::vector<uint8_t> encodeIndexedPng(const IndexedPicture& picture) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    putBigEndian(header, static_cast<uint32_t>(picture.width));
    putBigEndian(header, static_cast<uint32_t>(picture.height));
    header.insert(header.end(), {8, 3, 0, 0, 0});  // 8-bit indexed, no interlace
    putChunk(out, "IHDR", header);
    std::vector<uint8_t> colours;
    for (const Rgb8& c : picture.palette) colours.insert(colours.end(), {c.red, c.green, c.blue});
    putChunk(out, "PLTE", colours);
    putChunk(out, "IDAT", compressed(filteredRows(picture)));
    putChunk(out, "IEND", {});
    return out;
}

}  // namespace artwork
