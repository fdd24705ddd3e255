// Unpacking the embedded data at start-up, straight into the buffers the
// intro takes for it. A block that does not make exactly its buffer's bytes
// is refused, having written nothing outside the buffer.
#pragma once

#include <stdint.h>

#include "assets/lz_block.h"
#include "pc/pc.h"

// The whole block at once; true when it makes exactly outBytes.
bool unpackNear(uint8_t* out, uint16_t outBytes, const uint8_t* in, uint16_t inBytes);
// The packed bytes are in the data segment either way: reading them costs a
// load, not a platform call.
bool unpackFar(pc::FarPtr out, uint16_t outBytes, const uint8_t* in, uint16_t inBytes);

// A block unpacked into a far buffer a piece at a time, so that the work can
// go where the processor would otherwise wait.
struct FarUnpacking {
    pc::FarPtr out;
    uint16_t outBytes;
    const uint8_t* in;
    uint16_t inBytes;
    pack::Cursor at;
};

FarUnpacking startFarUnpacking(pc::FarPtr out, uint16_t outBytes, const uint8_t* in,
                               uint16_t inBytes);
// Goes on until at least the first `bytes` of the buffer are written (all of
// it when bytes >= outBytes, the end of the block checked). A broken block
// stops for good where it is found broken.
void unpackFarUntil(FarUnpacking& unpacking, uint16_t bytes);
// True once the whole block has come out as it should.
inline bool unpackedWhole(const FarUnpacking& unpacking) {
    return unpacking.at.state == pack::Cursor::kDone;
}
