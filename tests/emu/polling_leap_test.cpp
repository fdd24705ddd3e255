// The rule by which status reads may be leapt, case by case: what a run of
// reads has shown decides whether the next read may leap and over what.
#include "pc/emu/polling_leap.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using emu::PollingLeap;
using emu::Raster;

constexpr uint8_t kRetrace = Raster::kVerticalRetrace;
constexpr uint8_t kBlank = Raster::kDisplayDisabled;

struct Read {
    uint8_t value;
    bool afterOtherCall = false;  // another platform call came between
};

struct LeapCase {
    const char* what;
    std::vector<Read> reads;
    bool repeats;  // the next status read, right after the last
    bool mayLeap;
    uint8_t ignored;
    bool inHandler = false;
    bool loopsWaitForRetrace = true;
};

TEST(PollingLeap, TheReadsSoFarDecideWhetherTheNextMayLeap) {
    const LeapCase cases[] = {
        {"the first read of a run is no repeat", {}, false, false, 0},
        {"one read: the loop may have just begun", {{0}}, true, false, 0},
        {"two reads with the retrace bit alike", {{0}, {0}}, true, true, 0},
        {"two reads in retrace", {{kRetrace}, {kRetrace}}, true, true, 0},
        {"the retrace bit just changed", {{0}, {0}, {kRetrace}}, true, false, 0},
        {"display enable changed once: still watched", {{0}, {kBlank}}, true, true, 0},
        {"display enable through both edges: ignored", {{0}, {kBlank}, {0}}, true, true, kBlank},
        {"another call between ends the run", {{0}, {kBlank}, {0}, {0, true}}, true, false, 0},
        {"a run begun again after the call", {{0}, {kBlank}, {0}, {0, true}, {0}}, true, true, 0},
        {"inside an interrupt handler: never", {{0}, {0}}, true, false, 0, true},
        {"a caller that watches the clock: never", {{0}, {0}}, true, false, 0, false, false},
    };
    for (const LeapCase& c : cases) {
        PollingLeap leap(c.loopsWaitForRetrace);
        uint64_t call = 10;
        for (const Read& r : c.reads) {
            call += r.afterOtherCall ? 2 : 1;
            const bool repeated = leap.repeats(true, call);
            leap.statusRead(r.value, repeated, call);
        }
        const uint64_t next = c.reads.empty() ? call + 5 : call + 1;
        EXPECT_EQ(leap.repeats(true, next), c.repeats) << c.what;
        EXPECT_EQ(leap.mayLeap(c.inHandler), c.mayLeap) << c.what;
        EXPECT_EQ(leap.ignoredBits(), c.ignored) << c.what;
    }
}

TEST(PollingLeap, AnyOtherReadEndsTheLoopsDisplayToggles) {
    PollingLeap leap(true);
    uint64_t call = 1;
    for (uint8_t v : {uint8_t(0), kBlank, uint8_t(0)}) {
        ++call;
        leap.statusRead(v, leap.repeats(true, call), call);
    }
    ASSERT_EQ(leap.ignoredBits(), kBlank);
    EXPECT_FALSE(leap.repeats(false, call + 1));  // a read of another port
    EXPECT_EQ(leap.ignoredBits(), 0);
}

TEST(PollingLeap, ALeapEndsOnTheStatusItReached) {
    PollingLeap leap(true);
    leap.statusRead(0, false, 5);
    leap.leaptTo(kRetrace | kBlank);
    EXPECT_EQ(leap.lastStatus(), kRetrace | kBlank);
    // The read after the leap compares with what the leap reached.
    leap.statusRead(kRetrace | kBlank, leap.repeats(true, 6), 6);
    EXPECT_TRUE(leap.mayLeap(false));
}

}  // namespace
