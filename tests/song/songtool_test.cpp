// The two programs as a user and the build run them: their exit codes, what
// they print, and what they leave behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "assets/data.h"
#include "common/exit_status.h"
#include "tests/song/module_builder.h"
#include "tools/songpack/play.h"

// POSIX leaves this declaration to the program. It stands at global scope to name the C library's
// variable, and is handed to posix_spawn so that the children get this process's environment.
extern char** environ;

#include "tests/support/outside.h"

namespace {

namespace fs = std::filesystem;

using test::Ran;
using test::run;

// A file that cannot be opened reads as empty, so an output that was not written shows up in the
// caller's comparison and not here.
std::vector<uint8_t> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    const std::string t = s.str();
    return {t.begin(), t.end()};
}

// The stream is a temporary that is flushed and closed at the end of the statement, so a program
// started next sees the whole file. An existing file is replaced.
void writeBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

class Programs : public testing::Test {
  protected:
    // The process id keeps test processes that run side by side apart, and the test name keeps
    // tests within one process apart. The name of a parameterized test has a slash in it, such as
    // ExitsAndSays/CheckSmall, so the path is two folders deep and needs create_directories, which
    // makes the parents too.
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("songtool-test-" + std::to_string(getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string at(const std::string& name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

TEST_F(Programs, SongpackPacksTheShippedSourceIntoSongImage) {
    const Ran r = run(std::string(SONGPACK) + " " + SONG_SOURCE + " --bin " + at("song.bin") +
                      " --cpp " + at("song.cpp"));
    ASSERT_EQ(r.status, 0) << r.output;
    // songImage is an array of bytes, so sizeof is its length and the comparison covers the whole
    // of it.
    EXPECT_EQ(readBytes(at("song.bin")),
              std::vector<uint8_t>(songImage, songImage + sizeof songImage));
    const auto cpp = readBytes(at("song.cpp"));
    // The size stands as a number here, in the CheckSource entry of kCommands and in the reload
    // message of the --watch test. A change to the shipped song that alters its packed size has to
    // be made in all three.
    EXPECT_NE(std::string(cpp.begin(), cpp.end()).find("const uint8_t songImage[6425] = {"),
              std::string::npos);
}

// A byte-order mark that an editor put at the start is no part of the source.
TEST_F(Programs, SongpackSkipsAByteOrderMarkAtTheStart) {
    const auto source = readBytes(SONG_SOURCE);
    // EF BB BF is the byte-order mark in UTF-8. Packed as part of the first line it would change
    // that line's first word or comment, so the test asks for the same image as without it.
    std::vector<uint8_t> marked = {0xEF, 0xBB, 0xBF};
    marked.insert(marked.end(), source.begin(), source.end());
    writeBytes(at("marked.txt"), marked);
    const Ran r = run(std::string(SONGPACK) + " " + at("marked.txt") + " --bin " + at("song.bin"));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(readBytes(at("song.bin")),
              std::vector<uint8_t>(songImage, songImage + sizeof songImage));
}

TEST_F(Programs, SongpackStopsOnABrokenSourceAndWritesNothing) {
    std::ofstream(at("broken.txt")) << "; one good line\norder 0\nwhatever 3\n";
    const Ran r = run(std::string(SONGPACK) + " " + at("broken.txt") + " --bin " + at("out.bin") +
                      " --cpp " + at("out.cpp"));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find(at("broken.txt") + ":3: unknown word 'whatever'"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find(at("broken.txt") + ":3: the song has no pattern"), std::string::npos)
        << r.output;
    // Going through the whole folder also catches a temporary file left under some other name,
    // which a check for out.bin and out.cpp would miss.
    for (const auto& entry : fs::directory_iterator(dir_)) {
        EXPECT_EQ(entry.path().filename(), "broken.txt") << "left behind: " << entry.path();
    }
}

// Two outputs in one place are refused; an output that cannot be written
// leaves the other as it was, and nothing else behind.
TEST_F(Programs, SongpackWritesEveryOutputOrNone) {
    struct Case {
        std::string arguments;
        int status;
        std::string says;
    };
    // The first two cases are refused from the command line alone, with status 2. In the last two
    // the --cpp output could be written and the --bin output cannot, because its folder does not
    // exist or because it names a folder. These show that the good output is not replaced before
    // the other one is known to work.
    const Case cases[] = {
        {"--bin - --sizes", 2, "--bin and --sizes both write standard output"},
        {"--cpp " + at("old.cpp") + " --bin " + at("old.cpp"), 2,
         "--cpp and --bin both write " + at("old.cpp")},
        {"--cpp " + at("old.cpp") + " --bin " + at("none/x.bin"), common::kExitOutputFailed,
         "cannot write " + at("none/x.bin") + ": No such file or directory"},
        {"--cpp " + at("old.cpp") + " --bin " + dir_.string(), common::kExitOutputFailed,
         "cannot write " + dir_.string() + ": Is a directory"},
    };
    for (const Case& c : cases) {
        // Written afresh for each case, so a case that spoils the file does not make the next one
        // fail as well.
        std::ofstream(at("old.cpp")) << "old";
        const Ran r = run(std::string(SONGPACK) + " " + SONG_SOURCE + " " + c.arguments);
        EXPECT_EQ(r.status, c.status) << c.arguments << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.arguments << "\n" << r.output;
        const auto old = readBytes(at("old.cpp"));
        EXPECT_EQ(std::string(old.begin(), old.end()), "old") << c.arguments;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            EXPECT_EQ(entry.path().filename(), "old.cpp") << "left behind: " << entry.path();
        }
    }
}

// A source with one value outside its range: packed with a warning at its
// line, refused with --strict (nothing written).
// A source of one pattern, `cell` on row 5 of channel 0 and the rest empty.
std::string onePatternSource(const std::string& cell) {
    // Channel 0 has track 0 to itself and the other eight share the empty track 1, so `cell` can
    // be anything without disagreeing with a shared track. The order and pattern lines come first,
    // which puts row r on line r + 3.
    std::string source = "order 0\npattern 0 tracks 0 1 1 1 1 1 1 1 1\n";
    for (int r = 0; r < 64; ++r) {
        source += (r < 10 ? "0" : "") + std::to_string(r) + " ";
        for (int c = 0; c < 9; ++c)
            source += "| " + (c == 0 && r == 5 ? cell : "--- .. . ..") + " ";
        source += "|\n";
    }
    return source;
}

TEST_F(Programs, SongpackWarnsAndStrictRefuses) {
    std::ofstream(at("warned.txt")) << onePatternSource("--- .. 4 99");
    // Row 5 is the sixth row, behind the order line and the pattern line: 2 + 6 = 8.
    const int line = 8;
    const std::string warning =
        at("warned.txt") + ":" + std::to_string(line) + ": warning: channel 0: volume 99";
    const Ran packed =
        run(std::string(SONGPACK) + " " + at("warned.txt") + " --bin " + at("w.bin"));
    EXPECT_EQ(packed.status, 0) << packed.output;
    EXPECT_NE(packed.output.find(warning), std::string::npos) << packed.output;
    EXPECT_TRUE(fs::exists(at("w.bin")));
    const Ran strict =
        run(std::string(SONGPACK) + " " + at("warned.txt") + " --strict --bin " + at("s.bin"));
    EXPECT_EQ(strict.status, 2) << strict.output;
    // With --strict the same finding is printed as an error, so the word "warning:" must be
    // missing between the line number and the text.
    EXPECT_NE(strict.output.find(at("warned.txt") + ":" + std::to_string(line) +
                                 ": channel 0: volume 99"),
              std::string::npos)
        << strict.output;
    EXPECT_FALSE(fs::exists(at("s.bin")));
}

// Many warnings: as many shown as errors would be, the rest counted, by
// songpack and by songtool check alike.
TEST_F(Programs, ManyWarningsAreCounted) {
    std::string source = "order 0\npattern 0 tracks 0 1 1 1 1 1 1 1 1\n";
    for (int r = 0; r < 64; ++r) {
        source += (r < 10 ? "0" : "") + std::to_string(r) + " | --- .. 9 77 |";
        for (int c = 1; c < 9; ++c) source += " --- .. . .. |";
        source += "\n";
    }
    std::ofstream(at("many.txt")) << source;
    for (const std::string& command :
         {std::string(SONGPACK) + " ", std::string(SONGTOOL) + " check "}) {
        const Ran r = run(command + at("many.txt"));
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_NE(r.output.find(at("many.txt") + ":22: warning: channel 0: extended command 77"),
                  std::string::npos)
            << r.output;
        EXPECT_EQ(r.output.find(at("many.txt") + ":23: warning"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(at("many.txt") + ": 44 more warnings"), std::string::npos)
            << r.output;
    }
}

// Too large to pack: the sizes still come, with what is over.
TEST_F(Programs, SongpackSizesOfASongTooLarge) {
    // Forty patterns of nine tracks of 64 events (194 bytes each).
    std::string source = "order";
    for (int p = 0; p < 40; ++p) source += " " + std::to_string(p);
    source += "\n";
    for (int p = 0; p < 40; ++p) {
        source += "pattern " + std::to_string(p) + " tracks";
        // Pattern p has tracks 9p to 9p + 8, so no track is shared and each pattern costs the
        // same. The highest number is 9 * 39 + 8 = 359, below the limit of 576.
        for (int c = 0; c < 9; ++c) source += " " + std::to_string(9 * p + c);
        source += "\n";
        for (int r = 0; r < 64; ++r) {
            source += (r < 10 ? "0" : "") + std::to_string(r) + " ";
            for (int c = 0; c < 9; ++c) source += "| --- .. 4 " + std::to_string(r) + " ";
            source += "|\n";
        }
    }
    std::ofstream(at("big.txt")) << source;
    const Ran r = run(std::string(SONGPACK) + " " + at("big.txt") + " --sizes");
    EXPECT_EQ(r.status, 2) << r.output;
    // The header, 40 pattern entries, the track count and 360 tracks of 2 + 64 * 3 = 194 bytes:
    // 71634 in all, 6099 over the limit. The row for pattern 4 shows 18 + 9 * 194 = 1764 bytes.
    const size_t bytes = 1072 + 40 * 18 + 2 + 360 * 194;
    EXPECT_NE(r.output.find("   44    194      64\n"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("      4   1764  36 37 38 39 40 41 42 43 44\n"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("image: " + std::to_string(bytes) +
                            " bytes (at most 65535): " + std::to_string(bytes - 65535) + " over"),
              std::string::npos)
        << r.output;
}

// Also the row type of kPlayRefusals, whose test does not replace any {word} in the arguments.
struct Command {
    const char* name;
    const char* arguments;  // after the program; {small}, {broken}, {dir} are replaced
    int status;
    const char* output;  // a part of what it prints
};

// Status 2 stands for refused input or a wrong command line, 6 for an output that cannot be
// written. The offsets follow from the layout: 1072 bytes of header, 18 for the one pattern and 2
// for the track count put track 0 at 1092 and its items at 1094. Its record is 6 bytes long, so
// track 1 starts at 1098, has its items at 1100, and the module ends at 1101.
const Command kCommands[] = {
    {"CheckSmall", "check {small}", 0,
     "playable: 1101 bytes (at most 65535), 1 order entries, 1 patterns, 2 track"},
    {"InfoSmall", "info {small}", 0, "track 1 at offset 1098, items from 1100"},
    {"TextSmall", "text {small}", 0, "pattern 0 tracks 0 0 0 0 0 0 0 0 1\n00 | C-4 01 7 50 |"},
    {"CheckBroken", "check {broken}", 2,
     "refused: songLength is 0; it must be 1 to 128 (offset 932)"},
    {"InfoBroken", "info {broken}", 2, "refused: songLength is 0"},
    {"TextBroken", "text {broken}", 2, "refused: songLength is 0"},
    {"PlayBroken", "play {broken}", 2, "refused: songLength is 0"},
    {"RenderBroken", "render {broken} --wav {dir}/x.wav", 2, "refused: songLength is 0"},
    {"CheckTooLarge", "check {large}", 2, "larger than 65535 bytes, the most a module can be"},
    {"RenderTooLarge", "render {large} --oplog {dir}/x.txt", 2,
     "larger than 65535 bytes, the most a module can be"},
    {"TextOfBytesAfterTheRecords", "text {trailing}", 2,
     "cannot be written as text: 1 bytes follow the last track record"},
    {"RenderWithoutOutput", "render {small}", 2, "render wants --wav OUT.wav or --oplog OUT.txt"},
    {"RenderBadRate", "render {small} --wav {dir}/x.wav --rate 100", 2,
     "--rate: Value 100 not in range 8000 to 192000"},
    {"RenderEmptyOplog", "render {small} --oplog ''", 2, "--oplog"},
    {"RenderNanSeconds", "render {small} --oplog {dir}/x.txt --seconds nan", 2,
     "--seconds: wants a number of seconds from 0, at most 3600, not nan"},
    {"RenderInfiniteSeconds", "render {small} --oplog {dir}/x.txt --seconds inf", 2,
     "--seconds: wants a number of seconds from 0, at most 3600, not inf"},
    {"RenderToAFolder", "render {small} --wav {dir}", 6, "cannot write {dir}: Is a directory"},
    {"RenderLogToAFolder", "render {small} --oplog {dir}", 6, "cannot write {dir}: Is a directory"},
    {"RenderBothToStandardOutput", "render {small} --wav - --oplog -", 2,
     "--wav and --oplog both write standard output"},
    {"RenderBothToOneFile", "render {small} --wav {dir}/x --oplog {dir}/./x", 2,
     "--wav and --oplog both write {dir}/./x"},
    {"NoCommand", "", 2, "A subcommand is required"},
    {"OptionOfCheck", "check {small} --seconds 3", 2, "not expected"},
    {"MissingFile", "check {dir}/none.bin", 2, "none.bin: No such file or directory"},
    {"FolderAsFile", "text {dir}", 2, "Is a directory"},
    {"CheckSource", "check {source}", 0,
     "song.txt: playable: 6425 bytes (at most 65535), 20 order entries, 13 patterns, 61 track "
     "records (the source packed as songpack packs it)"},
    {"CheckBrokenSource", "check {dir}/broken.txt", 2, "broken.txt:2: unknown word 'whatever'"},
    {"InfoOfASource", "info {source}", 0, "track 116 at offset"},
    {"CheckWarnsOfAModule", "check {warned}", 0,
     "warned.bin: warning: track 0 row 0 (offset 1094): volume 99 is above 63"},
    {"CheckStrictRefusesAModule", "check --strict {warned}", 2,
     "warned.bin: refused: 1 values outside their ranges (--strict)"},
    {"CheckStrictOfAGoodModule", "check --strict {small}", 0, "playable"},
    {"TextWithoutSizeLine", "text --raw-instruments {source}", 0,
     "version 11\nnamebytes 00 00 00 00"},
};

// Programs is already a testing::Test, so the parameter comes from WithParamInterface.
// TestWithParam would bring in a second Test base.
class SongtoolCommand : public Programs, public testing::WithParamInterface<Command> {};

// Each case gets all the input files, whether it uses them or not, so a row of the table can name
// any of them without further setup.
TEST_P(SongtoolCommand, ExitsAndSays) {
    writeBytes(at("small.bin"), songtest::smallSpec().bytes());
    auto broken = songtest::smallSpec().bytes();
    // Offset 932 is the songLength byte, the offset the CheckBroken message names. Zero is just
    // below its range of 1 to 128.
    broken[932] = 0;
    writeBytes(at("broken.bin"), broken);
    auto trailing = songtest::smallSpec().bytes();
    trailing.push_back(0);
    writeBytes(at("trailing.bin"), trailing);
    // One byte more than the 65535 a module may have, the smallest file that must be refused for
    // its size alone.
    writeBytes(at("large.bin"), std::vector<uint8_t>(65536, 0));
    songtest::ModuleSpec warned = songtest::smallSpec();
    // Replaces the items of track 0 with an event of volume 99 and a stretch of 63 rows. 1 + 63
    // keeps the track at 64 rows, so the module stays playable and the volume is the one thing to
    // warn about.
    warned.tracks[0].items = songtest::event(1, 4, 1, 4, 99);
    for (uint8_t b : songtest::stretch(63)) warned.tracks[0].items.push_back(b);
    writeBytes(at("warned.bin"), warned.bytes());
    std::ofstream(at("broken.txt")) << "order 0\nwhatever 3\n";
    std::string arguments = GetParam().arguments;
    for (const auto& [key, value] :
         {std::pair<std::string, std::string>{"{small}", at("small.bin")},
          {"{broken}", at("broken.bin")},
          {"{trailing}", at("trailing.bin")},
          {"{large}", at("large.bin")},
          {"{warned}", at("warned.bin")},
          {"{source}", SONG_SOURCE},
          {"{dir}", dir_.string()}}) {
        // Replaces each occurrence, starting the search from the front each time. A value that
        // contained its own key would keep this loop from ending.
        for (size_t p; (p = arguments.find(key)) != std::string::npos;)
            arguments.replace(p, key.size(), value);
    }
    // The expected text can name paths too, but {dir} is the one key replaced here; 5 is its
    // length.
    std::string says = GetParam().output;
    for (size_t p; (p = says.find("{dir}")) != std::string::npos;)
        says.replace(p, 5, dir_.string());
    const Ran r = run(std::string(SONGTOOL) + " " + arguments);
    EXPECT_EQ(r.status, GetParam().status) << r.output;
    EXPECT_NE(r.output.find(says), std::string::npos) << r.output;
}

void PrintTo(const Command& c, std::ostream* out) {
    *out << c.name;
}

INSTANTIATE_TEST_SUITE_P(CommandLines, SongtoolCommand, testing::ValuesIn(kCommands),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Programs, RenderWritesAWaveFileOfTheLengthAsked) {
    struct Case {
        const char* rate;
        uint32_t hz;
    };
    // Without --rate the file is expected at 49716 Hz. The option's text begins with a blank
    // because it is appended straight to the command.
    for (const Case c : {Case{"", 49716}, Case{" --rate 22050", 22050}}) {
        const Ran r = run(std::string(SONGTOOL) + " render " + SHIPPED_MODULE + " --wav " +
                          at("song.wav") + " --seconds 2" + c.rate);
        ASSERT_EQ(r.status, 0) << r.output;
        const auto wav = readBytes(at("song.wav"));
        ASSERT_GT(wav.size(), 44u);
        EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
        // The sample rate is stored low byte first at offset 24 of the WAVE header. The top byte
        // is widened to uint32_t before the shift, since shifting it as an int could reach the
        // sign bit.
        const uint32_t rate = wav[24] | wav[25] << 8 | wav[26] << 16 | uint32_t(wav[27]) << 24;
        EXPECT_EQ(rate, c.hz);
        // Behind the 44 bytes of header each sample is one 16-bit number, so two seconds at 22050
        // Hz are 44100 samples or 88200 bytes.
        const double seconds = double(wav.size() - 44) / 2 / rate;
        EXPECT_NEAR(seconds, 2.0, 0.01);
        // The song has begun by then: not two seconds of silence.
        int loudest = 0;
        for (size_t i = 44; i + 1 < wav.size(); i += 2) {
            // The cast to int16_t brings the sign back: bytes FFh FFh make 65535 as an int, and -1
            // as a sample.
            loudest = std::max(loudest, std::abs(int16_t(wav[i] | wav[i + 1] << 8)));
        }
        EXPECT_GT(loudest, 1000);
    }
}

}  // namespace

namespace {

// ---- the register log --------------------------------------------------------

struct LogLine {
    std::string tick;  // a number, or "stop"
    bool divisor = false;
    int reg = 0;
    int value = 0;  // the divisor, for a divisor line
};

// A line is a tick, then either "divisor" and a decimal number, or a register and a value, both in
// hex. Empty lines and lines starting with ';' are skipped. Each line gets a stream of its own, so
// std::hex from a register line does not carry over to a later divisor.
std::vector<LogLine> readOplog(const fs::path& path) {
    std::vector<LogLine> lines;
    std::ifstream in(path);
    for (std::string text; std::getline(in, text);) {
        if (text.empty() || text[0] == ';') continue;
        std::istringstream words(text);
        LogLine l;
        std::string second;
        words >> l.tick >> second;
        if (second == "divisor") {
            l.divisor = true;
            words >> l.value;
        } else {
            // Throws when the word is not a number, which googletest reports as a failure of the
            // test, so an unknown kind of line cannot pass unnoticed.
            l.reg = std::stoi(second, nullptr, 16);
            words >> std::hex >> l.value;
        }
        lines.push_back(l);
    }
    return lines;
}

// The shipped song's timing as the player tests know it: the first row tick is
// the sixth, rows last three ticks, an order entry 64 rows; playerInit and the
// tempo event of the first row both set the 50 Hz divisor, entry 2 and the
// loop back to it (after entry 19) set it again, playerStop restores the
// BIOS's 65535.
TEST_F(Programs, RenderOplogShowsThePlayersTicksAndDivisors) {
    constexpr int kFirstRowTick = 6, kTicksPerPattern = 192;
    // 6 + 20 * 192 = 3846. The division by 50 below drops the remainder, 76, and two more seconds
    // make 78 seconds or 3900 ticks, enough to run past the jump back to entry 2.
    const int loopTick = kFirstRowTick + 20 * kTicksPerPattern;
    const Ran r = run(std::string(SONGTOOL) + " render " + SHIPPED_MODULE + " --oplog " +
                      at("song.oplog") + " --seconds " + std::to_string(loopTick / 50 + 2));
    ASSERT_EQ(r.status, 0) << r.output;
    const auto log = readOplog(at("song.oplog"));
    ASSERT_FALSE(log.empty());

    std::vector<std::pair<std::string, int>> divisors;
    std::string firstKeyOn;
    std::set<int> noteStarts;
    for (size_t i = 0; i < log.size(); ++i) {
        const LogLine& l = log[i];
        if (l.divisor) {
            divisors.emplace_back(l.tick, l.value);
            continue;
        }
        // On the OPL2 chip the registers B0h to B8h, one for each of the nine channels, hold the
        // key-on bit 20h along with part of the pitch.
        const bool keyOn = l.reg >= 0xB0 && l.reg <= 0xB8 && (l.value & 0x20);
        if (keyOn && firstKeyOn.empty() && l.tick != "0") firstKeyOn = l.tick;
        // A note start is a key-on written directly after a key-off of the same register. A write
        // that changes the pitch of a sounding note has the bit set as well but no key-off before
        // it, and is not counted. Ticks named "stop" are left out because stoi could not read
        // them.
        if (keyOn && i > 0 && !log[i - 1].divisor && log[i - 1].reg == l.reg &&
            !(log[i - 1].value & 0x20) && l.tick != "stop") {
            noteStarts.insert(std::stoi(l.tick));
        }
    }
    // The timer runs at about 1193182 Hz, and 1193182 / 50 without the remainder is 23863. Entry 2
    // begins on tick 6 + 2 * 192 = 390, and the song is back there on tick 3846.
    const std::vector<std::pair<std::string, int>> expected = {
        {"0", 23863},
        {std::to_string(kFirstRowTick), 23863},
        {std::to_string(kFirstRowTick + 2 * kTicksPerPattern), 23863},
        {std::to_string(loopTick), 23863},
        {"stop", 65535}};
    EXPECT_EQ(divisors, expected);
    EXPECT_EQ(firstKeyOn, std::to_string(kFirstRowTick));
    ASSERT_FALSE(noteStarts.empty());
    // Rows begin on ticks 6, 9, 12 and so on, so a start in between would mean that a note came
    // late or early within its row.
    for (int t : noteStarts) EXPECT_EQ((t - kFirstRowTick) % 3, 0) << "a note starts on tick " << t;
    EXPECT_EQ(log.back().tick, "stop");
    // Every write, as the player tests see them in process, in the same order.
    songplay::PlayOptions options;
    options.seconds = loopTick / 50 + 2;
    options.keepSamples = false;
    options.logWrites = true;
    const auto played = songplay::playModule(
        std::vector<uint8_t>(songImage, songImage + sizeof songImage), options);
    ASSERT_TRUE(played.ok) << played.error;
    size_t writes = 0;
    for (const LogLine& l : log) {
        // Divisor lines have no counterpart in played.writes and must not move the index on.
        if (l.divisor) continue;
        ASSERT_LT(writes, played.writes.size());
        const auto& w = played.writes[writes++];
        EXPECT_EQ(l.tick, w.stopping ? "stop" : std::to_string(w.tick));
        EXPECT_EQ(l.reg, w.reg);
        EXPECT_EQ(l.value, w.value);
    }
    // The loop finds writes that are in the log and not in the played list. This catches the
    // opposite, a log that ends too soon.
    EXPECT_EQ(writes, played.writes.size());
}

// ---- text, through the programs ----------------------------------------------

TEST_F(Programs, TextOfTheShippedSongPacksBackToTheSameBytes) {
    // The shell's redirection puts standard output into the file, so anything else the program
    // printed there would become part of the source and could spoil the second step.
    const Ran text =
        run(std::string(SONGTOOL) + " text " + SHIPPED_MODULE + " > " + at("song.txt"));
    ASSERT_EQ(text.status, 0) << text.output;
    const Ran pack = run(std::string(SONGPACK) + " " + at("song.txt") + " --bin " + at("song.bin"));
    ASSERT_EQ(pack.status, 0) << pack.output;
    EXPECT_EQ(readBytes(at("song.bin")), readBytes(SHIPPED_MODULE));
}

// ---- play ------------------------------------------------------------------------

struct PlayCase {
    const char* name;
    const char* driver;  // SDL_AUDIODRIVER
    const char* stop;    // how the test ends it after two seconds: "q", "escape" or "SIGINT"
    const char* says;    // a part of what it prints
};

// "none-such" is no SDL driver, so opening the device fails and play has to go on without sound.
// "dummy" is SDL's own driver without any hardware, which lets the tests run on a machine that has
// no sound device.
const PlayCase kPlayCases[] = {
    {"NoSoundDeviceQuitWithQ", "none-such", "q",
     "no sound device (Audio target 'none-such' not available); playing silently"},
    {"DummyDeviceQuitWithEscape", "dummy", "escape", "order 0/20 pattern 2 row 0"},
    {"CtrlCLeavesCleanly", "dummy", "SIGINT", "stopped after"},
};

class Play : public Programs, public testing::WithParamInterface<PlayCase> {};

TEST_P(Play, RunsInRealTimeAndStopsWhenAsked) {
    const PlayCase& c = GetParam();
    const std::string stop = std::string(c.stop);
    const std::string play = std::string("SDL_AUDIODRIVER=") + c.driver + " " + SONGTOOL + " play";
    std::string command;
    if (stop == "SIGINT") {
        // play runs in the background so that the shell can signal it by its process id; `wait $p`
        // then makes its exit status that of the whole command. A shell without job control starts
        // background commands with SIGINT ignored, so play has to set up its own handling for the
        // signal to end it.
        command = "(" + play + " < /dev/null & p=$!; sleep 2; kill -INT $p; wait $p)";
    } else {
        // The key arrives through the pipe after two seconds. A pipeline's status is that of its
        // last command, here play. printf turns \033 into the escape character.
        command = "(sleep 2; printf '" + std::string(stop == "q" ? "q" : "\\033") + "') | " + play;
    }
    const auto started = std::chrono::steady_clock::now();
    const Ran r = run(command);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("playing the shipped song: 20 order entries"), std::string::npos)
        << r.output;
    // Real time: two seconds of song (100 ticks), not a minute rendered at once,
    // nor a hang. At least 40 ticks leaves a slow start (a sanitizer build on a
    // loaded machine) more than a second before the first tick.
    EXPECT_GT(seconds, 1.9);
    EXPECT_LT(seconds, 10.0);
    const auto ticks = r.output.find("stopped after ");
    ASSERT_NE(ticks, std::string::npos) << r.output;
    // 14 is the length of "stopped after ", and stoi reads the tick count behind it up to the
    // first character that is not a digit.
    const int played = std::stoi(r.output.substr(ticks + 14));
    EXPECT_GE(played, 40);
    // 400 ticks are eight seconds at 50 Hz, four times what is asked for, so a slow machine has
    // room but a song rendered without waiting does not pass.
    EXPECT_LE(played, 400);
}

INSTANTIATE_TEST_SUITE_P(Drivers, Play, testing::ValuesIn(kPlayCases),
                         [](const auto& info) { return std::string(info.param.name); });

// songtool play in a terminal as a person has it: tmux panes of 80 x 24 and
// of 40 x 12, a channel muted by its key, then quit.
TEST_F(Programs, PlayDrawsTheTrackerViewInATerminal) {
    if (run("command -v tmux").status != 0) GTEST_SKIP() << "tmux is not installed";

    struct Pane {
        int width, height;
        const char* header;  // what the channel header line starts with
    };
    for (const Pane pane :
         {Pane{80, 24, "   1      |2 muted|3      |"}, Pane{40, 12, "   1  |2 m|3  |"}}) {
        // A server of its own for each pane: the last one may still be going away.
        const std::string tmux = "tmux -L songtool-test-" + std::to_string(getpid()) + "-" +
                                 std::to_string(pane.width) + " ";
        const std::string size = std::to_string(pane.width) + " -y " + std::to_string(pane.height);
        // The sleep behind play keeps the pane open once play has ended. Otherwise the session
        // would close with it, and the second capture could not show "stopped after".
        ASSERT_EQ(run(tmux + "new-session -d -s play -x " + size + " 'SDL_AUDIODRIVER=dummy " +
                      SONGTOOL + " play " + SONG_SOURCE + " --from 4:8; sleep 10'")
                      .status,
                  0);
        // Time for play to start and draw. The shorter waits below let a key take effect before
        // the screen is captured; capturing at once could show the screen from before the key.
        usleep(1500000);
        run(tmux + "send-keys -t play 2");
        usleep(400000);
        const Ran screen = run(tmux + "capture-pane -p -t play");
        run(tmux + "send-keys -t play q");
        usleep(400000);
        const Ran after = run(tmux + "capture-pane -p -t play");
        run(tmux + "kill-server");
        std::istringstream lines(screen.output);
        std::vector<std::string> shown;
        for (std::string l; std::getline(lines, l);) shown.push_back(l);
        ASSERT_GE(shown.size(), size_t(pane.height)) << screen.output;
        EXPECT_EQ(shown[0].rfind("order   4/20  pattern   0  row ", 0), 0u) << screen.output;
        EXPECT_EQ(shown[1].rfind(pane.header, 0), 0u) << screen.output;
        int marked = 0;
        for (const std::string& l : shown) {
            // Counts bytes, which equals columns as long as the view draws in plain ASCII.
            EXPECT_LE(int(l.size()), pane.width) << l;
            // The third column holds '>' on the row being played, and the check below wants
            // exactly one such row on the screen, in the small pane too.
            marked += l.size() > 3 && l[2] == '>';
        }
        EXPECT_EQ(marked, 1) << screen.output;
        EXPECT_NE(after.output.find("stopped after"), std::string::npos) << after.output;
    }
}

// Both limits are one past the end: 20 entries are numbered 0 to 19, and a pattern's rows 0 to 63.
const Command kPlayRefusals[] = {
    {"FromPastTheSong", "play --from 20", 2, "--from: order 20: the song has 20 order entries"},
    {"FromRowSixtyFour", "play --from 3:64", 2, "'3:64': a position is ORDER or ORDER:ROW"},
    {"WatchWithoutAFile", "play --watch", 2, "play --watch wants a FILE"},
};

TEST_F(Programs, PlayRefusesWhatItCannotDo) {
    for (const Command& c : kPlayRefusals) {
        const Ran r = run(std::string(SONGTOOL) + " " + c.arguments + " < /dev/null");
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.output;
        EXPECT_NE(r.output.find(c.output), std::string::npos) << c.name << ": " << r.output;
    }
}

// A source played from order 4, row 8: the first position shown is that one.
TEST_F(Programs, PlayFromAnOrderAndRowStartsThere) {
    const Ran r = run("(sleep 1; printf q) | SDL_AUDIODRIVER=dummy " + std::string(SONGTOOL) +
                      " play " + SONG_SOURCE + " --from 4:8");
    EXPECT_EQ(r.status, 0) << r.output;
    const size_t first = r.output.find("\norder ") + 1;
    ASSERT_NE(first, std::string::npos) << r.output;
    // 26 is the length of the expected text, so whatever follows on that line does not matter.
    EXPECT_EQ(r.output.substr(first, 26), "order 4/20 pattern 0 row 8") << r.output;
}

// Saved while playing: a broken edit is shown with its line and the song
// goes on; a good one is put in (with one more order entry, the screen
// shows the new length).
TEST_F(Programs, PlayWatchReloadsAGoodEditAndKeepsPlayingThroughABrokenOne) {
    fs::copy_file(SONG_SOURCE, at("song.txt"));
    std::ifstream in(SONG_SOURCE);
    std::ostringstream text;
    text << in.rdbuf();
    std::string longer = text.str();
    const size_t order = longer.find("\norder 2 3 2 6");
    ASSERT_NE(order, std::string::npos);
    // The added entry goes in behind the first four, so entries 0 to 3 are still 2, 3, 2 and 6.
    // That is why the check at the end expects pattern 3 at order 1, with 21 entries.
    longer.insert(order + 15, " 0");
    std::ofstream(at("broken.txt")) << text.str() << "bogus line\n";
    std::ofstream(at("longer.txt")) << longer;
    const std::string song = at("song.txt");
    // The broken text is copied in after one second, the longer one after two, and q comes after
    // 7.5. Order 0 lasts until about 3.96 seconds, 6 ticks of lead-in and 192 of pattern at 50 Hz,
    // so both edits fall within it and order 1 is reached well before the end.
    const std::string script = "(sleep 1; cp " + at("broken.txt") + " " + song + "; sleep 1; cp " +
                               at("longer.txt") + " " + song + "; sleep 5.5; printf q)";
    const Ran r =
        run(script + " | SDL_AUDIODRIVER=dummy " + SONGTOOL + " play " + song + " --watch");
    EXPECT_EQ(r.status, 0) << r.output;
    // The bogus line comes after the whole source, so its number is one more than the source's
    // newlines. Counting them in `longer` gives the same result, since the inserted " 0" adds
    // none.
    EXPECT_NE(r.output.find(song + ":" +
                            std::to_string(1 + std::count(longer.begin(), longer.end(), '\n')) +
                            ": unknown word 'bogus'"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("songtool: still playing the last good song"), std::string::npos)
        << r.output;
    // Put in at order 0 (a pattern lasts 3.84 s), where it goes on: the next
    // entry comes as it would have, with the new length.
    const size_t reloaded =
        r.output.find("reloaded " + song + " (6425 bytes, 0 warnings) at order 0");
    ASSERT_NE(reloaded, std::string::npos) << r.output;
    // The search starts at the reload message, so that a position printed before it, still with 20
    // entries, is not taken for the new one.
    const size_t next = r.output.find("\norder ", reloaded);
    ASSERT_NE(next, std::string::npos) << r.output;
    EXPECT_EQ(r.output.substr(next + 1, 26), "order 1/21 pattern 3 row 0") << r.output;
}

}  // namespace

namespace {

// ---- outputs that fail, inputs that are too large --------------------------------

// Runs `args` with standard output a pipe whose reader has gone, standard error
// into `errors`; the exit status, or -1 when a signal ended it.
int runIntoClosedPipe(std::vector<std::string> args, const std::string& errors) {
    int fds[2];
    if (pipe(fds) != 0) return -2;
    // Closed before the child is started, which would otherwise inherit it and so keep a reader on
    // the pipe. With no reader left, each write to the pipe fails.
    close(fds[0]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    // A signal that this process ignores would stay ignored in the child. With the default action
    // a write to the closed pipe ends a program that does nothing about SIGPIPE, and the caller
    // sees -1 in place of the exit status it expects.
    sigaddset(&defaults, SIGPIPE);  // as a shell would leave it
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // posix_spawn looks at the set of default signals only when this flag is given.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> argv;
    // The pointers lead into the strings of `args`, this function's own copy, which outlives the
    // call. The list must end with a null pointer.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int status = -1;
    if (posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ) == 0) {
        waitpid(pid, &status, 0);
        status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    close(fds[1]);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return status;
}

TEST_F(Programs, OutputToAClosedPipeIsAFailedOutput) {
    // Both programs, with each kind of report that goes to standard output. The first element is
    // used as a path: posix_spawn does not search PATH.
    const std::vector<std::vector<std::string>> commands = {
        {SONGPACK, SONG_SOURCE, "--sizes"},
        {SONGTOOL, "check", SHIPPED_MODULE},
        {SONGTOOL, "info", SHIPPED_MODULE},
        {SONGTOOL, "text", SHIPPED_MODULE},
        {SONGTOOL, "render", SHIPPED_MODULE, "--seconds", "1", "--oplog", "-"},
    };
    for (const auto& command : commands) {
        const int status = runIntoClosedPipe(command, at("errors.txt"));
        const auto said = readBytes(at("errors.txt"));
        const std::string errors(said.begin(), said.end());
        // The exit status alone could come from another output error, so the reason on standard
        // error is checked as well.
        EXPECT_EQ(status, common::kExitOutputFailed) << command[1] << ": " << errors;
        EXPECT_NE(errors.find("Broken pipe"), std::string::npos) << command[1] << ": " << errors;
    }
}

// Each input larger than any valid one is refused at once, with little
// memory: the programs run under a limit of their address space, so that a
// regression fails here instead of swapping.
struct Bounded {
    const char* name;
    const char* command;  // {dir}: the test's folder, {songpack}, {songtool}
    const char* says;
};

// /dev/zero never ends, so a program that read its whole input before checking the size would not
// get past it. The two text files stay under the 8388608 bytes allowed for a source, so that they
// reach the check of the line length and the counting of errors and are not refused for their
// size.
const Bounded kBounded[] = {
    {"EndlessModule", "{songtool} check /dev/zero",
     "/dev/zero: larger than 65535 bytes, the most a module can be"},
    {"EndlessSource", "{songpack} /dev/zero", "/dev/zero: larger than 8388608 bytes"},
    {"LongLine", "{songpack} {dir}/long-line.txt",
     "long-line.txt:1: the line is 5000000 characters long; a line holds at most 1024"},
    {"ManyErrors", "{songpack} {dir}/many-errors.txt", "many-errors.txt: 3999981 more errors"},
};

class BoundedInput : public Programs, public testing::WithParamInterface<Bounded> {};

TEST_P(BoundedInput, IsRefusedWithLittleMemory) {
    {
        // "namebytes " is 10 characters long, so the line comes to exactly the 5000000 the message
        // names.
        std::ofstream(at("long-line.txt"))
            << "namebytes " << std::string(5000000 - 10, '0') << "\n";
        // Four million lines of two bytes, 8000000 in all. The block ends before the programs run,
        // which closes both streams and puts their last buffered bytes into the files.
        std::ofstream many(at("many-errors.txt"));
        for (int i = 0; i < 4000000; ++i) many << "x\n";
    }
    std::string command = GetParam().command;
    for (const auto& [key, value] : {std::pair<std::string, std::string>{"{dir}", dir_.string()},
                                     {"{songpack}", SONGPACK},
                                     {"{songtool}", SONGTOOL}}) {
        for (size_t p; (p = command.find(key)) != std::string::npos;)
            command.replace(p, key.size(), value);
    }
    // ulimit counts in kilobytes and applies to the shell and what it starts, not to this process.
    // A program that runs out of memory would not end with status 2 and the expected message.
    const Ran r = run(std::string("ulimit -v ") + MEMORY_LIMIT_KB + "; " + command);
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find(GetParam().says), std::string::npos) << r.output;
}

INSTANTIATE_TEST_SUITE_P(Inputs, BoundedInput, testing::ValuesIn(kBounded),
                         [](const auto& info) { return std::string(info.param.name); });

// A file name goes into the generated C++ as an escaped literal: a newline in
// it cannot start a line of code.
TEST_F(Programs, SongpackEscapesTheSourceNameInTheGeneratedCode) {
    // Has a newline before "#error", so a name copied as it is would start a line that stops the
    // compiler, and quotes, which would end the string literal early.
    const std::string name = at("song\n#error live\n\"q\".txt");
    fs::copy_file(SONG_SOURCE, name);
    const std::string cpp = at("song.cpp");
    std::vector<std::string> args = {SONGPACK, name, "--cpp", cpp};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // Started directly with a list of arguments, since the newlines and quotes in the name would
    // be taken apart by a shell, which run() uses.
    ASSERT_EQ(posix_spawn(&pid, SONGPACK, nullptr, nullptr, argv.data(), environ), 0);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream in(cpp);
    std::string first;
    std::getline(in, first);
    // A newline becomes \012. An octal escape ends after three digits at most, so the characters
    // behind it cannot become part of it, as they could with a hex escape.
    EXPECT_NE(first.find("song\\012#error live\\012\\\"q\\\".txt\""), std::string::npos) << first;
    // Reads on from the second line, so the whole generated file is covered: the first line by the
    // check above, the rest here.
    for (std::string line; std::getline(in, line);) EXPECT_NE(line.rfind("#error", 0), 0u) << line;
}

}  // namespace
