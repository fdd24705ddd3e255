// The BIOS services the intro meets: power-on state, the timer and keyboard
// handlers, the key buffer, the video mode and the time of day.
#include "pc/emu/bios_data.h"
#include "pc/emu/key_table.h"
#include "pc/emu/machine.h"
#include "pc/emu/ports.h"

namespace emu {

namespace {

constexpr uint8_t kTextMode = 0x03;
// Set-1 scancode bytes the keyboard handler tells apart.
constexpr uint8_t kReleaseBit = 0x80;
constexpr uint8_t kExtendedPrefix = 0xE0;
constexpr uint8_t kPausePrefix = 0xE1;
constexpr uint8_t kCtrlCode = 0x1D;
constexpr uint8_t kLeftShiftCode = 0x2A;
constexpr uint8_t kRightShiftCode = 0x36;
constexpr uint8_t kAltCode = 0x38;

// The character the BIOS puts in its buffer with a key's make code.
char asciiOf(uint8_t code, bool shift) {
    for (const KeyInfo& k : kKeyTable) {
        if (!k.key.extended && k.key.code == code) return shift ? k.shifted : k.plain;
    }
    return 0;
}

}  // namespace

void Machine::powerOn() {
    for (int v = 0; v < 256; ++v) {
        pc::FarPtr handler = kBiosIret;
        if (v == bios::kTimerVector) handler = kBiosTimerHandler;
        if (v == bios::kKeyboardVector) handler = kBiosKeyboardHandler;
        memory_.write16(bios::vectorAddress(uint8_t(v)), handler.offset);
        memory_.write16(bios::vectorAddress(uint8_t(v)) + 2, handler.segment);
        systemVectors_[v] = handler;
    }
    memory_.write16(bios::kKeyBufferHead, bios::kKeyBufferStart);
    memory_.write16(bios::kKeyBufferTail, bios::kKeyBufferStart);
    memory_.write16(bios::kKeyBufferStartPointer, bios::kKeyBufferStart);
    memory_.write16(bios::kKeyBufferEndPointer, bios::kKeyBufferEnd);
    memory_.write32(bios::kTimeOfDay, options_.timeOfDay % bios::kTicksPerDay);
    vga_.setMode(kTextMode);
    memory_.write8(bios::kVideoMode, kTextMode);
}

// The system timer handler: counts the time of day, runs the user hook, ends
// the interrupt.
void Machine::biosTimerTick() {
    uint32_t ticks = memory_.read32(bios::kTimeOfDay) + 1;
    if (ticks >= bios::kTicksPerDay) {
        ticks = 0;
        memory_.write8(bios::kMidnightFlag, 1);
    }
    memory_.write32(bios::kTimeOfDay, ticks);
    deliver(bios::kUserTimerVector);
    out(kPicCommandPort, Pic::kEndOfInterrupt);
}

// The system keyboard handler: follows the shift keys and puts each key's
// scancode and character in the key buffer.
void Machine::biosKeyboard() {
    const uint8_t code = in(kKeyboardDataPort);
    uint8_t flags = memory_.read8(bios::kShiftFlags);
    const bool released = code & kReleaseBit;
    const uint8_t make = static_cast<uint8_t>(code & ~kReleaseBit);
    uint8_t bit = 0;
    if (make == kLeftShiftCode) bit = bios::kShiftLeft;
    if (make == kRightShiftCode) bit = bios::kShiftRight;
    if (make == kCtrlCode) bit = bios::kCtrl;
    if (make == kAltCode) bit = bios::kAlt;
    if (bit) {
        flags = released ? uint8_t(flags & ~bit) : uint8_t(flags | bit);
        memory_.write8(bios::kShiftFlags, flags);
    } else if (!released && code != kExtendedPrefix && code != kPausePrefix) {
        const char ascii = asciiOf(make, flags & (bios::kShiftLeft | bios::kShiftRight));
        const uint16_t head = memory_.read16(bios::kKeyBufferHead);
        const uint16_t tail = memory_.read16(bios::kKeyBufferTail);
        uint16_t next = static_cast<uint16_t>(tail + 2);
        if (next >= bios::kKeyBufferEnd) next = bios::kKeyBufferStart;
        if (next != head) {
            memory_.write16(bios::kDataSegmentBase + tail,
                            static_cast<uint16_t>((make << 8) | uint8_t(ascii)));
            memory_.write16(bios::kKeyBufferTail, next);
        }
    }
    out(kPicCommandPort, Pic::kEndOfInterrupt);
}

std::vector<uint16_t> Machine::biosKeyBuffer() const {
    std::vector<uint16_t> keys;
    uint16_t at = memory_.read16(bios::kKeyBufferHead);
    const uint16_t tail = memory_.read16(bios::kKeyBufferTail);
    while (at != tail) {
        keys.push_back(memory_.read16(bios::kDataSegmentBase + at));
        at = static_cast<uint16_t>(at + 2);
        if (at >= bios::kKeyBufferEnd) at = bios::kKeyBufferStart;
    }
    return keys;
}

void Machine::setVideoMode(uint8_t mode) {
    platformCall();
    vga_.setMode(mode);
    memory_.write8(bios::kVideoMode, mode);
}

uint32_t Machine::biosTimeOfDay() {
    platformCall();
    memory_.write8(bios::kMidnightFlag, 0);
    return memory_.read32(bios::kTimeOfDay);
}

}  // namespace emu
