// The BIOS data area (segment 40h, laid out in bios_data.h) and what the
// system's handlers keep in it: the time of day the timer handler counts, and
// the shift state and key buffer the keyboard handler fills. The machine's
// handlers call it; a host reads the key buffer to see what reached the
// system.
#pragma once

#include <stdint.h>

#include <vector>

#include "pc/emu/memory.h"

namespace emu {

class BiosDataArea {
  public:
    explicit BiosDataArea(Memory& memory) : memory_(memory) {}

    // At power-on: an empty key buffer, the time of day (taken modulo a day)
    // and the video mode.
    void powerOn(uint32_t timeOfDay, uint8_t videoMode);

    // The timer handler's count; at a day's end it starts again from 0 and
    // notes that midnight passed.
    void countTick();
    // INT 1Ah function 00h: the ticks since midnight, clearing the flag.
    uint32_t readTimeOfDay();
    void setVideoMode(uint8_t mode);

    // What the keyboard handler makes of one byte from the keyboard: a shift
    // key's press or release changes the shift state; another key's make code
    // goes into the buffer with its character, unless the buffer is full;
    // releases and prefixes go nowhere.
    void keyStroke(uint8_t scancode);
    // The buffer's words (scancode << 8 | character), oldest first.
    std::vector<uint16_t> keyBuffer() const;

  private:
    Memory& memory_;
};

}  // namespace emu
