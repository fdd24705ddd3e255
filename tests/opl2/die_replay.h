// Replaying the die's reference streams (tests/opl2/die/README.md): a register
// stream of `<sample> <reg hex> <value hex>` lines, rendered up to each line's
// sample and then written, writes of one sample in file order.
#pragma once

#include <stdint.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "pc/emu/opl2/opl2.h"

namespace test {

struct StreamWrite {
    uint32_t sample;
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
        unsigned long sample;
        unsigned reg, value;
        if (std::sscanf(line.c_str(), "%lu %x %x", &sample, &reg, &value) != 3 || reg > 0xFF ||
            value > 0xFF || (!writes.empty() && sample < writes.back().sample)) {
            throw std::runtime_error(path + ":" + std::to_string(number) + ": bad line");
        }
        writes.push_back({uint32_t(sample), uint8_t(reg), uint8_t(value)});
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

// The chip's samples 0 .. `samples` - 1 for the stream, from reset.
inline std::vector<int16_t> replay(
    const std::vector<StreamWrite>& writes, size_t samples,
    opl2::Chip::Rendering rendering = opl2::Chip::Rendering::blocks) {
    opl2::Chip chip(rendering);
    std::vector<int16_t> out(samples);
    size_t rendered = 0;
    for (const StreamWrite& w : writes) {
        const size_t until = w.sample < samples ? w.sample : samples;
        if (until > rendered) {
            chip.render(out.data() + rendered, until - rendered);
            rendered = until;
        }
        chip.write(w.reg, w.value);
    }
    chip.render(out.data() + rendered, samples - rendered);
    return out;
}

}  // namespace test
