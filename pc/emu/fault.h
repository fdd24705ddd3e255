// A fault the emulation cannot carry on from (an interrupt vector pointing at
// nothing, a block freed twice, ...): thrown through the program's code from
// whichever part of the machine meets it, and caught by Machine::run.
#pragma once

#include <string>

namespace emu {

struct MachineFault {
    std::string what;
};

}  // namespace emu
