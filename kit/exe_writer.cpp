/*
 * Builds a DOS program from a stock MZ file and a finished data area. writeExe has readStock prove
 * the stock's shape and measure it, holds the area against the room found there, puts it where the
 * empty one stood and then mends the header to match the new length. The word helpers work low
 * byte first and check no bounds, so readStock's size test must come before its first read.
 */
#include "kit/exe_writer.h"

#include "assets/data_area.h"
#include "kit/data_area.h"

namespace kit {
namespace {

// The MZ header fields the writer reads or mends, as byte offsets.
constexpr size_t kHeaderBytes = 32;
constexpr size_t kLastPageAt = 2;
constexpr size_t kPagesAt = 4;
constexpr size_t kRelocationsAt = 6;
constexpr size_t kHeaderParagraphsAt = 8;
constexpr size_t kMinAllocAt = 10;
constexpr size_t kMaxAllocAt = 12;
constexpr size_t kStackSegmentAt = 14;
constexpr size_t kStackPointerAt = 16;
constexpr size_t kPage = 512;
constexpr size_t kParagraph = 16;

uint16_t wordAt(std::span<const uint8_t> bytes, size_t at) {
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

void putWord(std::vector<uint8_t>& bytes, size_t at, size_t value) {
    bytes[at] = static_cast<uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8 & 0xFF);
}

size_t paragraphs(size_t bytes) {
    return (bytes + kParagraph - 1) / kParagraph;
}

}  // namespace

// The error is set first and cleared only at the end, so each early return already carries it;
// layout may be partly filled by then.
bool readStock(std::span<const uint8_t> stock, StockLayout& layout, std::string& error) {
    error = "the stock file is not a DOS program with an empty data area";
    if (stock.size() < kHeaderBytes + area::kHeaderBytes || wordAt(stock, 0) != 0x5A4D)
        return false;
    const size_t pages = wordAt(stock, kPagesAt), lastPage = wordAt(stock, kLastPageAt);
    // The page count includes a partly filled last page: 2 pages with 488 bytes in the last give
    // 512 + 488 = 1000. A last page of 0 means that the final page is full.
    const size_t fileBytes = (lastPage ? pages - 1 : pages) * kPage + lastPage;
    if (fileBytes != stock.size() || wordAt(stock, kRelocationsAt) != 0 ||
        wordAt(stock, kHeaderParagraphsAt) * kParagraph != kHeaderBytes) {
        return false;
    }
    layout.areaAt = stock.size() - area::kHeaderBytes;
    const std::span<const uint8_t> empty = stock.subspan(layout.areaAt);
    if (wordAt(empty, 0) != area::kMagic || wordAt(empty, area::kBytesAt) != area::kHeaderBytes) {
        return false;
    }
    layout.areaRoom = wordAt(empty, area::kLimitAt);
    layout.stackTop = wordAt(stock, kStackPointerAt);
    layout.farBytes = wordAt(stock, kStackSegmentAt) * kParagraph;
    // This wraps when the far data reaches past the area; the first test below catches that before
    // areaOffset is used.
    const size_t areaOffset = layout.areaAt - kHeaderBytes - layout.farBytes;
    if (layout.areaAt < kHeaderBytes + layout.farBytes ||
        areaOffset + layout.areaRoom > layout.stackTop) {
        return false;
    }
    error.clear();
    return true;
}

ExeResult writeExe(std::span<const uint8_t> stock, std::span<const uint8_t> area) {
    ExeResult result;
    if (!readStock(stock, result.layout, result.error)) return result;
    const StockLayout& layout = result.layout;
    if (area.size() > layout.areaRoom) {
        result.error = "the data area takes " + std::to_string(area.size()) + " bytes, " +
                       std::to_string(area.size() - layout.areaRoom) + " more than the " +
                       std::to_string(layout.areaRoom) + " the program's segment has room for";
        return result;
    }
    std::vector<uint8_t>& exe = result.exe;
    exe.assign(stock.begin(), stock.begin() + static_cast<std::ptrdiff_t>(layout.areaAt));
    const size_t areaStart = exe.size();
    exe.insert(exe.end(), area.begin(), area.end());
    // setAreaRoom wants a vector that begins with the area, so the area is copied out, given its
    // room and copied back.
    std::vector<uint8_t> header(exe.begin() + static_cast<std::ptrdiff_t>(areaStart), exe.end());
    setAreaRoom(header, layout.areaRoom);
    std::copy(header.begin(), header.end(), exe.begin() + static_cast<std::ptrdiff_t>(areaStart));

    // DOS loads all after the header; the rest of the segment is allocated.
    const size_t fileBytes = exe.size();
    const size_t loaded = paragraphs(fileBytes - kHeaderBytes);
    // Not below loaded, since readStock made sure that the area's offset plus its room ends by
    // stackTop. With 32 far bytes, a stackTop of 1000 and 800 bytes loaded, 2 + 63 = 65 paragraphs
    // against 50 leave 15 to allocate.
    const size_t needed = layout.farBytes / kParagraph + paragraphs(layout.stackTop);
    putWord(exe, kLastPageAt, fileBytes % kPage);
    putWord(exe, kPagesAt, (fileBytes + kPage - 1) / kPage);
    putWord(exe, kMinAllocAt, needed - loaded);
    putWord(exe, kMaxAllocAt, needed - loaded);
    return result;
}

}  // namespace kit
