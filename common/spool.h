// A spool: scratch bytes an output needs until it is complete (the register
// writes of a capture, a video's pictures), in a temporary file that is never
// put in place and goes when it is abandoned, when the program is stopped,
// and with the next run after a kill (common/temporaries.h).
#pragma once

#include <string>

#include "common/output_file.h"

namespace common {

// Opens `spool` for the output `path`: beside it (the same file system, room
// for the output), or in $TMPDIR (else /tmp) when the output goes to a pipe
// or a device. `tag` ends its name. Its name is our own choice, so nothing
// found there is followed. False with `error` naming `path` and the reason.
bool openSpool(OutputFile& spool, const std::string& path, const std::string& tag,
               std::string& error);

}  // namespace common
