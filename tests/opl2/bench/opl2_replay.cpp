// Replays a register stream through our chip from reset, and writes its first
// SAMPLES samples as raw little-endian 16-bit mono: the input of likeness.sh.
// A stream (`<sample> <reg hex> <value hex>` lines, as in tests/opl2/die) is
// replayed as its README says. With --bus, the lines are `<t> <reg hex> <value
// hex>` with t in periods of the 14.31818 MHz crystal (introcap's --oplog),
// and each write reaches the chip at its time, as the emulated card hands it.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "tests/opl2/die_replay.h"

int main(int argc, char** argv) {
    const bool bus = argc == 5 && std::strcmp(argv[1], "--bus") == 0;
    if (argc != 4 && !bus) {
        std::fprintf(stderr, "usage: %s [--bus] STREAM.txt SAMPLES OUT.s16\n", argv[0]);
        return 2;
    }
    char** args = argv + (bus ? 2 : 1);
    try {
        const size_t samples = std::stoul(args[1]);
        const auto writes = test::readStream(args[0]);
        const auto out = bus ? test::replayBus(writes, samples) : test::replay(writes, samples);
        std::FILE* file = std::fopen(args[2], "wb");
        if (!file) throw std::runtime_error(std::string("cannot create ") + args[2]);
        for (int16_t v : out) {
            const unsigned char bytes[2] = {uint8_t(v & 0xFF), uint8_t(uint16_t(v) >> 8)};
            std::fwrite(bytes, 1, 2, file);
        }
        if (std::fclose(file) != 0)
            throw std::runtime_error(std::string("cannot write ") + args[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
    return 0;
}
