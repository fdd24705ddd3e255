// The command line of every program and tool here, through CLI11 (Debian's
// libcli11-dev): one library, so that every program refuses the same kinds of
// bad values the same way ("introcap: --seed: Value abc not in range ...")
// and prints the same kind of help.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "common/exit_status.h"
#include "common/output_paths.h"

namespace common {

// Parses the command line into `app`'s options. --help prints the help and
// --version the program's name and the project's version, and both exit 0; anything wrong prints
// "PROGRAM: what is wrong" and a pointer to
// --help on standard error and exits kExitUsage.
void parseCommandLine(CLI::App& app, int argc, char** argv);

// Refuses an empty value ("--summary ''" would otherwise mean no output at
// all, or the file system's root for a folder).
const CLI::Validator& notEmpty();

// Refuses a path that exists and is not a directory (an output folder).
const CLI::Validator& directoryOrMissing();

// A finite number from `low` to `high` (above `low` when `aboveLow`), the
// one check of every floating-point option: NaN passes every comparison and
// an infinity every upper bound, so a range alone lets them through. `of`
// names the unit in the refusal: "wants a number of seconds above 0, ...".
CLI::Validator finiteNumber(double low, double high, bool aboveLow = false,
                            const std::string& of = "");

// Refuses, as a bad command line, two outputs that would land in one place
// (the same file, or standard output twice): their bytes would mix. For a
// callback of the CLI::App, so that parseCommandLine reports it.
void refuseSharedOutputs(const std::vector<NamedOutput>& outputs);

}  // namespace common
