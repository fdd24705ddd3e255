// The main loop on the whole program: the pacing of every pass, the walk over
// the pairs, and where Escape ends the intro and where it does not.
//
// The styles a run draws come from the generator the intro seeds at the end
// of its start-up; replaying that generator (test::passesFor) gives each
// pass's styles, and the design's frame counts then give the wait at which
// every phase of every pass begins.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string_view>

#include "intro/main.h"
#include "tests/support/intro_harness.h"

namespace {

using test::IntroRun;
using test::Pass;
using test::Screen;

constexpr uint32_t kSeed = 0;

emu::MachineOptions seeded() {
    emu::MachineOptions options = IntroRun::defaultOptions();
    options.timeOfDay = kSeed;
    return options;
}

TEST(MainLoop, StandsEachPairFor31FramesEmptiesTheBandFor11AndWalksThePairsInOrder) {
    const size_t kPasses = 14;  // (1, 2) ... (25, 26), then (1, 2) again
    const std::vector<Pass> passes = test::passesFor(kSeed, kPasses);
    std::set<uint8_t> showStyles;
    bool stylesDiffer = false, stylesEqual = false;
    for (const auto& p : passes) {
        showStyles.insert(p.showStyle);
        (p.showStyle == p.hideStyle ? stylesEqual : stylesDiffer) = true;
    }
    // The seed must tell the styles apart for the counts below to mean anything.
    ASSERT_EQ(showStyles.size(), 3u);
    ASSERT_TRUE(stylesDiffer && stylesEqual);

    const Screen empty = test::startUpPicture();
    std::vector<Screen> rest(27);
    for (int first = 1; first <= 25; first += 2) {
        rest[first] = test::restPicture(empty, test::message(first), test::message(first + 1));
    }
    IntroRun run(seeded());
    run.stopAfterWait(passes.back().end);
    size_t pass = 0;
    int standFrames = 0, emptyFrames = 0;
    std::vector<std::string> failures;
    run.onWait = [&](uint64_t n) {
        while (pass < passes.size() && n > passes[pass].end) ++pass;
        if (pass == passes.size() || n < passes[pass].standStart) return;
        const Pass& p = passes[pass];
        const bool standing = n < p.hideStart;
        if (!standing && n < p.emptyStart) return;
        const Screen s = test::screenOf(run.machine());
        const auto same = test::sameScreen(s, standing ? rest[p.firstLine] : empty, 84, 167);
        const bool pairRight = !standing || messageIndex == p.firstLine;
        (standing ? standFrames : emptyFrames)++;
        if ((!same || !pairRight) && failures.size() < 8) {
            failures.push_back(
                "pass " + std::to_string(pass + 1) + " (lines " + std::to_string(p.firstLine) +
                ", " + std::to_string(p.firstLine + 1) + "), frame " + std::to_string(n) +
                (standing ? ", standing: " : ", band empty: ") +
                (pairRight ? "" : "messageIndex is " + std::to_string(messageIndex) + "; ") +
                same.message());
        }
    };
    const auto result = run.run();
    EXPECT_EQ(result.end, emu::Machine::RunResult::End::halted);
    EXPECT_EQ(standFrames, int(kPasses * test::kStandFrames));
    EXPECT_EQ(emptyFrames, int(kPasses * test::kEmptyFrames));
    for (const auto& f : failures) ADD_FAILURE() << f;
}

// ---- Escape in the main loop ----------------------------------------------------

// A whole frame buffer and the DAC, boiled down to compare runs frame by frame.
size_t signature(const emu::Machine& m) {
    std::string bytes(reinterpret_cast<const char*>(m.memory().data() + test::kFrameBufferAddress),
                      64000);
    bytes.append(reinterpret_cast<const char*>(m.vga().dac().data()), 768);
    return std::hash<std::string_view>()(bytes);
}

struct KeyAt {
    bool press;
    emu::Key key;
    std::function<uint64_t(const Pass&)> during;  // the wait in which its byte lands
};

struct EscapeCase {
    const char* name;
    std::vector<KeyAt> keys;
    // The last wait before the exit sequence begins; empty: the loop goes on.
    std::function<uint64_t(const Pass&)> exitAfter;
};

TEST(MainLoop, AnEscapePressEndsTheIntroAtTheNextTestOfTheFlag) {
    const Pass first = test::passesFor(kSeed, 2)[0];
    const Pass second = test::passesFor(kSeed, 2)[1];
    const uint64_t lastWait = second.standStart + 5;
    using test::kEscape;
    using test::kKeyA;
    // A hide calls a glyph primitive before its first frame: the stand's last
    // wait is the last before the exit.
    const auto inTheHide = [](const Pass& p) { return p.hideStart - 1; };
    const EscapeCase cases[] = {
        {"tapped while the pair stands: ends in the following hide",
         {{true, kEscape, [](const Pass& p) { return p.standStart + 5; }},
          {false, kEscape, [](const Pass& p) { return p.standStart + 12; }}},
         inTheHide},
        {"pressed while the pair stands and held: ends in the following hide",
         {{true, kEscape, [](const Pass& p) { return p.standStart + 5; }}},
         inTheHide},
        {"pressed while the pair stands, then another key pressed",
         {{true, kEscape, [](const Pass& p) { return p.standStart + 5; }},
          {true, kKeyA, [](const Pass& p) { return p.standStart + 10; }}},
         inTheHide},
        {"pressed while the pair stands, then another key released",
         {{true, kKeyA, [](const Pass& p) { return p.standStart + 2; }},
          {true, kEscape, [](const Pass& p) { return p.standStart + 5; }},
          {false, kKeyA, [](const Pass& p) { return p.standStart + 10; }},
          {false, kEscape, [](const Pass& p) { return p.hideStart + 3; }}},
         inTheHide},
        {"another key tapped while the pair stands: nothing",
         {{true, kKeyA, [](const Pass& p) { return p.standStart + 5; }},
          {false, kKeyA, [](const Pass& p) { return p.standStart + 12; }}},
         {}},
        {"pressed while the band is empty and held: the loop's test ends it",
         {{true, kEscape, [](const Pass& p) { return p.emptyStart + 3; }}},
         [](const Pass& p) { return p.end; }},
        {"tapped while the band is empty: the loop's test ends it",
         {{true, kEscape, [](const Pass& p) { return p.emptyStart + 1; }},
          {false, kEscape, [](const Pass& p) { return p.emptyStart + 6; }}},
         [](const Pass& p) { return p.end; }},
        {"pressed while the band is empty, then another key pressed",
         {{true, kEscape, [](const Pass& p) { return p.emptyStart + 2; }},
          {true, kKeyA, [](const Pass& p) { return p.emptyStart + 5; }}},
         [](const Pass& p) { return p.end; }},
        // Every style calls a glyph primitive right after the third frame of a
        // show or a hide.
        {"pressed during a show: ends at the next glyph primitive",
         {{true, kEscape, [](const Pass& p) { return p.showStart + 2; }}},
         [](const Pass& p) { return p.showStart + 2; }},
        {"pressed during a hide: ends at the next glyph primitive",
         {{true, kEscape, [](const Pass& p) { return p.hideStart + 2; }}},
         [](const Pass& p) { return p.hideStart + 2; }},
        // The first show begins with a glyph primitive, before its first frame.
        {"tapped during start-up: ends at the first show's first glyph primitive",
         {{true, kEscape, [](const Pass&) { return uint64_t(20); }},
          {false, kEscape, [](const Pass&) { return uint64_t(26); }}},
         [](const Pass&) { return uint64_t(test::kStartUpFrames); }},
    };

    std::vector<size_t> reference;
    {
        IntroRun run(seeded());
        run.stopAfterWait(lastWait);
        run.onWait = [&](uint64_t) { reference.push_back(signature(run.machine())); };
        ASSERT_EQ(run.run().end, emu::Machine::RunResult::End::halted);
    }

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const uint64_t exitAfter = c.exitAfter ? c.exitAfter(first) : 0;
        IntroRun run(seeded());
        if (!exitAfter) run.stopAfterWait(lastWait);
        for (const auto& k : c.keys) {
            k.press ? run.pressDuringWait(k.during(first), k.key)
                    : run.releaseDuringWait(k.during(first), k.key);
        }
        std::vector<size_t> frames;
        Screen exitFirstFrame;
        test::Rgb colourTwoAtExitStart{};
        run.onWait = [&](uint64_t n) {
            frames.push_back(signature(run.machine()));
            if (exitAfter && n == exitAfter + 1) {
                exitFirstFrame = test::screenOf(run.machine());
                colourTwoAtExitStart = test::dacOf(run.machine(), 2);
            }
        };
        const auto result = run.run();
        const size_t undisturbed = exitAfter ? exitAfter : frames.size();
        size_t sameFrames = 0;
        while (sameFrames < undisturbed && sameFrames < frames.size() &&
               frames[sameFrames] == reference[sameFrames]) {
            ++sameFrames;
        }
        EXPECT_EQ(sameFrames, undisturbed)
            << "frames differ from a run without keys from frame " << sameFrames + 1;
        if (!exitAfter) {
            EXPECT_EQ(result.end, emu::Machine::RunResult::End::halted) << "the loop went on";
            continue;
        }
        EXPECT_EQ(result.end, emu::Machine::RunResult::End::exited);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(run.waits(), exitAfter + test::kExitFrames)
            << "the exit sequence began after wait " << run.waits() - test::kExitFrames;
        ASSERT_FALSE(exitFirstFrame.empty());
        EXPECT_TRUE(test::rowsAre(exitFirstFrame, 84, 167, 2))
            << "what the transition drew is cleared";
        EXPECT_EQ(colourTwoAtExitStart, (test::Rgb{23, 23, 23}));
    }
}

// Escape held from the start: start-up runs undisturbed (the flag is set, but
// nothing reads it) and the first glyph primitive, at the start of the first
// show, ends the intro.
TEST(MainLoop, EscapeHeldFromTheStartEndsTheIntroAtTheFirstGlyphPrimitive) {
    std::vector<size_t> reference;
    {
        IntroRun run(seeded());
        run.stopAfterWait(test::kStartUpFrames);
        run.onWait = [&](uint64_t) { reference.push_back(signature(run.machine())); };
        run.run();
    }
    ASSERT_EQ(reference.size(), size_t(test::kStartUpFrames));

    IntroRun run(seeded());
    run.press(test::kEscape, emu::fromMilliseconds(1));
    std::vector<size_t> frames;
    run.onWait = [&](uint64_t) { frames.push_back(signature(run.machine())); };
    const auto result = run.run();
    ASSERT_GE(frames.size(), reference.size());
    for (size_t n = 1; n <= reference.size(); ++n) {
        ASSERT_EQ(frames[n - 1], reference[n - 1]) << "frame " << n << " disturbed";
    }
    EXPECT_EQ(result.end, emu::Machine::RunResult::End::exited);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(run.waits(), uint64_t(test::kStartUpFrames) + test::kExitFrames);
}

}  // namespace
