/*
 * Connects the shared LZ4 decoder to near and far destination buffers. The far adapter turns the
 * decoder's 16-bit output offsets into far pointers, while input is read straight from near
 * memory. Stepwise unpacking starts from a fresh cursor and must pass the same FarUnpacking to
 * each later call, as the cursor in it is the only record of progress.
 */
#include "assets/unpack.h"

namespace {

// A far buffer: every copy and fill is one block move, so a run costs string
// moves rather than a call per byte.
struct FarIo {
    pc::FarPtr out;
    const uint8_t* in;
    uint8_t inByte(uint16_t at) const { return in[at]; }
    void copyLiterals(uint16_t to, uint16_t from, uint16_t n) {
        pc::farCopyFromNear(pc::farOffset(out, to), in + from, n);
    }
    void copyOutput(uint16_t to, uint16_t from, uint16_t n) {
        pc::farCopy(pc::farOffset(out, to), pc::farOffset(out, from), n);
    }
    void repeatLast(uint16_t to, uint16_t n) {
        // `to` is at least 1 here: the decoder refuses a distance greater than the output so far.
        const uint8_t value = pc::farPeek(pc::farOffset(out, static_cast<uint16_t>(to - 1)));
        pc::farFill(pc::farOffset(out, to), value, n);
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
    // A request past the end becomes outBytes, the target at which the decoder also checks that
    // the block ends.
    const uint16_t target = bytes < unpacking.outBytes ? bytes : unpacking.outBytes;
    pack::decodeUntil(io, unpacking.at, unpacking.inBytes, unpacking.outBytes, target);
}
