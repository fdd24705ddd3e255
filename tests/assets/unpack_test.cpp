// The start-up decoder: every shipped asset comes back byte for byte, near and
// far, whole or in pieces; hand-made blocks decode as LZ4 defines them, overlapping matches
// included; broken blocks are refused without a byte written past the buffer.
#include "assets/unpack.h"

#include <gtest/gtest.h>
#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "assets/data.h"
#include "assets/data_area.h"
#include "assets/shipped_area.h"
#include "pc/emu/machine.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint8_t kGuard = 0xA5;
constexpr uint16_t kGuardBytes = 64;

struct Outcome {
    bool ok;
    Bytes out;  // the buffer and the guard behind it
};

Outcome nearUnpack(const Bytes& packed, uint16_t outBytes) {
    Outcome r{false, Bytes(outBytes + kGuardBytes, kGuard)};
    r.ok = unpackNear(r.out.data(), outBytes, packed.data(), static_cast<uint16_t>(packed.size()));
    return r;
}

// On the emulated PC, as the intro does it: the buffer a DOS block with the
// guard inside it, filled by `unpack` (true when the block came out whole).
Outcome inGuardedBlock(uint16_t outBytes, const std::function<bool(pc::FarPtr)>& unpack) {
    Outcome r{false, {}};
    emu::Machine m;
    m.run([&] {
        const uint16_t total = static_cast<uint16_t>(outBytes + kGuardBytes);
        const pc::FarPtr block = pc::farAlloc(total);
        pc::farFill(block, kGuard, total);
        r.ok = unpack(block);
        const uint8_t* at = m.memory().data() + emu::Memory::linear(block);
        r.out.assign(at, at + total);
    });
    return r;
}

Outcome farUnpack(const Bytes& packed, uint16_t outBytes) {
    return inGuardedBlock(outBytes, [&](pc::FarPtr block) {
        return unpackFar(block, outBytes, packed.data(), static_cast<uint16_t>(packed.size()));
    });
}

// The same, a piece at a time, as the intro's unroll does it: each call asks
// for `piece` more bytes of the buffer than the last.
Outcome farUnpackInPieces(const Bytes& packed, uint16_t outBytes, uint16_t piece) {
    return inGuardedBlock(outBytes, [&](pc::FarPtr block) {
        FarUnpacking u =
            startFarUnpacking(block, outBytes, packed.data(), static_cast<uint16_t>(packed.size()));
        for (uint32_t bytes = piece; u.at.state == pack::Cursor::kDecoding; bytes += piece) {
            const uint16_t ask = static_cast<uint16_t>(bytes < outBytes ? bytes : outBytes);
            unpackFarUntil(u, ask);
            // At least what was asked for; asked for all, the block's end is checked.
            if (u.at.state == pack::Cursor::kDecoding && (u.at.out < ask || ask == outBytes)) {
                ADD_FAILURE() << "asked for " << ask << " of " << outBytes << ", stopped at "
                              << u.at.out << " still decoding";
                break;
            }
        }
        return unpackedWhole(u);
    });
}

Bytes operator+(Bytes a, const std::string& s) {
    a.insert(a.end(), s.begin(), s.end());
    return a;
}

TEST(Unpack, EveryShippedAssetComesBackNearAndFar) {
    area::Contents shipped{};
    const std::span<const uint8_t> bytes = area::shippedArea();
    ASSERT_TRUE(area::read(bytes.data(), static_cast<uint16_t>(bytes.size()), shipped));
    struct Asset {
        const char* name;
        const uint8_t* raw;
        uint16_t rawBytes;
        const uint8_t* packed;
        uint16_t packedBytes;
    } assets[] = {
        {"logo", logoImage, sizeof logoImage, shipped.logo.packed, shipped.logo.packedBytes},
        {"font", fontSheet, sizeof fontSheet, shipped.font.packed, shipped.font.packedBytes},
        {"song", songImage, sizeof songImage, shipped.song.packed, shipped.song.packedBytes},
    };
    for (const Asset& a : assets) {
        const Bytes packed(a.packed, a.packed + a.packedBytes);
        const Bytes raw(a.raw, a.raw + a.rawBytes);
        EXPECT_LT(a.packedBytes, a.rawBytes) << a.name;
        for (const Outcome& r : {nearUnpack(packed, a.rawBytes), farUnpack(packed, a.rawBytes),
                                 farUnpackInPieces(packed, a.rawBytes, 320),
                                 farUnpackInPieces(packed, a.rawBytes, 1)}) {
            EXPECT_TRUE(r.ok) << a.name;
            EXPECT_EQ(Bytes(r.out.begin(), r.out.begin() + a.rawBytes), raw) << a.name;
        }
        // One byte more or less than the block holds is refused.
        EXPECT_FALSE(nearUnpack(packed, static_cast<uint16_t>(a.rawBytes - 1)).ok) << a.name;
        EXPECT_FALSE(nearUnpack(packed, static_cast<uint16_t>(a.rawBytes + 1)).ok) << a.name;
    }
}

TEST(Unpack, HandMadeBlocksDecodeAsTheFormatDefines) {
    struct Case {
        const char* what;
        Bytes packed;
        std::string expected;
    } cases[] = {
        {"literals only", Bytes{0x50} + "hello", "hello"},
        {"a run from distance 1 (a fill)", Bytes{0x13, 'a', 1, 0, 0x10, 'b'}, "aaaaaaaab"},
        {"a pattern overlapping itself", Bytes{0x38} + "abc" + std::string("\x03\x00\x10z", 4),
         "abcabcabcabcabcz"},
        {"a match from far back, not overlapping",
         Bytes{0x60} + "abcdef" + std::string("\x06\x00\x20xy", 5), "abcdefabcdxy"},
        {"a long literal run (15 + 255 + 1)", Bytes{0xF0, 255, 1} + std::string(271, 'q'),
         std::string(271, 'q')},
        {"a long match (15 + 4 + 300)", Bytes{0x1F, 'r', 1, 0, 255, 45, 0x10, '.'},
         std::string(320, 'r') + "."},
    };
    for (const Case& c : cases) {
        const uint16_t n = static_cast<uint16_t>(c.expected.size());
        const Bytes expected(c.expected.begin(), c.expected.end());
        for (const Outcome& r :
             {nearUnpack(c.packed, n), farUnpack(c.packed, n), farUnpackInPieces(c.packed, n, 1),
              farUnpackInPieces(c.packed, n, 7)}) {
            EXPECT_TRUE(r.ok) << c.what;
            EXPECT_EQ(Bytes(r.out.begin(), r.out.begin() + n), expected) << c.what;
            EXPECT_EQ(Bytes(r.out.begin() + n, r.out.end()), Bytes(kGuardBytes, kGuard)) << c.what;
        }
    }
}

TEST(Unpack, BrokenBlocksAreRefusedWithinTheirBuffer) {
    struct Case {
        const char* what;
        Bytes packed;
        uint16_t outBytes;
    } cases[] = {
        {"no input at all", {}, 4},
        {"literals past the input's end", Bytes{0x30} + "ab", 3},
        {"literals past the buffer's end", Bytes{0x30} + "abc", 2},
        {"a length extension that never ends", Bytes{0xF0, 255, 255}, 600},
        {"a length past 16 bits", Bytes(300, 255), 60000},
        {"a distance cut short", Bytes{0x10, 'a', 1}, 8},
        {"distance 0", Bytes{0x10, 'a', 0, 0, 0x10, 'b'}, 6},
        {"a distance before the buffer's start", Bytes{0x10, 'a', 2, 0, 0x10, 'b'}, 6},
        {"a match past the buffer's end", Bytes{0x1F, 'a', 1, 0, 200, 0x10, 'b'}, 40},
        {"a block that ends on a match", Bytes{0x10, 'a', 1, 0}, 5},
        {"a block that ends before the buffer is full", Bytes{0x20} + "ab", 3},
        {"a match after the buffer is full", Bytes{0x30} + "abc" + std::string("\x01\x00", 2), 3},
    };
    cases[4].packed[0] = 0xF0;
    for (const Case& c : cases) {
        for (const Outcome& r : {nearUnpack(c.packed, c.outBytes), farUnpack(c.packed, c.outBytes),
                                 farUnpackInPieces(c.packed, c.outBytes, 1),
                                 farUnpackInPieces(c.packed, c.outBytes, 7)}) {
            EXPECT_FALSE(r.ok) << c.what;
            EXPECT_EQ(Bytes(r.out.begin() + c.outBytes, r.out.end()), Bytes(kGuardBytes, kGuard))
                << c.what;
        }
    }
}

}  // namespace
