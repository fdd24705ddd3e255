// How a run of the intro ended, as the exit status every host gives and the
// line it says about it: one table for all of them.
#pragma once

#include <string>

#include "pc/emu/machine.h"

namespace host {

struct RunEnding {
    int status;
    // What went wrong, for the host to print after its name; empty when the
    // intro ended by itself.
    std::string message;
};

// `timeLimitSeconds` is the limit the run was given (infinity: none), named in
// the message of a run that reached it.
RunEnding runEnding(const emu::Machine::RunResult& result, double timeLimitSeconds);

}  // namespace host
