// The asset compiler seen from outside. It runs as a subprocess on fixtures
// made here: the shipped sources, or the shipped sources with one fault each.
// The data it generated for this build is compiled in and compared with the
// shipped sources.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "assets/data.h"
#include "common/exit_status.h"
#include "test_png.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using testpng::Form;
using testpng::Picture;
using testpng::Rgb;

constexpr int kExitBrokenSource = common::kExitUsage;
constexpr int kExitUsage = common::kExitUsage;
constexpr int kExitOutputFailed = common::kExitOutputFailed;
constexpr const char* kEarlierOutput = "// a good output of an earlier build\n";

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

uint8_t widen(uint8_t v6) {
    return static_cast<uint8_t>(v6 << 2 | v6 >> 4);
}

Rgb widenedDac(uint8_t r, uint8_t g, uint8_t b) {
    return {widen(r), widen(g), widen(b)};
}

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the asset compiler with `args`; its output and errors go through files
// in `folder`, which are read and removed again.
Outcome runAssetc(const std::vector<std::string>& args, const fs::path& folder) {
    const std::string outPath = (folder / "assetc.stdout").string();
    const std::string errPath = (folder / "assetc.stderr").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // Under a limit of its address space, so that an input that makes it
    // take memory fails here instead of swapping.
    std::vector<std::string> words{
        "/bin/sh", "-c", std::string("ulimit -v ") + MEMORY_LIMIT_KB + "; exec \"$0\" \"$@\"",
        ASSETC_PATH};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    Outcome run;
    pid_t pid = 0;
    if (posix_spawn(&pid, "/bin/sh", &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = readText(outPath);
    run.err = readText(errPath);
    fs::remove(outPath);
    fs::remove(errPath);
    return run;
}

// The four sources as a test writes them into its fixture folder.
struct Sources {
    Picture logo;
    Picture font;
    std::optional<std::string> messages;  // none: the file is not written
    std::string credits;
    Form logoForm = Form::kIndexed8;
    Form fontForm = Form::kIndexed8;
    std::optional<std::string> logoBytes;  // when set, written instead of the logo picture
};

Sources shippedSources() {
    Sources s;
    s.logo = testpng::readPicture(ASSETS_DIR "/logo.png");
    s.font = testpng::readPicture(ASSETS_DIR "/font.png");
    s.messages = readText(ASSETS_DIR "/messages.txt");
    s.credits = readText(ASSETS_DIR "/credits.txt");
    return s;
}

// The shipped logo with a header that claims `width` x `height` pixels (and
// the header's checksum to match), its pixel data left as it is.
std::string logoClaiming(uint32_t width, uint32_t height) {
    std::string png = readText(ASSETS_DIR "/logo.png");
    // Signature (8), IHDR length and type (8), then width and height.
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = char(width >> (24 - 8 * i));
        png[20 + i] = char(height >> (24 - 8 * i));
    }
    const auto* type = reinterpret_cast<const Bytef*>(png.data() + 12);
    const uLong crc = crc32(0, type, 4 + 13);
    for (int i = 0; i < 4; ++i) png[29 + i] = char(crc >> (24 - 8 * i));
    return png;
}

// Replaces the credit line `from` (without its quotes) by the file line `to`,
// and returns the place an error there is reported at: ":line".
std::string changeCreditLine(Sources& s, const std::string& from, const std::string& to) {
    std::string& text = s.credits;
    const std::string quoted = "\"" + from + "\"";
    const size_t at = text.find(quoted);
    EXPECT_NE(at, std::string::npos) << from;
    if (at == std::string::npos) return "?";
    text.replace(at, quoted.size(), to);
    return ":" + std::to_string(1 + std::count(text.begin(), text.begin() + at, '\n'));
}

// Replaces the message line `from` (without its quotes) by the file line
// `to`, and returns the place an error there is reported at: ":line".
std::string changeMessageLine(Sources& s, const std::string& from, const std::string& to) {
    std::string& text = *s.messages;
    const std::string quoted = "\"" + from + "\"";
    const size_t at = text.find(quoted);
    EXPECT_NE(at, std::string::npos) << from;
    if (at == std::string::npos) return "?";
    text.replace(at, quoted.size(), to);
    return ":" + std::to_string(1 + std::count(text.begin(), text.begin() + at, '\n'));
}

// The line number of the last line of the message file.
std::string lastLine(const std::string& text) {
    return ":" + std::to_string(std::count(text.begin(), text.end(), '\n'));
}

class AssetcTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::path(testing::TempDir()) / "assetc_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        fs::create_directories(inputs());
        fs::create_directories(outputs());
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path inputs() const { return root_ / "in"; }
    fs::path outputs() const { return root_ / "out"; }
    fs::path output() const { return outputs() / "intro_assets.cpp"; }
    std::string input(const std::string& name) const { return (inputs() / name).string(); }

    // Writes the fixture; returns the options that name it and the output.
    std::vector<std::string> writeSources(const Sources& s) {
        if (s.logoBytes) {
            writeText(input("logo.png"), *s.logoBytes);
        } else {
            testpng::writePicture(input("logo.png"), s.logo, s.logoForm);
        }
        testpng::writePicture(input("font.png"), s.font, s.fontForm);
        if (s.messages) writeText(input("messages.txt"), *s.messages);
        writeText(input("credits.txt"), s.credits);
        return {"--logo",     input("logo.png"),     "--font",    input("font.png"),
                "--messages", input("messages.txt"), "--credits", input("credits.txt"),
                "--output",   output().string()};
    }

    Outcome run(const std::vector<std::string>& args) { return runAssetc(args, root_); }

  private:
    fs::path root_;
};

// ---------------------------------------------------------------------------
// Broken sources.

struct BrokenCase {
    const char* name;
    const char* file;  // the source the message names
    // Puts the fault into the shipped sources; returns the place the message
    // names right after the file (": pixel (12, 40)", ":17", ...).
    std::function<std::string(Sources&)> breakIt;
    const char* rule;  // the part of the message that says what is wrong
};

std::string pixelPlace(int x, int y) {
    return ": pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

BrokenCase logoPixel(const char* name, int x, int y, uint8_t colour, const char* rule) {
    return {name, "logo.png",
            [=](Sources& s) {
                s.logo.at(x, y) = colour;
                return pixelPlace(x, y);
            },
            rule};
}

BrokenCase paletteRole(const char* name, int entry, Rgb wrong, const char* rule) {
    return {name, "logo.png",
            [=](Sources& s) {
                s.logo.palette[entry] = wrong;
                s.font.palette[entry] = wrong;  // so that only the role is wrong
                return ": palette entry " + std::to_string(entry);
            },
            rule};
}

BrokenCase messageLine(const char* name, const char* from, std::string to, std::string column,
                       const char* rule) {
    return {name, "messages.txt",
            [=](Sources& s) { return changeMessageLine(s, from, to) + column; }, rule};
}

constexpr const char* kFirstCredit = "Thanks for watching BROVEN's cracktro!";

BrokenCase creditLine(const char* name, std::string to, std::string column, const char* rule) {
    return {name, "credits.txt",
            [=](Sources& s) { return changeCreditLine(s, kFirstCredit, to) + column; }, rule};
}

const BrokenCase kBrokenCases[] = {
    // The logo's format.
    {"LogoOfWrongSize", "logo.png",
     [](Sources& s) {
         s.logo.height = 100;
         s.logo.pixels.resize(320 * 100);
         return std::string(": the picture is 320x100");
     },
     "the logo is 320x110"},
    {"LogoInTrueColour", "logo.png",
     [](Sources& s) {
         s.logoForm = Form::kRgb;
         return std::string(": 8-bit RGB picture");
     },
     "the intro's pictures are 8-bit indexed"},
    {"LogoWithFourBitIndices", "logo.png",
     [](Sources& s) {
         s.logoForm = Form::kIndexed4;
         return std::string(": 4-bit indexed picture");
     },
     "the intro's pictures are 8-bit indexed"},
    {"LogoHeaderClaimsAHugePicture", "logo.png",
     [](Sources& s) {
         s.logoBytes = logoClaiming(40000, 40000);
         return std::string(": the picture is 40000x40000");
     },
     "the logo is 320x110"},
    {"LogoLargerThanAnyPicture", "logo.png",
     [](Sources& s) {
         s.logoBytes = std::string(2 << 20, 'x');
         return std::string(": larger than 1048576 bytes");
     },
     "far more than any picture of the intro takes"},
    {"LogoNotAPng", "logo.png",
     [](Sources& s) {
         s.logoBytes = "GIF89a, not a PNG";
         return std::string(": not a PNG file");
     },
     "not a PNG file"},
    {"LogoCutShort", "logo.png",
     [](Sources& s) {
         s.logoBytes = readText(ASSETS_DIR "/logo.png").substr(0, 2000);
         return std::string(": damaged PNG");
     },
     "damaged PNG"},
    // The logo's pixels.
    logoPixel("LogoUsesBlack", 0, 0, 0, "colour 0 is the screen's black"),
    logoPixel("LogoUsesTheBandColour", 12, 40, 2, "colour 2 is reserved for the text band"),
    logoPixel("LogoUsesDarkBarShade", 319, 80, 241, "colour 241 is reserved for the grey bars"),
    logoPixel("LogoUsesMiddleBarShade", 5, 100, 249, "colour 249 is reserved for the grey bars"),
    logoPixel("LogoUsesLightBarShade", 160, 0, 255, "colour 255 is reserved for the grey bars"),
    logoPixel("BottomBandTopEdgeNotBackground", 200, 81, 17,
              "colour 17 on row 81; rows 81 and 109 edge the bottom band"),
    logoPixel("BottomBandLowEdgeNotBackground", 319, 109, 64,
              "colour 64 on row 109; rows 81 and 109 edge the bottom band"),
    // The palette.
    {"PaletteShort", "logo.png",
     [](Sources& s) {
         s.logo.palette.resize(255);
         return std::string(": the palette has 255 entries");
     },
     "the intro's palette has all 256"},
    {"PaletteEntryNotA6BitValue", "logo.png",
     [](Sources& s) {
         s.logo.palette[100][1] = 129;
         s.font.palette[100][1] = 129;
         return std::string(": palette entry 100: green 129");
     },
     "is not a 6-bit DAC value as a picture stores it ((v << 2) | (v >> 4)); the nearest are 125 "
     "and 130"},
    paletteRole("BlackNotBlack", 0, widenedDac(1, 0, 0), "is DAC (1, 0, 0); it must be (0, 0, 0)"),
    paletteRole("OutlineNotNearBlack", 1, widenedDac(20, 20, 20),
                "is DAC (20, 20, 20); it must be near black"),
    paletteRole("BandColourMoved", 2, widenedDac(0, 3, 3), "it must be (0, 2, 2)"),
    paletteRole("BackgroundMoved", 3, widenedDac(0, 2, 5),
                "it must be (0, 2, 4), the logo's background"),
    paletteRole("DarkBarShadeMoved", 241, widenedDac(40, 42, 42), "it must be (40, 42, 43)"),
    paletteRole("MiddleBarShadeMoved", 249, widenedDac(48, 52, 54), "it must be (48, 52, 55)"),
    paletteRole("DarkBarShadeCopyMoved", 251, widenedDac(48, 52, 55),
                "it must be (40, 42, 43), a copy of entry 241"),
    paletteRole("LightBarShadeMoved", 255, widenedDac(63, 63, 63), "it must be (60, 62, 63)"),
    // The font sheet.
    {"FontOfWrongSize", "font.png",
     [](Sources& s) {
         s.font.height = 33;
         s.font.pixels.resize(320 * 33);
         return std::string(": the picture is 320x33");
     },
     "the font sheet is 320x51 (3 rows of 16x17 glyph cells)"},
    {"FontOfTwoGlyphRows", "font.png",
     [](Sources& s) {
         s.font.height = 34;  // the sheet before it held the digits
         s.font.pixels.resize(320 * 34);
         return std::string(": the picture is 320x34");
     },
     "the font sheet is 320x51"},
    {"FontInTrueColour", "font.png",
     [](Sources& s) {
         s.fontForm = Form::kRgb;
         return std::string(": 8-bit RGB picture");
     },
     "the intro's pictures are 8-bit indexed"},
    {"FontPaletteDiffers", "font.png",
     [](Sources& s) {
         s.font.palette[17] = widenedDac(63, 0, 0);
         return std::string(": palette entry 17 is (255, 0, 0) but ");
     },
     "both pictures share one palette"},
    // The messages.
    {"MessagesMissing", "messages.txt",
     [](Sources& s) {
         s.messages.reset();
         return std::string(": No such file or directory");
     },
     "No such file"},
    {"MessagesLargerThanAnyValidOne", "messages.txt",
     [](Sources& s) {
         *s.messages += std::string(300 * 1024, '\n');
         return std::string(": larger than 262144 bytes");
     },
     "far more than any valid source of this kind"},
    {"TwentyFiveMessages", "messages.txt",
     [](Sources& s) {
         changeMessageLine(s, "   RESTARTING!   ", "");
         return std::string(": 25 message lines");
     },
     "the intro shows them in pairs, an even number from 2 to 254"},
    {"TwentySevenMessages", "messages.txt",
     [](Sources& s) {
         *s.messages += "\"ONE MORE\"\n";
         return std::string(": 27 message lines");
     },
     "the intro shows them in pairs, an even number from 2 to 254"},
    {"TwoHundredFiftyFiveMessages", "messages.txt",
     [](Sources& s) {
         for (int i = 26; i < 255; ++i) *s.messages += "\"ONE MORE\"\n";
         return lastLine(*s.messages);
     },
     "a 255th message line; the intro shows at most 254"},
    messageLine("MessageTooLong", "    CRACKED BY   ", "\"    CRACKED BY    \"", "",
                "line has 18 characters; at most 17 fit on the screen"),
    messageLine("LowerCaseLetter", "    HAVE FUN!    ", "\"    HaVE FUN!    \"", ":7",
                "character 'a' is not in the font"),
    messageLine("QuestionMark", "   BLA BLA BLA   ", "\"   BLA BLA BLA ? \"", ":17",
                "character '?' is not in the font; messages use only A-Z, 0-9, '!', '.', ','"),
    messageLine("Colon", "   BLA BLA BLA   ", "\"   BLA BLA BLA:  \"", ":16",
                "character ':' is not in the font"),
    messageLine("Tab", "    HAVE FUN!    ", "\"    HAVE\tFUN!    \"", ":10",
                "character 0x09 is not in the font"),
    messageLine("Unquoted", "    HAVE FUN!    ", "    HAVE FUN!    ", "",
                "a message is written in double quotes"),
    messageLine("UnclosedQuote", "    HAVE FUN!    ", "\"    HAVE FUN!    ", "",
                "the closing double quote is missing"),
    messageLine("TextAfterClosingQuote", "    HAVE FUN!    ", "\"    HAVE FUN!    \" !", ":21",
                "text after the closing double quote"),
    // The credits.
    {"ThreeCreditLines", "credits.txt",
     [](Sources& s) {
         s.credits += "\"and one more\"\n";
         return lastLine(s.credits);
     },
     "a third credit line; the intro prints exactly 2"},
    {"OneCreditLine", "credits.txt",
     [](Sources& s) {
         changeCreditLine(s, kFirstCredit, "# gone");
         return std::string(": 1 credit lines");
     },
     "the intro prints exactly 2"},
    creditLine("CreditTooLong", "\"" + std::string(80, 'x') + "\"", "",
               "line has 80 characters; at most 79 fit a line of the 80-column text screen"),
    creditLine("CreditWithATab", "\"Thanks\tfor watching\"", ":8",
               "character 0x09 is not printable ASCII"),
    creditLine("CreditNotAscii", "\"Thanks for watching BR\xC3\x96VEN\"", ":24",
               "character 0xC3 is not printable ASCII"),
    creditLine("CreditUnquoted", "Thanks for watching", "",
               "a credit line is written in double quotes"),
    creditLine("CreditUnclosed", "\"Thanks for watching", "",
               "the closing double quote is missing"),
};

void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << c.name;
}

class BrokenSource : public AssetcTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenSource, StopsWithOneClearMessageAndLeavesTheOutputAlone) {
    const BrokenCase& c = GetParam();
    Sources sources = shippedSources();
    const std::string place = c.breakIt(sources);
    const std::vector<std::string> options = writeSources(sources);
    const std::string start = input(c.file) + place;

    const Outcome first = run(options);
    EXPECT_EQ(first.status, kExitBrokenSource);
    EXPECT_EQ(first.err.rfind(start, 0), 0u) << "expected to start with: " << start << "\n"
                                             << first.err;
    EXPECT_NE(first.err.find(c.rule), std::string::npos) << first.err;
    EXPECT_EQ(std::count(first.err.begin(), first.err.end(), '\n'), 1) << first.err;
    EXPECT_TRUE(filesIn(outputs()).empty()) << "nothing is written";

    writeText(output(), kEarlierOutput);
    const Outcome second = run(options);
    EXPECT_EQ(second.status, kExitBrokenSource);
    EXPECT_EQ(second.err, first.err);
    EXPECT_EQ(readText(output()), kEarlierOutput) << "an earlier output stays as it was";
    EXPECT_EQ(filesIn(outputs()), std::vector<std::string>{"intro_assets.cpp"});
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenSource, ::testing::ValuesIn(kBrokenCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Good sources, bad options.

TEST_F(AssetcTest, ShippedSourcesCompileOverAnEarlierOutput) {
    // Written again by the fixture writer: the broken cases above differ from
    // this fixture only in their fault.
    const std::vector<std::string> options = writeSources(shippedSources());
    writeText(output(), kEarlierOutput);
    const Outcome r = run(options);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(filesIn(outputs()), std::vector<std::string>{"intro_assets.cpp"});
    const std::string source = readText(output());
    for (const char* definition :
         {"#include \"assets/data.h\"", "const uint8_t palette[768] = {",
          "PC_FAR_DATA const uint8_t logoImage[35200] = {",
          "PC_FAR_DATA const uint8_t fontSheet[16016] = {", "const Line messageLines[26] = {",
          "{16, {'H', 'E', 'R', 'E', ' ', 'I', 'S', ' ', 'B', 'R', 'O', 'V', 'E', 'N', '\\'', "
          "'S'}},"}) {
        EXPECT_NE(source.find(definition), std::string::npos) << definition;
    }
}

TEST_F(AssetcTest, DigitsFullStopsAndCommasAreInTheFont) {
    Sources sources = shippedSources();
    changeMessageLine(sources, "HERE IS BROVEN'S", "\"SINCE 1994, V2.0\"");
    const Outcome r = run(writeSources(sources));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(readText(output()).find("{16, {'S', 'I', 'N', 'C', 'E', ' ', '1', '9', '9', '4', "
                                      "',', ' ', 'V', '2', '.', '0'}},"),
              std::string::npos);
}

// A byte-order mark that an editor put at the start of the messages or the
// credits is no part of their first line: the same output as without.
TEST_F(AssetcTest, AByteOrderMarkAtTheStartIsSkipped) {
    const Outcome plain = run(writeSources(shippedSources()));
    ASSERT_EQ(plain.status, 0) << plain.err;
    const std::string expected = readText(output());
    Sources marked = shippedSources();
    marked.messages = "\xEF\xBB\xBF" + *marked.messages;
    marked.credits = "\xEF\xBB\xBF" + marked.credits;
    const Outcome r = run(writeSources(marked));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readText(output()), expected);
}

TEST_F(AssetcTest, UnwritableOutputIsReported) {
    std::vector<std::string> options = writeSources(shippedSources());
    const std::string target = (outputs() / "no such folder" / "intro_assets.cpp").string();
    options.back() = target;
    const Outcome r = run(options);
    EXPECT_EQ(r.status, kExitOutputFailed);
    EXPECT_EQ(r.err.rfind("assetc: cannot write " + target, 0), 0u) << r.err;
    EXPECT_NE(r.err.find("No such file or directory"), std::string::npos) << r.err;
    EXPECT_TRUE(filesIn(outputs()).empty());
}

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    const char* problem;
};

// The five options, each once, and then `more`.
std::vector<std::string> allOptionsAnd(std::vector<std::string> more) {
    std::vector<std::string> args = {"--logo", "l.png",     "--font", "f.png",    "--messages",
                                     "m.txt",  "--credits", "c.txt",  "--output", "o.cpp"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

const UsageCase kUsageCases[] = {
    {"NoOptions", {}, "--logo is required"},
    {"OutputMissing",
     {"--logo", "l.png", "--font", "f.png", "--messages", "m.txt", "--credits", "c.txt"},
     "--output is required"},
    {"CreditsMissing",
     {"--logo", "l.png", "--font", "f.png", "--messages", "m.txt", "--output", "o.cpp"},
     "--credits is required"},
    {"ValueMissing", {"--output", "o.cpp", "--logo"}, "--logo: 1 required TEXT missing"},
    {"EqualsWithoutValue", {"--logo="}, "--logo: 1 required TEXT missing"},
    {"EmptyValue", allOptionsAnd({"--logo", ""}), "--logo: wants a value, not an empty string"},
    {"UnknownOption", allOptionsAnd({"--palette", "p.png"}), "not expected: p.png --palette"},
    {"LooseWord", allOptionsAnd({"logo.png"}), "not expected: logo.png"},
    {"GivenTwice", allOptionsAnd({"--logo=b.png"}), "--logo: At Most 1 required but received 2"},
    {"UnknownScheme", allOptionsAnd({"--colours", "blue"}),
     "--colours: no colour scheme; the schemes are classic, sunset"},
    {"SchemeInCapitals", allOptionsAnd({"--colours", "CLASSIC"}), "--colours: no colour scheme"},
};

void PrintTo(const UsageCase& c, std::ostream* os) {
    *os << c.name;
}

class BadOptions : public AssetcTest, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(BadOptions, GiveTheUsage) {
    const Outcome r = run(GetParam().args);
    EXPECT_EQ(r.status, kExitUsage);
    EXPECT_NE(r.err.find(GetParam().problem), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("(assetc --help lists the options)"), std::string::npos) << r.err;
    EXPECT_TRUE(filesIn(outputs()).empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, BadOptions, ::testing::ValuesIn(kUsageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AssetcTest, HelpPrintsTheUsage) {
    const Outcome r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("Checks the intro's logo picture", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("--credits"), std::string::npos) << r.out;
}

// ---------------------------------------------------------------------------
// The data this build embeds, against the shipped sources.

TEST(EmbeddedAssets, PaletteIsTheLogosInDacValues) {
    const Picture logo = testpng::readPicture(ASSETS_DIR "/logo.png");
    ASSERT_EQ(logo.palette.size(), 256u);
    for (int i = 0; i < 256; ++i) {
        for (int c = 0; c < 3; ++c) {
            ASSERT_LE(palette[3 * i + c], 63) << "entry " << i;
            ASSERT_EQ(widen(palette[3 * i + c]), logo.palette[i][c]) << "entry " << i;
        }
    }
}

TEST(EmbeddedAssets, FixedColourRoles) {
    struct Role {
        int index;
        uint8_t red, green, blue;
    };
    for (const Role& r :
         {Role{0, 0, 0, 0}, Role{2, 0, 2, 2}, Role{3, 0, 2, 4}, Role{241, 40, 42, 43},
          Role{249, 48, 52, 55}, Role{251, 40, 42, 43}, Role{255, 60, 62, 63}}) {
        EXPECT_EQ(palette[3 * r.index], r.red) << "entry " << r.index;
        EXPECT_EQ(palette[3 * r.index + 1], r.green) << "entry " << r.index;
        EXPECT_EQ(palette[3 * r.index + 2], r.blue) << "entry " << r.index;
    }
    EXPECT_LE(std::max({palette[3], palette[4], palette[5]}), 8) << "entry 1 is near black";
}

TEST(EmbeddedAssets, LogoImageIsThePicture) {
    const Picture logo = testpng::readPicture(ASSETS_DIR "/logo.png");
    ASSERT_EQ(logo.pixels.size(), sizeof logoImage);
    EXPECT_TRUE(std::equal(logo.pixels.begin(), logo.pixels.end(), logoImage));
}

TEST(EmbeddedAssets, FontSheetIsThePictureUpToTheCommasCell) {
    const Picture font = testpng::readPicture(ASSETS_DIR "/font.png");
    ASSERT_EQ(font.pixels.size(), 320u * 51u);
    // 50 whole rows and row 50 up to the comma cell's last pixel, (15, 50).
    ASSERT_EQ(sizeof fontSheet, 50u * 320u + 16u);
    EXPECT_TRUE(std::equal(fontSheet, fontSheet + sizeof fontSheet, font.pixels.begin()));
}

TEST(EmbeddedAssets, MessageLinesKeepTheirSpaces) {
    struct Expected {
        int line;
        const char* text;
    };
    for (const Expected& e : {Expected{1, "HERE IS BROVEN'S"}, Expected{2, " FIRST CRACKTRO! "},
                              Expected{4, " CRACKERS CRACKED"}, Expected{12, "AND NOW IT'S TIME"},
                              Expected{26, "   RESTARTING!   "}}) {
        const Line& l = messageLines[e.line - 1];
        const size_t length = std::strlen(e.text);
        EXPECT_EQ(l.length, length) << "line " << e.line;
        EXPECT_EQ(std::string(l.text, l.length), e.text) << "line " << e.line;
        for (size_t i = length; i < sizeof l.text; ++i) {
            EXPECT_EQ(l.text[i], 0) << "line " << e.line << ", unused byte " << i;
        }
    }
}

// The credits, as the intro printed them when they were constants of its own.
TEST(EmbeddedAssets, CreditLinesAreTheShippedTextByteForByte) {
    EXPECT_STREQ(creditLine1, "Thanks for watching BROVEN's cracktro!");
    EXPECT_STREQ(creditLine2, "Dwanset / Morvanthelisk / Prux 1996");
}

// Names and text go into the generated C++ as escaped literals: a newline in
// a file name cannot end its comment and start a line of code, and a credit
// line's quotes and backslashes stay inside its string.
TEST_F(AssetcTest, NamesAndTextAreEscapedInTheGeneratedCode) {
    Sources s = shippedSources();
    changeCreditLine(s, kFirstCredit, "\"a \"quoted\" \\ line?\?/\"");
    std::vector<std::string> options = writeSources(s);
    const std::string odd = input("messages\n#error live\n.txt");
    fs::rename(input("messages.txt"), odd);
    options[5] = odd;
    const Outcome r = run(options);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string source = readText(output());
    EXPECT_NE(source.find("messages\\012#error live\\012.txt\""), std::string::npos)
        << source.substr(0, 400);
    EXPECT_EQ(source.find("\n#error"), std::string::npos);
    EXPECT_NE(source.find("const char creditLine1[] = \"a \\\"quoted\\\" \\\\ line\\?\\?/\";"),
              std::string::npos);
}

}  // namespace
