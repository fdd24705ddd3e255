// make_artwork from the outside: what it writes, what the built assetc says
// of it, what it refuses and what it leaves behind (never a link followed or
// a FIFO or device replaced), and a second name's logo on the intro's screen.
#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <map>

#include "common/exit_status.h"
#include "tests/support/outside.h"

namespace {

constexpr int kExitOutputFailed = common::kExitOutputFailed;
// Both programs are held to this status: make_artwork when an option is bad, assetc when the
// pictures do not match the colour scheme it was told.
constexpr int kExitUsage = 2;

// Makes one shell word of any text. Nothing can be escaped inside single quotes, so a quote in the
// text closes them, adds an escaped quote and opens them again: IT'S becomes 'IT'\''S'. An empty
// string becomes '', which still reaches the program as an argument of its own.
std::string shellQuoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// A file that cannot be opened reads as an empty string and fails no test by itself.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class MakeArtwork : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the folder's final name over the Xs, so the pattern has to be a writable
        // array and is copied to work_ only afterwards.
        char pattern[] = "/tmp/make-artwork-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        work_ = pattern;
    }
    // GoogleTest calls this even when SetUp failed; work_ is then still empty and there is nothing
    // to remove.
    void TearDown() override { test::run("rm -rf " + shellQuoted(work_)); }

    std::string path(const std::string& name) const { return work_ + "/" + name; }

    // Runs make_artwork with --assets FOLDER and the options; its standard
    // error goes to `err`, its standard output to the result.
    test::Ran make(const std::string& folder, const std::vector<std::string>& options) {
        std::string command = MAKE_ARTWORK_PATH " --assets " + shellQuoted(folder);
        for (const std::string& o : options) command += " " + shellQuoted(o);
        // Redirecting inside the parentheses splits the two streams before test::run deals with
        // the command as a whole.
        const test::Ran ran = test::run("( " + command + " 2>" + shellQuoted(path("err")) + " )");
        err_ = fileText(path("err"));
        // The capture file lies in the work folder itself, so it goes before a test lists that
        // folder and expects to see only what make_artwork left.
        unlink(path("err").c_str());
        return ran;
    }

    // Every file of the folder with its bytes.
    std::map<std::string, std::string> contents(const std::string& folder) const {
        // Keyed by file name, so comparing two of these maps shows a file added, removed or
        // changed.
        std::map<std::string, std::string> out;
        for (const std::string& n : test::listing(folder)) out[n] = fileText(folder + "/" + n);
        return out;
    }

    std::string work_;
    // Standard error of the latest make() only; the next call overwrites it.
    std::string err_;
};

TEST_F(MakeArtwork, TheShippedNameWritesTheShippedPicturesByteForByte) {
    // No options and the defaults spelled out must give the same pictures. Both rounds use one
    // folder, so the second also writes over pictures that are already there.
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{},
          {"--name", "BROVEN", "--tagline", "CRACKTRO", "--colours", "classic"}}) {
        const test::Ran ran = make(path("shipped"), options);
        ASSERT_EQ(ran.status, 0) << err_;
        EXPECT_EQ(ran.output,
                  "wrote logo.png and font.png to " + path("shipped") + "; logo background 45%\n");
        for (const char* picture : {"logo.png", "font.png"}) {
            EXPECT_EQ(fileText(path("shipped/") + picture),
                      fileText(std::string(ASSETS_DIR "/") + picture))
                << picture;
        }
    }
}

TEST_F(MakeArtwork, EveryNameAndSchemeIsAcceptedByAssetc) {
    const std::vector<std::string> cases[] = {
        {"--name", "NIGHTFALL", "--tagline", "PRESENTS"},
        {"--name", "NOPQRSTUVWXYZ", "--tagline", "0123456789 -.!"},
        {"--name", "X-RAY.42!", "--tagline", ""},
        {"--name", "WWWWWWWWWWW", "--colours", "sunset"},
        {"--name", "I", "--colours", "toxic"},
        {"--name", " MMM ", "--colours", "crimson"},
    };
    for (const std::vector<std::string>& options : cases) {
        // Each case starts with --name, so options[1] is the name.
        SCOPED_TRACE(options[1]);
        const std::string out = path("out");
        ASSERT_EQ(make(out, options).status, 0) << err_;
        // Only a case with --colours in third place was drawn in another scheme: the one for 'I'
        // gives "toxic", while those with a tagline there fall back to "classic".
        const std::string scheme =
            options.size() > 3 && options[2] == "--colours" ? options[3] : "classic";
        // The command stops short of --colours so that it can run twice: with the scheme the
        // pictures were drawn in, then without one.
        const std::string assetc = ASSETC_PATH " --logo " + out + "/logo.png --font " + out +
                                   "/font.png --messages " ASSETS_DIR
                                   "/messages.txt --credits " ASSETS_DIR "/credits.txt --output " +
                                   path("assets.cpp");
        const test::Ran check = test::run(assetc + " --colours " + scheme);
        EXPECT_EQ(check.status, 0) << check.output;
        if (scheme != "classic") {
            // Checked for the default scheme, the bars' shades are wrong.
            const test::Ran other = test::run(assetc);
            EXPECT_EQ(other.status, kExitUsage);
            EXPECT_NE(other.output.find("palette entry 241 is DAC"), std::string::npos)
                << other.output;
        }
    }
}

struct BadOptions {
    std::vector<std::string> options;
    // Searched for anywhere in the error text, so a case can give the full line or just the
    // telling words.
    const char* message;
};

TEST_F(MakeArtwork, ABadOptionIsRefusedInOneLineAndTheEarlierPicturesStay) {
    const BadOptions cases[] = {
        {{"--name", ""}, "make_artwork: --name '' has no character to draw\n"},
        {{"--name", "   "}, "make_artwork: --name '   ' has no character to draw\n"},
        {{"--name", "Nightfall"}, "--name 'Nightfall': character 2, 'i', is not in the alphabet"},
        {{"--name", "NIGHT?FALL"}, "character 6, '?', is not in the alphabet"},
        {{"--name", "NACHTF\xc3\x84LLE"}, "character 7, '\xc3\x84', is not in the alphabet"},
        {{"--name", "NIGHT\nFALL"}, "character 6, '\\n', is not in the alphabet"},
        {{"--name", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"}, "is too long"},
        {{"--tagline", "presents"}, "make_artwork: --tagline 'presents': character 1, 'p'"},
        {{"--tagline", " "}, "make_artwork: --tagline ' ' has no character to draw\n"},
        {{"--colours", "blue"},
         "make_artwork: --colours 'blue' is no colour scheme; the schemes are classic, "},
        {{"--scale", "2"}, "--scale"},
    };
    const std::string out = path("out");
    // A successful run first, so that the folder holds two pictures which a refused run could
    // damage.
    ASSERT_EQ(make(out, {"--name", "EARLIER"}).status, 0) << err_;
    const auto before = contents(out);
    for (const BadOptions& bad : cases) {
        SCOPED_TRACE(bad.options[1]);
        const test::Ran ran = make(out, bad.options);
        EXPECT_EQ(ran.status, kExitUsage);
        EXPECT_EQ(ran.output, "");
        EXPECT_NE(err_.find(bad.message), std::string::npos) << err_;
        if (bad.options[0] != "--scale") {
            // The first line break must be the last character, which means exactly one line. A
            // name with a line break in it therefore has to be shown escaped. On empty text both
            // sides would be npos, but the message check before this one already rules that out.
            EXPECT_EQ(err_.find('\n'), err_.size() - 1) << err_;
        }
        EXPECT_EQ(contents(out), before);
    }
}

// Something planted at one of the pictures' names: a link to a file of the
// folder, a link to nowhere, a FIFO, a folder, and (as root) a device.
struct Planted {
    const char* what;
    const char* words;
};

TEST_F(MakeArtwork, WhatIsNotARegularFileIsRefusedNeverFollowedOrReplaced) {
    const Planted cases[] = {
        {"link", "is a symbolic link"}, {"dangling", "is a symbolic link"}, {"fifo", "is a FIFO"},
        {"folder", "is a folder"},      {"device", "is a device"},
    };
    for (const char* picture : {"logo.png", "font.png"}) {
        for (const Planted& p : cases) {
            SCOPED_TRACE(std::string(picture) + ", " + p.what);
            // A fresh folder for each pair of picture and kind, so nothing planted earlier can
            // affect the listing. When font.png is the blocked one, the unchanged listing also
            // demands that no logo.png was written.
            const std::string out = path(std::string("planted-") + p.what + "-" + picture);
            ASSERT_EQ(mkdir(out.c_str(), 0755), 0);
            const std::string at = out + "/" + picture;
            const std::string target = out + "/target.txt";
            // Made for every kind, though only "link" points to it. The temporary stream closes at
            // the end of the statement, so the text is on disk before make_artwork runs.
            std::ofstream(target) << "kept\n";
            const std::string what = p.what;
            int made = 0;
            if (what == "link") made = symlink(target.c_str(), at.c_str());
            if (what == "dangling") made = symlink((out + "/nowhere").c_str(), at.c_str());
            if (what == "fifo") made = mkfifo(at.c_str(), 0644);
            if (what == "folder") made = mkdir(at.c_str(), 0755);
            if (what == "device") {
                if (geteuid() != 0) continue;  // only root makes device nodes
                made = mknod(at.c_str(), S_IFCHR | 0644, makedev(1, 3));
            }
            ASSERT_EQ(made, 0);
            struct stat plantedBefore;
            // lstat looks at the link itself; stat would follow it, and would fail on the dangling
            // one.
            ASSERT_EQ(lstat(at.c_str(), &plantedBefore), 0);
            const auto before = test::listing(out);

            const test::Ran ran = make(out, {});
            EXPECT_EQ(ran.status, kExitOutputFailed);
            EXPECT_NE(err_.find(at + " " + p.words), std::string::npos) << err_;
            EXPECT_EQ(test::listing(out), before) << "a picture or a temporary was left";
            struct stat plantedAfter;
            ASSERT_EQ(lstat(at.c_str(), &plantedAfter), 0);
            EXPECT_EQ(plantedAfter.st_mode, plantedBefore.st_mode);
            // The mode alone would miss a replacement of the same kind, so the inode must match
            // too.
            EXPECT_EQ(plantedAfter.st_ino, plantedBefore.st_ino);
            EXPECT_EQ(fileText(target), "kept\n");
        }
    }
}

TEST_F(MakeArtwork, AFolderThatCannotBeMadeFailsWithoutLeavingAnything) {
    // A regular file in the middle of the path stops root as well, whom folder permissions would
    // not.
    std::ofstream(path("a-file")) << "not a folder\n";
    const test::Ran ran = make(path("a-file/assets"), {});
    EXPECT_EQ(ran.status, kExitOutputFailed);
    EXPECT_NE(err_.find("cannot write the pictures"), std::string::npos) << err_;
    EXPECT_EQ(err_.find('\n'), err_.size() - 1) << err_;
    EXPECT_EQ(test::listing(work_), std::vector<std::string>{"a-file"});
}

// Returns the pixels as three bytes each, or an empty vector when libpng cannot read the file. If
// the header already fails, width and height keep the caller's values.
std::vector<uint8_t> rgbPixels(const std::string& file, int& width, int& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    std::vector<uint8_t> rgb;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return rgb;
    // The format must be set between the two libpng calls: PNG_IMAGE_SIZE computes the buffer from
    // it, and the finishing call converts the pixels to it.
    image.format = PNG_FORMAT_RGB;
    rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) rgb.clear();
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return rgb;
}

// Seed 0, retrace 246: the logo unrolled and the bars drawn, before the first
// message line, as the shipped logo's own golden frame.
TEST_F(MakeArtwork, IntrocapShowsTheNightfallLogo) {
    constexpr int kRetrace = 246;
    const std::string frames = path("frames");
    // The time limit has to lie beyond the wanted frame: 246 / 70 is 3 in whole numbers, plus 1
    // makes 4 seconds, while the frame comes after about 3.5.
    const test::Ran ran =
        test::run(INTROCAP_NIGHTFALL_PATH " --seed 0 --frames " + std::to_string(kRetrace) +
                  " --png-dir " + frames + " --max-seconds " + std::to_string(kRetrace / 70 + 1) +
                  " --stdout " + path("stdout.txt"));
    EXPECT_EQ(ran.status, 3) << ran.output;  // still running at the time limit
    int w = 0, h = 0, ew = 0, eh = 0;
    // The frame's number is part of the file name, so this and the copy below change together with
    // kRetrace.
    const std::vector<uint8_t> actual = rgbPixels(frames + "/frame-00246.png", w, h);
    const std::vector<uint8_t> expected =
        rgbPixels(FIXTURES_DIR "/nightfall-logo-and-bars.png", ew, eh);
    // Two unreadable files would compare as equal; with the fixture known to be there, an empty
    // actual picture counts as a difference.
    ASSERT_FALSE(expected.empty());
    if (actual != expected || w != ew || h != eh) {
        // Copied out now because TearDown deletes the work folder with the frame in it.
        test::run("mkdir -p " ACTUAL_DIR " && cp " + frames +
                  "/frame-00246.png " ACTUAL_DIR "/nightfall-logo-and-bars.actual.png");
        ADD_FAILURE() << "the frame differs from the fixture; introcap drew " ACTUAL_DIR
                         "/nightfall-logo-and-bars.actual.png";
    }
}

}  // namespace
