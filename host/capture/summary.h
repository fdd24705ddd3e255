// What the machine saw in a run, as "name: value" lines.
#pragma once

#include <string>

#include "pc/emu/machine.h"

namespace host {

// The machine's state as the run left it, taken when the program has ended
// (before the pictures hold its last screen).
std::string describeMachine(const emu::Machine& machine);

// How the run ended, then that state. `failedOutput`, when not empty, is why
// the run was stopped: an output that could not be written ("--wav
// out/x.wav: No space left on device").
std::string summarize(const emu::Machine::RunResult& result, const std::string& machineState,
                      const std::string& failedOutput = "");

}  // namespace host
