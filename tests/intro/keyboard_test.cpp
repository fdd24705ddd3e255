// The keyboard handler: Escape's make code sets escapePressed and nothing but
// the main path clears it, and no key reaches the system while the intro runs.
#include "intro/keyboard.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "pc/pc.h"
#include "tests/support/intro_harness.h"

namespace {

using test::IntroHarness;
using test::kEscape;
using test::kKeyA;

constexpr emu::Key kRightCtrl{0x1D, true};  // sent as E0 1D
// Not a key of a real keyboard: an E0 prefix followed by Escape's make code,
// to show that the byte 01h alone counts.
constexpr emu::Key kPrefixedEscapeCode{0x01, true};

emu::Time ms(double v) {
    return static_cast<emu::Time>(v * emu::kCrystalHz / 1000.0);
}

struct KeyEvent {
    double atMs;
    bool press;
    emu::Key key;
};

// What the main loop would do: clear the flag at a moment; or look at it.
struct Step {
    double atMs;
    enum { clear, look } what;
    int expected = 0;
};

struct FlagCase {
    const char* name;
    std::vector<KeyEvent> keys;
    std::vector<Step> steps;
};

// Bytes land kByteTime (1.1 ms) after the key event; an extended key's second
// byte lands 1.1 ms after the first.
TEST(KeyboardHandler, EscapesMakeCodeSetsTheFlagAndNoLaterByteClearsIt) {
    const FlagCase cases[] = {
        {"Escape's press sets it, and nothing else does until the next byte",
         {{10, true, kEscape}},
         {{5, Step::look, 0}, {12, Step::look, 1}, {400, Step::look, 1}}},
        {"Escape's release leaves it set",
         {{10, true, kEscape}, {50, false, kEscape}},
         {{40, Step::look, 1}, {52, Step::look, 1}}},
        {"another key's press leaves it set",
         {{10, true, kEscape}, {50, true, kKeyA}},
         {{40, Step::look, 1}, {52, Step::look, 1}}},
        {"another key's release leaves it set",
         {{5, true, kKeyA}, {20, true, kEscape}, {50, false, kKeyA}},
         {{40, Step::look, 1}, {52, Step::look, 1}}},
        {"a prefix byte leaves it set",
         {{10, true, kEscape}, {50, true, kRightCtrl}},
         {{40, Step::look, 1}, {51.6, Step::look, 1}, {60, Step::look, 1}}},
        {"other keys alone never set it",
         {{10, true, kKeyA}, {50, false, kKeyA}, {70, true, kRightCtrl}},
         {{12, Step::look, 0}, {52, Step::look, 0}, {80, Step::look, 0}}},
        {"Escape's code after a prefix sets it",
         {{50, true, kPrefixedEscapeCode}},
         {{51.6, Step::look, 0}, {60, Step::look, 1}}},
        {"a tap that the main path clears is gone; the next press sets it again",
         {{10, true, kEscape}, {20, false, kEscape}, {80, true, kEscape}},
         {{40, Step::look, 1}, {50, Step::clear}, {60, Step::look, 0}, {90, Step::look, 1}}},
        // Typematic: first repeat 500 ms after the press, then every 91.7 ms.
        {"a held Escape sets it again with every repeat",
         {{10, true, kEscape}},
         {{300, Step::clear},
          {400, Step::look, 0},
          {515, Step::look, 1},
          {530, Step::clear},
          {600, Step::look, 0},
          {610, Step::look, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IntroHarness h;
        emu::Machine& m = h.machine();
        std::vector<int> seen;
        h.run([&] {
            const emu::Time start = m.now();
            for (const auto& k : c.keys) {
                m.schedule(start + ms(k.atMs), [&m, k] {
                    k.press ? m.keyboard().press(k.key, m.now())
                            : m.keyboard().release(k.key, m.now());
                });
            }
            for (const auto& step : c.steps) {
                while (m.now() < start + ms(step.atMs)) pc::inb(0x61);
                if (step.what == Step::clear) {
                    escapePressed = 0;
                } else {
                    seen.push_back(escapePressed);
                }
            }
        });
        std::vector<int> expected;
        for (const auto& step : c.steps) {
            if (step.what == Step::look) expected.push_back(step.expected);
        }
        EXPECT_EQ(seen, expected);
    }
}

// Keys typed while the intro runs, Ctrl+Alt+Del among them, reach neither
// the system's key buffer nor its shift state; the handler got them all.
TEST(KeyboardHandler, NoKeyReachesTheSystemWhileTheIntroRuns) {
    const test::Pass first = test::passesFor(0, 1)[0];
    test::IntroRun run;
    const emu::Key typed[] = {kKeyA, {0x1C}, {0x39}, {0x02}, {0x4D, true}};
    uint64_t wait = first.showStart + 3;
    for (const auto& key : typed) {
        run.pressDuringWait(wait, key);
        run.releaseDuringWait(wait + 4, key);
        wait += 8;
    }
    const emu::Key ctrl{0x1D}, alt{0x38}, del{0x53};
    run.pressDuringWait(wait, ctrl);
    run.pressDuringWait(wait + 2, alt);
    run.pressDuringWait(wait + 4, del);
    emu::Machine& m = run.machine();
    uint8_t shiftStateWhileHeld = 0xFF;
    run.onWait = [&](uint64_t n) {
        if (n == wait + 6) shiftStateWhileHeld = m.memory().read8(0x417);
    };
    run.releaseDuringWait(wait + 8, del);
    run.releaseDuringWait(wait + 9, alt);
    run.releaseDuringWait(wait + 10, ctrl);
    run.pressDuringWait(first.standStart + 3, kEscape);
    const auto result = run.run();
    EXPECT_EQ(result.end, emu::Machine::RunResult::End::exited);
    EXPECT_TRUE(m.bios().keyBuffer().empty())
        << m.bios().keyBuffer().size() << " keys in the BIOS buffer";
    EXPECT_EQ(shiftStateWhileHeld, 0) << "the system followed Ctrl and Alt";
    // 5 keys of one byte each way, the arrow's E0 prefixes, Ctrl+Alt+Del, Escape.
    EXPECT_GE(m.keyboardInterrupts(), 4u * 2 + 4 + 6 + 1);
}

}  // namespace
