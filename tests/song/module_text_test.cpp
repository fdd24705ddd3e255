// A module back to the song notation: what songtool text writes packs back to
// the same bytes, for the shipped song and for generated modules, and a module
// the notation cannot give back is refused with the reason.
#include "tools/songpack/module_text.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "assets/data.h"
#include "tests/song/module_builder.h"
#include "tools/songpack/module_encode.h"
#include "tools/songpack/song_text.h"

namespace {

using songfile::Event;

// Text from `bytes`, then the bytes that text packs to.
struct RoundTrip {
    songtext::TextResult text;
    std::vector<uint8_t> packed;
    std::string packError;
};

RoundTrip roundTrip(const std::vector<uint8_t>& bytes, const songtext::TextOptions& options = {}) {
    RoundTrip r;
    const auto loaded = songfile::loadModule(bytes);
    if (!loaded.module) {
        r.text.error = "refused by the checker: " + loaded.error;
        return r;
    }
    r.text = songtext::moduleText(*loaded.module, bytes, options);
    if (!r.text.ok) return r;
    const auto packed = songtext::packSong(r.text.text);
    r.packed = packed.image;
    if (!packed.errors.empty()) r.packError = packed.errors.front().rule;
    return r;
}

// A module the notation can hold: tracks in increasing number, each named by
// a pattern, events of every kind the notation writes (octaves without
// notes, bare portamento targets, effects alone), empty rows between.
std::vector<uint8_t> generatedModule(uint32_t seed) {
    std::mt19937 random(seed);
    auto below = [&random](int n) { return int(random() % unsigned(n)); };
    songfile::Header header;
    const char title[] = "GENERATED; \\ ok";
    for (size_t i = 0; i + 1 < sizeof title; ++i) header.title[i] = uint8_t(title[i]);
    header.version = uint8_t(below(256));
    const int patterns = 1 + below(4);
    header.lastPattern = uint8_t(patterns - 1);
    header.songLength = uint8_t(1 + below(6));
    for (int i = 0; i < header.songLength; ++i) header.orders[i] = uint8_t(below(patterns));
    for (auto& instrument : header.instruments) {
        instrument.name[22] = 0xAA;
        if (below(2)) {
            for (auto& b : instrument.data) b = uint8_t(below(256));
        }
    }
    std::vector<std::array<uint16_t, songfile::kChannels>> table(static_cast<size_t>(patterns));
    std::set<uint16_t> used;
    for (auto& p : table) {
        for (auto& t : p) {
            t = uint16_t(below(40));
            used.insert(t);
        }
    }
    std::vector<songfile::RecordBytes> records;
    for (uint16_t number : used) {  // in increasing number
        std::array<std::optional<Event>, songfile::kRows> rows;
        for (auto& row : rows) {
            if (below(3)) continue;
            Event e;
            e.command = uint8_t(below(16));
            e.param = uint8_t(below(128));
            e.octave = uint8_t(below(8));
            switch (below(4)) {
                case 0:  // a note with its instrument
                    e.note = uint8_t(1 + below(12));
                    e.instrument = uint8_t(1 + below(26));
                    break;
                case 1:  // a portamento's bare target
                    e.note = uint8_t(1 + below(12));
                    e.command = 8;
                    break;
                case 2:  // an instrument alone
                    e.instrument = uint8_t(1 + below(26));
                    break;
                default:  // an effect, maybe with an octave and nothing else
                    break;
            }
            row = e;
        }
        records.push_back({number, songfile::encodeRows(rows)});
    }
    return songfile::encodeModule(header, table, records);
}

TEST(ModuleText, TheShippedSongComesBackByteForByte) {
    const std::vector<uint8_t> shipped(songImage, songImage + sizeof songImage);
    const RoundTrip r = roundTrip(shipped);
    ASSERT_TRUE(r.text.ok) << r.text.error;
    EXPECT_EQ(r.packError, "");
    EXPECT_EQ(r.packed, shipped);
}

TEST(ModuleText, GeneratedModulesComeBackByteForByte) {
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        const auto bytes = generatedModule(seed);
        if (bytes.size() > songfile::kLargestModule) continue;
        const RoundTrip r = roundTrip(bytes);
        ASSERT_TRUE(r.text.ok) << "seed " << seed << ": " << r.text.error;
        EXPECT_EQ(r.packError, "") << "seed " << seed;
        EXPECT_EQ(r.packed, bytes) << "seed " << seed;
    }
}

// Named and raw instruments both pack back; the text starts with where the
// notation is described and leaves the size to the packer.
TEST(ModuleText, BothInstrumentFormsComeBackAndNoSizeLineIsWritten) {
    std::vector<std::vector<uint8_t>> modules = {{songImage, songImage + sizeof songImage}};
    for (uint32_t seed = 1; seed <= 20; ++seed) modules.push_back(generatedModule(seed));
    for (bool raw : {false, true}) {
        songtext::TextOptions options;
        options.rawInstruments = raw;
        for (size_t i = 0; i < modules.size(); ++i) {
            if (modules[i].size() > songfile::kLargestModule) continue;
            const RoundTrip r = roundTrip(modules[i], options);
            ASSERT_TRUE(r.text.ok) << i << ": " << r.text.error;
            EXPECT_EQ(r.packed, modules[i]) << i << (raw ? " raw" : " named");
            EXPECT_EQ(r.text.text.rfind(songtext::kNotationLine, 0), 0u);
            EXPECT_EQ(r.text.text.find("\nsize "), std::string::npos);
        }
    }
    const RoundTrip named = roundTrip(modules[0]);
    EXPECT_NE(named.text.text.find("instrument 3  mod mult=2 tl=13 ksl=0 ar=5 dr=0 sl=15 rr=6 "
                                   "wave=1 am=1 vib=1 sus=0 ksr=0  car mult=2 tl=7"),
              std::string::npos);
    songtext::TextOptions raw;
    raw.rawInstruments = true;
    EXPECT_NE(roundTrip(modules[0], raw)
                  .text.text.find("instrument 3   C2 0D 50 F6 01 E2 07 F0 F6 "
                                  "00 08\n"),
              std::string::npos);
}

// A bit the named fields do not cover keeps its instrument raw.
TEST(ModuleText, AnInstrumentWithUnusedBitsSetStaysRaw) {
    songtest::ModuleSpec spec = songtest::smallSpec();
    auto bytes = spec.bytes();
    const size_t data = 48 + 23;  // instrument 1's first data byte
    bytes[data + 0] = 0x21;
    bytes[data + 4] = 0x04;  // above the two waveform bits
    const RoundTrip r = roundTrip(bytes);
    ASSERT_TRUE(r.text.ok) << r.text.error;
    EXPECT_NE(r.text.text.find("instrument 1   21 00 00 00 04 00 00 00 00 00 00\n"),
              std::string::npos)
        << r.text.text.substr(0, 400);
    EXPECT_EQ(r.packed, bytes);
}

struct Unwritable {
    const char* name;
    std::vector<uint8_t> (*bytes)();
    const char* error;  // a part of the reason
};

std::vector<uint8_t> withByte(std::vector<uint8_t> b, size_t at, uint8_t value) {
    b[at] = value;
    return b;
}

const Unwritable kUnwritable[] = {
    {"InstrumentsWithOtherNameBytes",
     [] { return withByte(songtest::smallSpec().bytes(), songfile::kInstrumentsAt + 34, 1); },
     "instrument 2 has other name bytes than instrument 1"},
    {"ReservedBytes",
     [] { return withByte(songtest::smallSpec().bytes(), songfile::kReservedAt + 3, 7); },
     "the reserved bytes 1062-1070 are not all zero"},
    {"UnplayedOrderEntry",
     [] { return withByte(songtest::smallSpec().bytes(), songfile::kOrderListAt + 5, 3); },
     "order entry 5 is past the song's length but not zero"},
    {"TitleWithAQuote",
     [] { return withByte(songtest::smallSpec().bytes(), songfile::kTitleAt, '"'); },
     "the title is not printable text"},
    {"BytesAfterTheRecords",
     [] {
         auto b = songtest::smallSpec().bytes();
         b.push_back(0x55);
         return b;
     },
     "1 bytes follow the last track record"},
    {"RecordsOutOfOrder",
     [] {
         auto m = songtest::smallSpec();
         std::swap(m.tracks[0], m.tracks[1]);
         return m.bytes();
     },
     "track record 0 (offset 1095) is not in increasing order"},
    {"RecordNoPatternNames",
     [] {
         auto m = songtest::smallSpec();
         m.tracks.push_back({7, songtest::stretch(64)});
         return m.bytes();
     },
     "track 7 is named by no pattern"},
    {"StretchSplitInTwo",
     [] {
         auto m = songtest::smallSpec();
         m.tracks[1].items = {songfile::stretchByte(30), songfile::stretchByte(34)};
         return m.bytes();
     },
     "the notation packs it differently from offset 1100 on"},
    {"BareNoteWithoutPortamento",
     [] {
         auto m = songtest::smallSpec();
         m.tracks[1].items = songtest::event(1, 4, 0, 3, 0);
         m.tracks[1].items.push_back(songfile::stretchByte(63));
         return m.bytes();
     },
     "the notation cannot hold it: channel 8: the note C-4 has no instrument"},
};

class UnwritableModule : public testing::TestWithParam<Unwritable> {};

TEST_P(UnwritableModule, IsRefusedWithTheReason) {
    const RoundTrip r = roundTrip(GetParam().bytes());
    EXPECT_FALSE(r.text.ok);
    EXPECT_NE(r.text.error.find(GetParam().error), std::string::npos) << r.text.error;
}

INSTANTIATE_TEST_SUITE_P(OneFaultEach, UnwritableModule, testing::ValuesIn(kUnwritable),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
