// Replaying the die's reference streams (tests/opl2/die/README.md): a register
// stream of `<sample> <reg hex> <value hex>` lines, rendered up to each line's
// sample and then written, writes of one sample in file order.
#pragma once

#include <stdint.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "pc/emu/opl2/opl2.h"

namespace test {

struct StreamWrite {
    uint64_t sample;  // or the time of a bus write (replayBus)
    uint8_t reg;
    uint8_t value;
};

inline std::vector<StreamWrite> readStream(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::vector<StreamWrite> writes;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty()) continue;
        unsigned long long sample;
        unsigned reg, value;
        if (std::sscanf(line.c_str(), "%llu %x %x", &sample, &reg, &value) != 3 || reg > 0xFF ||
            value > 0xFF || (!writes.empty() && sample < writes.back().sample)) {
            throw std::runtime_error(path + ":" + std::to_string(number) + ": bad line");
        }
        writes.push_back({uint64_t(sample), uint8_t(reg), uint8_t(value)});
    }
    return writes;
}

inline std::vector<int16_t> readS16(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string data = bytes.str();
    std::vector<int16_t> samples(data.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = int16_t(uint8_t(data[2 * i]) | (uint8_t(data[2 * i + 1]) << 8));
    }
    return samples;
}

// The chip's samples 0 .. `samples` - 1 for the stream, from reset, in the
// stream's numbering (the chip's own output runs kOutputDelaySamples behind),
// the chip clocked `clockedBeforeReset` samples before its reset ended.
inline std::vector<int16_t> replay(const std::vector<StreamWrite>& writes, size_t samples,
                                   opl2::Chip::Rendering rendering = opl2::Chip::Rendering::blocks,
                                   uint32_t clockedBeforeReset = 0) {
    constexpr size_t kDelay = opl2::Chip::kOutputDelaySamples;
    opl2::Chip chip(rendering);
    chip.clockBeforeReset(clockedBeforeReset);
    std::vector<int16_t> out(samples + kDelay);
    size_t rendered = 0;
    for (const StreamWrite& w : writes) {
        const size_t until = w.sample < samples ? w.sample : samples;
        if (until > rendered) {
            chip.render(out.data() + rendered, until - rendered);
            rendered = until;
        }
        chip.write(w.reg, w.value);
    }
    chip.render(out.data() + rendered, samples + kDelay - rendered);
    out.erase(out.begin(), out.begin() + kDelay);
    return out;
}

// The chip's samples 0 .. `samples` - 1 for writes at their bus times (in
// periods of the 14.31818 MHz crystal, 288 a sample), as the emulated card
// hands them over: each with its master clock within its sample period, and
// the card's sample n being the chip's n + 1 + kOutputDelaySamples (the die's
// first sample after reset comes before the bus's first sample period).
inline std::vector<int16_t> replayBus(const std::vector<StreamWrite>& writes, size_t samples) {
    constexpr uint64_t kPeriod = 288;
    constexpr uint64_t kCrystalPerClock = 4;
    constexpr size_t kLeading = 1 + opl2::Chip::kOutputDelaySamples;
    opl2::Chip chip;
    std::vector<int16_t> out(samples + kLeading);
    size_t rendered = 0;
    for (const StreamWrite& w : writes) {
        const size_t until = std::min<size_t>(w.sample / kPeriod, samples + kLeading);
        if (until > rendered) {
            chip.render(out.data() + rendered, until - rendered);
            rendered = until;
        }
        chip.writeAt(w.reg, w.value, unsigned(w.sample % kPeriod / kCrystalPerClock));
    }
    chip.render(out.data() + rendered, samples + kLeading - rendered);
    out.erase(out.begin(), out.begin() + kLeading);
    return out;
}

}  // namespace test
