// What the system's keyboard handler keeps in the BIOS data area, byte by
// byte from the keyboard; and the time of day it counts.
#include "pc/emu/bios_data_area.h"

#include <gtest/gtest.h>

#include <vector>

#include "pc/emu/bios_data.h"

namespace {

// Feeds raw scancodes to a BIOS data area and checks the key buffer and shift flags it leaves in
// emulated memory, then steps its clock over midnight. Each row of the keyboard table gets fresh
// memory, so no held shift or buffered key reaches the next row.
struct StrokeCase {
    const char* what;
    std::vector<uint8_t> scancodes;
    std::vector<uint16_t> buffer;
    uint8_t shiftFlags;
};

TEST(BiosDataArea, KeyStrokesFillTheBufferAndFollowTheShiftKeys) {
    using namespace emu::bios;
    // A buffered word holds the scancode above the character: 0x1E61 is key 0x1E with 'a' (0x61),
    // and shift makes the low byte 0x41. A release is the scancode plus 0x80, so 0x9E adds no
    // word.
    const StrokeCase cases[] = {
        {"a key's press, then its release", {0x1E, 0x9E}, {0x1E61}, 0},
        {"with left shift held", {0x2A, 0x1E, 0x9E}, {0x1E41}, kShiftLeft},
        {"shift released again", {0x36, 0x1E, 0xB6, 0x1E}, {0x1E41, 0x1E61}, 0},
        {"ctrl and alt are states, not keys", {0x1D, 0x38}, {}, kCtrl | kAlt},
        {"prefixes go nowhere", {0xE0, 0x48, 0xE0, 0xC8, 0xE1}, {0x4800}, 0},
        {"a full buffer loses the sixteenth key", std::vector<uint8_t>(16, 0x39),
         std::vector<uint16_t>(15, 0x3920), 0},
    };
    for (const StrokeCase& c : cases) {
        emu::Memory memory;
        emu::BiosDataArea bios(memory);
        bios.powerOn(0, 3);
        for (uint8_t code : c.scancodes) bios.keyStroke(code);
        EXPECT_EQ(bios.keyBuffer(), c.buffer) << c.what;
        // The whole byte is compared, so a stray flag fails too.
        EXPECT_EQ(memory.read8(kShiftFlags), c.shiftFlags) << c.what;
    }
}

TEST(BiosDataArea, TheDaysLastTickTurnsToMidnightUntilTheTimeIsRead) {
    emu::Memory memory;
    emu::BiosDataArea bios(memory);
    bios.powerOn(emu::bios::kTicksPerDay + 5, 3);  // taken modulo a day
    EXPECT_EQ(bios.readTimeOfDay(), 5u);
    // Starts one tick short of a day, so a single tick wraps the count to 0.
    bios.powerOn(emu::bios::kTicksPerDay - 1, 3);
    bios.countTick();
    // Checked before the read, which clears the flag.
    EXPECT_EQ(memory.read8(emu::bios::kMidnightFlag), 1);
    EXPECT_EQ(bios.readTimeOfDay(), 0u);
    EXPECT_EQ(memory.read8(emu::bios::kMidnightFlag), 0);
}

}  // namespace
