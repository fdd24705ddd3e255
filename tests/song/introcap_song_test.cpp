// The song in the intro itself: introcap runs the intro headless for 90
// seconds of virtual time and writes every OPL register write with its time;
// the log shows when the player's ticks come and what they play.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The emulated PC's timer input: the 14.31818 MHz crystal divided by 12.
constexpr double kCrystalHz = 14318180.0;
constexpr double kPitHz = kCrystalHz / 12;
constexpr double kTickUs = 23863 / kPitHz * 1e6;         // 50 Hz, the song's tempo
constexpr double kPowerOnTickUs = 65536 / kPitHz * 1e6;  // the rate the system sets
constexpr int kFirstRowTick = 6;
constexpr int kTicksPerRow = 3;
constexpr int kTicksPerPattern = 64 * kTicksPerRow;

struct Write {
    double us;
    int reg;
    int value;
};

struct Capture {
    bool ok = false;
    std::string why;
    std::vector<Write> writes;
    std::map<std::string, std::string> summary;
};

const Capture& capture() {
    static const Capture c = [] {
        Capture c;
        const fs::path dir =
            fs::temp_directory_path() / ("introcap-song-" + std::to_string(getpid()));
        fs::create_directories(dir);
        const std::string log = (dir / "opl.log").string(),
                          summary = (dir / "summary.txt").string();
        const std::string command = std::string(INTROCAP) + " --max-seconds 90 --oplog " + log +
                                    " --summary " + summary + " --stdout " +
                                    (dir / "out").string() + " >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);) {
            unsigned long long periods;  // of the 14.31818 MHz crystal
            unsigned reg, value;
            if (sscanf(line.c_str(), "%llu %x %x", &periods, &reg, &value) == 3) {
                c.writes.push_back({double(periods) * 1e6 / kCrystalHz, int(reg), int(value)});
            }
        }
        std::ifstream s(summary);
        for (std::string line; std::getline(s, line);) {
            const size_t colon = line.find(": ");
            if (colon != std::string::npos)
                c.summary[line.substr(0, colon)] = line.substr(colon + 2);
        }
        fs::remove_all(dir);
        c.ok = !c.writes.empty();
        if (!c.ok) c.why = "introcap wrote no register log (status " + std::to_string(status) + ")";
        return c;
    }();
    return c;
}

// The end of playerInit's chip reset (20h to register 1), right before the
// player hooks the timer.
double hookUs() {
    for (const auto& w : capture().writes) {
        if (w.reg == 0x01 && w.value == 0x20) return w.us;
    }
    return -1;
}

// Note starts: a key-off write of a channel followed by its key-on write.
std::vector<const Write*> noteStarts() {
    std::vector<const Write*> out;
    const auto& w = capture().writes;
    for (size_t i = 1; i < w.size(); ++i) {
        if (w[i].reg >= 0xB0 && w[i].reg <= 0xB8 && (w[i].value & 0x20) &&
            w[i - 1].reg == w[i].reg && !(w[i - 1].value & 0x20)) {
            out.push_back(&w[i]);
        }
    }
    return out;
}

// The tick of the player (1 = the first after the hook) in which a write at
// `us` falls, counted from the first note start, which the song's timing puts
// on tick 6.
int tickOf(double us) {
    static const double firstNoteUs = noteStarts().front()->us;
    return kFirstRowTick + int(std::floor((us - firstNoteUs) / kTickUs + 0.1));
}

TEST(IntroPlaysTheSong, TheFirstRowTickIsTheSixthAfterTheHook) {
    ASSERT_TRUE(capture().ok) << capture().why;
    const double hook = hookUs();
    ASSERT_GE(hook, 0);
    ASSERT_FALSE(noteStarts().empty());
    // The player's divisor takes over at the end of the system's period in
    // force; that interrupt is the player's first tick.
    const double firstTick = std::ceil(hook / kPowerOnTickUs) * kPowerOnTickUs;
    const double firstNote = noteStarts().front()->us;
    EXPECT_NEAR(firstNote - firstTick, (kFirstRowTick - 1) * kTickUs, 1000)
        << "hook at " << hook << " us, first note start at " << firstNote << " us";
}

TEST(IntroPlaysTheSong, TicksComeAtTheTempoEventsDivisor) {
    ASSERT_TRUE(capture().ok) << capture().why;
    EXPECT_EQ(capture().summary.at("timer divisor"), "23863");
    // Channel 0 is served first in a tick: its note starts lie at the same
    // place in their ticks, so their distance is a whole number of ticks.
    std::vector<const Write*> starts;
    for (const Write* w : noteStarts()) {
        if (w->reg == 0xB0) starts.push_back(w);
    }
    ASSERT_GT(starts.size(), 100u);
    const double span = starts.back()->us - starts.front()->us;
    const double ticks = std::round(span / kTickUs);
    const double divisor = span / ticks * 1e-6 * kPitHz;
    EXPECT_NEAR(divisor, 23863, 0.5) << "over " << ticks << " ticks";
}

TEST(IntroPlaysTheSong, NotesStartOnRowsOfThreeTicks) {
    ASSERT_TRUE(capture().ok) << capture().why;
    int sameRowGaps = 0;
    const auto starts = noteStarts();
    for (size_t i = 0; i < starts.size(); ++i) {
        const double ticks = (starts[i]->us - starts.front()->us) / kTickUs;
        const double rows = ticks / kTicksPerRow;
        EXPECT_NEAR(rows, std::round(rows), 0.1)
            << "a note start " << ticks << " ticks after the first";
        if (i > 0 && std::lround((starts[i]->us - starts[i - 1]->us) / kTickUs) == kTicksPerRow)
            ++sameRowGaps;
    }
    EXPECT_GT(sameRowGaps, 0) << "some notes start one row after others";
}

TEST(IntroPlaysTheSong, LoopsFromOrderNineteenToOrderTwo) {
    ASSERT_TRUE(capture().ok) << capture().why;
    // The pitch writes of the ticks of one order entry, by tick within it.
    auto entry = [](int k) {
        std::vector<std::tuple<int, int, int>> out;
        const int from = kFirstRowTick + kTicksPerPattern * k;
        const double firstNoteUs = noteStarts().front()->us;
        for (const auto& w : capture().writes) {
            if (w.reg < 0xA0 || w.reg > 0xB8 || w.us < firstNoteUs) continue;
            const int t = tickOf(w.us);
            if (t >= from && t < from + kTicksPerPattern)
                out.emplace_back(t - from, w.reg, w.value);
        }
        return out;
    };
    // Entries 20 and 21 of the timeline are entries 2 and 3 again (patterns 2
    // and 6), not entries 0 and 1 (patterns 2 and 3).
    const auto third = entry(3);
    ASSERT_FALSE(third.empty());
    ASSERT_FALSE(entry(21).empty()) << "the capture ends before the loop";
    EXPECT_EQ(entry(20), entry(2));
    EXPECT_EQ(entry(21), third);
    EXPECT_NE(entry(21), entry(1));
}

}  // namespace
