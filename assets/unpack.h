// Unpacking the embedded data at start-up, straight into the buffers the
// intro takes for it. Returns false, having written nothing outside
// [out, out + outBytes), when the packed bytes do not make exactly outBytes.
#pragma once

#include <stdint.h>

#include "pc/pc.h"

bool unpackNear(uint8_t* out, uint16_t outBytes, const uint8_t* in, uint16_t inBytes);
// The packed bytes are in the data segment either way: reading them costs a
// load, not a platform call.
bool unpackFar(pc::FarPtr out, uint16_t outBytes, const uint8_t* in, uint16_t inBytes);
