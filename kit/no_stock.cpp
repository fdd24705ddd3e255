// The kit of a build without INTRO.EXE: no stock to write into.
#include "kit/stock.h"

namespace kit {

std::span<const uint8_t> stockIntroExe() {
    return {};
}

}  // namespace kit
