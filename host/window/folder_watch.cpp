#include "host/window/folder_watch.h"

#include <errno.h>
#include <string.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace host {

FolderWatch::FolderWatch(const std::string& dir, std::string& error) {
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) {
        error = strerror(errno);
        return;
    }
    if (inotify_add_watch(fd_, dir.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0) {
        error = strerror(errno);
        close(fd_);
        fd_ = -1;
    }
}

FolderWatch::~FolderWatch() {
    if (fd_ >= 0) close(fd_);
}

bool FolderWatch::changed() {
    if (fd_ < 0) return false;
    alignas(inotify_event) char buffer[4096];
    // Which file changed does not matter: the whole folder is packed again.
    while (read(fd_, buffer, sizeof buffer) > 0) {
        pending_ = true;
        last_ = Clock::now();
    }
    if (!pending_ || Clock::now() - last_ < kQuiet) return false;
    pending_ = false;
    return true;
}

}  // namespace host
