// Values the player takes but the notation documents no meaning for: a
// volume above 63, speed 0, a break past row 63, a jump past the order list,
// a command or extended command that does nothing. The song still plays, so
// they are warnings (errors with --strict), from the source and from a
// module alike.
#pragma once

#include <string>
#include <vector>

#include "tools/songpack/module.h"

namespace songtext {

// What is out of range in `e`, as the player will take it, or "" when
// nothing is. `songLength` is the number of order entries played.
std::string eventWarning(const songfile::Event& e, int songLength);

// Every warning of a decoded module, one line each, placed by track, row
// and file offset. Only the tracks the player can reach are looked at once.
std::vector<std::string> moduleWarnings(const songfile::Module& module);

}  // namespace songtext
