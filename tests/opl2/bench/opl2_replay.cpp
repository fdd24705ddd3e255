// Replays a register stream through our chip from reset, and writes its first
// SAMPLES samples as raw little-endian 16-bit mono: the input of likeness.sh.
// A stream (`<sample> <reg hex> <value hex>` lines, as in tests/opl2/die) is
// replayed as its README says. With --bus, the lines are `<t> <reg hex> <value
// hex>` with t in periods of the 14.31818 MHz crystal (introcap's --oplog),
// and each write reaches the chip at its time, as the emulated card hands it.
// With --clocked-before-reset N the chip was clocked N samples before its
// reset ended (a fixture's `clocked_before_reset` column).
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "tests/opl2/die_replay.h"

int main(int argc, char** argv) {
    bool bus = false;
    const char* clocked = "0";
    int first = 1;
    for (; first < argc && argv[first][0] == '-'; ++first) {
        if (std::strcmp(argv[first], "--bus") == 0) {
            bus = true;
        } else if (std::strcmp(argv[first], "--clocked-before-reset") == 0 && first + 1 < argc) {
            clocked = argv[++first];
        } else {
            break;
        }
    }
    if (argc - first != 3 || (bus && std::strcmp(clocked, "0") != 0)) {
        std::fprintf(stderr,
                     "usage: %s [--bus | --clocked-before-reset SAMPLES] STREAM.txt SAMPLES "
                     "OUT.s16\n",
                     argv[0]);
        return 2;
    }
    char** args = argv + first;
    try {
        const size_t samples = std::stoul(args[1]);
        const auto before = uint32_t(std::stoul(clocked));
        const auto writes = test::readStream(args[0]);
        const auto out = bus ? test::replayBus(writes, samples)
                             : test::replay(writes, samples, opl2::Chip::Rendering::blocks, before);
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
