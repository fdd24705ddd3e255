// DOSBox Raw OPL captures, format version 2.0: a writer for our own captures
// (OPL2) and a reader for ours and DOSBox's.
//
//   offset  size  field
//   00h     8     "DBRAWOPL"
//   08h     2     version major (2)
//   0Ah     2     version minor (0)
//   0Ch     4     length in pairs (every pair below, delays included)
//   10h     4     length in milliseconds
//   14h     1     hardware type: 0 OPL2, 1 dual OPL2, 2 OPL3
//   15h     1     format: 0 = commands and data interleaved
//   16h     1     compression: 0 = none
//   17h     1     short delay code: wait (value + 1) ms
//   18h     1     long delay code: wait (value + 1) x 256 ms
//   19h     1     codemap size (at most 128)
//   1Ah     n     codemap: code -> register number
//   ...     2 x   pairs (code, value); a code other than the delay codes
//                 writes `value` to codemap[code & 7Fh], in the second bank
//                 (OPL3 registers 100h-1FFh, or the second chip) when bit 7 is set
//
// All numbers little-endian. DOSBox marks its captures OPL3 even when it
// emulates an OPL2, and begins them with a dump of the registers it holds.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <optional>
#include <string>
#include <vector>

#include "pc/emu/opl2/opl2.h"

namespace audio {

constexpr uint8_t kDroHardwareOpl2 = 0;
constexpr uint8_t kDroHardwareDualOpl2 = 1;
constexpr uint8_t kDroHardwareOpl3 = 2;
constexpr uint16_t kDroSecondBank = 0x100;

// One register write of a capture, after `delayMs` since the one before.
struct DroWrite {
    uint32_t delayMs;
    uint16_t reg;  // with kDroSecondBank for the second bank
    uint8_t value;

    bool operator==(const DroWrite&) const = default;
};

struct DroCapture {
    uint8_t hardwareType = kDroHardwareOpl2;
    uint32_t lengthMs = 0;     // as the header states it
    uint32_t lengthPairs = 0;  // as the header states it
    std::vector<uint8_t> codemap;
    std::vector<DroWrite> writes;
    uint32_t trailingDelayMs = 0;  // delays after the last write
};

// Collects the register writes of one OPL2 with their times and encodes them.
// Times are absolute and must not go backwards; writes to register numbers
// that the chip does not have are dropped (and counted), as they do nothing.
class DroWriter {
  public:
    // `sampleRateHz` turns sample times into milliseconds (the chip's rate).
    explicit DroWriter(double sampleRateHz = opl2::Chip::kSampleRateHz);

    void writeAtMs(uint64_t timeMs, uint8_t reg, uint8_t value);
    // At the millisecond in which the sample falls.
    void writeAtSample(uint64_t sample, uint8_t reg, uint8_t value);

    // The capture's bytes, its length running to `endMs` (at least to the last
    // write).
    std::vector<uint8_t> bytes(uint64_t endMs) const;
    // Writes the capture to `path` through common::OutputFile; on failure
    // `error`, if given, names the file and the reason.
    bool save(const std::string& path, uint64_t endMs, std::string* error = nullptr) const;

    size_t writes() const { return writes_.size(); }
    size_t droppedWrites() const { return dropped_; }

  private:
    struct TimedWrite {
        uint64_t timeMs;
        uint8_t reg;
        uint8_t value;
    };
    double sampleRateHz_;
    std::vector<TimedWrite> writes_;
    size_t dropped_ = 0;
};

// The pieces of the encoding, for a writer that streams (dro_stream.h): the
// header and codemap of `pairs` pairs lasting `lengthMs` (the delay codes
// follow the codemap's registers), the pairs a wait of `ms` takes, and those
// pairs themselves.
std::vector<uint8_t> droHeader(uint32_t pairs, uint32_t lengthMs,
                               const std::vector<uint8_t>& codemap);
size_t droDelayPairs(uint64_t ms);
void putDroDelay(std::vector<uint8_t>& pairs, uint64_t ms, uint8_t shortCode, uint8_t longCode);

// Parses a version 2.0 capture. On failure returns nothing and, if `error` is
// given, says why.
std::optional<DroCapture> readDro(const std::vector<uint8_t>& bytes, std::string* error = nullptr);
std::optional<DroCapture> readDroFile(const std::string& path, std::string* error = nullptr);

// The number of writes at the start of a capture that come before any delay:
// DOSBox's register dump, for instance.
size_t leadingUndelayedWrites(const DroCapture& capture);

}  // namespace audio
