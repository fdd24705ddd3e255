// Our chip against the YM3812 die: every reference stream of tests/opl2/die
// replayed as its README says, compared with the die's output sample for
// sample, through both renderers: every one is equal to the die's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/opl2/die_replay.h"

namespace {

const std::string kDieFolder = OPL2_DIE_FOLDER;

struct Fixture {
    std::string name;
    std::string rule;
    size_t dieOffset;
    size_t samples;
    // How long the die ran before its reset ended: its packs differ in it,
    // which only the noise generator shows (see Chip::clockBeforeReset).
    uint32_t clockedBeforeReset;
};

std::ostream& operator<<(std::ostream& os, const Fixture& f) {
    return os << f.name;
}

std::vector<Fixture> readFixtures() {
    std::ifstream in(kDieFolder + "/fixtures.tsv");
    if (!in) throw std::runtime_error("cannot open " + kDieFolder + "/fixtures.tsv");
    std::vector<Fixture> fixtures;
    std::string line;
    std::getline(in, line);  // the header
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        Fixture f;
        std::string offset, samples, today, clocked;
        std::getline(fields, f.name, '\t');
        std::getline(fields, f.rule, '\t');
        std::getline(fields, offset, '\t');
        std::getline(fields, samples, '\t');
        std::getline(fields, today, '\t');
        std::getline(fields, clocked, '\t');
        f.dieOffset = std::stoul(offset);
        f.samples = std::stoul(samples);
        f.clockedBeforeReset = uint32_t(std::stoul(clocked));
        fixtures.push_back(f);
    }
    return fixtures;
}

// Whether `ours` differs from the die's samples within `allowed`; if not, a
// message naming the first differing sample.
testing::AssertionResult sameSamples(const std::vector<int16_t>& ours,
                                     const std::vector<int16_t>& die, size_t firstSample) {
    if (ours.size() != die.size()) {
        return testing::AssertionFailure()
               << "lengths differ: ours " << ours.size() << ", the die's " << die.size();
    }
    size_t differing = 0, first = 0;
    int largest = 0;
    for (size_t i = 0; i < die.size(); ++i) {
        if (ours[i] == die[i]) continue;
        if (differing++ == 0) first = i;
        largest = std::max(largest, std::abs(int(ours[i]) - int(die[i])));
    }
    if (differing == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << differing << " of " << die.size() << " samples differ (by up to " << largest
           << "); the first is sample " << firstSample + first << ": ours " << ours[first]
           << ", the die's " << die[first];
}

class DieFixture : public testing::TestWithParam<Fixture> {};

TEST_P(DieFixture, MatchesTheDieSampleForSample) {
    const Fixture& f = GetParam();
    const auto die = test::readS16(kDieFolder + "/" + f.name + ".die.s16");
    ASSERT_EQ(die.size(), f.samples);
    const auto stream = test::readStream(kDieFolder + "/" + f.name + ".txt");
    for (const auto rendering : {opl2::Chip::Rendering::blocks, opl2::Chip::Rendering::plain}) {
        const auto all =
            test::replay(stream, f.dieOffset + f.samples, rendering, f.clockedBeforeReset);
        const std::vector<int16_t> ours(all.begin() + f.dieOffset, all.end());
        EXPECT_TRUE(sameSamples(ours, die, f.dieOffset))
            << f.name << " (" << (rendering == opl2::Chip::Rendering::plain ? "plain" : "blocks")
            << " rendering): " << f.rule;
    }
}

// The song with each write at its bus time (introcap's register log of its
// first 6 s, in crystal periods), against the die driven by the same bus: each
// write is taken when the die's sweep comes round to its register. The die's
// output is kept for the first 3 s and for a window at 5.9 s where channel 8
// is keyed off and on again two samples apart at full level (the attack found
// at 0 and the decay's first step right after it).
struct SongWindow {
    const char* file;
    size_t firstSample;
};
constexpr SongWindow kSongWindows[] = {
    {"song_bus.die.s16", 0},
    {"song_bus_rekey.die.s16", 294200},
};

TEST(DieSong, EveryWriteAtItsBusTime) {
    const auto log = test::readStream(kDieFolder + "/song_bus.oplog");
    ASSERT_GT(log.size(), 4000u);
    for (const SongWindow& window : kSongWindows) {
        const auto die = test::readS16(kDieFolder + "/" + window.file);
        const auto all = test::replayBus(log, window.firstSample + die.size());
        const std::vector<int16_t> ours(all.begin() + ptrdiff_t(window.firstSample), all.end());
        EXPECT_TRUE(sameSamples(ours, die, window.firstSample)) << window.file;
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DieFixture, testing::ValuesIn(readFixtures()),
                         [](const testing::TestParamInfo<Fixture>& info) {
                             return info.param.name;
                         });

}  // namespace
