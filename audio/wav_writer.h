// A WAV file writer: 16-bit PCM, mono, any rate, through common::OutputFile:
// a file appears only when finished (a run that stops half-way leaves the
// earlier file as it was), and a pipe or a device is written as it goes, with
// a header that says "as long as the stream" since it cannot be rewritten.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "common/output_file.h"

namespace audio {

// The most samples a WAV file holds (its sizes are 32-bit: 4 GiB).
constexpr uint64_t kWavMostSamples = (0xFFFFFFFFull - 36) / 2;

class WavWriter {
  public:
    WavWriter() = default;
    // Abandons a file that was not finished.
    ~WavWriter() = default;
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Starts `path`. False, with error() naming the file and the reason, if
    // it cannot be written.
    bool open(const std::string& path, uint32_t sampleRateHz);
    // Appends samples. False on a write error or past the format's 4 GiB; the
    // output is then abandoned and error() says why.
    bool write(const int16_t* samples, size_t count);
    // Writes the header, now that the length is known, and puts the file in
    // place. False, with error(), when anything was lost; the destination is
    // then left as it was.
    bool finish();
    // Writes the header and completes the file without putting it in place:
    // output() does that, together with other outputs.
    bool complete();
    common::OutputFile& output() { return out_; }
    // Drops what was written; the destination is untouched.
    void abandon();

    bool isOpen() const { return out_.isOpen(); }
    const std::string& error() const { return error_; }

  private:
    bool fail();

    common::OutputFile out_;
    uint32_t sampleRateHz_ = 0;
    uint64_t samples_ = 0;
    std::string error_;
};

// Writes a whole WAV file in one go; on failure `error`, if given, says why.
bool writeWav(const std::string& path, uint32_t sampleRateHz, const std::vector<int16_t>& samples,
              std::string* error = nullptr);

}  // namespace audio
