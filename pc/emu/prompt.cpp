// DOS's command prompt around the program: its console, and the wait for the
// next command once the program has ended.
#include <algorithm>

#include "pc/emu/machine.h"
#include "pc/emu/text_mode.h"

namespace emu {

namespace {

// How far the clock moves between two looks at the interrupt controller
// while DOS waits: a keyboard's or a timer's interrupt is taken within it.
constexpr Time kPromptStep = fromMilliseconds(1);

}  // namespace

// In a graphics mode the BIOS's teletype draws the characters into the frame
// buffer; the intro writes only in text mode, so that is not drawn here.
void Machine::consoleWrite(const char* text, size_t length) {
    if (vga_.textMode()) teletype(memory_, text, length);
}

bool Machine::waitAtPrompt(Time until) {
    try {
        while (now_ < until && !haltRequested_) {
            ++calls_;
            advance(std::min(kPromptStep, until - now_));
            serviceInterrupts();
        }
    } catch (const MachineFault&) {
        return false;
    }
    return true;
}

}  // namespace emu
