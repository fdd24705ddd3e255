// What songtool play shows and what its keys do: the tracker view at the
// widths and heights of terminals, the channel keys, the channel mask in
// front of a chip, the key reading and the --from positions.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pc/emu/opl2_chip.h"
#include "tests/song/module_builder.h"
#include "tools/songpack/channel_mask.h"
#include "tools/songpack/play_terminal.h"
#include "tools/songpack/seek.h"
#include "tools/songpack/track_view.h"

namespace {

using songplay::ChannelSet;

// Pattern 0: track 0 on channel 0 (C-4 01 7 50 on row 0), a second track on
// channel 8 with G#3 05 9 32 on row 5 and an effect alone on row 6.
songfile::Module viewModule() {
    songtest::ModuleSpec spec = songtest::smallSpec();
    std::vector<uint8_t> t1 = songtest::stretch(5);
    for (auto part :
         {songtest::event(9, 3, 5, 9, 32), songtest::event(0, 0, 0, 4, 20), songtest::stretch(57)})
        t1.insert(t1.end(), part.begin(), part.end());
    spec.tracks[1].items = t1;
    return *songfile::loadModule(spec.bytes()).module;
}

struct ViewCase {
    const char* name;
    int width, height;
    int row;
    ChannelSet heard;
    std::vector<std::string> expected;  // lines that must be there, whole
    size_t lines;                       // how many lines in all
};

std::string times(int n, const std::string& cell) {
    std::string out;
    for (int i = 0; i < n; ++i) out += cell;
    return out;
}

const ViewCase kViews[] = {
    {"Wide",
     120,
     8,
     5,
     songplay::kAllChannels,
     {"order   0/1   pattern   0  row  5  speed  6   50.0 Hz",
      "05>" + times(8, "--- .. . ..|") + "G#3 05 9 32|"},
     8},
    {"EightyColumns",
     80,
     24,
     6,
     songplay::kAllChannels & ~(1u << 8),
     {"   1      |2      |3      |4      |5      |6      |7      |8      |9 muted|",
      "00 " + times(8, "C-4 017|") + "--- .. |", "05 " + times(8, "--- .. |") + "G#3 059|",
      "06>" + times(8, "--- .. |") + "--- ..4|"},
     24},
    {"NarrowNotesOnly", 40, 6, 0, songplay::kAllChannels, {"00>" + times(8, "C-4|") + "---|"}, 6},
    {"NarrowerFewerChannels", 20, 5, 5, songplay::kAllChannels, {"05>" + times(4, "---|")}, 5},
};

class View : public testing::TestWithParam<ViewCase> {};

TEST_P(View, FitsTheTerminal) {
    const ViewCase& c = GetParam();
    const auto module = viewModule();
    songplay::ViewState state;
    state.row = c.row;
    state.heard = c.heard;
    const auto lines =
        songplay::trackView(module, songplay::patternCells(module), state, c.width, c.height);
    EXPECT_EQ(lines.size(), c.lines);
    for (const auto& l : lines) EXPECT_LE(int(l.size()), c.width) << l;
    for (const auto& want : c.expected) {
        bool found = false;
        for (const auto& l : lines) found = found || l == want;
        EXPECT_TRUE(found) << "missing: '" << want << "'\n" << testing::PrintToString(lines);
    }
    // The playing row is marked, and only it.
    int marked = 0;
    for (const auto& l : lines) marked += l.size() > 2 && l[2] == '>';
    EXPECT_EQ(marked, 1);
}

INSTANTIATE_TEST_SUITE_P(Terminals, View, testing::ValuesIn(kViews),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(View, ShowsAMessageLineAndTheRowsAroundTheLastRow) {
    const auto module = viewModule();
    songplay::ViewState state;
    state.row = 63;
    state.note = "song.txt:3: unknown word 'x'; still playing the last good song";
    const auto lines = songplay::trackView(module, songplay::patternCells(module), state, 80, 10);
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines.back(), state.note.substr(0, 80));
    EXPECT_EQ(lines[lines.size() - 2].substr(0, 3), "63>");
    EXPECT_EQ(lines[2].substr(0, 3), "57 ");
}

struct KeyCase {
    const char* keys;
    ChannelSet before, after;
};

const KeyCase kKeys[] = {
    {"1", songplay::kAllChannels, songplay::kAllChannels & ~1u},
    {"11", songplay::kAllChannels, songplay::kAllChannels},
    {"9", 0x0FF, 0x1FF},
    {"0", 0x003, songplay::kAllChannels},
    {"!", songplay::kAllChannels, 0x001},
    {"(", 0x001, 0x100},
    {"((", songplay::kAllChannels, songplay::kAllChannels},
    {"x", 0x005, 0x005},
};

TEST(ChannelKeys, MuteSoloAndAll) {
    for (const KeyCase& k : kKeys) {
        ChannelSet heard = k.before;
        for (const char* key = k.keys; *key; ++key) {
            const bool known = songplay::channelKey(*key, heard);
            EXPECT_EQ(known, *key != 'x') << k.keys;
        }
        EXPECT_EQ(heard, k.after) << k.keys;
    }
}

// A chip that keeps what reaches it.
class KeptChip : public emu::OplChip {
  public:
    explicit KeptChip(std::vector<std::pair<int, int>>& log) : log_(log) {}
    void write(uint8_t reg, uint8_t value) override { log_.emplace_back(reg, value); }
    uint8_t status() const override { return 0; }
    void render(int16_t*, size_t) override {}

  private:
    std::vector<std::pair<int, int>>& log_;
};

TEST(ChannelMask, SilencesAMutedChannelsLevelsAndBringsThemBack) {
    std::vector<std::pair<int, int>> log;
    songplay::ChannelMask mask(std::make_unique<KeptChip>(log));
    // Channel 4's operators are at 9 and 12 (40h + 9 = 49h, 4Ch).
    mask.write(0x49, 0x85);
    mask.write(0x4C, 0x10);
    mask.setHeard(songplay::kAllChannels & ~(1u << 4));
    mask.writeAt(0x4C, 0x15, 10);  // a write at its bus time, while muted
    mask.write(0x4C, 0x12);        // a volume change while muted
    mask.write(0xA4, 0x41);        // the pitch goes through
    mask.write(0x48, 0x07);        // channel 3's carrier stays
    mask.setHeard(songplay::kAllChannels);
    const std::vector<std::pair<int, int>> expected = {
        {0x49, 0x85}, {0x4C, 0x10},  // heard
        {0x49, 0xBF}, {0x4C, 0x3F},  // muted: full attenuation, key scaling kept
        {0x4C, 0x3F}, {0x4C, 0x3F}, {0xA4, 0x41}, {0x48, 0x07},  // while muted
        {0x49, 0x85}, {0x4C, 0x12},                              // back, as last written
    };
    EXPECT_EQ(log, expected);
}

// The card takes writes and drops leading samples as the chip behind the
// mask asks: the mask must not hide either.
TEST(ChannelMask, PassesOnHowTheChipBehindItTakesWritesAndLeads) {
    songplay::ChannelMask mask(emu::makeOpl2Chip());
    EXPECT_TRUE(mask.sweepsWrites());
    EXPECT_EQ(mask.leadingSamples(), emu::makeOpl2Chip()->leadingSamples());
    EXPECT_GT(mask.leadingSamples(), 0u);
}

TEST(PlayKeys, QuitPauseAndTheRest) {
    struct Case {
        std::string keys;
        bool quit;
        int pauses;
        std::string others;
    };
    const Case cases[] = {
        {"q", true, 0, ""},       {"\033", true, 0, ""},      {"\033[A", false, 0, ""},
        {"  1!", false, 2, "1!"}, {"\033OB0", false, 0, "0"}, {"Q", true, 0, ""},
    };
    for (const Case& c : cases) {
        const songplay::Typed t = songplay::meaning(c.keys);
        EXPECT_EQ(t.quit, c.quit) << c.keys;
        EXPECT_EQ(t.pauses, c.pauses) << c.keys;
        EXPECT_EQ(t.others, c.others) << c.keys;
    }
}

TEST(FromPosition, ReadsOrderAndRow) {
    struct Case {
        const char* text;
        bool ok;
        int order, row;
    };
    const Case cases[] = {{"5", true, 5, 0},     {"5:17", true, 5, 17}, {"0:63", true, 0, 63},
                          {"5:64", false, 0, 0}, {"128", false, 0, 0},  {"", false, 0, 0},
                          {"a:1", false, 0, 0},  {"1:", false, 0, 0},   {"-1", false, 0, 0}};
    for (const Case& c : cases) {
        songplay::Position p;
        std::string error;
        EXPECT_EQ(songplay::parsePosition(c.text, p, error), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(p.order, c.order) << c.text;
            EXPECT_EQ(p.row, c.row) << c.text;
        } else {
            EXPECT_NE(error.find("ORDER or ORDER:ROW"), std::string::npos) << error;
        }
    }
}

}  // namespace
