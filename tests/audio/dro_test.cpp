// DOSBox Raw OPL v2.0 captures: what our writer puts in the header, that the
// reader gives back what was written, and how it reads a DOSBox-style capture.
#include "audio/dro.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio/dro_stream.h"

namespace {

uint32_t get32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24);
}

TEST(DroWriter, HeaderSaysVersion2Opl2Uncompressed) {
    audio::DroWriter writer;
    writer.writeAtMs(0, 0x20, 0x01);
    writer.writeAtMs(0, 0xA0, 0x44);
    writer.writeAtMs(10, 0xB0, 0x32);
    const auto b = writer.bytes(1000);
    ASSERT_GE(b.size(), 0x1Au + 3);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 8), "DBRAWOPL");
    EXPECT_EQ(b[8] | (b[9] << 8), 2);    // version major
    EXPECT_EQ(b[10] | (b[11] << 8), 0);  // version minor
    EXPECT_EQ(get32(b, 0x10), 1000u);    // length in ms
    EXPECT_EQ(b[0x14], 0);               // OPL2
    EXPECT_EQ(b[0x15], 0);               // interleaved
    EXPECT_EQ(b[0x16], 0);               // uncompressed
    EXPECT_EQ(b[0x19], 3);               // three registers in the codemap
    EXPECT_EQ((std::vector<uint8_t>(b.begin() + 0x1A, b.begin() + 0x1D)),
              (std::vector<uint8_t>{0x20, 0xA0, 0xB0}));
    // Pairs: 2 writes, a 10 ms delay, a write, 990 ms of delay (a long delay
    // of 3 x 256 ms and a short one of 222 ms).
    EXPECT_EQ(get32(b, 0x0C), 6u);
    EXPECT_EQ(b.size(), 0x1Du + 2 * 6);
    const uint8_t shortCode = b[0x17], longCode = b[0x18];
    EXPECT_NE(shortCode, longCode);
    EXPECT_GE(shortCode, 3);  // neither delay code is a register's
    EXPECT_GE(longCode, 3);
}

// Delays of every size between writes, several writes in one millisecond,
// and a wait at the end come back as they were written.
TEST(DroRoundTrip, ReaderGivesBackTheWritesAndDelays) {
    const std::vector<std::pair<uint64_t, audio::DroWrite>> timed = {
        {0, {0, 0x01, 0x20}},         {0, {0, 0xBD, 0xC0}},
        {1, {1, 0x43, 0x3F}},         {256, {255, 0xA3, 0x10}},
        {513, {257, 0xB3, 0x2A}},     {513, {0, 0xF5, 0x03}},
        {70000, {69487, 0xC8, 0x0E}}, {70000 + 65536 * 3 + 5, {65536 * 3 + 5, 0x04, 0x80}}};
    audio::DroWriter writer;
    std::vector<audio::DroWrite> expected;
    for (const auto& [timeMs, write] : timed) {
        writer.writeAtMs(timeMs, uint8_t(write.reg), write.value);
        expected.push_back(write);
    }
    const uint64_t endMs = timed.back().first + 300;
    std::string error;
    const auto capture = audio::readDro(writer.bytes(endMs), &error);
    ASSERT_TRUE(capture) << error;
    EXPECT_EQ(capture->writes, expected);
    EXPECT_EQ(capture->trailingDelayMs, 300u);
    EXPECT_EQ(capture->lengthMs, endMs);
    EXPECT_EQ(capture->hardwareType, audio::kDroHardwareOpl2);
}

// Sample times fall into the millisecond that holds them; registers the chip
// does not have are left out of the capture.
TEST(DroWriter, SampleTimesAndMissingRegisters) {
    audio::DroWriter writer(49716);
    writer.writeAtSample(49, 0x20, 1);     // 0.99 ms
    writer.writeAtSample(50, 0x21, 2);     // 1.006 ms
    writer.writeAtSample(50, 0x06, 3);     // no such register
    writer.writeAtSample(50, 0xA9, 4);     // no such channel
    writer.writeAtSample(49716, 0x22, 5);  // 1 s
    EXPECT_EQ(writer.droppedWrites(), 2u);
    const auto capture = audio::readDro(writer.bytes(0));
    ASSERT_TRUE(capture);
    EXPECT_EQ(capture->writes,
              (std::vector<audio::DroWrite>{{0, 0x20, 1}, {1, 0x21, 2}, {999, 0x22, 5}}));
}

// A capture laid out as DOSBox writes one: OPL3 in the header, a register
// dump with no delays, then writes in both banks.
TEST(DroReader, ReadsBothBanksOfADosboxStyleCapture) {
    std::vector<uint8_t> b = {'D', 'B', 'R', 'A', 'W', 'O', 'P', 'L', 2, 0, 0, 0};
    const std::vector<uint8_t> pairs = {0x00,        0x20, 0x01, 0x00,
                                        0x02,        0x00,  // the dump: 01h, 04h, 05h
                                        0x02 | 0x80, 0x01,  // 105h = 1 (the second bank)
                                        0x61,        0x09,  // wait 10 ms
                                        0x03,        0x44, 0x62, 0x01,  // A0h, wait 512 ms
                                        0x03 | 0x80, 0x55};             // 1A0h
    const uint32_t pairCount = uint32_t(pairs.size() / 2);
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(pairCount >> (8 * i)));
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(600 >> (8 * i)));
    b.insert(b.end(), {audio::kDroHardwareOpl3, 0, 0, 0x61, 0x62, 4, 0x01, 0x04, 0x05, 0xA0});
    b.insert(b.end(), pairs.begin(), pairs.end());
    std::string error;
    const auto capture = audio::readDro(b, &error);
    ASSERT_TRUE(capture) << error;
    EXPECT_EQ(capture->hardwareType, audio::kDroHardwareOpl3);
    EXPECT_EQ(capture->lengthMs, 600u);
    EXPECT_EQ(capture->writes, (std::vector<audio::DroWrite>{{0, 0x01, 0x20},
                                                             {0, 0x04, 0x00},
                                                             {0, 0x05, 0x00},
                                                             {0, 0x105, 0x01},
                                                             {10, 0xA0, 0x44},
                                                             {512, 0x1A0, 0x55}}));
    EXPECT_EQ(audio::leadingUndelayedWrites(*capture), 4u);
}

struct BadCapture {
    const char* name;
    size_t at;  // the byte to change in a good capture
    uint8_t value;
};

std::ostream& operator<<(std::ostream& os, const BadCapture& c) {
    return os << c.name;
}

class DroReaderRejects : public testing::TestWithParam<BadCapture> {};

TEST_P(DroReaderRejects, WithAReason) {
    audio::DroWriter writer;
    writer.writeAtMs(0, 0x20, 1);
    writer.writeAtMs(5, 0x40, 2);
    std::vector<uint8_t> b = writer.bytes(10);
    ASSERT_TRUE(audio::readDro(b));
    b[GetParam().at] = GetParam().value;
    std::string error;
    EXPECT_FALSE(audio::readDro(b, &error));
    EXPECT_FALSE(error.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Damage, DroReaderRejects,
    testing::Values(BadCapture{"BadMagic", 0, 'X'}, BadCapture{"OtherVersion", 8, 0},
                    BadCapture{"Compressed", 0x16, 1}, BadCapture{"CodemapTooLong", 0x19, 200},
                    BadCapture{"MorePairsThanBytes", 0x0C, 50},
                    BadCapture{"CodeOutsideTheCodemap", 0x1C, 0x05}),
    [](const testing::TestParamInfo<BadCapture>& info) { return info.param.name; });

TEST(DroFile, SaveWritesTheFileOrSaysWhyNot) {
    const std::string path = testing::TempDir() + "dro_test_" + std::to_string(getpid()) + ".dro";
    audio::DroWriter writer;
    writer.writeAtMs(3, 0xB0, 0x20);
    ASSERT_TRUE(writer.save(path, 100));
    EXPECT_NE(access(path.c_str(), F_OK), -1);
    std::string error;
    EXPECT_FALSE(writer.save(path + "/beneath-a-file.dro", 100, &error));
    EXPECT_EQ(error, "cannot write " + path + "/beneath-a-file.dro: Not a directory");
    const auto capture = audio::readDroFile(path);
    ASSERT_TRUE(capture);
    EXPECT_EQ(capture->writes, (std::vector<audio::DroWrite>{{3, 0xB0, 0x20}}));
    remove(path.c_str());
}

}  // namespace

namespace {

std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// The capture streamed as the writes come is the capture made in memory, byte
// for byte: long waits, writes in one millisecond, a time that goes back, a
// register the chip lacks, a length past the last write.
TEST(DroStream, GivesTheSameBytesAsTheWriterInMemory) {
    struct Write {
        uint64_t ms;
        uint8_t reg, value;
    };
    const std::vector<Write> writes = {{0, 0x01, 0x20},     {0, 0xB0, 0x00},    {5, 0xA0, 0x44},
                                       {5, 0x20, 0x01},     {300, 0x09, 0x11},  {70000, 0xB0, 0x31},
                                       {69000, 0xBD, 0x3F}, {70001, 0xE3, 0x02}};
    audio::DroWriter memory;
    audio::DroStream stream;
    const std::string path = testing::TempDir() + "dro_stream_" + std::to_string(getpid()) + ".dro";
    std::string error;
    ASSERT_TRUE(stream.open(path, error)) << error;
    for (const Write& w : writes) {
        memory.writeAtMs(w.ms, w.reg, w.value);
        EXPECT_TRUE(stream.writeAtMs(w.ms, w.reg, w.value));
    }
    ASSERT_TRUE(stream.finish(200000, error)) << error;
    ASSERT_TRUE(stream.output().place(error)) << error;
    EXPECT_EQ(fileBytes(path), memory.bytes(200000));
    remove(path.c_str());
}
