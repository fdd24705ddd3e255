// The data area packed from this folder's sources at build time: what the
// host programs hand the emulated PC unless told to run another.
#pragma once

#include <stdint.h>

#include <span>
#include <vector>

namespace area {

std::span<const uint8_t> shippedArea();

inline std::vector<uint8_t> shippedAreaCopy() {
    const std::span<const uint8_t> bytes = shippedArea();
    return {bytes.begin(), bytes.end()};
}

}  // namespace area
