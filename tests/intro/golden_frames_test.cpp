// Golden frames: introcap's pictures of chosen retraces, pixel for pixel
// against the PNGs committed in tests/fixtures. The list of frames (name,
// seed, retrace, key script line) is tests/fixtures/golden-frames.txt, which
// tools/capture/regenerate-fixtures.sh writes along with the pictures.
//
// On a mismatch the actual picture is left in golden-actual/ in the build
// folder, and the failure names both files.
#include <gtest/gtest.h>
#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct GoldenFrame {
    std::string name;
    unsigned seed = 0;
    unsigned retrace = 0;
    std::string keyLine;  // empty: no keys
};

void PrintTo(const GoldenFrame& f, std::ostream* os) {
    *os << f.name << " (seed " << f.seed << ", retrace " << f.retrace << ")";
}

std::vector<GoldenFrame> readList() {
    std::vector<GoldenFrame> frames;
    std::ifstream in(std::string(FIXTURES_DIR) + "/golden-frames.txt");
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        GoldenFrame f;
        if (!(words >> f.name >> f.seed >> f.retrace)) continue;
        std::getline(words >> std::ws, f.keyLine);
        frames.push_back(f);
    }
    return frames;
}

struct Picture {
    unsigned width = 0, height = 0;
    std::vector<uint8_t> rgb;
    std::string error;
};

Picture readPng(const std::string& path) {
    Picture p;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        p.error = path + ": " + image.message;
        return p;
    }
    image.format = PNG_FORMAT_RGB;
    p.width = image.width;
    p.height = image.height;
    p.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, p.rgb.data(), 0, nullptr)) {
        p.error = path + ": " + image.message;
        p.rgb.clear();
    }
    return p;
}

std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

class GoldenFrames : public testing::TestWithParam<GoldenFrame> {};

TEST_P(GoldenFrames, IntrocapDrawsTheCommittedPicture) {
    const GoldenFrame& f = GetParam();
    const std::string expectedPath = std::string(FIXTURES_DIR) + "/" + f.name + ".png";
    const std::string workDir = std::string(ACTUAL_DIR) + "/" + f.name;
    mkdir(ACTUAL_DIR, 0755);
    mkdir(workDir.c_str(), 0755);
    // A little past the frame, in virtual seconds (70.086 frames a second).
    const double seconds = f.retrace / 70.0 + 1.0;
    std::string command = std::string(INTROCAP) + " --seed " + std::to_string(f.seed) +
                          " --frames " + std::to_string(f.retrace) + " --png-dir " +
                          quoted(workDir) + " --max-seconds " + std::to_string(seconds) +
                          " --stdout " + quoted(workDir + "/stdout.txt");
    if (!f.keyLine.empty()) command += " --key " + quoted(f.keyLine);
    const int status = system((command + " 2>/dev/null").c_str());
    ASSERT_NE(status, -1);
    char frameName[32];
    snprintf(frameName, sizeof frameName, "/frame-%05u.png", f.retrace);
    const std::string actualPath = workDir + frameName;

    const Picture expected = readPng(expectedPath);
    const Picture actual = readPng(actualPath);
    ASSERT_TRUE(expected.error.empty()) << expected.error;
    ASSERT_TRUE(actual.error.empty()) << actual.error << "\n(" << command << ")";
    const std::string kept = std::string(ACTUAL_DIR) + "/" + f.name + ".actual.png";
    bool same = actual.width == expected.width && actual.height == expected.height;
    size_t differing = 0;
    if (same) {
        for (size_t i = 0; i < actual.rgb.size(); i += 3) {
            differing += actual.rgb[i] != expected.rgb[i] ||
                         actual.rgb[i + 1] != expected.rgb[i + 1] ||
                         actual.rgb[i + 2] != expected.rgb[i + 2];
        }
        same = differing == 0;
    }
    if (same) {
        remove(kept.c_str());
    } else {
        std::ifstream from(actualPath, std::ios::binary);
        std::ofstream to(kept, std::ios::binary);
        to << from.rdbuf();
    }
    EXPECT_TRUE(same) << f.name << ": " << differing << " pixels differ (" << actual.width << "x"
                      << actual.height << " against " << expected.width << "x" << expected.height
                      << ")\n  expected: " << expectedPath << "\n  actual:   " << kept
                      << "\n  made by:  " << command;
}

std::string testName(const testing::TestParamInfo<GoldenFrame>& info) {
    std::string name;
    for (char c : info.param.name) name += isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, GoldenFrames, testing::ValuesIn(readList()), testName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(GoldenFrames);

}  // namespace
