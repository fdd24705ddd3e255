/*
 * Walks the data area once, front to back, and leaves pointers into it in introData; nothing is
 * copied or unpacked, so the area must stay in place as long as introData is used. openDataArea
 * gets the bytes from the platform, and area::read checks the header, then takes each field
 * through a Reader. The Reader's position only moves forward, so the fields must be asked for in
 * the layout's order.
 */
#include "assets/data_area.h"

PC_STATE area::Contents introData;

namespace area {
namespace {

constexpr uint8_t kLineChars = sizeof(Line::text);

// Reads the fields in order, each only when the bytes left hold it.
struct Reader {
    const uint8_t* data;
    uint16_t end;
    uint16_t at;

    // at never passes end, so the difference cannot go below zero, and no sum at + n is formed
    // that could wrap in 16 bits.
    bool has(uint16_t n) const { return n <= end - at; }
    bool word(uint16_t& out) {
        if (!has(2)) return false;
        out = static_cast<uint16_t>(data[at] | data[at + 1] << 8);
        at = static_cast<uint16_t>(at + 2);
        return true;
    }
    const uint8_t* take(uint16_t n) {
        if (!has(n)) return nullptr;
        const uint8_t* p = data + at;
        at = static_cast<uint16_t>(at + n);
        return p;
    }
    // A block of `bytes` bytes, or of the size its own word gives when 0.
    bool block(Block& out, uint16_t bytes) {
        out.bytes = bytes;
        if (bytes == 0 && !word(out.bytes)) return false;
        if (!word(out.packedBytes) || out.bytes == 0) return false;
        out.packed = take(out.packedBytes);
        return out.packed != nullptr;
    }
    const char* zeroEnded() {
        for (uint16_t i = at; i < end; ++i) {
            // The 0 is taken along with the text, so the next field starts right after it: "abc"
            // at 10 has its 0 at 13, takes 4 bytes and leaves at = 14.
            if (data[i] == 0)
                return reinterpret_cast<const char*>(take(static_cast<uint16_t>(i - at + 1)));
        }
        return nullptr;
    }
};

bool readMessages(Reader& r, Contents& out) {
    const uint8_t* count = r.take(1);
    if (!count || *count % 2 != 0 || *count < kFewestMessageLines || *count > kMostMessageLines) {
        return false;
    }
    out.messageCount = *count;
    // At most 254 x 18 = 4572 bytes, which fits the 16-bit count.
    const uint8_t* lines = r.take(static_cast<uint16_t>(sizeof(Line) * *count));
    if (!lines) return false;
    out.messageLines = reinterpret_cast<const Line*>(lines);
    for (uint8_t i = 0; i < *count; ++i) {
        if (out.messageLines[i].length > kLineChars) return false;
    }
    return true;
}

}  // namespace

bool read(const uint8_t* data, uint16_t bytes, Contents& out) {
    Reader r{data, bytes, 0};
    uint16_t magic = 0, limit = 0, claimed = 0;
    if (!r.word(magic) || !r.word(limit) || !r.word(claimed)) return false;
    if (magic != kMagic || claimed < kHeaderBytes || claimed > bytes) return false;
    // From here the area's own claim is the bound. It is at least kHeaderBytes, so at (now 6) is
    // not past end, as has() needs.
    r.end = claimed;
    out.palette = r.take(kPaletteBytes);
    if (!out.palette || !r.block(out.logo, sizeof logoImage) || !r.block(out.font, 0) ||
        out.font.bytes != sizeof fontSheet || !r.block(out.song, 0) || !readMessages(r, out)) {
        return false;
    }
    for (const char*& line : out.creditLines) {
        line = r.zeroEnded();
        if (!line) return false;
    }
    out.name = r.zeroEnded();
    return out.name != nullptr;
}

}  // namespace area

bool openDataArea() {
    uint16_t bytes = 0;
    const uint8_t* data = pc::dataArea(bytes);
    return data && area::read(data, bytes, introData);
}
