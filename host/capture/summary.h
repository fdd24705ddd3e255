// What the machine saw in a run, as "name: value" lines.
#pragma once

#include <string>

#include "pc/emu/machine.h"

namespace host {

// `failedOutput`, when not empty, is why the run was stopped: an output that
// could not be written ("--wav out/x.wav: No space left on device").
std::string summarize(const emu::Machine& machine, const emu::Machine::RunResult& result,
                      const std::string& failedOutput = "");

}  // namespace host
