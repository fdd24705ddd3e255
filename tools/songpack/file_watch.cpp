#include "tools/songpack/file_watch.h"

#include <errno.h>
#include <string.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>

namespace songplay {

FileWatch::FileWatch(const std::string& path) {
    const std::filesystem::path p(path);
    name_ = p.filename().string();
    const std::string folder = p.has_parent_path() ? p.parent_path().string() : ".";
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) {
        error_ = std::string("inotify: ") + strerror(errno);
        return;
    }
    if (inotify_add_watch(fd_, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0) {
        error_ = folder + ": " + strerror(errno);
        close(fd_);
        fd_ = -1;
    }
}

FileWatch::~FileWatch() {
    if (fd_ >= 0) close(fd_);
}

bool FileWatch::saved() {
    if (fd_ < 0) return false;
    bool seen = false;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = read(fd_, buffer, sizeof buffer)) > 0;) {
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            if (e->len && name_ == e->name) seen = true;
            at += ssize_t(sizeof(inotify_event) + e->len);
        }
    }
    return seen;
}

}  // namespace songplay
