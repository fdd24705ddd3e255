#include "pc/emu/bios_data_area.h"

#include "pc/emu/bios_data.h"
#include "pc/emu/key_table.h"

namespace emu {

namespace {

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

// The shift-state bit a make code stands for, or 0.
uint8_t shiftBitOf(uint8_t make) {
    switch (make) {
        case kLeftShiftCode:
            return bios::kShiftLeft;
        case kRightShiftCode:
            return bios::kShiftRight;
        case kCtrlCode:
            return bios::kCtrl;
        case kAltCode:
            return bios::kAlt;
        default:
            return 0;
    }
}

}  // namespace

void BiosDataArea::powerOn(uint32_t timeOfDay, uint8_t videoMode) {
    memory_.write16(bios::kKeyBufferHead, bios::kKeyBufferStart);
    memory_.write16(bios::kKeyBufferTail, bios::kKeyBufferStart);
    memory_.write16(bios::kKeyBufferStartPointer, bios::kKeyBufferStart);
    memory_.write16(bios::kKeyBufferEndPointer, bios::kKeyBufferEnd);
    memory_.write32(bios::kTimeOfDay, timeOfDay % bios::kTicksPerDay);
    setVideoMode(videoMode);
}

void BiosDataArea::countTick() {
    uint32_t ticks = memory_.read32(bios::kTimeOfDay) + 1;
    if (ticks >= bios::kTicksPerDay) {
        ticks = 0;
        memory_.write8(bios::kMidnightFlag, 1);
    }
    memory_.write32(bios::kTimeOfDay, ticks);
}

uint32_t BiosDataArea::readTimeOfDay() {
    memory_.write8(bios::kMidnightFlag, 0);
    return memory_.read32(bios::kTimeOfDay);
}

void BiosDataArea::setVideoMode(uint8_t mode) {
    memory_.write8(bios::kVideoMode, mode);
}

void BiosDataArea::keyStroke(uint8_t scancode) {
    const bool released = scancode & kReleaseBit;
    const uint8_t make = static_cast<uint8_t>(scancode & ~kReleaseBit);
    const uint8_t flags = memory_.read8(bios::kShiftFlags);
    if (const uint8_t bit = shiftBitOf(make)) {
        memory_.write8(bios::kShiftFlags, released ? uint8_t(flags & ~bit) : uint8_t(flags | bit));
        return;
    }
    if (released || scancode == kExtendedPrefix || scancode == kPausePrefix) return;
    const char ascii = asciiOf(make, flags & (bios::kShiftLeft | bios::kShiftRight));
    const uint16_t head = memory_.read16(bios::kKeyBufferHead);
    const uint16_t tail = memory_.read16(bios::kKeyBufferTail);
    uint16_t next = static_cast<uint16_t>(tail + 2);
    if (next >= bios::kKeyBufferEnd) next = bios::kKeyBufferStart;
    if (next == head) return;  // full: the key is lost, as on a PC (which beeps)
    memory_.write16(bios::kDataSegmentBase + tail,
                    static_cast<uint16_t>((make << 8) | uint8_t(ascii)));
    memory_.write16(bios::kKeyBufferTail, next);
}

std::vector<uint16_t> BiosDataArea::keyBuffer() const {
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

}  // namespace emu
