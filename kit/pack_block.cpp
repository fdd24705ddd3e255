/*
 * Packs one block and proves it by unpacking it again with the decoder the intro uses, so a block
 * that comes back wrong is refused here and not found out in the running intro.
 */
#include "kit/pack_block.h"

#include <lz4hc.h>

#include <algorithm>

#include "assets/lz_block.h"

namespace kit {

std::vector<uint8_t> packBlock(std::span<const uint8_t> raw, std::string& error) {
    // Both lengths go to the decoder as 16-bit values, hence the limit here and again on the
    // packed size.
    if (raw.empty() || raw.size() > 0xFFFF) {
        error = "size " + std::to_string(raw.size()) + " is not 1..65535 bytes";
        return {};
    }
    const int size = static_cast<int>(raw.size());
    // LZ4_compressBound is the worst case and can exceed the input: 65535 bytes that do not
    // compress may pack to more than 65535.
    std::vector<uint8_t> packed(static_cast<size_t>(LZ4_compressBound(size)));
    const int n = LZ4_compress_HC(reinterpret_cast<const char*>(raw.data()),
                                  reinterpret_cast<char*>(packed.data()), size,
                                  static_cast<int>(packed.size()), LZ4HC_CLEVEL_MAX);
    if (n <= 0 || n > 0xFFFF) {
        error = "packed, it takes " + std::to_string(n) + " bytes, more than a block holds (65535)";
        return {};
    }
    packed.resize(static_cast<size_t>(n));
    // One byte past the end shows a decoder that writes too far.
    std::vector<uint8_t> back(raw.size() + 1, 0xA5);
    if (!pack::unpack(back.data(), static_cast<uint16_t>(raw.size()), packed.data(),
                      static_cast<uint16_t>(n)) ||
        !std::equal(raw.begin(), raw.end(), back.begin()) || back.back() != 0xA5) {
        error = "the packed block does not unpack to its " + std::to_string(raw.size()) + " bytes";
        return {};
    }
    return packed;
}

}  // namespace kit
