/*
 * Works out where an output path's bytes would finally land and whether two options would land in
 * the same place. resolveLinks walks a chain of symbolic links hop by hop; outputIdentity resolves
 * a path that way and reduces the result to a string key, and sharedOutput looks for two options
 * whose keys meet. The answers come from the file system at the time of the call, so they hold
 * only while the links and files stay as they are.
 */
#include "common/output_paths.h"

#include <errno.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

namespace common {

namespace {

constexpr int kMostLinks = 40;  // as the kernel's own limit on a path

// The kernel's rule for following a link on an open (fs.protected_symlinks).
bool mayFollow(const std::string& link, const struct stat& linkStat) {
    struct stat folder;
    if (stat(directoryOf(link).c_str(), &folder) != 0) return false;
    const bool sharedSticky = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return !sharedSticky || linkStat.st_uid == folder.st_uid || linkStat.st_uid == geteuid();
}

std::string identityOf(const struct stat& st) {
    return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

}  // namespace

std::string directoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool resolveLinks(const std::string& path, std::string& resolved) {
    std::string at = path;
    for (int hops = 0; hops < kMostLinks; ++hops) {
        struct stat st;
        // A failed lstat ends the walk with success as well: an output that does not exist yet, or
        // the absent target of a dangling link, is a path to be created.
        if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            resolved = at;
            return true;
        }
        if (!mayFollow(at, st)) {
            errno = EACCES;
            return false;
        }
        // A link to a pipe, a terminal or a device (/dev/stdout, whose target
        // under /proc is no path at all) is opened as it is.
        struct stat end;
        if (stat(at.c_str(), &end) == 0 && !S_ISREG(end.st_mode) && !S_ISDIR(end.st_mode)) {
            resolved = at;
            return true;
        }
        char target[PATH_MAX];
        const ssize_t n = readlink(at.c_str(), target, sizeof target - 1);
        if (n < 0) return false;
        target[n] = 0;
        // A relative target counts from the link's own folder, not the working directory: out/a
        // pointing to b.txt becomes out/b.txt.
        at = target[0] == '/' ? std::string(target) : directoryOf(at) + "/" + target;
    }
    errno = ELOOP;
    return false;
}

std::string outputIdentity(const std::string& path) {
    struct stat st;
    if (path == "-") {
        if (fstat(STDOUT_FILENO, &st) != 0) return "-";
        return S_ISCHR(st.st_mode) ? "" : identityOf(st);
    }
    std::string real;
    if (!resolveLinks(path, real)) return "link:" + path;
    if (stat(real.c_str(), &st) == 0) return S_ISCHR(st.st_mode) ? "" : identityOf(st);
    if (stat(directoryOf(real).c_str(), &st) != 0) return "new:" + real;
    // A new file has no inode yet, so its folder's identity and its name stand in for one: x.wav
    // and ./x.wav give the same key.
    return identityOf(st) + "/" + baseNameOf(real);
}

std::string sharedOutput(const std::vector<NamedOutput>& outputs) {
    const std::string standardOutput = outputIdentity("-");
    std::map<std::string, const NamedOutput*> seen;
    for (const NamedOutput& o : outputs) {
        if (o.path.empty()) continue;
        // "-" twice mixes, whatever standard output is connected to; a path
        // that is standard output's file counts as "-" too.
        std::vector<std::string> keys = {"-"};
        if (o.path != "-") {
            keys = {outputIdentity(o.path)};
            // With standard output redirected to out.txt, the path out.txt gets both its own key
            // and "-", so it meets another option's "-" as well as another spelling of the file.
            if (!keys[0].empty() && keys[0] == standardOutput) keys.push_back("-");
        }
        for (const std::string& key : keys) {
            if (key.empty()) continue;
            const auto [it, added] = seen.emplace(key, &o);
            if (added) continue;
            const bool dash = key == "-";
            return it->second->option + " and " + o.option + " both write " +
                   (dash ? std::string("standard output") : o.path);
        }
    }
    return "";
}

}  // namespace common
