// introcap, run as a person or a script runs it.
#include <dirent.h>
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "audio/dro.h"
#include "common/exit_status.h"
#include "pc/emu/adlib.h"
#include "pc/emu/card_output.h"
#include "pc/emu/opl2/opl2.h"
#include "tests/opl2/die_replay.h"
#include "tests/support/outside.h"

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

// A fresh folder of its own for one test.
std::string freshFolder(const std::string& name) {
    std::string dir = scratch(name + "-XXXXXX");
    if (!mkdtemp(dir.data())) ADD_FAILURE() << "mkdtemp " << dir;
    return dir;
}

using test::listing;

uint32_t le32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
           uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}

// The samples of a 16-bit mono WAV of ours (a 44-byte header).
std::vector<int16_t> wavSamples(const std::string& bytes) {
    std::vector<int16_t> samples;
    for (size_t at = 44; at + 1 < bytes.size(); at += 2) {
        samples.push_back(int16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8));
    }
    return samples;
}

// A tmpfs mounted over a folder for the life of the object, when the test runs
// as root and may mount (CI does); else `why` says why not.
struct Mount {
    std::string at, why;
    bool mounted = false;
    Mount(const std::string& folder, const char* options, unsigned long flags = 0) : at(folder) {
        if (geteuid() != 0) {
            why = "mounting a small file system needs root";
        } else if (mount("tmpfs", folder.c_str(), "tmpfs", flags, options) != 0) {
            why = std::string("cannot mount a tmpfs: ") + strerror(errno);
        } else {
            mounted = true;
        }
    }
    ~Mount() {
        if (mounted) umount2(at.c_str(), MNT_DETACH);
    }
};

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
    const Outcome run = introcap("--max-seconds 3 --stdout " + scratch("limit.txt"));
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.out.find("did not end within 3 seconds"), std::string::npos) << run.out;
}

TEST(Introcap, BadOptionsAndScriptsAreRefusedClearly) {
    struct Case {
        const char* arguments;
        const char* message;
    };
    const Case cases[] = {
        {"--frobnicate", "not expected: --frobnicate"},
        {"--seed", "--seed: 1 required"},
        {"--seed -4", "--seed: Value -4 not in range"},
        {"--seed abc", "--seed: Value abc not in range"},
        {"--max-seconds 0", "--max-seconds: wants a number of seconds above 0"},
        {"--max-seconds nan", "--max-seconds: wants a number of seconds above 0, at most 86400"},
        {"--max-seconds inf", "--max-seconds: wants a number of seconds above 0, at most 86400"},
        {"--max-seconds -inf", "--max-seconds: wants a number of seconds above 0"},
        {"--max-seconds 1e999", "--max-seconds: wants a number of seconds above 0"},
        {"--wav w.wav --max-seconds 86400",
         "--wav: 86400 seconds of sound at 49716 Hz pass the 4 GiB a WAV file holds; nothing "
         "ends the intro before --max-seconds, so give at most 43195"},
        {"--wav w.wav --wav-rate 192000 --max-seconds 11185",
         "--wav: 11185 seconds of sound at 192000 Hz pass the 4 GiB"},
        {"--wav w.wav --oplog w.wav", "--oplog and --wav both write w.wav"},
        {"--summary same --oplog ./same --dro same", "--summary and --oplog both write ./same"},
        {"--summary -", "--stdout and --summary both write standard output"},
        {"--stdout o.txt --oplog - --summary -",
         "--summary and --oplog both write standard output"},
        {"--stdout o.txt --summary - --video /dev/stdout",
         "--summary and --video both write standard output"},
        {"--hold-end -1", "--hold-end: wants a number of seconds from 0, at most 60, not -1"},
        {"--hold-end 61", "--hold-end: wants a number of seconds from 0, at most 60, not 61"},
        {"--hold-end nan", "--hold-end: wants a number of seconds from 0, at most 60, not nan"},
        {"--frames 0", "--frames: '0' is not a retrace number"},
        {"--frames 9-3", "--frames: '9-3' is not a retrace number"},
        {"--frames 1-100001", "--frames: more than 100000 frames asked for"},
        {"--frames 1-50000 --frames 50001-100001", "--frames: more than 100000 frames asked for"},
        {"--frames 1-200002/2 --frames 2-4/2", "--frames: more than 100000 frames asked for"},
        {"--frames 1-100000/2 --frames 2-100000/2 --frames 100001",
         "--frames: more than 100000 frames asked for"},
        {"--frames $(printf '1-9,%.0s' $(seq 16384))1",
         "--frames: a list of 65537 characters; at most 65536"},
        {"--wav-rate 44100", "--wav-rate requires --wav"},
        {"--near-heap 0", "--near-heap: Value 0 not in range 1 to 1048576"},
        {"--png-dir ''", "--png-dir: wants a value, not an empty string"},
        {"--summary ''", "--summary: wants a value, not an empty string"},
        {"--oplog ''", "--oplog: wants a value, not an empty string"},
        {"--dro ''", "--dro: wants a value, not an empty string"},
        {"--wav ''", "--wav: wants a value, not an empty string"},
        {"--video ''", "--video: wants a value, not an empty string"},
        {"--wav -", "--wav: standard output carries the intro's own"},
        {"--keys /nonexistent/script", "--keys: File does not exist: /nonexistent/script"},
        {"--keys /", "--keys: File is actually a directory: /"},
        {"--keys /dev/zero", "--keys: cannot read the key script /dev/zero: larger than 4194304"},
        {"--key 'press Escape'", "--key 1:1: an event starts with 'at'"},
        {"--key 'at soon press Escape'", "--key 1:1: expected a time"},
        {"--key 'at 2s push Escape'", "--key 1:1: unknown action 'push'"},
        {"--key 'at 2s press Esc4pe'", "--key 1:1: unknown key 'Esc4pe'"},
        {"--key 'at 2s hold Escape'", "--key 1:1: 'hold' wants a duration"},
        {"--key 'at retrace 0 press Escape'", "--key 1:1: 'retrace' wants a retrace count"},
        {"--key 'at retrace -1 press Escape'", "--key 1:1: 'retrace' wants a retrace count"},
        {"--key 'at retrace 12345678901234567890 press Escape'",
         "--key 1:1: 'retrace' wants a retrace count"},
        {"--key 'at 1s tap A' --key 'at 2s tap A now'", "--key 2:1: unexpected 'now'"},
    };
    for (const Case& c : cases) {
        const Outcome run = introcap(c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments << "\n" << run.out;
        EXPECT_NE(run.out.find(c.message), std::string::npos) << c.arguments << "\n" << run.out;
    }
}

TEST(Introcap, AScriptFileNamesItsLineInErrors) {
    const std::string path = scratch("script.txt");
    const struct {
        std::string script, message;
    } cases[] = {
        {"# start-up\nat 5s press Escape\n\nat 6s release Escape please\n",
         ":4: unexpected 'please'"},
        // An editor's byte-order mark is no part of the first line.
        {"\xEF\xBB\xBF"
         "at 5s press Escape\nat 6s push Escape\n",
         ":2: unknown action 'push'"},
        // A NUL or a control code is shown, not left to cut the message.
        {std::string("at 5s press Esc\0ape\x1B[2J\n", 24), ":1: unknown key 'Esc\\x00ape\\x1B[2J'"},
    };
    for (const auto& c : cases) {
        std::ofstream(path, std::ios::binary) << c.script;
        const Outcome run = introcap("--keys " + path);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_NE(run.out.find(path + c.message), std::string::npos) << run.out;
    }
}

// The sound, the register writes and the video of one run agree with each
// other and with the run's length.
TEST(Introcap, SoundRegisterWritesAndVideoComeFromTheSameRun) {
    const std::string wav = scratch("run.wav"), wav44 = scratch("run44.wav"),
                      dro = scratch("run.dro"), log = scratch("run-opl.txt"),
                      videoDir = freshFolder("video"), video = videoDir + "/run.mp4";
    const std::string out = " --stdout " + scratch("run-stdout.txt");
    const Outcome run =
        introcap("--max-seconds 4" + out + " --wav " + wav + " --dro " + dro + " --oplog " + log);
    ASSERT_EQ(run.status, 3) << run.out;  // still running at the limit

    // A 16-bit mono WAV at the chip's rate, 4 s long.
    const std::string w = readFile(wav);
    ASSERT_GT(w.size(), 44u);
    EXPECT_EQ(w.substr(0, 4), "RIFF");
    EXPECT_EQ(le32(w, 24), 49716u);
    EXPECT_NEAR((w.size() - 44) / 2.0, 4 * 49715.9, 49716 * 0.02);

    // The same run resampled: 44100 Hz, the same length.
    ASSERT_EQ(introcap("--max-seconds 4" + out + " --wav-rate 44100 --wav " + wav44).status, 3);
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
    unsigned long long time;
    unsigned reg, value;
    size_t all = 0;
    while (lines >> time >> std::hex >> reg >> value >> std::dec) {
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
    ASSERT_EQ(introcap("--max-seconds 4" + out + " --video " + video).status, 3);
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
    // The pictures and the sound it was made from are gone.
    EXPECT_EQ(listing(videoDir), std::vector<std::string>{"run.mp4"});
}

// What a command prints on its standard output.
std::string outputOf(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

// The 80x25 character cells of a picture that hold ink (a dot above a third
// of full brightness), the picture brought to the text screen's 720x400: a
// PNG, or the last frame of a video.
std::vector<bool> inkedCells(const std::string& input, const std::string& seek = "") {
    std::string grey = outputOf("ffmpeg -v error " + seek + " -i " + input +
                                " -vf scale=720:400:flags=area -f rawvideo -pix_fmt gray -");
    if (grey.size() < 720u * 400 || grey.size() % (720 * 400) != 0) return {};
    grey.erase(0, grey.size() - 720 * 400);
    std::vector<bool> cells(80 * 25, false);
    for (size_t at = 0; at < grey.size(); ++at) {
        if (uint8_t(grey[at]) > 85) cells[at / 720 / 16 * 80 + at % 720 / 9] = true;
    }
    return cells;
}

// The video goes on after the intro's end with the DOS screen it left, as
// long as asked: its last picture holds the credits and the prompt where
// introcap's frame of that screen has them.
TEST(Introcap, TheVideoEndsOnTheDosScreenHeldAsLongAsAsked) {
    if (system("command -v ffprobe >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ffmpeg is not installed";
    const std::string dir = freshFolder("held");
    const std::string run = "--seed 3 --key 'at 0s hold Escape 9s' --stdout " + dir + "/o.txt";
    ASSERT_EQ(introcap(run + " --summary " + dir + "/s.txt --frames 700 --png-dir " + dir).status,
              0);
    const std::string summary = readFile(dir + "/s.txt");
    const size_t at = summary.find("virtual time: ");
    ASSERT_NE(at, std::string::npos) << summary;
    const double ended = atof(summary.c_str() + at + 14);
    const std::vector<bool> screen = inkedCells(dir + "/frame-00700.png");
    ASSERT_EQ(screen.size(), 80u * 25);
    // Two credit lines and the prompt, nothing else.
    int rows = 0;
    for (int row = 0; row < 25; ++row) {
        bool any = false;
        for (int column = 0; column < 80; ++column) any = any || screen[row * 80 + column];
        rows += any;
    }
    EXPECT_EQ(rows, 3);

    for (const double hold : {1.5, 0.0}) {
        SCOPED_TRACE(hold);
        const std::string video = dir + "/held.mp4";
        ASSERT_EQ(
            introcap(run + " --hold-end " + std::to_string(hold) + " --video " + video).status, 0);
        const double duration =
            atof(outputOf("ffprobe -v error -show_entries format=duration -of csv=p=0 " + video)
                     .c_str());
        EXPECT_NEAR(duration, ended + hold, 0.1);
        const std::vector<bool> last = inkedCells(video, "-sseof -0.3");
        // Held, the text screen; not held, the black picture before the mode set.
        const std::vector<bool> wanted = hold > 0 ? screen : std::vector<bool>(80 * 25, false);
        ASSERT_EQ(last.size(), wanted.size());
        // The cursor blinks (8 retraces lit, 8 dark): the one cell after the
        // prompt may be caught in either phase.
        size_t promptEnd = 0;
        for (size_t cell = 0; cell < screen.size(); ++cell) {
            if (screen[cell]) promptEnd = cell + 1;
        }
        for (size_t cell = 0; cell < wanted.size(); ++cell) {
            if (hold > 0 && cell == promptEnd) continue;
            EXPECT_EQ(last[cell], wanted[cell]) << "column " << cell % 80 << ", row " << cell / 80;
        }
    }
}

// The pixels of a PNG file as RGB, or nothing when it cannot be read.
std::vector<uint8_t> pngPixels(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
    return rgb;
}

// Quick frames and the smallest ones hold the same pixels.
TEST(Introcap, SmallestFramesHoldTheSamePixels) {
    const std::string dir = freshFolder("png");
    const std::string run = "--seed 2 --max-seconds 12 --frames 100,700 --stdout " + dir + "/o.txt";
    ASSERT_EQ(introcap(run + " --png-dir " + dir + "/fast").status, 3);
    ASSERT_EQ(introcap(run + " --png-smallest --png-dir " + dir + "/small").status, 3);
    for (const char* frame : {"/frame-00100.png", "/frame-00700.png"}) {
        const std::string fast = readFile(dir + "/fast" + frame);
        const std::string small = readFile(dir + "/small" + frame);
        EXPECT_LT(small.size(), fast.size()) << frame;
        const auto pixels = pngPixels(dir + "/fast" + frame);
        EXPECT_EQ(pixels.size(), 320u * 200 * 3) << frame;
        EXPECT_EQ(pixels, pngPixels(dir + "/small" + frame)) << frame;
    }
}

// The README's key-script example, comments and all, runs as written: its
// Escape held at 10 s ends the intro.
TEST(Introcap, TheReadmesKeyScriptRunsAsWritten) {
    std::ifstream readme(README);
    std::string line, script;
    bool inSection = false, inBlock = false;
    while (std::getline(readme, line)) {
        if (line.rfind("### ", 0) == 0) inSection = line == "### Key scripts";
        if (inSection && line.rfind("```", 0) == 0) {
            if (inBlock) break;
            inBlock = true;
        } else if (inBlock) {
            script += line + "\n";
        }
    }
    ASSERT_NE(script.find("# "), std::string::npos) << "no commented example in " << README;
    const std::string dir = freshFolder("readme");
    std::ofstream(dir + "/keys.txt") << script;
    const Outcome run = introcap("--keys " + dir + "/keys.txt --max-seconds 30 --stdout " + dir +
                                 "/out.txt --summary " + dir + "/s.txt");
    EXPECT_EQ(run.status, 0) << script << run.out;
    EXPECT_NE(readFile(dir + "/s.txt").find("end: exited\n"), std::string::npos);
}

// Each kind of output path gets the bytes and stays what it was: a FIFO (read
// here) stays a FIFO, a symlink a symlink whose target is replaced, "-" is
// introcap's own standard output.
TEST(Introcap, EveryKindOfOutputPathIsWrittenAndKeptAsItIs) {
    const std::string dir = freshFolder("kinds");
    const std::string run = "--key 'at 6s press Escape' --stdout " + dir + "/out.txt";
    const std::string expected = [&] {
        EXPECT_EQ(introcap(run + " --summary " + dir + "/plain.txt").status, 0);
        return readFile(dir + "/plain.txt");
    }();
    ASSERT_NE(expected.find("end: exited"), std::string::npos);

    // FIFO
    const std::string fifo = dir + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string fromFifo;
    std::thread reader([&] { fromFifo = readFile(fifo); });
    EXPECT_EQ(introcap(run + " --summary " + fifo).status, 0);
    reader.join();
    EXPECT_EQ(fromFifo, expected);
    struct stat st;
    ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));

    // symlink, to a file that exists and to one that does not yet
    for (const char* target : {"old-target.txt", "new-target.txt"}) {
        const std::string link = dir + "/link-" + target;
        if (std::string(target) == "old-target.txt") std::ofstream(dir + "/" + target) << "old";
        ASSERT_EQ(symlink(target, link.c_str()), 0);
        EXPECT_EQ(introcap(run + " --summary " + link).status, 0);
        ASSERT_EQ(lstat(link.c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << target;
        EXPECT_EQ(readFile(dir + "/" + target), expected) << target;
    }

    // "-": introcap's own standard output, once the intro's goes to a file
    const Outcome dash = introcap(run + " --summary -");
    EXPECT_EQ(dash.status, 0);
    EXPECT_EQ(dash.out, expected);
    EXPECT_NE(readFile(dir + "/out.txt").find("Thanks for watching"), std::string::npos);
    for (const std::string& name : listing(dir)) EXPECT_NE(name[0], '.') << name;
}

// Replacing a file keeps what cp keeps: its mode, its owner and group (where
// we may give them), its other hard links; a file we may not write is refused.
TEST(Introcap, AReplacedFileKeepsItsModeOwnerAndLinks) {
    const std::string dir = freshFolder("keeps");
    const std::string run = "--key 'at 6s press Escape' --stdout " + dir + "/out.txt --summary ";
    const std::string file = dir + "/s.txt", other = dir + "/hard-link.txt";
    std::ofstream(file) << "old";
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    ASSERT_EQ(link(file.c_str(), other.c_str()), 0);
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(introcap(run + file).status, 0);
    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(st.st_uid, 65534u);
        EXPECT_EQ(st.st_gid, 65534u);
    }
    EXPECT_EQ(st.st_nlink, 2u);
    EXPECT_NE(readFile(other).find("end: exited"), std::string::npos) << readFile(other);

    // Read-only to a user who is not root: refused, as cp refuses it.
    const std::string readOnly = dir + "/read-only.txt";
    std::ofstream(readOnly) << "old";
    ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
    std::string asUser;
    if (root) {
        chown(dir.c_str(), 65534, 65534);
        chown(readOnly.c_str(), 65534, 65534);
        if (system("command -v setpriv >/dev/null") != 0) GTEST_SKIP() << "no setpriv";
        asUser = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    }
    const test::Ran refused = test::run(asUser + INTROCAP + " --max-seconds 1 --stdout " + dir +
                                        "/out2.txt --summary " + readOnly);
    EXPECT_EQ(refused.status, common::kExitOutputFailed) << refused.output;
    EXPECT_NE(refused.output.find("--summary: cannot write " + readOnly + ": Permission denied"),
              std::string::npos)
        << refused.output;
    EXPECT_EQ(readFile(readOnly), "old");
}

// In a folder every user may write to (mode 1777), a link or a file planted by
// another user is not followed or overwritten: a name introcap chose (a
// frame) is replaced by a new file, a name the user gave is refused as the
// kernel refuses such opens (fs.protected_symlinks, fs.protected_regular).
TEST(Introcap, WhatAnotherUserPlantedInASharedFolderIsNotFollowed) {
    if (geteuid() != 0) GTEST_SKIP() << "planting another user's files needs root";
    const std::string dir = freshFolder("shared"), shared = dir + "/tmp";
    ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    const std::string victim = dir + "/victim";
    std::ofstream(victim) << "precious";
    auto plantLink = [&](const std::string& name) {
        const std::string at = shared + "/" + name;
        EXPECT_EQ(symlink(victim.c_str(), at.c_str()), 0);
        EXPECT_EQ(lchown(at.c_str(), 65534, 65534), 0);
        return at;
    };
    const std::string frame = plantLink("frame-00005.png"), summary = plantLink("summary.txt");
    const std::string theirs = shared + "/theirs.txt";
    std::ofstream(theirs) << "theirs";
    ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
    ASSERT_EQ(mkfifo((shared + "/frame-00006.png").c_str(), 0666), 0);

    const std::string run = "--max-seconds 1 --stdout " + dir + "/out.txt ";
    EXPECT_EQ(introcap(run + "--frames 5,6 --png-dir " + shared).status, 3);
    struct stat st;
    for (const char* name : {"/frame-00005.png", "/frame-00006.png"}) {
        ASSERT_EQ(lstat((shared + name).c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
        EXPECT_EQ(pngPixels(shared + name).size(), 320u * 200 * 3) << name;
    }
    for (const std::string& path : {summary, theirs}) {
        const Outcome refused = introcap(run + "--summary " + path);
        EXPECT_EQ(refused.status, common::kExitOutputFailed) << path;
        EXPECT_NE(refused.out.find("--summary: cannot write " + path + ": Permission denied"),
                  std::string::npos)
            << refused.out;
    }
    EXPECT_EQ(readFile(victim), "precious");
    EXPECT_EQ(readFile(theirs), "theirs");
    // A link of the folder's owner is followed as before.
    const std::string ours = shared + "/ours.txt";
    ASSERT_EQ(symlink((dir + "/target.txt").c_str(), ours.c_str()), 0);
    EXPECT_EQ(introcap(run + "--summary " + ours).status, 3);
    EXPECT_NE(readFile(dir + "/target.txt").find("end: stopped at the time limit"),
              std::string::npos);
}

// A place that cannot be written is refused before the run, naming the file
// and the system's reason, and nothing is left behind.
TEST(Introcap, AnOutputThatCannotBeWrittenIsNamedWithItsReason) {
    const std::string dir = freshFolder("unwritable");
    const std::string readOnly = dir + "/read-only";
    mkdir(readOnly.c_str(), 0755);
    Mount mounted(readOnly, "size=64k", MS_RDONLY);
    if (!mounted.mounted) chmod(readOnly.c_str(), 0555);  // root would write here anyway
    const bool readOnlyHolds = access(readOnly.c_str(), W_OK) != 0;
    struct Case {
        std::string arguments, message;
    };
    std::vector<Case> cases = {
        {"--wav " + dir, "--wav: cannot write " + dir + ": Is a directory"},
        {"--oplog " + dir + "/missing/opl.txt",
         "--oplog: cannot write " + dir + "/missing/opl.txt: No such file or directory"},
        {"--frames 5 --png-dir " + dir + "/missing/frames",
         "--png-dir: cannot write " + dir + "/missing/frames: No such file or directory"},
    };
    if (readOnlyHolds) {
        const std::string reason = mounted.mounted ? "Read-only file system" : "Permission denied";
        cases.push_back({"--summary " + readOnly + "/s.txt",
                         "--summary: cannot write " + readOnly + "/s.txt: " + reason});
        cases.push_back({"--frames 5 --png-dir " + readOnly,
                         "--png-dir: cannot write " + readOnly + ": " + reason});
    }
    for (const Case& c : cases) {
        const Outcome run = introcap("--max-seconds 1 --stdout " + dir + "/out.txt " + c.arguments);
        EXPECT_EQ(run.status, common::kExitOutputFailed) << c.arguments;
        EXPECT_NE(run.out.find("introcap: " + c.message), std::string::npos) << c.arguments << "\n"
                                                                             << run.out;
    }
    EXPECT_EQ(listing(dir), std::vector<std::string>{"read-only"});
    chmod(readOnly.c_str(), 0755);
    if (!readOnlyHolds) GTEST_SKIP() << "no read-only folder to be had as this user";
}

// A disk that fills up (under the WAV or the frames during the run, under the
// register log at its end) stops the run; every earlier output stays as it
// was, the summary says what ended the run, and no temporary file is left.
TEST(Introcap, ARunThatFailsHalfWayReplacesNoEarlierOutput) {
    const std::string dir = freshFolder("full");
    Mount small(dir, "size=256k");
    if (!small.mounted) GTEST_SKIP() << small.why;
    const std::string outputs = " --stdout " + dir + "/out.txt --summary " + dir +
                                "/s.txt --oplog " + dir + "/opl.txt --dro " + dir +
                                "/x.dro --frames 100 --png-dir " + dir;
    ASSERT_EQ(introcap("--key 'at 6s press Escape'" + outputs).status, 0);
    const auto before = listing(dir);
    std::vector<std::string> earlier;
    for (const std::string& name : before) earlier.push_back(readFile(dir + "/" + name));

    const struct {
        std::string arguments, failure;
    } cases[] = {
        {"--key 'at 6s press Escape' --wav " + dir + "/sound.wav",
         "--wav: cannot write " + dir + "/sound.wav"},
        // frames new and old in one folder: none of the new ones is put in place
        {"--key 'at 6s press Escape' --frames 100-400/100 --wav " + dir + "/sound.wav",
         "--wav: cannot write " + dir + "/sound.wav"},
        {"--key 'at 40s press Escape' --frames 1-2800", "--png-dir: cannot write " + dir},
        {"--key 'at 80s press Escape'", "--oplog: cannot write " + dir + "/opl.txt"},
    };
    for (const auto& c : cases) {
        const Outcome run = introcap("--seed 5 " + c.arguments + outputs);
        EXPECT_EQ(run.status, common::kExitOutputFailed) << c.arguments << "\n" << run.out;
        const std::string reason = c.failure + ": No space left on device";
        EXPECT_NE(run.out.find("introcap: " + reason + "\n"), std::string::npos) << run.out;
        const std::string summary = readFile(dir + "/s.txt");
        EXPECT_NE(summary.find("end: stopped, an output could not be written\nfailed output: " +
                               reason + "\n"),
                  std::string::npos)
            << summary;
        EXPECT_EQ(listing(dir), before) << c.arguments;
        for (size_t i = 0; i < before.size(); ++i) {
            if (before[i] != "s.txt") {
                EXPECT_EQ(readFile(dir + "/" + before[i]), earlier[i]) << before[i];
            }
        }
    }
}

// Stopped by a signal half-way, introcap leaves none of its temporaries.
// Killed outright (SIGKILL, an abort) it cannot; the next run that writes into
// that folder removes them, but not another program's, nor those of a process
// that still runs.
TEST(Introcap, AStoppedRunLeavesNoTemporaryFile) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGKILL, SIGABRT}) {
        const std::string dir = freshFolder("stopped");
        const pid_t child = fork();
        if (child == 0) {
            const rlimit noCore{0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            const std::string wav = dir + "/sound.wav", log = dir + "/opl.txt";
            execl(INTROCAP, INTROCAP, "--wav", wav.c_str(), "--oplog", log.c_str(), "--frames",
                  "1-100000", "--png-dir", dir.c_str(), "--max-seconds", "3600", nullptr);
            _exit(127);
        }
        // Until the temporaries are there and the run is well under way
        // (the WAV's, the log's and the first frames' held back).
        for (int i = 0; i < 500 && listing(dir).size() < 3; ++i) usleep(10000);
        const std::string tag = ".introcap-" + std::to_string(child) + ".";
        for (const std::string& name : listing(dir)) {
            EXPECT_EQ(name[0], '.') << name;
            EXPECT_NE(name.find(tag), std::string::npos) << name;
        }
        EXPECT_GE(listing(dir).size(), 3u) << "no temporaries seen";
        usleep(100000);
        kill(child, signal);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        if (signal != SIGKILL && signal != SIGABRT) {
            EXPECT_EQ(listing(dir), std::vector<std::string>{}) << "signal " << signal;
            continue;
        }
        EXPECT_GE(listing(dir).size(), 3u) << "signal " << signal;
        const std::string others = ".x.wav.opltune-" + std::to_string(child) + ".AbCdEf",
                          alive = ".y.wav.introcap-" + std::to_string(getpid()) + ".AbCdEf";
        std::ofstream(dir + "/" + others) << "another program's";
        std::ofstream(dir + "/" + alive) << "a running process's";
        EXPECT_EQ(introcap("--max-seconds 1 --summary " + dir + "/s.txt").status, 3);
        EXPECT_EQ(listing(dir), (std::vector<std::string>{others, alive, "s.txt"}))
            << "signal " << signal;
    }
}

// Into a closed pipe introcap says so and exits 1, leaving nothing behind.
TEST(Introcap, AClosedPipeIsAFailedOutput) {
    const std::string dir = freshFolder("pipe");
    test::run("(" + std::string(INTROCAP) + " --max-seconds 60 --stdout " + dir +
              "/out.txt --wav " + dir + "/w.wav --oplog - 2>" + dir + "/err; echo $? >" + dir +
              "/status) | true");
    EXPECT_EQ(readFile(dir + "/status"), std::to_string(common::kExitOutputFailed) + "\n");
    EXPECT_NE(readFile(dir + "/err").find("introcap: --oplog: cannot write -: Broken pipe"),
              std::string::npos)
        << readFile(dir + "/err");
    EXPECT_EQ(listing(dir), (std::vector<std::string>{"err", "status"}));
}

// The register log's times are the machine's own: played through a chip of
// its own, each write at its time, the log gives --raw-chip-output's WAV
// sample for sample, and the card's output stage on that gives the plain
// --wav.
TEST(Introcap, TheRegisterLogReplaysTheSoundSampleForSample) {
    const std::string dir = freshFolder("replay");
    const std::string run =
        "--seed 3 --max-seconds 12 --stdout " + dir + "/out.txt --oplog " + dir + "/opl.txt";
    ASSERT_EQ(introcap(run + " --raw-chip-output --wav " + dir + "/raw.wav").status, 3);
    ASSERT_EQ(introcap("--seed 3 --max-seconds 12 --stdout " + dir + "/out.txt --wav " + dir +
                       "/card.wav")
                  .status,
              3);
    const std::vector<int16_t> raw = wavSamples(readFile(dir + "/raw.wav"));
    const std::vector<int16_t> card = wavSamples(readFile(dir + "/card.wav"));
    ASSERT_GT(raw.size(), 11 * 49716u);
    // The card's sound ends with its fade-out; the chip's raw samples as they are.
    ASSERT_EQ(card.size(), raw.size() + emu::Adlib::kFadeOutSamples);

    // Each write at its bus time, as the card hands it to the chip.
    std::vector<test::StreamWrite> log;
    std::istringstream lines(readFile(dir + "/opl.txt"));
    unsigned long long time;
    unsigned reg, value;
    while (lines >> time >> std::hex >> reg >> value >> std::dec) {
        log.push_back({time, uint8_t(reg), uint8_t(value)});
    }
    std::vector<int16_t> replayed = test::replayBus(log, raw.size());
    const size_t writes = log.size();
    EXPECT_GT(writes, 5000u);
    size_t differ = 0, first = raw.size();
    for (size_t i = 0; i < raw.size(); ++i) {
        if (replayed[i] != raw[i] && differ++ == 0) first = i;
    }
    EXPECT_EQ(differ, 0u) << "first at sample " << first << ": " << replayed[first] << " against "
                          << raw[first];

    emu::CardOutput stage(opl2::Chip::kSampleRateHz);
    replayed = test::replayBus(log, card.size());  // on through the fade's 5 ms
    stage.process(replayed.data(), replayed.size());
    const std::vector<int16_t> played(card.begin(), card.begin() + raw.size());
    EXPECT_EQ(std::vector<int16_t>(replayed.begin(), replayed.begin() + raw.size()), played);
    EXPECT_NE(raw, played);
    // The fade: the card's next 5 ms along half a cosine, down to silence.
    std::vector<int16_t> fade(replayed.begin() + raw.size(), replayed.end());
    emu::fadeOut(fade.data(), fade.size());
    EXPECT_EQ(std::vector<int16_t>(card.begin() + raw.size(), card.end()), fade);
    EXPECT_EQ(card.back(), 0);
    EXPECT_NE(card[raw.size()], 0) << "a fade of silence shows nothing";
}

// The chip's raw output is the die's, driven by the same bus: the song's first
// 3 s (seed 0) against the die's output for introcap's own register log (the
// opl2 die tests replay that log), sample for sample.
TEST(Introcap, TheRawChipOutputIsTheDies) {
    const std::string dir = freshFolder("die");
    ASSERT_EQ(
        introcap("--seed 0 --max-seconds 3 --raw-chip-output --wav " + dir + "/raw.wav").status, 3);
    const std::vector<int16_t> raw = wavSamples(readFile(dir + "/raw.wav"));
    const std::vector<int16_t> die =
        test::readS16(std::string(OPL2_DIE_FOLDER) + "/song_bus.die.s16");
    ASSERT_GT(raw.size(), die.size() - 4);  // the run ends within the last sample or two
    size_t differ = 0, first = 0;
    for (size_t i = 0; i < raw.size() && i < die.size(); ++i) {
        if (raw[i] != die[i] && differ++ == 0) first = i;
    }
    EXPECT_EQ(differ, 0u) << "the first at sample " << first << ": ours " << raw[first]
                          << ", the die's " << die[first];
}

}  // namespace
