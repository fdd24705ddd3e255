// The two programs as a user and the build run them: their exit codes, what
// they print, and what they leave behind.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "assets/data.h"
#include "tests/song/module_builder.h"

namespace {

namespace fs = std::filesystem;

struct Ran {
    int status = -1;
    std::string output;  // standard output and error together
};

Ran run(const std::string& command) {
    Ran r;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) r.output.append(buffer, n);
    const int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::vector<uint8_t> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    const std::string t = s.str();
    return {t.begin(), t.end()};
}

void writeBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

class Programs : public testing::Test {
  protected:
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
    EXPECT_EQ(readBytes(at("song.bin")),
              std::vector<uint8_t>(songImage, songImage + sizeof songImage));
    const auto cpp = readBytes(at("song.cpp"));
    EXPECT_NE(std::string(cpp.begin(), cpp.end()).find("const uint8_t songImage[6425] = {"),
              std::string::npos);
}

TEST_F(Programs, SongpackStopsOnABrokenSourceAndWritesNothing) {
    std::ofstream(at("broken.txt")) << "; one good line\norder 0\nwhatever 3\n";
    const Ran r = run(std::string(SONGPACK) + " " + at("broken.txt") + " --bin " + at("out.bin") +
                      " --cpp " + at("out.cpp"));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find(at("broken.txt") + ":3: unknown word 'whatever'"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find(at("broken.txt") + ":3: the song has no pattern"), std::string::npos)
        << r.output;
    for (const auto& entry : fs::directory_iterator(dir_)) {
        EXPECT_EQ(entry.path().filename(), "broken.txt") << "left behind: " << entry.path();
    }
}

struct Command {
    const char* name;
    const char* arguments;  // after the program; {small}, {broken}, {dir} are replaced
    int status;
    const char* output;  // a part of what it prints
};

const Command kCommands[] = {
    {"CheckSmall", "check {small}", 0,
     "playable: 1101 bytes, 1 order entries, 1 patterns, 2 track"},
    {"InfoSmall", "info {small}", 0, "track 1 at offset 1098, items from 1100"},
    {"CheckBroken", "check {broken}", 1,
     "refused: songLength is 0; it must be 1 to 128 (offset 932)"},
    {"InfoBroken", "info {broken}", 1, "refused: songLength is 0"},
    {"RenderBroken", "render {broken} --wav {dir}/x.wav", 1, "refused: songLength is 0"},
    {"RenderWithoutWav", "render {small}", 2, "render wants --wav OUT.wav"},
    {"RenderBadRate", "render {small} --wav {dir}/x.wav --rate 100", 2, "--rate wants a number"},
    {"NoCommand", "", 2, "a command and a module file are needed"},
    {"UnknownCommand", "play {small}", 2, "unknown command 'play'"},
    {"OptionOfCheck", "check {small} --seconds 3", 2, "'check' takes no options"},
    {"MissingFile", "check {dir}/none.bin", 2, "cannot read"},
};

class SongtoolCommand : public Programs, public testing::WithParamInterface<Command> {};

TEST_P(SongtoolCommand, ExitsAndSays) {
    writeBytes(at("small.bin"), songtest::smallSpec().bytes());
    auto broken = songtest::smallSpec().bytes();
    broken[932] = 0;
    writeBytes(at("broken.bin"), broken);
    std::string arguments = GetParam().arguments;
    for (const auto& [key, value] :
         {std::pair<std::string, std::string>{"{small}", at("small.bin")},
          {"{broken}", at("broken.bin")},
          {"{dir}", dir_.string()}}) {
        for (size_t p; (p = arguments.find(key)) != std::string::npos;)
            arguments.replace(p, key.size(), value);
    }
    const Ran r = run(std::string(SONGTOOL) + " " + arguments);
    EXPECT_EQ(r.status, GetParam().status) << r.output;
    EXPECT_NE(r.output.find(GetParam().output), std::string::npos) << r.output;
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
    for (const Case c : {Case{"", 49716}, Case{" --rate 22050", 22050}}) {
        const Ran r = run(std::string(SONGTOOL) + " render " + SHIPPED_MODULE + " --wav " +
                          at("song.wav") + " --seconds 2" + c.rate);
        ASSERT_EQ(r.status, 0) << r.output;
        const auto wav = readBytes(at("song.wav"));
        ASSERT_GT(wav.size(), 44u);
        EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
        const uint32_t rate = wav[24] | wav[25] << 8 | wav[26] << 16 | uint32_t(wav[27]) << 24;
        EXPECT_EQ(rate, c.hz);
        const double seconds = double(wav.size() - 44) / 2 / rate;
        EXPECT_NEAR(seconds, 2.0, 0.01);
        // The song has begun by then: not two seconds of silence.
        int loudest = 0;
        for (size_t i = 44; i + 1 < wav.size(); i += 2) {
            loudest = std::max(loudest, std::abs(int16_t(wav[i] | wav[i + 1] << 8)));
        }
        EXPECT_GT(loudest, 1000);
    }
}

}  // namespace
