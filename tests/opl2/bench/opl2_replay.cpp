// Replays a register stream (`<sample> <reg hex> <value hex>` lines, as in
// tests/opl2/die) through our chip from reset, and writes its first SAMPLES
// samples as raw little-endian 16-bit mono: the input of likeness.sh.
#include <cstdio>
#include <exception>
#include <string>

#include "tests/opl2/die_replay.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s STREAM.txt SAMPLES OUT.s16\n", argv[0]);
        return 2;
    }
    try {
        const size_t samples = std::stoul(argv[2]);
        const auto out = test::replay(test::readStream(argv[1]), samples);
        std::FILE* file = std::fopen(argv[3], "wb");
        if (!file) throw std::runtime_error(std::string("cannot create ") + argv[3]);
        for (int16_t v : out) {
            const unsigned char bytes[2] = {uint8_t(v & 0xFF), uint8_t(uint16_t(v) >> 8)};
            std::fwrite(bytes, 1, 2, file);
        }
        if (std::fclose(file) != 0)
            throw std::runtime_error(std::string("cannot write ") + argv[3]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
    return 0;
}
