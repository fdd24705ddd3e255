/*
 * Watches one folder through a non-blocking inotify descriptor, held from the constructor to the
 * destructor; a failed setup leaves it at -1, and take() then returns nothing.
 */
#include "common/folder_events.h"

#include <errno.h>
#include <string.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace common {

FolderEvents::FolderEvents(const std::string& folder) {
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) {
        error_ = folder + ": " + strerror(errno);
        return;
    }
    if (inotify_add_watch(fd_, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0) {
        error_ = folder + ": " + strerror(errno);
        close(fd_);
        fd_ = -1;
    }
}

FolderEvents::~FolderEvents() {
    if (fd_ >= 0) close(fd_);
}

std::vector<std::string> FolderEvents::take() {
    std::vector<std::string> names;
    if (fd_ < 0) return names;
    alignas(inotify_event) char buffer[4096];
    // Reads until the queue is empty, when the non-blocking read fails with EAGAIN. Records vary
    // in length: `len` counts the name with its padding, and is 0 when there is no name.
    for (ssize_t n; (n = read(fd_, buffer, sizeof buffer)) > 0;) {
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            names.emplace_back(e->len ? e->name : "");
            at += ssize_t(sizeof(inotify_event) + e->len);
        }
    }
    return names;
}

}  // namespace common
