// The ways out of the program: the exit sequence after Escape, and what the
// intro does when it cannot get its memory or cannot write its credit lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

#include "assets/data.h"
#include "pc/pc.h"
#include "tests/support/damaged_area.h"
#include "tests/support/intro_harness.h"

namespace {

using test::IntroRun;
using test::Pass;

// Both interrupts are served by the handlers that served them at power-on.
::testing::AssertionResult vectorsHandedBack(const emu::Machine& m) {
    for (uint8_t v : {0x08, 0x09}) {
        if (m.vectorAt(v) != m.systemVector(v)) {
            return ::testing::AssertionFailure() << "INT " << std::hex << int(v) << " points at "
                                                 << m.describeVector(m.vectorAt(v));
        }
    }
    return ::testing::AssertionSuccess();
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    for (size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
        lines.push_back(text.substr(at, end - at));
    }
    if (at != text.size()) lines.push_back(text.substr(at) + " (no CR LF)");
    return lines;
}

// Escape pressed while the first pair stands and held: the exit sequence
// begins after the pair's last frame at rest.
struct ExitRun {
    explicit ExitRun(emu::MachineOptions options = IntroRun::defaultOptions()) : run(options) {
        run.pressDuringWait(pass.standStart + 3, test::kEscape);
    }
    Pass pass = test::passesFor(IntroRun::defaultOptions().timeOfDay, 1)[0];
    uint64_t exitStart() const { return pass.hideStart; }  // its first wait
    IntroRun run;
};

TEST(ExitSequence, LeavesTextModeTwoCreditLinesExitCodeZeroAndNothingBehind) {
    ExitRun e;
    emu::Machine& m = e.run.machine();
    const uint64_t lastFrame = e.exitStart() + test::kExitFrames - 1;
    test::Screen finalScreen;
    test::Rgb colourTwoAtEnd{};
    e.run.onWait = [&](uint64_t n) {
        // A marker in the part of segment A000h past the screen.
        if (n == e.pass.standStart) {
            for (uint32_t a = test::kFrameBufferAddress + 64000;
                 a < test::kFrameBufferAddress + 0x10000; ++a) {
                m.memory().write8(a, 0x5A);
            }
        }
        if (n == lastFrame) {
            finalScreen = test::screenOf(m);
            colourTwoAtEnd = test::dacOf(m, 2);
        }
    };
    const auto result = e.run.run();
    ASSERT_EQ(result.end, emu::Machine::RunResult::End::exited) << result.fault;
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(e.run.waits(), lastFrame);
    EXPECT_EQ(m.vga().mode(), 0x03);
    const auto lines = linesOf(m.standardOutput());
    ASSERT_EQ(lines.size(), 2u) << m.standardOutput();
    EXPECT_EQ(lines[0].size(), 38u) << lines[0];
    EXPECT_EQ(lines[1].size(), 35u) << lines[1];
    EXPECT_EQ(lines[0], creditLine1);
    EXPECT_EQ(lines[1], creditLine2);
    EXPECT_TRUE(vectorsHandedBack(m));
    EXPECT_EQ(m.dosMemory().nearBlocksInUse(), 0u);
    EXPECT_EQ(m.dosMemory().farBlocksInUse(), 0u);
    EXPECT_TRUE(m.bios().keyBuffer().empty());
    // The last frame of the take-down: black everywhere but the band, which
    // keeps colour 2, faded to black.
    ASSERT_FALSE(finalScreen.empty());
    EXPECT_TRUE(test::rowsAre(finalScreen, 0, 83, 0));
    EXPECT_TRUE(test::rowsAre(finalScreen, 84, 167, 2));
    EXPECT_TRUE(test::rowsAre(finalScreen, 168, 199, 0));
    EXPECT_EQ(colourTwoAtEnd, (test::Rgb{0, 0, 0}));
    for (uint32_t a = test::kFrameBufferAddress + 64000; a < test::kFrameBufferAddress + 0x10000;
         ++a) {
        ASSERT_EQ(m.memory().read8(a), 0x5A) << "written past the screen";
    }
}

// Escape held from a wait on: noticed while a pair stands (the take-down
// starts with the pair's hide), or inside a slide step, which holds interrupts
// off while it erases and draws (the take-down starts at the next wait).
// Either way the music plays on through the take-down's 287 frames.
TEST(ExitSequence, TakesTheScreenDownWhileTheMusicStillPlays) {
    const std::vector<Pass> passes = test::passesFor(IntroRun::defaultOptions().timeOfDay, 13);
    const auto slide =
        std::find_if(passes.begin(), passes.end(), [](const Pass& p) { return p.showStyle == 0; });
    ASSERT_NE(slide, passes.end()) << "no pair slides in within 13 passes";
    struct Case {
        const char* when;
        uint64_t pressWait;
        uint64_t exitStart;  // the take-down's first wait
    } cases[] = {
        {"while the first pair stands", passes[0].standStart + 3, passes[0].hideStart},
        {"inside a slide", slide->showStart + 30, slide->showStart + 31},
    };
    for (const Case& c : cases) {
        IntroRun run;
        run.pressDuringWait(c.pressWait, test::kEscape);
        emu::Machine& m = run.machine();
        int framesWithoutMusic = 0;
        uint64_t ticksAtExitStart = 0, ticksAtTakeDownEnd = 0;
        run.onWait = [&](uint64_t n) {
            if (n == c.exitStart) ticksAtExitStart = m.timerInterrupts();
            if (n == c.exitStart + 286) ticksAtTakeDownEnd = m.timerInterrupts();
            if (n >= c.exitStart && n <= c.exitStart + 286 &&
                !m.pointsIntoProgram(m.vectorAt(0x08)))
                ++framesWithoutMusic;
        };
        run.run();
        EXPECT_EQ(framesWithoutMusic, 0) << c.when << ": INT 8 was not the player's";
        // 287 frames at 70 Hz are about 4.1 s: some 200 ticks at 50 Hz.
        EXPECT_GT(ticksAtTakeDownEnd - ticksAtExitStart, 190u) << c.when;
        EXPECT_TRUE(vectorsHandedBack(m)) << c.when;
    }
}

// ---- when something cannot be had ----------------------------------------------

constexpr char kNoMemory[] = "Not enough memory for the intro.\r\n";

// DOS memory runs from segment 3000h to A000h: seven blocks of 64 KiB.
// Takes it all but `leaveBytes` (a multiple of 16) for someone else.
size_t takeDosMemoryLeaving(uint32_t leaveBytes) {
    uint32_t free = (0xA000 - 0x3000) * 16;
    size_t blocks = 0;
    while (free > leaveBytes) {
        const uint32_t take = std::min<uint32_t>(free - leaveBytes, 0x10000);
        if (pc::isNull(pc::farAlloc(static_cast<uint16_t>(std::min<uint32_t>(take, 0xFFFF)))))
            break;
        free -= take;
        ++blocks;
    }
    return blocks;
}

struct ShortOfMemory {
    const char* name;
    uint32_t nearHeapBytes;      // 0: no limit
    int64_t dosMemoryLeftBytes;  // -1: all of it
};

TEST(ExitSequence, WithoutItsMemoryTheIntroSaysSoAndLeavesNothingBehind) {
    const ShortOfMemory cases[] = {
        {"the near heap too small for the music", 1, -1},
        {"no DOS memory at all", 0, 0},
        {"DOS memory for the logo picture but not for the font sheet", 0, 35200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        emu::MachineOptions options = IntroRun::defaultOptions();
        options.nearHeapBytes = c.nearHeapBytes;
        options.timeLimit = 10 * emu::kCrystalHz;
        IntroRun run(options);
        size_t othersBlocks = 0;
        const auto result = run.run([&] {
            if (c.dosMemoryLeftBytes >= 0)
                othersBlocks = takeDosMemoryLeaving(uint32_t(c.dosMemoryLeftBytes));
        });
        emu::Machine& m = run.machine();
        ASSERT_EQ(result.end, emu::Machine::RunResult::End::exited) << result.fault;
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(m.standardOutput(), kNoMemory);
        EXPECT_EQ(m.vga().mode(), 0x03);
        EXPECT_TRUE(vectorsHandedBack(m));
        EXPECT_EQ(m.dosMemory().nearBlocksInUse(), 0u);
        EXPECT_EQ(m.dosMemory().farBlocksInUse(), othersBlocks)
            << "the intro's own blocks are given back";
    }
}

// A damaged data area is not taken for a lack of memory: each part refused
// says so on its own line.
TEST(ExitSequence, ADamagedDataAreaIsSaidAndLeavesNothingBehind) {
    struct Damage {
        const char* name;
        std::vector<uint8_t> area;
        const char* said;
    };
    const Damage cases[] = {
        {"the header", test::areaWithBrokenHeader(), "The intro's data area is damaged.\r\n"},
        {"the song's block", test::areaWithDamagedSong(),
         "The song in the intro's data area is damaged.\r\n"},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.area.empty());
        emu::MachineOptions options = IntroRun::defaultOptions();
        options.dataArea = c.area;
        options.timeLimit = 10 * emu::kCrystalHz;
        IntroRun run(options);
        const auto result = run.run();
        emu::Machine& m = run.machine();
        ASSERT_EQ(result.end, emu::Machine::RunResult::End::exited) << result.fault;
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(m.standardOutput(), c.said);
        EXPECT_EQ(m.vga().mode(), 0x03);
        EXPECT_TRUE(vectorsHandedBack(m));
        EXPECT_EQ(m.dosMemory().nearBlocksInUse(), 0u);
        EXPECT_EQ(m.dosMemory().farBlocksInUse(), 0u);
        EXPECT_EQ(m.portCounts().count(0x388), 0u) << "the chip was never touched";
    }
}

TEST(ExitSequence, CreditLinesThatCannotBeWrittenGiveExitCodeOne) {
    const std::string credits = std::string(creditLine1) + "\r\n" + creditLine2 + "\r\n";
    const int64_t capacities[] = {0, 10, 40, int64_t(credits.size()) - 1};
    for (int64_t capacity : capacities) {
        SCOPED_TRACE("standard output takes " + std::to_string(capacity) + " bytes");
        emu::MachineOptions options = IntroRun::defaultOptions();
        options.stdoutCapacity = capacity;
        ExitRun e(options);
        const auto result = e.run.run();
        emu::Machine& m = e.run.machine();
        ASSERT_EQ(result.end, emu::Machine::RunResult::End::exited) << result.fault;
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(m.standardOutput(), credits.substr(0, size_t(capacity)));
        EXPECT_EQ(m.vga().mode(), 0x03);
        EXPECT_TRUE(vectorsHandedBack(m));
        EXPECT_EQ(m.dosMemory().nearBlocksInUse(), 0u);
        EXPECT_EQ(m.dosMemory().farBlocksInUse(), 0u);
    }
}

}  // namespace
