// Indexed pictures as PNG files: 8-bit indexed, the whole palette, no
// filtering, one IDAT chunk, compressed as zlib's level 6 with a memory
// level of 9 — the bytes the intro's shipped pictures were first written as.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "indexed_picture.h"

namespace artwork {

// Where zlib is not linked (a WebAssembly build without it), the picture is
// stored uncompressed: a valid PNG of the same pixels and palette.
std::vector<uint8_t> encodeIndexedPng(const IndexedPicture& picture);

// The CRC-32 a PNG chunk ends with, of `size` bytes at `data` after `crc`
// (0 to start).
uint32_t crc32Of(const uint8_t* data, size_t size, uint32_t crc = 0);

}  // namespace artwork
