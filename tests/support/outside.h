// What tests of whole programs share: running a command, and looking at the
// files it left.
#pragma once

#include <string>
#include <vector>

namespace test {

struct Ran {
    int status = -1;     // the exit status; -1 when it did not exit (a signal)
    std::string output;  // standard output and error together
};

// Runs `command` through the shell and waits for it.
Ran run(const std::string& command);

// The names in a folder, sorted, "." and ".." left out.
std::vector<std::string> listing(const std::string& dir);

}  // namespace test
