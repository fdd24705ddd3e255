/*
 * Splits a PNG into its header, palette and compressed image data, and later builds the picture
 * from the inflated bytes. readPngParts walks the chunks and lets takeChunk check their order and
 * fill PngParts; the caller then inflates imageData and hands the result to pictureOf.
 * inflatedBytes and pictureOf both take their passes from passesOf, so the expected length and the
 * actual reading agree.
 */
#include "png_parts.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

#include "asset_error.h"
#include "png_encode.h"

namespace assetc {
namespace {

constexpr std::array<uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// The first bytes are widened before the shift, since a byte of 0x80 or more shifted by 24 does
// not fit an int. The bytes 0, 0, 1, 64 give 256 + 64 = 320.
uint32_t bigEndian(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// For broken files only; a sound PNG that breaks one of the intro's rules is thrown without the
// word "damaged".
[[noreturn]] void damaged(const std::string& path, const std::string& why) {
    throw AssetError(path + ": damaged PNG: " + why);
}

void readHeader(const std::string& path, std::span<const uint8_t> data, PngParts& parts,
                const SizeRule& sizeRule) {
    // The fixed offsets below reach up to data[12], so the length has to be settled first.
    if (data.size() != 13) damaged(path, "IHDR is not 13 bytes");
    parts.header = {bigEndian(&data[0]), bigEndian(&data[4]), data[8], data[9]};
    if (data[10] != 0 || data[11] != 0 || data[12] > 1) damaged(path, "IHDR's methods are unknown");
    parts.interlaced = data[12] == 1;
    // Asked while the first chunk is read, so a picture of the wrong kind or size is refused
    // before its palette and image data are gathered.
    const std::string fault = pngHeaderFault(parts.header, sizeRule);
    if (!fault.empty()) throw AssetError(path + ": " + fault);
}

void readPalette(const std::string& path, std::span<const uint8_t> data, PngParts& parts) {
    // Whole triples only, which keeps data[i + 2] in range in the loop below.
    if (data.empty() || data.size() % 3 != 0 || data.size() > 3 * 256)
        damaged(path, "PLTE does not hold 1 to 256 colours");
    for (size_t i = 0; i < data.size(); i += 3)
        parts.palette.push_back({data[i], data[i + 1], data[i + 2]});
}

// One chunk's data, by its type; false at IEND. `first` for the first chunk.
bool takeChunk(const std::string& path, std::string_view type, std::span<const uint8_t> data,
               bool first, PngParts& parts, const SizeRule& sizeRule) {
    // The two sides differ when another chunk comes first and also when a second IHDR follows
    // later.
    if (first != (type == "IHDR")) damaged(path, "IHDR is not the first chunk");
    if (type == "IHDR") {
        readHeader(path, data, parts, sizeRule);
    } else if (type == "PLTE") {
        // A filled palette marks that PLTE was seen; this works because readPalette refuses an
        // empty one.
        if (!parts.palette.empty() || !parts.imageData.empty()) damaged(path, "PLTE out of place");
        readPalette(path, data, parts);
    } else if (type == "IDAT") {
        if (parts.palette.empty()) damaged(path, "image data before PLTE");
        // The IDAT chunks are pieces of one zlib stream and may be cut anywhere, so they are
        // joined in file order and not inflated singly.
        parts.imageData.insert(parts.imageData.end(), data.begin(), data.end());
    } else if (type == "IEND") {
        return false;
    } else if (type[0] >= 'A' && type[0] <= 'Z') {
        // A capital first letter marks a chunk the picture cannot be decoded without. Unknown
        // chunks with a small first letter fall through and are ignored.
        damaged(path, "unknown critical chunk " + std::string(type));
    }
    return true;
}

// What a filter predicts a byte from: the bytes to its left, above it and
// above the left one.
int predicted(uint8_t filter, int left, int up, int corner) {
    switch (filter) {
        case 1:
            return left;
        case 2:
            return up;
        case 3:
            return (left + up) / 2;
        case 4: {
            // The neighbour nearest to left + up - corner wins, with ties going to left, then up.
            // For left 50, up 60, corner 52, p is 58 and the distances are 8, 2 and 6, so the
            // result is 60.
            const int p = left + up - corner;
            const int pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - corner);
            return pa <= pb && pa <= pc ? left : pb <= pc ? up : corner;
        }
        default:
            return 0;
    }
}

// Rows of `width` pixels behind their filter bytes, unfiltered; `rows` is
// where the first filter byte is, and each row is handed to `put`.
template <typename Put>
void unfilterRows(const std::string& path, const uint8_t*& rows, uint32_t width, uint32_t height,
                  Put put) {
    // `prior` starts as zeros for each call, so the first row of every interlace pass is predicted
    // from an all-zero row above it.
    std::vector<uint8_t> prior(width, 0), row(width);
    // `rows` is a reference and moves on by a filter byte and a row each time, so the next pass
    // starts where this one ended.
    for (uint32_t y = 0; y < height; ++y, rows += width + 1) {
        const uint8_t filter = rows[0];
        if (filter > 4) damaged(path, "a row has filter type " + std::to_string(filter));
        for (uint32_t x = 0; x < width; ++x) {
            const int left = x ? row[x - 1] : 0, corner = x ? prior[x - 1] : 0;
            // The sum wraps modulo 256 through the cast: 250 + 10 becomes 4. `left` is the value
            // already unfiltered in this row, so x has to run upwards.
            row[x] = static_cast<uint8_t>(rows[1 + x] + predicted(filter, left, prior[x], corner));
        }
        // Has to come before the swap, after which `row` holds the row before this one.
        put(y, row);
        prior.swap(row);
    }
}

// The pixels of one pass: columns x0, x0 + dx and so on, in rows y0, y0 + dy and so on.
struct Pass {
    uint32_t x0, y0, dx, dy;
};
// A picture without interlacing is a single pass over every pixel, so both kinds share the same
// loops.
constexpr Pass kWhole[] = {{0, 0, 1, 1}};
constexpr Pass kAdam7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                           {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

std::span<const Pass> passesOf(const PngParts& parts) {
    if (parts.interlaced) return kAdam7;
    return kWhole;
}

// Counts the positions first, first + step, ... below `size`, rounding up: size 20, first 4, step
// 8 gives (16 + 7) / 8 = 2, columns 4 and 12. The comparison keeps the unsigned subtraction from
// wrapping when the pass starts outside the picture.
uint32_t across(uint32_t size, uint32_t first, uint32_t step) {
    return size > first ? (size - first + step - 1) / step : 0;
}

}  // namespace

PngParts readPngParts(const std::string& path, std::span<const uint8_t> file,
                      const SizeRule& sizeRule) {
    if (file.size() > kLargestPictureFile) {
        throw AssetError(path + ": larger than " + std::to_string(kLargestPictureFile) +
                         " bytes, far more than any picture of the intro takes");
    }
    if (file.size() < kSignature.size() ||
        !std::equal(kSignature.begin(), kSignature.end(), file.begin()))
        throw AssetError(path + ": not a PNG file");
    PngParts parts;
    bool first = true;
    // `at` never passes the end of the file, so file.size() - at cannot wrap. The loop is left
    // only at IEND or by a throw; a file without IEND ends in "the file ends too early".
    for (size_t at = kSignature.size();;) {
        // 12 bytes are the least a chunk takes: length, type and CRC, 4 each.
        if (file.size() - at < 12) damaged(path, "the file ends too early");
        const uint32_t length = bigEndian(&file[at]);
        // Written as a subtraction because adding 12 to a length near 2^32 could overflow.
        if (length > file.size() - at - 12) damaged(path, "the file ends too early");
        // The CRC covers the type and the data but not the length field, hence one span over both.
        const auto typed = file.subspan(at + 4, 4 + length);
        const std::string_view type(reinterpret_cast<const char*>(typed.data()), 4);
        const bool critical = type[0] >= 'A' && type[0] <= 'Z';
        const bool crcGood =
            artwork::crc32Of(typed.data(), typed.size()) == bigEndian(&file[at + 8 + length]);
        at += 12 + length;
        // As libpng does: a damaged ancillary chunk is passed over.
        if (!crcGood && critical) damaged(path, std::string(type) + ": CRC error");
        if (!crcGood) continue;
        if (!takeChunk(path, type, typed.subspan(4), first, parts, sizeRule)) break;
        first = false;
    }
    // Also ensures a palette, since takeChunk accepts no IDAT without one.
    if (parts.imageData.empty()) damaged(path, "no image data");
    return parts;
}

size_t inflatedBytes(const PngParts& parts) {
    size_t total = 0;
    for (const Pass& p : passesOf(parts)) {
        const size_t w = across(parts.header.width, p.x0, p.dx);
        const size_t h = across(parts.header.height, p.y0, p.dy);
        // A pass without pixels has no filter bytes either. A plain 320x110 picture takes 321 *
        // 110 = 35310 bytes.
        if (w && h) total += (w + 1) * h;
    }
    return total;
}

IndexedPicture pictureOf(const std::string& path, const PngParts& parts,
                         std::span<const uint8_t> inflated) {
    // unfilterRows reads through a bare pointer without bounds checks; this exact length is what
    // keeps it inside `inflated`.
    if (inflated.size() != inflatedBytes(parts)) {
        damaged(path, "the image data holds " + std::to_string(inflated.size()) + " bytes, not " +
                          std::to_string(inflatedBytes(parts)));
    }
    IndexedPicture picture;
    picture.width = static_cast<int>(parts.header.width);
    picture.height = static_cast<int>(parts.header.height);
    picture.palette = parts.palette;
    picture.pixels.assign(static_cast<size_t>(picture.width) * picture.height, 0);
    const uint8_t* rows = inflated.data();
    for (const Pass& p : passesOf(parts)) {
        const uint32_t w = across(parts.header.width, p.x0, p.dx);
        const uint32_t h = across(parts.header.height, p.y0, p.dy);
        if (!w || !h) continue;
        unfilterRows(path, rows, w, h, [&](uint32_t y, const std::vector<uint8_t>& row) {
            // Maps a pass's row and column back to the picture: in the second Adam7 pass (4, 0, 8,
            // 8), x = 0 and y = 1 land on pixel (4, 8).
            const size_t line = static_cast<size_t>(p.y0 + y * p.dy) * picture.width;
            for (uint32_t x = 0; x < w; ++x) picture.pixels[line + p.x0 + x * p.dx] = row[x];
        });
    }
    return picture;
}

}  // namespace assetc
