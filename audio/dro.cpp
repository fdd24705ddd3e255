/*
 * Encodes OPL2 register writes as a DRO capture and parses captures back. DroWriter collects
 * writes with absolute times; bytes() turns them into a codemap and a run of delay and write
 * pairs, and save() puts the result in a file. readDro goes the other way and gives each write the
 * delay since the one before. droHeader, droDelayPairs and putDroDelay offer the same encoding in
 * pieces, so the number droDelayPairs gives must stay equal to the pairs putDelay appends.
 */
#include "audio/dro.h"

#include <cmath>
#include <cstring>

#include "common/input_file.h"
#include "common/output_file.h"
#include "pc/emu/opl2/opl2.h"

namespace audio {
namespace {

constexpr char kMagic[8] = {'D', 'B', 'R', 'A', 'W', 'O', 'P', 'L'};
constexpr uint16_t kVersionMajor = 2;
constexpr uint16_t kVersionMinor = 0;
constexpr size_t kFixedHeaderBytes = 0x1A;
constexpr size_t kMaxCodemap = 128;
constexpr uint8_t kBankBit = 0x80;
constexpr uint64_t kLongDelayUnitMs = 256;
// The value byte holds the units less one, so 0..255 stands for 1..256 units.
constexpr uint64_t kLongDelayMaxUnits = 256;
// Hours of dense register writes; a larger file is not a capture of ours.
constexpr size_t kMostCaptureBytes = size_t(256) << 20;

void put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

uint16_t get16(const uint8_t* at) {
    return uint16_t(at[0] | (at[1] << 8));
}

uint32_t get32(const uint8_t* at) {
    // Each byte is widened before its shift: as a plain int, a top byte of 80h or more would be
    // shifted into the sign bit.
    return uint32_t(at[0]) | (uint32_t(at[1]) << 8) | (uint32_t(at[2]) << 16) |
           (uint32_t(at[3]) << 24);
}

// A wait of `ms` as delay pairs: long delays of up to 256 x 256 ms, then a
// short one for the rest.
void putDelay(std::vector<uint8_t>& pairs, uint64_t ms, uint8_t shortCode, uint8_t longCode) {
    // For 70000 ms: 256 units (65536 ms) leave 4464, 17 units (4352 ms) leave 112, and a short
    // delay takes the rest, so the pairs carry the values 255, 16 and 111. A wait of 0 appends
    // nothing, as the format has no way to write it.
    while (ms >= kLongDelayUnitMs) {
        const uint64_t units = std::min(ms / kLongDelayUnitMs, kLongDelayMaxUnits);
        pairs.push_back(longCode);
        pairs.push_back(uint8_t(units - 1));
        ms -= units * kLongDelayUnitMs;
    }
    if (ms > 0) {
        pairs.push_back(shortCode);
        pairs.push_back(uint8_t(ms - 1));
    }
}

bool fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

}  // namespace

DroWriter::DroWriter(double sampleRateHz) : sampleRateHz_(sampleRateHz) {}

void DroWriter::writeAtMs(uint64_t timeMs, uint8_t reg, uint8_t value) {
    if (!opl2::hasRegister(reg)) {
        ++dropped_;
        return;
    }
    // An earlier time is raised to the last one kept. bytes() subtracts neighbouring times as
    // unsigned numbers, and a step back would wrap to an enormous wait.
    if (!writes_.empty() && timeMs < writes_.back().timeMs) timeMs = writes_.back().timeMs;
    writes_.push_back({timeMs, reg, value});
}

void DroWriter::writeAtSample(uint64_t sample, uint8_t reg, uint8_t value) {
    // Rounded down: at 50000 Hz, sample 149 is at 2.98 ms and is written at 2.
    writeAtMs(uint64_t(std::floor(double(sample) * 1000.0 / sampleRateHz_)), reg, value);
}

std::vector<uint8_t> DroWriter::bytes(uint64_t endMs) const {
    // The codemap: the registers in the order of their first write.
    std::vector<uint8_t> codemap;
    int codeOf[256];
    for (int& code : codeOf) code = -1;
    // A full pass before any pair is made, because the delay codes are the two numbers after the
    // last register's code. With three registers coded 0..2, the short delay is 3 and the long one
    // 4.
    for (const TimedWrite& w : writes_) {
        if (codeOf[w.reg] < 0) {
            codeOf[w.reg] = int(codemap.size());
            codemap.push_back(w.reg);
        }
    }
    // The chip has 123 registers: the two delay codes always fit after them.
    const uint8_t shortCode = uint8_t(codemap.size());
    const uint8_t longCode = uint8_t(codemap.size() + 1);

    std::vector<uint8_t> pairs;
    uint64_t now = 0;
    for (const TimedWrite& w : writes_) {
        putDelay(pairs, w.timeMs - now, shortCode, longCode);
        pairs.push_back(uint8_t(codeOf[w.reg]));
        pairs.push_back(w.value);
        now = w.timeMs;
    }
    // An end before the last write is moved up to it, which also keeps end - now from wrapping.
    const uint64_t end = std::max(endMs, now);
    putDelay(pairs, end - now, shortCode, longCode);

    // The header is made last, since it states the number of pairs, the trailing delay's included.
    std::vector<uint8_t> out = droHeader(uint32_t(pairs.size() / 2), uint32_t(end), codemap);
    out.insert(out.end(), pairs.begin(), pairs.end());
    return out;
}

std::vector<uint8_t> droHeader(uint32_t pairs, uint32_t lengthMs,
                               const std::vector<uint8_t>& codemap) {
    std::vector<uint8_t> out(kMagic, kMagic + sizeof kMagic);
    put16(out, kVersionMajor);
    put16(out, kVersionMinor);
    put32(out, pairs);
    put32(out, lengthMs);
    // These six single bytes fill 14h..19h and bring the fixed part to kFixedHeaderBytes; the
    // codemap must follow directly.
    out.push_back(kDroHardwareOpl2);
    out.push_back(0);                            // format: interleaved
    out.push_back(0);                            // compression: none
    out.push_back(uint8_t(codemap.size()));      // short delay code, after the registers
    out.push_back(uint8_t(codemap.size() + 1));  // long delay code
    out.push_back(uint8_t(codemap.size()));
    out.insert(out.end(), codemap.begin(), codemap.end());
    return out;
}

size_t droDelayPairs(uint64_t ms) {
    size_t n = 0;
    // The same steps as putDelay without the output; a change to one must be made in the other.
    // 70000 ms gives 2 long pairs and 1 short, so 3.
    while (ms >= kLongDelayUnitMs) {
        ms -= std::min(ms / kLongDelayUnitMs, kLongDelayMaxUnits) * kLongDelayUnitMs;
        ++n;
    }
    return n + (ms > 0);
}

void putDroDelay(std::vector<uint8_t>& pairs, uint64_t ms, uint8_t shortCode, uint8_t longCode) {
    putDelay(pairs, ms, shortCode, longCode);
}

bool DroWriter::save(const std::string& path, uint64_t endMs, std::string* error) const {
    const std::vector<uint8_t> data = bytes(endMs);
    std::string why;
    if (common::writeWholeFile(
            path, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), why)) {
        return true;
    }
    if (error) *error = why;
    return false;
}

std::optional<DroCapture> readDro(const std::vector<uint8_t>& bytes, std::string* error) {
    // The size is tested first: it covers the comparison and every fixed header field read below.
    if (bytes.size() < kFixedHeaderBytes || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        fail(error, "not a DOSBox Raw OPL capture");
        return std::nullopt;
    }
    const uint8_t* at = bytes.data();
    const uint16_t major = get16(at + 0x08), minor = get16(at + 0x0A);
    if (major != kVersionMajor || minor != kVersionMinor) {
        fail(error,
             major == 0 && minor == 1 ? "version 0.1 (DRO v1) is not read" : "unknown DRO version");
        return std::nullopt;
    }
    DroCapture capture;
    capture.lengthPairs = get32(at + 0x0C);
    capture.lengthMs = get32(at + 0x10);
    capture.hardwareType = at[0x14];
    if (at[0x15] != 0 || at[0x16] != 0) {
        fail(error, "only the interleaved, uncompressed format is read");
        return std::nullopt;
    }
    const uint8_t shortCode = at[0x17];
    const uint8_t longCode = at[0x18];
    const size_t codemapSize = at[0x19];
    // A code has seven bits for its index, bit 7 being the bank, so more than 128 entries could
    // not be reached. The size test also keeps the subtraction from pairsAt below from wrapping.
    if (codemapSize > kMaxCodemap || bytes.size() < kFixedHeaderBytes + codemapSize) {
        fail(error, "bad codemap");
        return std::nullopt;
    }
    capture.codemap.assign(at + kFixedHeaderBytes, at + kFixedHeaderBytes + codemapSize);
    const size_t pairsAt = kFixedHeaderBytes + codemapSize;
    // Compares whole pairs present with pairs claimed, so the claimed count is never doubled.
    // Bytes beyond the claimed pairs are accepted and ignored.
    if ((bytes.size() - pairsAt) / 2 < capture.lengthPairs) {
        fail(error, "shorter than its header says");
        return std::nullopt;
    }
    // Adds up consecutive delay pairs until a write takes the sum and sets it back to 0. What
    // remains after the last pair is the trailing delay.
    uint32_t delayMs = 0;
    for (size_t i = 0; i < capture.lengthPairs; ++i) {
        const uint8_t code = at[pairsAt + 2 * i];
        const uint8_t value = at[pairsAt + 2 * i + 1];
        // The delay codes are compared as whole bytes before the bank bit is split off, so they
        // win over a codemap entry with the same number.
        if (code == shortCode) {
            delayMs += value + 1u;
        } else if (code == longCode) {
            delayMs += (value + 1u) * uint32_t(kLongDelayUnitMs);
        } else {
            // Code 83h, for example, is index 3 in the second bank: if codemap[3] is 20h, the
            // write goes to register 120h.
            const size_t index = code & ~kBankBit;
            if (index >= codemapSize) {
                fail(error, "a code outside the codemap");
                return std::nullopt;
            }
            const uint16_t bank = (code & kBankBit) ? kDroSecondBank : 0;
            capture.writes.push_back({delayMs, uint16_t(bank | capture.codemap[index]), value});
            delayMs = 0;
        }
    }
    capture.trailingDelayMs = delayMs;
    return capture;
}

std::optional<DroCapture> readDroFile(const std::string& path, std::string* error) {
    std::string text, why;
    // The size limit is handed to the read itself, so that an oversized file is refused before it
    // is parsed.
    if (!common::readFile(path, kMostCaptureBytes, text, why, "more than any capture we read")) {
        if (error) *error = why;
        return std::nullopt;
    }
    return readDro(std::vector<uint8_t>(text.begin(), text.end()), error);
}

size_t leadingUndelayedWrites(const DroCapture& capture) {
    size_t n = 0;
    while (n < capture.writes.size() && capture.writes[n].delayMs == 0) ++n;
    // Equals writes.size() when no write has a delay, and 0 for an empty capture.
    return n;
}

}  // namespace audio
