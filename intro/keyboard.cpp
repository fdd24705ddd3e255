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
    // Latched: Escape's release, other keys and prefixes leave a press in
    // place until the main path has seen it, so that a tap is never lost.
    if (scancode == kEscapeMakeCode) escapePressed = 1;
    pc::outb(pc::kPicCommandPort, pc::kEndOfInterrupt);
    pc::cli();
}
