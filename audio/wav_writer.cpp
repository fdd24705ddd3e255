#include "audio/wav_writer.h"

#include <stdio.h>

#include <array>
#include <cstring>

namespace audio {
namespace {

constexpr size_t kHeaderBytes = 44;
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kChannels = 1;
constexpr uint16_t kBitsPerSample = 16;
constexpr uint16_t kBytesPerSample = kBitsPerSample / 8;
constexpr uint64_t kMaxDataBytes = 0xFFFFFFFFull - (kHeaderBytes - 8);
constexpr size_t kChunkSamples = 4096;

void put16(uint8_t* at, uint16_t v) {
    at[0] = uint8_t(v);
    at[1] = uint8_t(v >> 8);
}

void put32(uint8_t* at, uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = uint8_t(v >> (8 * i));
}

// The canonical 44-byte header: RIFF chunk, "fmt " chunk, "data" chunk header.
std::array<uint8_t, kHeaderBytes> headerFor(uint32_t sampleRateHz, uint32_t dataBytes) {
    std::array<uint8_t, kHeaderBytes> h{};
    std::memcpy(&h[0], "RIFF", 4);
    put32(&h[4], uint32_t(kHeaderBytes - 8 + dataBytes));
    std::memcpy(&h[8], "WAVE", 4);
    std::memcpy(&h[12], "fmt ", 4);
    put32(&h[16], 16);
    put16(&h[20], kFormatPcm);
    put16(&h[22], kChannels);
    put32(&h[24], sampleRateHz);
    put32(&h[28], sampleRateHz * kChannels * kBytesPerSample);
    put16(&h[32], kChannels * kBytesPerSample);
    put16(&h[34], kBitsPerSample);
    std::memcpy(&h[36], "data", 4);
    put32(&h[40], dataBytes);
    return h;
}

}  // namespace

WavWriter::~WavWriter() {
    abandon();
}

bool WavWriter::open(const std::string& path, uint32_t sampleRateHz) {
    abandon();
    path_ = path;
    partialPath_ = path + ".partial";
    sampleRateHz_ = sampleRateHz;
    samples_ = 0;
    failed_ = false;
    file_ = fopen(partialPath_.c_str(), "wb");
    if (!file_) return false;
    // Room for the header, written at the end.
    const std::array<uint8_t, kHeaderBytes> placeholder{};
    if (fwrite(placeholder.data(), 1, placeholder.size(), file_) != placeholder.size()) {
        failed_ = true;
    }
    return !failed_;
}

bool WavWriter::write(const int16_t* samples, size_t count) {
    if (!file_ || failed_) return false;
    if ((samples_ + count) * kBytesPerSample > kMaxDataBytes) {
        failed_ = true;
        return false;
    }
    uint8_t bytes[kChunkSamples * kBytesPerSample];
    for (size_t done = 0; done < count;) {
        const size_t n = count - done < kChunkSamples ? count - done : kChunkSamples;
        for (size_t i = 0; i < n; ++i) put16(&bytes[2 * i], uint16_t(samples[done + i]));
        if (fwrite(bytes, kBytesPerSample, n, file_) != n) {
            failed_ = true;
            return false;
        }
        done += n;
    }
    samples_ += count;
    return true;
}

bool WavWriter::finish() {
    if (!file_) return false;
    const auto header = headerFor(sampleRateHz_, uint32_t(samples_ * kBytesPerSample));
    bool ok = !failed_ && fseek(file_, 0, SEEK_SET) == 0 &&
              fwrite(header.data(), 1, header.size(), file_) == header.size() && fflush(file_) == 0;
    ok = fclose(file_) == 0 && ok;
    file_ = nullptr;
    if (ok) ok = rename(partialPath_.c_str(), path_.c_str()) == 0;
    if (!ok) remove(partialPath_.c_str());
    return ok;
}

void WavWriter::abandon() {
    if (!file_) return;
    fclose(file_);
    file_ = nullptr;
    remove(partialPath_.c_str());
}

bool writeWav(const std::string& path, uint32_t sampleRateHz, const std::vector<int16_t>& samples) {
    WavWriter writer;
    return writer.open(path, sampleRateHz) && writer.write(samples.data(), samples.size()) &&
           writer.finish();
}

}  // namespace audio
