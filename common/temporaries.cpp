#include "common/temporaries.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <set>
#include <unordered_map>
#include <vector>

namespace common::temporaries {

namespace {

// ---- removed when a signal stops the program ------------------------------
//
// The handler may only make async-signal-safe calls: it walks a list of
// nodes that are never freed (a withdrawn node is reused), each holding a C
// string published and withdrawn with atomic stores. Nodes are only ever
// added at the head, after their link is set.

struct Node {
    std::atomic<char*> path{nullptr};
    Node* next = nullptr;  // set before the node is published, never changed
};
std::atomic<Node*> published{nullptr};
// Where each published path is, and the withdrawn nodes, for the program's
// own use (the handler never takes the lock).
std::mutex registry;
std::unordered_map<std::string, Node*> byPath;
std::vector<Node*> spare;
constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

void removeAllAndDie(int signal) {
    // Files first, then the folders they were in (rmdir leaves a file alone
    // and a folder that still holds anything not published).
    for (Node* n = published.load(); n; n = n->next) {
        if (char* path = n->path.load()) unlink(path);
    }
    for (Node* n = published.load(); n; n = n->next) {
        if (char* path = n->path.load()) rmdir(path);
    }
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigaction(signal, &plain, nullptr);
    raise(signal);
}

void installCleanupOnce() {
    static std::atomic<bool> installed{false};
    if (installed.exchange(true)) return;
    for (int signal : kCleanupSignals) {
        struct sigaction current {};
        sigaction(signal, nullptr, &current);
        // A signal the caller chose to ignore (nohup) or handle stays theirs.
        if (current.sa_handler != SIG_DFL) continue;
        struct sigaction ours {};
        ours.sa_handler = removeAllAndDie;
        sigemptyset(&ours.sa_mask);
        sigaction(signal, &ours, nullptr);
    }
}

const char* programName() {
    return program_invocation_short_name;
}

// The name part before ".PROGRAM-PID.XXXXXX", cut so that the whole stays
// within the longest name a file system takes.
std::string stem(const std::string& name) {
    constexpr size_t kRoom = NAME_MAX - 1 - 40;
    return name.size() > kRoom ? name.substr(0, kRoom) : name;
}

// Whether `entry` is a file or folder (never a link) of this user; which.
bool isOurs(int dir, const char* entry, bool& folder) {
    struct stat st;
    if (fstatat(dir, entry, &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_uid != geteuid()) return false;
    folder = S_ISDIR(st.st_mode);
    return folder || S_ISREG(st.st_mode);
}

}  // namespace

bool parseName(const std::string& entry, const std::string& program, long& pid) {
    // ".NAME" "." PROGRAM "-" PID "." XXXXXX
    constexpr size_t kRandom = 6;
    if (entry.size() < kRandom + 4 || entry[0] != '.') return false;
    const size_t dot = entry.size() - kRandom - 1;
    if (entry[dot] != '.') return false;
    const size_t dash = entry.rfind('-', dot);
    if (dash == std::string::npos || dash + 1 == dot) return false;
    const std::string digits = entry.substr(dash + 1, dot - dash - 1);
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9) {
        return false;
    }
    const std::string tag = "." + program;
    if (dash < tag.size() + 1 || entry.compare(dash - tag.size(), tag.size(), tag) != 0) {
        return false;
    }
    pid = strtol(digits.c_str(), nullptr, 10);
    return pid > 0;
}

int removeStale(const std::string& folder) {
    DIR* d = opendir(folder.c_str());
    if (!d) return 0;
    int removed = 0;
    const long self = long(getpid());
    while (dirent* e = readdir(d)) {
        long pid = 0;
        if (!parseName(e->d_name, programName(), pid) || pid == self) continue;
        // A process that still runs (or that we may not signal) keeps its own.
        if (kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;
        bool isFolder = false;
        if (!isOurs(dirfd(d), e->d_name, isFolder)) continue;
        std::error_code unremoved;
        if (isFolder ? std::filesystem::remove_all(std::filesystem::path(folder) / e->d_name,
                                                   unremoved) > 0
                     : unlinkat(dirfd(d), e->d_name, 0) == 0) {
            ++removed;
        }
    }
    closedir(d);
    return removed;
}

namespace {

// The stale temporaries of this program in `folder` removed, once a process.
void sweepOnce(const std::string& folder) {
    static std::mutex lock;
    static std::set<std::string> swept;
    std::lock_guard<std::mutex> hold(lock);
    if (swept.insert(folder).second) removeStale(folder);
}

std::string temporaryName(const std::string& folder, const std::string& name) {
    return folder + "/." + stem(name) + "." + programName() + "-" + std::to_string(getpid()) +
           ".XXXXXX";
}

// Runs `make` (which creates `path` or fails with errno) with the cleanup
// signals held back, so that none comes between the entry and its
// publication.
template <typename Make>
bool makePublished(std::string& path, Make make) {
    sigset_t cleanup, before;
    sigemptyset(&cleanup);
    for (int signal : kCleanupSignals) sigaddset(&cleanup, signal);
    sigprocmask(SIG_BLOCK, &cleanup, &before);
    const bool made = make();
    const int error = errno;
    if (made) remember(path);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    errno = error;
    return made;
}

}  // namespace

int create(const std::string& folder, const std::string& name, std::string& path) {
    sweepOnce(folder);
    path = temporaryName(folder, name);
    int fd = -1;
    makePublished(path, [&] { return (fd = mkostemp(path.data(), O_CLOEXEC)) >= 0; });
    return fd;
}

bool createFolder(const std::string& folder, const std::string& name, std::string& path) {
    sweepOnce(folder);
    path = temporaryName(folder, name);
    return makePublished(path, [&] { return mkdtemp(path.data()) != nullptr; });
}

void remember(const std::string& path) {
    installCleanupOnce();
    std::lock_guard<std::mutex> hold(registry);
    Node* node;
    if (spare.empty()) {
        node = new Node;
        node->next = published.load();
        published.store(node);
    } else {
        node = spare.back();
        spare.pop_back();
    }
    node->path.store(strdup(path.c_str()));
    byPath[path] = node;
}

void forget(const std::string& path) {
    std::lock_guard<std::mutex> hold(registry);
    const auto it = byPath.find(path);
    if (it == byPath.end()) return;
    free(it->second->path.exchange(nullptr));
    spare.push_back(it->second);
    byPath.erase(it);
}

}  // namespace common::temporaries
