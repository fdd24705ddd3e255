// Reading a kit folder's sources from the file system, for the kit's core
// (kit/sources.h), which reads no files itself.
#pragma once

#include <string>

#include "kit/sources.h"

namespace introkit {

// The sources of `dir`, each named "DIR/FILE" in refusals. A file that
// cannot be read (missing, too large) is a refusal in `refusals`.
kit::Sources readFolder(const std::string& dir, kit::Refusals& refusals);

// The sources checked: readFolder's refusals first, then the rules'.
kit::CheckedSources checkFolder(const std::string& dir);

}  // namespace introkit
