// The shipped song's source (assets/song.txt), embedded at build time: the
// song a new kit folder starts with.
#pragma once

#include <stdint.h>

#include <span>

namespace kit {

std::span<const uint8_t> shippedSongSource();

}  // namespace kit
