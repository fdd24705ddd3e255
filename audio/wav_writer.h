// A WAV file writer: 16-bit PCM, mono, any rate. The samples go to a
// temporary file beside the destination; finish() writes the header, now
// that the length is known, and renames the file into place, so a run that
// stops half-way leaves no half-written WAV behind.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include <string>
#include <vector>

namespace audio {

class WavWriter {
  public:
    WavWriter() = default;
    // Abandons a file that was not finished.
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Starts `path` (written as `path` + ".partial" until finished). False if
    // the temporary file cannot be made.
    bool open(const std::string& path, uint32_t sampleRateHz);
    // Appends samples. False on a write error or past the format's 4 GiB.
    bool write(const int16_t* samples, size_t count);
    // Writes the header, closes and renames into place. False on an error (the
    // temporary file is then removed and the destination left as it was).
    bool finish();
    // Closes and removes the temporary file; the destination is untouched.
    void abandon();

    bool isOpen() const { return file_ != nullptr; }
    uint64_t samplesWritten() const { return samples_; }

  private:
    FILE* file_ = nullptr;
    std::string path_;
    std::string partialPath_;
    uint32_t sampleRateHz_ = 0;
    uint64_t samples_ = 0;
    bool failed_ = false;
};

// Writes a whole WAV file in one go.
bool writeWav(const std::string& path, uint32_t sampleRateHz, const std::vector<int16_t>& samples);

}  // namespace audio
