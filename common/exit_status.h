// The exit statuses our programs give besides the intro's own, the same in
// every program and in the README.
#pragma once

namespace common {

// An output could not be written (the file and the system's reason are said).
constexpr int kExitOutputFailed = 1;
// A bad command line, a bad key script or a bad source file.
constexpr int kExitUsage = 2;
// The intro did not end within the time limit.
constexpr int kExitDidNotEnd = 3;
// The emulated PC met a fault (a vector that points at nothing, a block freed twice).
constexpr int kExitMachineFault = 4;
// The window program found no display to open.
constexpr int kExitNoDisplay = 5;

}  // namespace common
