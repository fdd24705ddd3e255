// introcap, run as a person or a script runs it.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "audio/dro.h"
#include "pc/emu/opl2/opl2.h"

namespace {

struct Outcome {
    int status;
    std::string out;  // standard output and error together
};

Outcome introcap(const std::string& arguments) {
    const std::string command = std::string(INTROCAP) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    const int status = pclose(pipe);
    return Outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string scratch(const std::string& name) {
    return std::string(::testing::TempDir()) + "introcap-" + name;
}

TEST(Introcap, EscapeAfterStartUpLeavesTheMachineAsItWas) {
    const std::string out = scratch("escape.txt"), summary = scratch("escape-summary.txt");
    const Outcome run =
        introcap("--key 'at 6s press Escape' --stdout " + out + " --summary " + summary);
    ASSERT_EQ(run.status, 0) << run.out;

    const std::string text = readFile(out);
    const auto firstEnd = text.find("\r\n");
    ASSERT_NE(firstEnd, std::string::npos);
    EXPECT_EQ(firstEnd, 38u);
    EXPECT_EQ(text.size() - firstEnd - 2, 35u + 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");

    const std::string s = readFile(summary);
    EXPECT_NE(s.find("exit code: 0\n"), std::string::npos) << s;
    EXPECT_NE(s.find("int 08h: F000:FEA5 (the system's timer handler, as at power-on)"),
              std::string::npos)
        << s;
    EXPECT_NE(s.find("int 09h: F000:E987 (the system's keyboard handler, as at power-on)"),
              std::string::npos)
        << s;
    EXPECT_NE(s.find("video mode: 03h\n"), std::string::npos) << s;
    EXPECT_NE(s.find("bios key buffer: 0 keys\n"), std::string::npos) << s;
    EXPECT_NE(s.find("near heap blocks in use: 0\n"), std::string::npos) << s;
    EXPECT_NE(s.find("dos memory blocks in use: 0\n"), std::string::npos) << s;
}

TEST(Introcap, SameScriptAndSeedGiveTheSameRunByteForByte) {
    std::string logs[2], frames[2];
    for (int i = 0; i < 2; ++i) {
        const std::string dir = scratch("same" + std::to_string(i));
        ASSERT_EQ(system(("mkdir -p " + dir).c_str()), 0);
        const Outcome run =
            introcap("--seed 77 --key 'at retrace 700 tap Escape' --frames 650 --png-dir " + dir +
                     " --oplog " + dir + "/opl.txt --summary " + dir + "/s.txt");
        ASSERT_EQ(run.status, 0) << run.out;
        logs[i] = readFile(dir + "/s.txt");
        frames[i] = readFile(dir + "/frame-00650.png");
    }
    EXPECT_FALSE(frames[0].empty());
    EXPECT_EQ(frames[0], frames[1]);
    EXPECT_EQ(logs[0], logs[1]);
}

TEST(Introcap, AnIntroThatIsNotStoppedRunsIntoTheTimeLimit) {
    const Outcome run = introcap("--max-seconds 3 --stdout /dev/null");
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.out.find("did not end within 3 seconds"), std::string::npos) << run.out;
}

TEST(Introcap, BadOptionsAndScriptsAreRefusedClearly) {
    struct Case {
        const char* arguments;
        const char* message;
    };
    const Case cases[] = {
        {"--frobnicate", "unknown option '--frobnicate'"},
        {"--seed", "--seed wants a value"},
        {"--seed -4", "--seed wants a whole number"},
        {"--max-seconds 0", "--max-seconds wants a number of seconds"},
        {"--frames 0", "--frames: '0' is not a retrace number"},
        {"--frames 9-3", "--frames: '9-3' is not a retrace number"},
        {"--wav-rate 44100", "--wav-rate goes with --wav"},
        {"--keys /nonexistent/script", "cannot read the key script /nonexistent/script"},
        {"--key 'press Escape'", "--key 1:1: an event starts with 'at'"},
        {"--key 'at soon press Escape'", "--key 1:1: expected a time"},
        {"--key 'at 2s push Escape'", "--key 1:1: unknown action 'push'"},
        {"--key 'at 2s press Esc4pe'", "--key 1:1: unknown key 'Esc4pe'"},
        {"--key 'at 2s hold Escape'", "--key 1:1: 'hold' wants a duration"},
        {"--key 'at retrace 0 press Escape'", "--key 1:1: 'retrace' wants a retrace count"},
        {"--key 'at 1s tap A' --key 'at 2s tap A now'", "--key 2:1: unexpected 'now'"},
    };
    for (const Case& c : cases) {
        const Outcome run = introcap(c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments;
        EXPECT_NE(run.out.find(c.message), std::string::npos) << c.arguments << "\n" << run.out;
    }
}

TEST(Introcap, AScriptFileNamesItsLineInErrors) {
    const std::string path = scratch("script.txt");
    std::ofstream(path) << "# start-up\nat 5s press Escape\n\nat 6s release Escape please\n";
    const Outcome run = introcap("--keys " + path);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.out.find(path + ":4: unexpected 'please'"), std::string::npos) << run.out;
}

// The sound, the register writes and the video of one run agree with each
// other and with the run's length.
TEST(Introcap, SoundRegisterWritesAndVideoComeFromTheSameRun) {
    const std::string wav = scratch("run.wav"), wav44 = scratch("run44.wav"),
                      dro = scratch("run.dro"), log = scratch("run-opl.txt"),
                      video = scratch("run.mp4");
    const Outcome run = introcap("--max-seconds 4 --stdout /dev/null --wav " + wav + " --dro " +
                                 dro + " --oplog " + log);
    ASSERT_EQ(run.status, 3) << run.out;  // still running at the limit

    // A 16-bit mono WAV at the chip's rate, 4 s long.
    const std::string w = readFile(wav);
    ASSERT_GT(w.size(), 44u);
    auto le32 = [&](const std::string& b, size_t at) {
        return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
               uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
    };
    EXPECT_EQ(w.substr(0, 4), "RIFF");
    EXPECT_EQ(le32(w, 24), 49716u);
    EXPECT_NEAR((w.size() - 44) / 2.0, 4 * 49715.9, 49716 * 0.02);

    // The same run resampled: 44100 Hz, the same length.
    ASSERT_EQ(introcap("--max-seconds 4 --stdout /dev/null --wav-rate 44100 --wav " + wav44).status,
              3);
    const std::string w44 = readFile(wav44);
    EXPECT_EQ(le32(w44, 24), 44100u);
    EXPECT_NEAR((w44.size() - 44) / 2.0, 4 * 44100.0, 44100 * 0.02);

    // The DRO v2 capture holds the register log's writes, in order, but for
    // those to registers the chip does not have (the reset sweeps all 255).
    std::string error;
    const auto capture = audio::readDroFile(dro, &error);
    ASSERT_TRUE(capture) << error;
    std::istringstream lines(readFile(log));
    std::vector<std::pair<unsigned, unsigned>> logged;
    unsigned long long us;
    unsigned reg, value;
    size_t all = 0;
    while (lines >> us >> std::hex >> reg >> value >> std::dec) {
        ++all;
        if (opl2::hasRegister(static_cast<uint8_t>(reg))) logged.emplace_back(reg, value);
    }
    EXPECT_GT(all, 256u);  // the chip's reset alone is 256 writes
    EXPECT_LT(logged.size(), all);
    ASSERT_EQ(capture->writes.size(), logged.size());
    for (size_t i = 0; i < logged.size(); ++i) {
        ASSERT_EQ(capture->writes[i].reg, logged[i].first) << "write " << i;
        ASSERT_EQ(capture->writes[i].value, logged[i].second) << "write " << i;
    }

    if (system("command -v ffprobe >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ffprobe is not installed";
    ASSERT_EQ(introcap("--max-seconds 4 --stdout /dev/null --video " + video).status, 3);
    FILE* probe = popen(("ffprobe -v error -show_entries stream=codec_name,width,height "
                         "-of csv=p=0 " +
                         video)
                            .c_str(),
                        "r");
    std::string streams;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, probe)) streams += buffer;
    pclose(probe);
    EXPECT_NE(streams.find("h264,1280,960"), std::string::npos) << streams;
    EXPECT_NE(streams.find("aac"), std::string::npos) << streams;
}

}  // namespace
