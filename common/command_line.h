// The command line of every program and tool here, through CLI11 (Debian's
// libcli11-dev): one library, so that every program refuses the same kinds of
// bad values the same way ("introcap: --seed: Value abc not in range ...")
// and prints the same kind of help.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "common/exit_status.h"

namespace common {

// Parses the command line into `app`'s options. --help prints the help and
// exits 0; anything wrong prints "PROGRAM: what is wrong" and a pointer to
// --help on standard error and exits kExitUsage.
void parseCommandLine(CLI::App& app, int argc, char** argv);

// Refuses an empty value ("--summary ''" would otherwise mean no output at
// all, or the file system's root for a folder).
const CLI::Validator& notEmpty();

// Refuses a path that exists and is not a directory (an output folder).
const CLI::Validator& directoryOrMissing();

}  // namespace common
