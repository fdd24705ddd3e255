// Start-up, watched from outside: what the machine shows at the first port
// access, when the music starts, when the picture buffers appear, what each
// frame of the start-up shows.
#include <gtest/gtest.h>
#include <string.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "screen/pictures.h"
#include "screen/screen.h"
#include "tests/support/intro_harness.h"
#include "text/glyphs.h"

namespace {

using test::IntroRun;

// What a peer sees of the machine at one moment.
struct Moment {
    emu::Time at = 0;
    bool keyboardHooked = false;
    bool timerHooked = false;
    uint8_t mode = 0;
    bool dacHoldsPalette = false;
    bool screenBlack = false;
    bool rowOffsetBuilt = false;
    size_t dosBlocks = 0;
    bool logoCopied = false;
    bool fontCopied = false;
};

bool holds(const emu::Machine& m, pc::FarPtr block, const uint8_t* data, size_t bytes) {
    if (pc::isNull(block)) return false;
    return memcmp(m.memory().data() + emu::Memory::linear(block), data, bytes) == 0;
}

Moment observe(const emu::Machine& m) {
    Moment s;
    s.at = m.now();
    s.keyboardHooked = m.pointsIntoProgram(m.vectorAt(0x09));
    s.timerHooked = m.pointsIntoProgram(m.vectorAt(0x08));
    s.mode = m.vga().mode();
    s.dacHoldsPalette = memcmp(m.vga().dac().data(), palette, 768) == 0;
    const test::Screen screen = test::screenOf(m);
    s.screenBlack = std::all_of(screen.begin(), screen.end(), [](uint8_t v) { return v == 0; });
    s.rowOffsetBuilt = rowOffset[1] == 320 && rowOffset[199] == 63680;
    s.dosBlocks = m.dosMemory().farBlocksInUse();
    s.logoCopied = holds(m, logoBuffer, logoImage, sizeof logoImage);
    s.fontCopied = holds(m, fontBuffer, fontSheet, sizeof fontSheet);
    return s;
}

bool musicActive(const emu::Machine& m) {
    if (m.vectorAt(0x08) != m.systemVector(0x08)) return true;
    for (uint16_t port : {0x40, 0x43, 0x388, 0x389}) {
        auto it = m.portCounts().find(port);
        if (it != m.portCounts().end() && it->second.writes > 0) return true;
    }
    return false;
}

// The start-up up to its first drawn row, at three moments: the program's
// first port access, the music's first sign of life, the first picture row
// on the screen.
struct StartUpMoments {
    std::optional<Moment> firstPortAccess, musicStarts, firstDrawing;
};

StartUpMoments watchStartUp() {
    IntroRun run;
    emu::Machine& m = run.machine();
    StartUpMoments seen;
    run.onPortAccess([&] {
        if (!seen.firstPortAccess) seen.firstPortAccess = observe(m);
        if (!seen.musicStarts && musicActive(m)) seen.musicStarts = observe(m);
        if (!seen.firstDrawing && m.memory().read8(test::kFrameBufferAddress) != 0) {
            seen.firstDrawing = observe(m);
        }
    });
    run.stopAfterWait(1);
    run.run();
    return seen;
}

TEST(StartUp, HooksTheKeyboardAndSetsTheModeBeforeItsFirstPortAccess) {
    const StartUpMoments seen = watchStartUp();
    ASSERT_TRUE(seen.firstPortAccess);
    const Moment& first = *seen.firstPortAccess;
    EXPECT_TRUE(first.keyboardHooked) << "INT 9 is taken before anything else";
    EXPECT_EQ(first.mode, 0x13);
    EXPECT_TRUE(first.screenBlack);
    EXPECT_FALSE(first.timerHooked);
    EXPECT_EQ(first.dosBlocks, 0u);
}

TEST(StartUp, StartsTheMusicAfterThePaletteAndBeforeThePictureBuffers) {
    const StartUpMoments seen = watchStartUp();
    ASSERT_TRUE(seen.musicStarts)
        << "no sign of the music (INT 8, timer or OPL2) before the first frame";
    const Moment& music = *seen.musicStarts;
    EXPECT_EQ(music.mode, 0x13);
    EXPECT_TRUE(music.dacHoldsPalette) << "the palette is loaded before the music starts";
    EXPECT_TRUE(music.rowOffsetBuilt);
    // The one DOS block by then is the music's song copy.
    EXPECT_EQ(music.dosBlocks, 1u) << "the picture buffers come after the music";
    ASSERT_TRUE(seen.firstDrawing);
    EXPECT_TRUE(seen.firstDrawing->timerHooked)
        << "the music plays through the start-up animations";
}

// The pictures are unpacked while the logo unrolls: the first frame waits
// for the logo's first row only, every later row is in the buffer by the end
// of the frame before the one that shows it, and both pictures are whole when
// the reveal ends (before the glyph tables are built from the font).
TEST(StartUp, UnpacksEachLogoRowBeforeTheScreenShowsItAndBothPicturesByTheRevealsEnd) {
    const StartUpMoments seen = watchStartUp();
    ASSERT_TRUE(seen.firstDrawing);
    const Moment& drawing = *seen.firstDrawing;
    EXPECT_GE(drawing.dosBlocks, 2u) << "both buffers are taken before the first row is drawn";
    EXPECT_TRUE(drawing.dacHoldsPalette);
    EXPECT_FALSE(drawing.fontCopied) << "the font waits for the bars, not the first frame";

    IntroRun run;
    emu::Machine& m = run.machine();
    constexpr size_t kRowBytes = 320;
    std::vector<int> rowsLate;
    bool logoWholeAtRevealEnd = false, fontWholeAtRevealEnd = false;
    run.onWait = [&](uint64_t n) {
        // Wait n ends top-band step n - 1; step n shows picture row n.
        if (n <= 80 && !holds(m, logoBuffer, logoImage, (n + 1) * kRowBytes)) {
            rowsLate.push_back(static_cast<int>(n));
        }
        if (n == 238) {
            logoWholeAtRevealEnd = holds(m, logoBuffer, logoImage, sizeof logoImage);
            fontWholeAtRevealEnd = holds(m, fontBuffer, fontSheet, sizeof fontSheet);
        }
    };
    run.stopAfterWait(238);
    run.run();
    EXPECT_EQ(rowsLate, std::vector<int>{}) << "steps whose next picture row was not unpacked";
    EXPECT_TRUE(logoWholeAtRevealEnd);
    EXPECT_TRUE(fontWholeAtRevealEnd);
}

// Frame by frame: the palette stays in the DAC through the reveal (the mode
// set came first), the glyph tables appear between the reveal and the band
// fill, and the band opens, empty, by the end of frame 286.
TEST(StartUp, RevealsThenBuildsTheGlyphTablesThenOpensTheBand) {
    IntroRun run;
    emu::Machine& m = run.machine();
    int framesWithoutPalette = 0;
    bool tablesEmptyAtRevealEnd = false, tablesBuiltAtFadeStart = false;
    test::Screen atRevealEnd, atFadeStart, atStartUpEnd;
    test::Rgb colourTwoAtRevealEnd{}, colourTwoAtFadeStart{}, colourTwoAtStartUpEnd{};
    auto tablesBuilt = [] {
        return glyphX[uint8_t('B')] == 16 && glyphRow[uint8_t('Z')] == 17 &&
               glyphX[uint8_t('\'')] == 128;
    };
    auto tablesEmpty = [] {
        for (int c = 0; c < kGlyphTableSize; ++c) {
            if (glyphX[c] || glyphRow[c]) return false;
        }
        return true;
    };
    run.onWait = [&](uint64_t n) {
        if (n <= 238) {
            for (int i = 0; i < 256; ++i) {
                if (!(test::dacOf(m, static_cast<uint8_t>(i)) ==
                      test::paletteEntry(static_cast<uint8_t>(i)))) {
                    ++framesWithoutPalette;
                    break;
                }
            }
        }
        if (n == 238) {
            atRevealEnd = test::screenOf(m);
            colourTwoAtRevealEnd = test::dacOf(m, 2);
            tablesEmptyAtRevealEnd = tablesEmpty();
        }
        if (n == 239) {
            atFadeStart = test::screenOf(m);
            colourTwoAtFadeStart = test::dacOf(m, 2);
            tablesBuiltAtFadeStart = tablesBuilt();
        }
        if (n == test::kStartUpFrames) {
            atStartUpEnd = test::screenOf(m);
            colourTwoAtStartUpEnd = test::dacOf(m, 2);
        }
    };
    run.stopAfterWait(test::kStartUpFrames + 1);
    run.run();
    EXPECT_EQ(framesWithoutPalette, 0) << "the DAC holds the palette, not the mode's defaults";

    test::Screen picture = test::startUpPicture();
    test::Screen bandBlack = picture;
    std::fill(bandBlack.begin() + 320 * 84, bandBlack.begin() + 320 * 168, 0);
    EXPECT_TRUE(test::sameScreen(atRevealEnd, bandBlack));
    EXPECT_EQ(colourTwoAtRevealEnd, test::paletteEntry(2));
    EXPECT_TRUE(tablesEmptyAtRevealEnd) << "the glyph tables are built after the reveal";

    EXPECT_TRUE(test::sameScreen(atFadeStart, picture));
    EXPECT_EQ(colourTwoAtFadeStart, (test::Rgb{0, 0, 0}));
    EXPECT_TRUE(tablesBuiltAtFadeStart) << "the glyph tables are built before the band is filled";

    EXPECT_TRUE(test::sameScreen(atStartUpEnd, picture)) << "no text before the main loop";
    EXPECT_EQ(colourTwoAtStartUpEnd, (test::Rgb{23, 23, 23}));
}

}  // namespace
