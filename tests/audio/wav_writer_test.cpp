// The WAV writer: the header fields a player reads, the samples after it, and
// that only a finished file ever appears at the destination.
#include "audio/wav_writer.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/outside.h"

namespace {

std::vector<uint8_t> readAll(const std::string& path) {
    std::vector<uint8_t> bytes;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) return bytes;
    for (int c; (c = fgetc(file)) != EOF;) bytes.push_back(uint8_t(c));
    fclose(file);
    return bytes;
}

using test::listing;

uint32_t get32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24);
}
uint16_t get16(const std::vector<uint8_t>& b, size_t at) {
    return uint16_t(b[at] | (b[at + 1] << 8));
}

// Each test in a folder of its own, so that a temporary left behind shows.
class WavFile : public testing::Test {
  protected:
    void SetUp() override {
        folder_ = testing::TempDir() + "wav_writer_test_XXXXXX";
        ASSERT_TRUE(mkdtemp(folder_.data()));
        path_ = folder_ + "/x.wav";
    }
    void TearDown() override {
        remove(path_.c_str());
        rmdir(folder_.c_str());
    }
    std::vector<std::string> leftOver() const { return listing(folder_); }
    std::string folder_, path_;
};

struct HeaderCase {
    uint32_t rateHz;
    size_t samples;
};

std::ostream& operator<<(std::ostream& os, const HeaderCase& c) {
    return os << c.rateHz << " Hz, " << c.samples << " samples";
}

class WavHeader : public WavFile, public testing::WithParamInterface<HeaderCase> {};

TEST_P(WavHeader, DescribesSixteenBitMonoPcmAtTheRate) {
    const HeaderCase c = GetParam();
    std::vector<int16_t> samples(c.samples);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(i * 7919 - 30000);
    audio::WavWriter writer;
    ASSERT_TRUE(writer.open(path_, c.rateHz));
    // In pieces, as a capture arrives.
    for (size_t at = 0; at < samples.size(); at += 1000) {
        ASSERT_TRUE(writer.write(samples.data() + at, std::min<size_t>(1000, samples.size() - at)));
    }
    ASSERT_TRUE(writer.finish());
    const auto b = readAll(path_);
    ASSERT_EQ(b.size(), 44 + 2 * c.samples);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    EXPECT_EQ(get32(b, 4), 36 + 2 * c.samples);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(get32(b, 16), 16u);           // fmt chunk size
    EXPECT_EQ(get16(b, 20), 1);             // PCM
    EXPECT_EQ(get16(b, 22), 1);             // mono
    EXPECT_EQ(get32(b, 24), c.rateHz);      // sample rate
    EXPECT_EQ(get32(b, 28), 2 * c.rateHz);  // byte rate
    EXPECT_EQ(get16(b, 32), 2);             // block align
    EXPECT_EQ(get16(b, 34), 16);            // bits per sample
    EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
    EXPECT_EQ(get32(b, 40), 2 * c.samples);
    for (size_t i = 0; i < c.samples; ++i) {
        ASSERT_EQ(int16_t(get16(b, 44 + 2 * i)), samples[i]) << i;
    }
    EXPECT_EQ(leftOver(), std::vector<std::string>{"x.wav"});
}

INSTANTIATE_TEST_SUITE_P(Rates, WavHeader,
                         testing::Values(HeaderCase{49716, 12345}, HeaderCase{44100, 1},
                                         HeaderCase{8000, 0}, HeaderCase{192000, 4000}));

// Until finish() the destination does not change; an abandoned (or
// destroyed) writer leaves neither a new file nor its temporary one.
TEST_F(WavFile, NothingHalfWrittenIsLeft) {
    ASSERT_TRUE(audio::writeWav(path_, 44100, {1, 2, 3}));
    const auto before = readAll(path_);
    {
        audio::WavWriter writer;
        ASSERT_TRUE(writer.open(path_, 22050));
        const std::vector<int16_t> more(5000, 9);
        ASSERT_TRUE(writer.write(more.data(), more.size()));
        EXPECT_EQ(readAll(path_), before) << "the destination changed before finish()";
        EXPECT_EQ(leftOver().size(), 2u) << "no temporary beside the destination";
    }
    EXPECT_EQ(readAll(path_), before);
    EXPECT_EQ(leftOver(), std::vector<std::string>{"x.wav"});

    audio::WavWriter abandoned;
    ASSERT_TRUE(abandoned.open(path_, 22050));
    abandoned.abandon();
    EXPECT_FALSE(abandoned.isOpen());
    EXPECT_FALSE(abandoned.finish());
    EXPECT_EQ(readAll(path_), before);
    EXPECT_EQ(leftOver(), std::vector<std::string>{"x.wav"});
}

// Where no file can be made, or the path is a folder, every call fails and
// the error names the path and the reason.
TEST_F(WavFile, OpenFailsWhereNoFileCanBeMade) {
    const struct {
        std::string path, reason;
    } cases[] = {{folder_ + "/no/such/folder/x.wav", "No such file or directory"},
                 {folder_, "Is a directory"}};
    for (const auto& c : cases) {
        audio::WavWriter writer;
        EXPECT_FALSE(writer.open(c.path, 44100));
        EXPECT_EQ(writer.error(), "cannot write " + c.path + ": " + c.reason);
        EXPECT_FALSE(writer.write(nullptr, 0));
        EXPECT_FALSE(writer.finish());
        std::string error;
        EXPECT_FALSE(audio::writeWav(c.path, 8000, {1, 2}, &error));
        EXPECT_EQ(error, "cannot write " + c.path + ": " + c.reason);
    }
    EXPECT_EQ(leftOver(), std::vector<std::string>{});
}

// To a pipe the header cannot be rewritten at the end: it says "as long as
// the stream", and the samples follow it.
TEST_F(WavFile, APipeGetsAStreamHeaderAndTheSamples) {
    const std::string fifo = folder_ + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::vector<uint8_t> got;
    std::thread reader([&] { got = readAll(fifo); });
    EXPECT_TRUE(audio::writeWav(fifo, 8000, {1, -2, 3}));
    reader.join();
    remove(fifo.c_str());
    ASSERT_EQ(got.size(), 44u + 6u);
    EXPECT_EQ(get32(got, 40), 0xFFFFFFFFu - 36);
    EXPECT_EQ(int16_t(get16(got, 46)), -2);
}

}  // namespace
