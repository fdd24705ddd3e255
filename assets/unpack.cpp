#include "assets/unpack.h"

namespace {

// A far buffer: literals and matches go as block moves and fills, so a run
// costs string moves rather than a call per byte. An overlapping match is
// copied in pieces no longer than its distance, each piece doubling what can
// be copied next without overlap; a distance of 1 is a fill.
struct FarIo {
    pc::FarPtr out;
    const uint8_t* in;
    uint8_t inByte(uint16_t at) const { return in[at]; }
    void copyLiterals(uint16_t to, uint16_t from, uint16_t n) {
        pc::farCopyFromNear(pc::farOffset(out, to), in + from, n);
    }
    void copyMatch(uint16_t to, uint16_t distance, uint16_t n) {
        if (distance == 1) {
            const uint8_t value = pc::farPeek(pc::farOffset(out, static_cast<uint16_t>(to - 1)));
            pc::farFill(pc::farOffset(out, to), value, n);
            return;
        }
        while (n != 0) {
            const uint16_t piece = n < distance ? n : distance;
            pc::farCopy(pc::farOffset(out, to),
                        pc::farOffset(out, static_cast<uint16_t>(to - distance)), piece);
            to = static_cast<uint16_t>(to + piece);
            n = static_cast<uint16_t>(n - piece);
            distance = static_cast<uint16_t>(distance + piece);
        }
    }
};

}  // namespace

bool unpackNear(uint8_t* out, uint16_t outBytes, const uint8_t* in, uint16_t inBytes) {
    return pack::unpack(out, outBytes, in, inBytes);
}

bool unpackFar(pc::FarPtr out, uint16_t outBytes, const uint8_t* in, uint16_t inBytes) {
    FarIo io{out, in};
    return pack::decodeBlock(io, inBytes, outBytes);
}

FarUnpacking startFarUnpacking(pc::FarPtr out, uint16_t outBytes, const uint8_t* in,
                               uint16_t inBytes) {
    return FarUnpacking{out, outBytes, in, inBytes, pack::Cursor{}};
}

void unpackFarUntil(FarUnpacking& unpacking, uint16_t bytes) {
    FarIo io{unpacking.out, unpacking.in};
    const uint16_t target = bytes < unpacking.outBytes ? bytes : unpacking.outBytes;
    pack::decodeUntil(io, unpacking.at, unpacking.inBytes, unpacking.outBytes, target);
}
