// The window's picture: what counts as a change, the 4:3 placement, and the
// scaled blit, whole and by the band of rows that changed.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "host/window/picture.h"

namespace host {
namespace {

constexpr int kW = emu::Vga::kWidth, kH = emu::Vga::kHeight;

Frame randomFrame(uint32_t seed) {
    std::mt19937 random(seed);
    Frame f;
    f.mode = 0x13;
    for (auto& p : f.pixels) p = static_cast<uint8_t>(random());
    for (auto& c : f.dac) c = static_cast<uint8_t>(random() & 0x3F);
    return f;
}

TEST(WindowPicture, CaptureSaysWhetherTheMonitorShowsSomethingNew) {
    const Frame start = randomFrame(1);
    struct Case {
        const char* what;
        uint8_t mode;
        int pixel;  // index changed, or -1
        int dacEntry;
        bool changed;
    } cases[] = {
        {"nothing", 0x13, -1, -1, false},
        {"one pixel", 0x13, 12345, -1, true},
        {"the last pixel", 0x13, kW * kH - 1, -1, true},
        {"one DAC component", 0x13, -1, 767, true},
        {"to a mode that shows nothing", 0x01, -1, -1, true},
    };
    for (const Case& c : cases) {
        Frame held = start;
        std::vector<uint8_t> memory(start.pixels.begin(), start.pixels.end());
        emu::Vga::Dac dac = start.dac;
        if (c.pixel >= 0) memory[c.pixel] ^= 1;
        if (c.dacEntry >= 0) dac[c.dacEntry] ^= 1;
        EXPECT_EQ(held.capture(c.mode, memory.data(), dac), c.changed) << c.what;
        EXPECT_FALSE(held.capture(c.mode, memory.data(), dac)) << c.what << ", taken twice";
    }
    // In a mode that shows nothing the monitor is black whatever the memory holds.
    Frame blank;
    std::vector<uint8_t> memory(kW * kH, 7);
    EXPECT_FALSE(blank.capture(0x01, memory.data(), start.dac));
}

// The text screen is a picture of its own size, new whenever a character, an
// attribute, the cursor or the blink's phase changes.
TEST(WindowPicture, TheTextScreenIsCapturedAtItsOwnSize) {
    emu::Memory memory;
    emu::Vga vga(memory);
    vga.setMode(0x03);
    Frame held = randomFrame(4);
    ASSERT_TRUE(held.capture(vga, memory, 0));
    EXPECT_EQ(std::pair(held.width, held.height), std::pair(720, 400));
    EXPECT_EQ(held.pixels.size(), 720u * 400);
    EXPECT_TRUE(held.textMode());
    EXPECT_FALSE(held.capture(vga, memory, 1)) << "the same frame's phase";
    const Frame before = held;
    EXPECT_TRUE(held.capture(vga, memory, 8)) << "the cursor goes dark";
    // Its cell is row 0: lines 13 and 14 of the picture are all that change.
    EXPECT_EQ(changedRows(before, held), (RowRange{13, 15}));
    EXPECT_FALSE(held.capture(vga, memory, 9));
    const Frame dark = held;
    memory.write8(emu::TextScreen::kMemoryAddress + 2 * 81, 'A');
    EXPECT_TRUE(held.capture(vga, memory, 9)) << "a character";
    // Within the second row of cells.
    const RowRange rows = changedRows(dark, held);
    EXPECT_TRUE(rows.first >= 16 && rows.first < rows.end && rows.end <= 32)
        << rows.first << " to " << rows.end;
    // Back to graphics: the whole picture, at 320x200.
    vga.setMode(0x13);
    const Frame text = held;
    EXPECT_TRUE(held.capture(vga, memory, 10));
    EXPECT_EQ(std::pair(held.width, held.height), std::pair(kW, kH));
    EXPECT_EQ(changedRows(text, held), (RowRange{0, kH}));
}

TEST(WindowPicture, ChangedRowsSpanEveryDifference) {
    const Frame a = randomFrame(2);
    struct Case {
        const char* what;
        std::vector<int> pixels;
        bool dac, mode;
        RowRange rows;
    } cases[] = {
        {"same", {}, false, false, {0, 0}},
        {"one pixel", {7 * kW + 100}, false, false, {7, 8}},
        {"rows 3 and 190", {3 * kW, 190 * kW + 319}, false, false, {3, 191}},
        {"first and last", {0, kW * kH - 1}, false, false, {0, kH}},
        {"the DAC", {}, true, false, {0, kH}},
        {"the mode", {}, false, true, {0, kH}},
    };
    for (const Case& c : cases) {
        Frame b = a;
        for (int p : c.pixels) b.pixels[p] ^= 0x80;
        if (c.dac) b.dac[5] ^= 1;
        if (c.mode) b.mode = 0x03;
        EXPECT_EQ(changedRows(a, b), c.rows) << c.what;
    }
    Frame textA, textB;
    textB.pixels[0] = 1;
    EXPECT_EQ(changedRows(textA, textB), (RowRange{0, 0})) << "text mode hides the frame buffer";
}

TEST(WindowPicture, PictureIsTheLargestCentred4To3Rectangle) {
    struct Case {
        int w, h;
        Rect at;
    } cases[] = {
        {320, 240, {0, 0, 320, 240}},       {960, 720, {0, 0, 960, 720}},
        {1280, 1024, {0, 32, 1280, 960}},   {1000, 500, {167, 0, 666, 500}},
        {1920, 1080, {240, 0, 1440, 1080}}, {1, 1, {0, 0, 1, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(pictureRect(c.w, c.h), c.at) << c.w << "x" << c.h;
}

TEST(WindowPicture, ColourTableExpandsTheDacIntoTheLayout) {
    Frame f;
    f.mode = 0x13;
    f.dac[3 * 9 + 0] = 63;
    f.dac[3 * 9 + 1] = 0;
    f.dac[3 * 9 + 2] = 32;
    EXPECT_EQ(colourTable(f, PixelLayout{}).colour[9], 0xFFFF0082u);
    EXPECT_EQ(colourTable(f, PixelLayout{0, 8, 16, 0}).colour[9], 0x008200FFu);
    f.mode = 0x03;
    EXPECT_EQ(colourTable(f, PixelLayout{}).colour[9], 0xFFFF0082u) << "text uses the DAC too";
    f.mode = 0x01;
    const ColourTable blank = colourTable(f, PixelLayout{});
    for (uint32_t c : blank.colour) ASSERT_EQ(c, 0xFF000000u);
}

// Each output pixel shows the source pixel under its top-left corner, and
// everything around the picture is black.
void expectPicture(const std::vector<uint32_t>& out, int w, int h, const Frame& f,
                   const ColourTable& table, const char* what) {
    const Rect at = pictureRect(w, h);
    int wrong = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool inside = x >= at.x && x < at.x + at.w && y >= at.y && y < at.y + at.h;
            const uint32_t want =
                inside
                    ? table.colour[f.pixels[(y - at.y) * kH / at.h * kW + (x - at.x) * kW / at.w]]
                    : table.black;
            wrong += out[size_t(y) * w + x] != want;
        }
    }
    EXPECT_EQ(wrong, 0) << what << " at " << w << "x" << h;
}

TEST(WindowPicture, BlitScalesWholeAndByChangedBand) {
    const Frame a = randomFrame(3);
    Frame b = a;
    for (int x = 0; x < kW; x += 3) b.pixels[60 * kW + x] ^= 0x55;
    b.pixels[71 * kW + 319] ^= 0x55;
    const ColourTable table = colourTable(a, PixelLayout{});
    for (auto [w, h] : {std::pair{320, 240}, {960, 720}, {1280, 1024}, {1000, 500}, {641, 479}}) {
        Scaler scaler;
        std::vector<uint32_t> out(size_t(w) * h, 0x12345678u);
        scaler.draw(a, table, out.data(), w, w, h, pictureRect(w, h));
        expectPicture(out, w, h, a, table, "whole");
        const Rect band =
            scaler.draw(b, table, out.data(), w, w, h, pictureRect(w, h), changedRows(a, b));
        expectPicture(out, w, h, b, table, "after the band");
        const Rect at = pictureRect(w, h);
        EXPECT_EQ(band.x, at.x);
        EXPECT_EQ(band.w, at.w);
        EXPECT_EQ(band.y, at.y + (60 * at.h + kH - 1) / kH) << w << "x" << h;
        EXPECT_EQ(band.y + band.h, at.y + (72 * at.h + kH - 1) / kH) << w << "x" << h;
    }
    // An output too small to hold any picture is left black, with no write outside it.
    Scaler scaler;
    std::vector<uint32_t> tiny(3, 1);
    scaler.draw(a, table, tiny.data(), 1, 1, 1, pictureRect(1, 1));
    EXPECT_EQ(tiny, (std::vector<uint32_t>{table.black, 1, 1}));
}

}  // namespace
}  // namespace host
