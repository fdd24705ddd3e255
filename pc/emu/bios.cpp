// The BIOS services the intro meets: power-on state, the timer and keyboard
// handlers (their data in bios_data_area.h), the video mode and the time of
// day.
#include "pc/emu/bios_data.h"
#include "pc/emu/machine.h"
#include "pc/emu/ports.h"

namespace emu {

namespace {

constexpr uint8_t kTextMode = 0x03;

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
    vga_.setMode(kTextMode);
    bios_.powerOn(options_.timeOfDay, kTextMode);
}

// The system timer handler: counts the time of day, runs the user hook, ends
// the interrupt.
void Machine::biosTimerTick() {
    bios_.countTick();
    deliver(bios::kUserTimerVector);
    out(kPicCommandPort, Pic::kEndOfInterrupt);
}

// The system keyboard handler: the byte from the keyboard into the BIOS's
// shift state or key buffer.
void Machine::biosKeyboard() {
    bios_.keyStroke(in(kKeyboardDataPort));
    out(kPicCommandPort, Pic::kEndOfInterrupt);
}

void Machine::setVideoMode(uint8_t mode) {
    platformCall();
    vga_.setMode(mode);
    bios_.setVideoMode(mode);
}

uint32_t Machine::biosTimeOfDay() {
    platformCall();
    return bios_.readTimeOfDay();
}

}  // namespace emu
