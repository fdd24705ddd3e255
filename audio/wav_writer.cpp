#include "audio/wav_writer.h"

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
static_assert(kWavMostSamples == kMaxDataBytes / kBytesPerSample);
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

bool WavWriter::open(const std::string& path, uint32_t sampleRateHz) {
    abandon();
    sampleRateHz_ = sampleRateHz;
    samples_ = 0;
    error_.clear();
    if (!out_.open(path, error_)) return false;
    // A stream's header: the longest length, as readers of piped WAVs expect.
    // finish() puts the real one in its place where the output can seek.
    const auto header = headerFor(sampleRateHz, uint32_t(kMaxDataBytes));
    if (!out_.write(header.data(), header.size())) return fail();
    return true;
}

bool WavWriter::fail() {
    // complete() refuses an output whose write failed: it drops the output
    // and names the file and the system's reason.
    out_.complete(error_);
    return false;
}

bool WavWriter::write(const int16_t* samples, size_t count) {
    if (!out_.isOpen()) return false;
    if ((samples_ + count) * kBytesPerSample > kMaxDataBytes) {
        out_.abandon();
        error_ = "cannot write " + out_.path() + ": longer than a WAV file can be (4 GiB)";
        return false;
    }
    uint8_t bytes[kChunkSamples * kBytesPerSample];
    for (size_t done = 0; done < count;) {
        const size_t n = count - done < kChunkSamples ? count - done : kChunkSamples;
        for (size_t i = 0; i < n; ++i) put16(&bytes[2 * i], uint16_t(samples[done + i]));
        if (!out_.write(bytes, n * kBytesPerSample)) return fail();
        done += n;
    }
    samples_ += count;
    return true;
}

bool WavWriter::finish() {
    return complete() && out_.place(error_);
}

bool WavWriter::complete() {
    if (!out_.isOpen()) {
        if (error_.empty()) error_ = "no WAV file was open";
        return false;
    }
    const auto header = headerFor(sampleRateHz_, uint32_t(samples_ * kBytesPerSample));
    // A pipe cannot seek: its header stays the stream's.
    out_.rewriteAt(0, header.data(), header.size());
    return out_.complete(error_);
}

void WavWriter::abandon() {
    out_.abandon();
}

bool writeWav(const std::string& path, uint32_t sampleRateHz, const std::vector<int16_t>& samples,
              std::string* error) {
    WavWriter writer;
    const bool ok = writer.open(path, sampleRateHz) &&
                    writer.write(samples.data(), samples.size()) && writer.finish();
    if (!ok && error) *error = writer.error();
    return ok;
}

}  // namespace audio
