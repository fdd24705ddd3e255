/*
 * Picks the folder for an output's scratch file and opens the file there, wording any failure as
 * one of the output itself.
 */
#include "common/spool.h"

#include <stdlib.h>

#include "common/output_paths.h"

namespace common {

bool openSpool(OutputFile& spool, const std::string& path, const std::string& tag,
               std::string& error) {
    std::string beside = path;
    if (isDirectOutput(path)) {
        const char* tmp = getenv("TMPDIR");
        beside = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + baseNameOf(path);
    } else if (!resolveLinks(path, beside)) {
        // An output whose links are not followed still gets its spool, beside the link itself.
        beside = path;
    }
    std::string why;
    if (spool.open(beside + tag, why, Naming::chosen)) return true;
    // The spool's name means nothing to the user; the output's does.
    const size_t reason = why.rfind(": ");
    error = "cannot write " + path + (reason == std::string::npos ? "" : why.substr(reason));
    return false;
}

}  // namespace common
