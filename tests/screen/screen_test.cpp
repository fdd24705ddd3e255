// The screen layer: pixel addressing, the row offset table, the retrace wait
// and the DAC write.

#include "screen/screen.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "pc/emu/vga.h"
#include "pc/pc.h"
#include "tests/support/intro_harness.h"
#include "text/glyphs.h"

namespace {

using test::IntroHarness;
using test::Screen;

struct PixelCase {
    int16_t x, y;
    uint32_t offset;
};

TEST(ScreenLayer, PutPixelStoresAtThreeHundredTwentyTimesYPlusX) {
    const PixelCase cases[] = {
        {0, 0, 0}, {319, 0, 319}, {0, 1, 320}, {160, 100, 32160}, {319, 199, 63999},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "putPixel(" << c.x << ", " << c.y << ")");
        IntroHarness h;
        std::vector<uint8_t> before, after;
        const auto& memory = h.machine().memory();
        h.run([&] {
            before.assign(memory.data() + test::kFrameBufferAddress,
                          memory.data() + test::kFrameBufferAddress + 0x10000);
            putPixel(c.x, c.y, 77);
            after.assign(memory.data() + test::kFrameBufferAddress,
                         memory.data() + test::kFrameBufferAddress + 0x10000);
        });
        for (uint32_t i = 0; i < 0x10000; ++i) {
            const uint8_t expected = i == c.offset ? 77 : before[i];
            ASSERT_EQ(after[i], expected) << "at offset " << i;
        }
    }
}

TEST(ScreenLayer, RowOffsetBuiltAtStartUpGivesEveryRowItsOffset) {
    test::IntroRun run;
    std::vector<uint16_t> table;
    run.onWait = [&](uint64_t) { table.assign(rowOffset, rowOffset + 200); };
    run.stopAfterWait(1);
    run.run();
    ASSERT_EQ(table.size(), 200u);
    EXPECT_EQ(table[84], 26880);
    EXPECT_EQ(table[199], 63680);
    for (int y = 0; y < 200; ++y) EXPECT_EQ(table[y], 320 * y) << "row " << y;
}

TEST(ScreenLayer, WaitRetraceEnteredDuringARetraceReturnsAtTheEndOfThatRetrace) {
    IntroHarness h;
    emu::Machine& m = h.machine();
    uint64_t retraceEntered = 0;
    emu::Time firstReturn = 0, secondReturn = 0;
    uint64_t retracesAtFirst = 0, retracesAtSecond = 0;
    h.run([&] {
        while (!(pc::inb(0x3DA) & 0x08)) {
        }
        retraceEntered = m.retraces();
        waitRetrace();
        firstReturn = m.now();
        retracesAtFirst = m.retraces();
        waitRetrace();
        secondReturn = m.now();
        retracesAtSecond = m.retraces();
    });
    // Retrace n lies in the VGA's frame n - 1.
    const emu::Time endOfEntered = emu::Vga::retraceEnd(retraceEntered - 1);
    const emu::Time fewPortReads = 4 * emu::kPortAccessTime;
    EXPECT_EQ(retracesAtFirst, retraceEntered) << "the first call waited for another retrace";
    EXPECT_GE(firstReturn, endOfEntered);
    EXPECT_LT(firstReturn, endOfEntered + fewPortReads);
    // The second call spans the whole of the next frame.
    EXPECT_EQ(retracesAtSecond, retraceEntered + 1);
    EXPECT_GE(secondReturn, emu::Vga::retraceEnd(retraceEntered));
    EXPECT_LT(secondReturn, emu::Vga::retraceEnd(retraceEntered) + fewPortReads);
}

TEST(ScreenLayer, WaitRetraceEnteredBetweenRetracesReturnsAtTheEndOfTheNext) {
    IntroHarness h;
    emu::Machine& m = h.machine();
    uint64_t retracesBefore = 0;
    emu::Time returned = 0;
    h.run([&] {
        retracesBefore = m.retraces();  // the piece begins just after a retrace
        for (int i = 0; i < 3; ++i) waitRetrace();
        returned = m.now();
    });
    EXPECT_EQ(h.frames(), 3u);
    EXPECT_GE(returned, emu::Vga::retraceEnd(retracesBefore + 2));
    EXPECT_LT(returned, emu::Vga::retraceEnd(retracesBefore + 2) + 4 * emu::kPortAccessTime);
}

TEST(ScreenLayer, SetDacColorOfColourTwoRecoloursTheBandAndGlyphBackgroundsOnly) {
    IntroHarness h;
    std::vector<uint8_t> before(320 * 200 * 3), after(320 * 200 * 3);
    emu::Vga::Dac dacBefore{};
    uint64_t framesWaited = 1;
    Screen screen;
    h.run([&] {
        drawGlyph(10, 100, 'A');
        drawGlyph(26, 100, 'W');
        drawGlyph(42, 135, '!');
        screen = h.screen();
        h.machine().vga().renderRgb(before.data(), h.frames());
        dacBefore = h.machine().vga().dac();
        const uint64_t at = h.frames();
        setDacColor(2, 10, 20, 30);
        framesWaited = h.frames() - at;
        h.machine().vga().renderRgb(after.data(), h.frames());
    });
    EXPECT_EQ(framesWaited, 0u) << "setDacColor waits for nothing";
    EXPECT_EQ(test::dacOf(h.machine(), 2), (test::Rgb{10, 20, 30}));
    for (int i = 0; i < 256; ++i) {
        if (i == 2) continue;
        for (int c = 0; c < 3; ++c)
            ASSERT_EQ(h.machine().vga().dac()[3 * i + c], dacBefore[3 * i + c]);
    }
    int recoloured = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            const size_t i = 3 * (320 * y + x);
            const bool changed = before[i] != after[i] || before[i + 1] != after[i + 1] ||
                                 before[i + 2] != after[i + 2];
            const bool colourTwo = screen[320 * y + x] == 2;
            ASSERT_EQ(changed, colourTwo) << "pixel (" << x << "," << y << ")";
            if (changed) {
                ASSERT_TRUE(y >= 84 && y <= 167)
                    << "pixel (" << x << "," << y << ") outside the band";
                ++recoloured;
            }
        }
    }
    // The band less the glyphs' letter pixels: their backgrounds went too.
    int letterPixels = 0;
    for (int y = 84; y <= 167; ++y) {
        for (int x = 0; x < 320; ++x) letterPixels += screen[320 * y + x] != 2;
    }
    EXPECT_EQ(recoloured, 320 * 84 - letterPixels);
    EXPECT_GT(letterPixels, 0);
    EXPECT_LT(letterPixels, 3 * 16 * 17) << "the glyph cells' backgrounds are colour 2";
}

}  // namespace

namespace {

// The whole program, music playing: every waitRetrace should return at the
// end of the retrace after the one the previous call returned at, so that n
// waits are n frames on the screen.
// A timer tick runs with interrupts masked, and the player's heaviest rows
// keep it busy for about 5 ms, far longer than the two-line retrace pulse. A
// pulse that falls wholly inside one tick is never seen by the polling loop,
// on a PC as here; every other retrace ends exactly one wait.
TEST(ScreenLayer, EveryRetraceEndsOneWaitUnlessATimerTickHidesItsWholePulse) {
    test::IntroRun run;
    emu::Machine& m = run.machine();
    std::set<uint64_t> hidden;
    m.onRetrace = [&](uint64_t n) {
        if (!m.inTimerInterrupt()) return;
        const uint64_t tick = m.timerInterrupts();
        m.schedule(emu::Vga::retraceEnd(n - 1), [&m, &hidden, n, tick] {
            if (m.inTimerInterrupt() && m.timerInterrupts() == tick) hidden.insert(n);
        });
    };
    const uint64_t kWaits = 1000;
    std::vector<uint64_t> endedAt;
    run.onWait = [&](uint64_t) { endedAt.push_back(m.retraces()); };
    run.stopAfterWait(kWaits);
    run.run();
    ASSERT_EQ(endedAt.size(), kWaits);
    // The music does hide some retraces, or this test would show nothing.
    EXPECT_FALSE(hidden.empty());
    for (size_t i = 1; i < endedAt.size(); ++i) {
        uint64_t next = endedAt[i - 1] + 1;
        while (hidden.count(next)) ++next;
        ASSERT_EQ(endedAt[i], next) << "wait " << i + 1;
    }
}

}  // namespace
