// One LZ4 block of the data area (assets/lz_block.h), made as small as LZ4's
// high-compression mode makes it and checked with the intro's own decoder.
#pragma once

#include <stdint.h>

#include <span>
#include <string>
#include <vector>

namespace kit {

// The block of `raw` (1..65535 bytes); empty, with `error` saying why, when
// it cannot be made in 16-bit lengths or does not unpack back to `raw`.
std::vector<uint8_t> packBlock(std::span<const uint8_t> raw, std::string& error);

}  // namespace kit
