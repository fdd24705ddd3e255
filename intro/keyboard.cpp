// The keyboard interrupt handler. It replaces the system's own handler without
// calling it, so no key reaches the system's key buffer while the intro runs.
#include "intro/keyboard.h"

PC_STATE volatile uint8_t escapePressed;
PC_STATE pc::FarPtr savedKeyboardVector;

namespace {
constexpr uint16_t kKeyboardData = 0x60;
constexpr uint8_t kEscapeMakeCode = 0x01;
}  // namespace

void keyboardHandler() {
    // The timer has the higher priority at the interrupt controller: let the
    // music's tick run while this handler does.
    pc::sti();
    const uint8_t scancode = pc::inb(kKeyboardData);
    // Every other byte (Escape's release, other keys, prefixes) clears the flag.
    escapePressed = scancode == kEscapeMakeCode ? 1 : 0;
    pc::outb(pc::kPicCommandPort, pc::kEndOfInterrupt);
    pc::cli();
}
