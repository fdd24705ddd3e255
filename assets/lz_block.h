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

// A match, forwards, as block moves: a distance of 1 is a fill; a match that
// overlaps itself is copied in pieces no longer than its distance, each piece
// doubling what can be copied next without overlap.
template <typename Io>
void copyMatch(Io& io, uint16_t to, uint16_t distance, uint16_t n) {
    if (distance == 1) {
        io.repeatLast(to, n);
        return;
    }
    while (n != 0) {
        const uint16_t piece = n < distance ? n : distance;
        io.copyOutput(to, static_cast<uint16_t>(to - distance), piece);
        to = static_cast<uint16_t>(to + piece);
        n = static_cast<uint16_t>(n - piece);
        distance = static_cast<uint16_t>(distance + piece);
    }
}

}  // namespace detail

// Where a block's decoding stands between calls of decodeUntil.
struct Cursor {
    enum State : uint8_t { kDecoding, kDone, kBroken };
    uint16_t in = 0;
    uint16_t out = 0;
    State state = kDecoding;
};

// Io supplies inByte(at), copyLiterals(to, from, n) (input to output),
// copyOutput(to, from, n) (output to output, from < to, not overlapping) and
// repeatLast(to, n) (n copies of the byte before `to`). Decodes whole sequences from where `at`
// stands until at least `target` bytes of the output are written, so that a
// block can be decoded in pieces; a target of outBytes decodes to the end of
// the input. kDone when the block makes exactly outBytes; kBroken (with
// nothing written past outBytes) when it is broken, ends early or would run
// past the end. Either is final.
template <typename Io>
void decodeUntil(Io& io, Cursor& at, uint16_t inBytes, uint16_t outBytes, uint16_t target) {
    uint16_t in = at.in;
    uint16_t out = at.out;
    Cursor::State state = at.state;
    // Once the buffer is full, what is left must be the end of the block.
    while (state == Cursor::kDecoding && (out < target || out == outBytes)) {
        state = Cursor::kBroken;
        if (in >= inBytes) break;
        const uint8_t token = io.inByte(in++);
        uint32_t literals = token >> 4;
        if (literals == 15 && !detail::extendLength(io, in, inBytes, literals)) break;
        if (literals > uint16_t(inBytes - in) || literals > uint16_t(outBytes - out)) break;
        if (literals != 0) io.copyLiterals(out, in, static_cast<uint16_t>(literals));
        in = static_cast<uint16_t>(in + literals);
        out = static_cast<uint16_t>(out + literals);
        if (in == inBytes) {
            if (out == outBytes) state = Cursor::kDone;
            break;
        }

        if (uint16_t(inBytes - in) < 2) break;
        const uint16_t distance = static_cast<uint16_t>(io.inByte(in) | io.inByte(in + 1) << 8);
        in = static_cast<uint16_t>(in + 2);
        if (distance == 0 || distance > out) break;
        uint32_t length = token & 15;
        if (length == 15 && !detail::extendLength(io, in, inBytes, length)) break;
        length += kMinMatch;
        if (length > uint16_t(outBytes - out)) break;
        detail::copyMatch(io, out, distance, static_cast<uint16_t>(length));
        out = static_cast<uint16_t>(out + length);
        state = Cursor::kDecoding;
    }
    at.in = in;
    at.out = out;
    at.state = state;
}

// The whole block at once: true when it makes exactly outBytes.
template <typename Io>
bool decodeBlock(Io& io, uint16_t inBytes, uint16_t outBytes) {
    Cursor at;
    decodeUntil(io, at, inBytes, outBytes, outBytes);
    return at.state == Cursor::kDone;
}

// Both buffers in ordinary memory.
struct NearIo {
    uint8_t* out;
    const uint8_t* in;
    uint8_t inByte(uint16_t at) const { return in[at]; }
    void copyLiterals(uint16_t to, uint16_t from, uint16_t n) {
        __builtin_memcpy(out + to, in + from, n);
    }
    void copyOutput(uint16_t to, uint16_t from, uint16_t n) {
        __builtin_memcpy(out + to, out + from, n);
    }
    void repeatLast(uint16_t to, uint16_t n) { __builtin_memset(out + to, out[to - 1], n); }
};

inline bool unpack(uint8_t* out, uint16_t outBytes, const uint8_t* in, uint16_t inBytes) {
    NearIo io{out, in};
    return decodeBlock(io, inBytes, outBytes);
}

}  // namespace pack
