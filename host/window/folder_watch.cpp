#include "host/window/folder_watch.h"

namespace host {

bool FolderWatch::changed() {
    // Which file changed does not matter: the whole folder is packed again.
    if (!events_.take().empty()) {
        pending_ = true;
        last_ = Clock::now();
    }
    if (!pending_ || Clock::now() - last_ < kQuiet) return false;
    pending_ = false;
    return true;
}

}  // namespace host
