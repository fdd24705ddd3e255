// The exit statuses of every program here: one table, the same in each
// program, each cause its own number (the README's "Exit statuses" shows
// it). The hosts that run the intro (introcap, introplay, the web page's
// status) give the intro's own exit code when it ends by itself: 0 after
// Escape, 1 when it found too little memory or its data area damaged, or could
// not write its credit lines. Every other cause has a number of its own, so that none can be taken
// for the intro's.
#pragma once

#include <initializer_list>
#include <string>

namespace common {

// Done (a tool), or the intro's own exit after Escape.
constexpr int kExitDone = 0;
// The intro's own failure exit, passed through (too little memory, a damaged
// data area, its credit lines could not be written; the intro says which). No program here gives it
// for a cause of its own.
constexpr int kExitIntroFailed = 1;
// A bad command line, a bad key script or a bad source file.
constexpr int kExitUsage = 2;
// The intro did not end within the time limit.
constexpr int kExitDidNotEnd = 3;
// The emulated PC met a fault (a vector that points at nothing, a block freed twice).
constexpr int kExitMachineFault = 4;
// The window program found no display to open.
constexpr int kExitNoDisplay = 5;
// An output could not be written (the file and the system's reason are said).
constexpr int kExitOutputFailed = 6;
// The window program's display went away while it ran (the X server ended).
constexpr int kExitDisplayLost = 7;

struct ExitStatus {
    int status;
    const char* meaning;
};

// The table, in the order of the numbers.
inline constexpr ExitStatus kExitStatuses[] = {
    {kExitDone, "done, or the intro ended after Escape"},
    {kExitIntroFailed,
     "the intro's own failure: too little memory, a damaged data area, or its credit "
     "lines could not be written"},
    {kExitUsage, "bad options, or a bad input (a key script, a source, a module)"},
    {kExitDidNotEnd, "the intro did not end within the time limit"},
    {kExitMachineFault, "the emulated PC met a fault"},
    {kExitNoDisplay, "no display to open"},
    {kExitOutputFailed, "an output could not be written"},
    {kExitDisplayLost, "the display went away"},
};

// "Exit status: 0 done, 6 an output could not be written, ..." for a
// program's --help, from the table: the statuses it can give, in that order.
std::string exitStatusHelp(std::initializer_list<int> statuses);

}  // namespace common
