// The packed form of the embedded pictures and song: an LZ4 block (a token
// with two 4-bit lengths, literals, a 16-bit back distance and a match of at
// least 4 bytes, repeated; the last sequence has literals only), decoded with
// every length and distance checked before a byte is written. Header-only and
// free of platform calls so that the build's packer checks with the same code.
#pragma once

#include <stdint.h>

namespace pack {

constexpr uint16_t kMinMatch = 4;

namespace detail {

// Adds the extension bytes of a 4-bit length of 15 (each 255 means another
// follows). False when the input ends first or the sum leaves 16 bits.
template <typename Io>
bool extendLength(const Io& io, uint16_t& at, uint16_t inBytes, uint32_t& length) {
    for (;;) {
        if (at >= inBytes) return false;
        const uint8_t more = io.inByte(at++);
        length += more;
        if (length > 0xFFFF) return false;
        if (more != 255) return true;
    }
}

}  // namespace detail

// Io supplies inByte(at), copyLiterals(to, from, n) (input to output) and
// copyMatch(to, distance, n) (output to output, forwards, 0 < distance <= to,
// overlapping when distance < n). True when the block decodes to exactly
// outBytes; false (with nothing written past outBytes) when it is broken,
// ends early or would run past the end.
template <typename Io>
bool decodeBlock(Io& io, uint16_t inBytes, uint16_t outBytes) {
    uint16_t in = 0;
    uint16_t out = 0;
    for (;;) {
        if (in >= inBytes) return false;
        const uint8_t token = io.inByte(in++);
        uint32_t literals = token >> 4;
        if (literals == 15 && !detail::extendLength(io, in, inBytes, literals)) return false;
        if (literals > uint16_t(inBytes - in) || literals > uint16_t(outBytes - out)) return false;
        if (literals != 0) io.copyLiterals(out, in, static_cast<uint16_t>(literals));
        in = static_cast<uint16_t>(in + literals);
        out = static_cast<uint16_t>(out + literals);
        if (in == inBytes) return out == outBytes;

        if (uint16_t(inBytes - in) < 2) return false;
        const uint16_t distance = static_cast<uint16_t>(io.inByte(in) | io.inByte(in + 1) << 8);
        in = static_cast<uint16_t>(in + 2);
        if (distance == 0 || distance > out) return false;
        uint32_t length = token & 15;
        if (length == 15 && !detail::extendLength(io, in, inBytes, length)) return false;
        length += kMinMatch;
        if (length > uint16_t(outBytes - out)) return false;
        io.copyMatch(out, distance, static_cast<uint16_t>(length));
        out = static_cast<uint16_t>(out + length);
    }
}

// Both buffers in ordinary memory.
struct NearIo {
    uint8_t* out;
    const uint8_t* in;
    uint8_t inByte(uint16_t at) const { return in[at]; }
    void copyLiterals(uint16_t to, uint16_t from, uint16_t n) {
        for (uint16_t i = 0; i < n; ++i) out[to + i] = in[from + i];
    }
    void copyMatch(uint16_t to, uint16_t distance, uint16_t n) {
        for (uint16_t i = 0; i < n; ++i) out[to + i] = out[to + i - distance];
    }
};

inline bool unpack(uint8_t* out, uint16_t outBytes, const uint8_t* in, uint16_t inBytes) {
    NearIo io{out, in};
    return decodeBlock(io, inBytes, outBytes);
}

}  // namespace pack
