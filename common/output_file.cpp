/*
 * Writes outputs so that a regular file is touched only once its new contents are complete. open()
 * picks the way: standard output and devices are written directly, other targets through a
 * temporary file beside them. write() remembers the first error, complete() flushes, syncs and
 * closes and refuses if there was one, and place() renames the temporary over the target, or
 * copies it in when the target has other hard links. abandon(), which the destructor calls too,
 * removes a temporary not yet placed.
 */
#include "common/output_file.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>

#include "common/output_paths.h"
#include "common/temporaries.h"

namespace common {

namespace {

// What cp refuses of an existing file it would write over: one we may not
// write, and (as the kernel's fs.protected_regular refuses its open) one that
// another user left in a sticky, world-writable folder such as /tmp. 0 when
// it may be replaced.
int refusal(const std::string& real, const struct stat& st) {
    struct stat folder;
    if (stat(directoryOf(real).c_str(), &folder) == 0 && (folder.st_mode & S_ISVTX) &&
        (folder.st_mode & S_IWOTH) && st.st_uid != geteuid() && st.st_uid != folder.st_uid) {
        return EACCES;
    }
    // A rename asks only for write permission on the folder, so the file's own permission has to
    // be checked here.
    return faccessat(AT_FDCWD, real.c_str(), W_OK, AT_EACCESS) == 0 ? 0 : errno;
}

// The replaced file's owner and group where we may give them (root may, a
// user may keep a group of theirs), then its mode: chown first, since it
// clears the set-id bits.
int takeOver(int fd, const struct stat* old) {
    mode_t mode;
    if (old) {
        if (old->st_uid != geteuid() || old->st_gid != getegid()) {
            if (fchown(fd, old->st_uid, old->st_gid) != 0) fchown(fd, uid_t(-1), old->st_gid);
        }
        mode = old->st_mode & 07777;
    } else {
        // umask() tells the mask only by setting it, hence the second call to restore it. With 022
        // a new file gets 0666 & ~022 = 0644.
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    return fchmod(fd, mode) == 0 ? 0 : errno;
}

}  // namespace

void syncFolder(const std::string& folder) {
    // The file itself is on the disk and in place already; a file system
    // whose folders cannot be synced (EINVAL) has nothing more to do.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

std::string cannotWrite(const std::string& path, int error) {
    return "cannot write " + path + ": " + strerror(error);
}

OutputFile::~OutputFile() {
    abandon();
}

bool OutputFile::open(const std::string& path, std::string& error, Naming naming) {
    abandon();
    path_ = path;
    errno_ = 0;
    completed_ = inPlace_ = false;
    if (path.empty()) {
        error = "an output needs a file name, not an empty one";
        return false;
    }
    if (path == "-") {
        stream_ = stdout;
        ownsStream_ = false;
        open_ = true;
        return true;
    }
    std::string real = path;
    // A given name that is a link is followed, so the link stays and the file it leads to is
    // replaced; with the other naming, lstat() below sees the link itself.
    if (naming == Naming::given && !resolveLinks(path, real)) {
        error = cannotWrite(path, errno);
        return false;
    }
    struct stat st;
    const bool exists =
        (naming == Naming::given ? stat(real.c_str(), &st) : lstat(real.c_str(), &st)) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
        error = cannotWrite(path, EISDIR);
        return false;
    }
    if (exists && !S_ISREG(st.st_mode)) {
        if (naming == Naming::given) return openDirect(real, error);
        return openTemporary(real, nullptr, error);  // the link or node itself is replaced
    }
    if (exists) {
        if (const int refused = refusal(real, st)) {
            error = cannotWrite(path, refused);
            return false;
        }
        // Renaming over one of several hard links would leave the other names on the old contents,
        // so place() copies into the existing file instead.
        inPlace_ = naming == Naming::given && st.st_nlink > 1;
    }
    return openTemporary(real, exists ? &st : nullptr, error);
}

bool OutputFile::openDirect(const std::string& real, std::string& error) {
    // O_NOCTTY keeps a terminal from becoming the program's controlling one.
    const int fd = ::open(real.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    stream_ = fd < 0 ? nullptr : fdopen(fd, "wb");
    if (!stream_) {
        error = cannotWrite(path_, errno);
        if (fd >= 0) close(fd);
        return false;
    }
    ownsStream_ = true;
    open_ = true;
    return true;
}

bool OutputFile::openTemporary(const std::string& real, const struct stat* old,
                               std::string& error) {
    std::string temporary;
    // In the target's own folder, since rename() works only within one file system.
    const int fd = temporaries::create(directoryOf(real), baseNameOf(real), temporary);
    if (fd < 0) {
        error = cannotWrite(path_, errno);
        return false;
    }
    const int refused = takeOver(fd, old);
    stream_ = refused ? nullptr : fdopen(fd, "wb");
    if (!stream_) {
        error = cannotWrite(path_, refused ? refused : errno);
        close(fd);
        unlink(temporary.c_str());
        temporaries::forget(temporary);
        return false;
    }
    ownsStream_ = true;
    open_ = true;
    target_ = real;
    temporary_ = temporary;
    return true;
}

bool OutputFile::fail(int error) {
    // The first error is kept, as later ones may only be its consequences; EIO stands in where
    // errno was 0.
    if (!errno_) errno_ = error ? error : EIO;
    return false;
}

bool OutputFile::write(const void* data, size_t bytes) {
    if (!stream_) return fail(EBADF);
    if (errno_) return false;
    if (bytes && fwrite(data, 1, bytes, stream_) != bytes) return fail(errno);
    return true;
}

bool OutputFile::rewriteAt(long offset, const void* data, size_t bytes) {
    if (!stream_ || errno_) return false;
    const long end = ftell(stream_);
    // A pipe cannot seek: that returns false without recording an error, so the output stays good.
    // A write that fails after the seek is recorded, and complete() will refuse it.
    if (end < 0 || fseek(stream_, offset, SEEK_SET) != 0) return false;
    const bool ok = fwrite(data, 1, bytes, stream_) == bytes;
    if (fseek(stream_, end, SEEK_SET) != 0 || !ok) return fail(errno);
    return true;
}

bool OutputFile::flush(std::string& error) {
    if (stream_ && fflush(stream_) != 0) fail(errno);
    if (!stream_) fail(EBADF);
    if (!errno_) return true;
    error = cannotWrite(path_, errno_);
    return false;
}

bool OutputFile::complete(std::string& error) {
    if (!open_) {
        error = cannotWrite(path_, EBADF);
        return false;
    }
    // place() calls this again after a caller has done so.
    if (completed_) return true;
    // fflush() brings out errors stdio was still holding. fsync() must come before the rename, or
    // a crash could leave the target's name on missing data. Standard output is flushed but left
    // open.
    if (fflush(stream_) != 0 || ferror(stream_)) fail(errno);
    if (!temporary_.empty() && fsync(fileno(stream_)) != 0) fail(errno);
    if (ownsStream_ && fclose(stream_) != 0) fail(errno);
    stream_ = nullptr;
    completed_ = true;
    if (!errno_) return true;
    error = cannotWrite(path_, errno_);
    abandon();
    return false;
}

// Into the target's own inode, as cp writes: its other names see the new bytes.
bool OutputFile::copyInto(std::string& error) {
    const int from = ::open(temporary_.c_str(), O_RDONLY | O_CLOEXEC);
    const int to = ::open(target_.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    bool ok = from >= 0 && to >= 0;
    char buffer[65536];
    while (ok) {
        const ssize_t n = read(from, buffer, sizeof buffer);
        if (n == 0) break;
        ok = n > 0 && ::write(to, buffer, size_t(n)) == n;
    }
    ok = ok && fsync(to) == 0;
    // Taken before the closes, which may change errno.
    const int e = errno;
    if (from >= 0) close(from);
    if (to >= 0) close(to);
    if (!ok) error = cannotWrite(path_, e ? e : EIO);
    return ok;
}

bool OutputFile::place(std::string& error, bool syncIt) {
    placedIn_.clear();
    if (!complete(error)) return false;
    // Standard output and devices have no temporary, so completing them was all there was to do.
    if (!temporary_.empty()) {
        const bool ok =
            inPlace_ ? copyInto(error) : rename(temporary_.c_str(), target_.c_str()) == 0;
        if (!ok) {
            if (!inPlace_) error = cannotWrite(path_, errno);
            abandon();
            return false;
        }
        // A rename has used up the temporary's name; a copy leaves it behind.
        if (inPlace_) unlink(temporary_.c_str());
        placedIn_ = directoryOf(target_);
        if (syncIt) syncFolder(placedIn_);
        temporaries::forget(temporary_);
        temporary_.clear();
    }
    target_.clear();
    open_ = false;
    return true;
}

// Clears the fields as it goes, so calling it again, or after place(), does nothing. Bytes already
// sent to a device or standard output stay sent.
void OutputFile::abandon() {
    if (stream_ && ownsStream_) fclose(stream_);
    stream_ = nullptr;
    if (!temporary_.empty()) {
        unlink(temporary_.c_str());
        temporaries::forget(temporary_);
        temporary_.clear();
    }
    target_.clear();
    open_ = false;
}

bool commitTogether(const std::vector<OutputFile*>& outputs, std::string& error, size_t* failed) {
    const auto giveUp = [&](size_t i) {
        if (failed) *failed = i;
        for (OutputFile* o : outputs) o->abandon();
        return false;
    };
    // All are completed before the first is placed, so a write error in one shows while no regular
    // target has changed. If a later place() fails, the ones placed before it stay: abandon() has
    // no temporary of theirs left to remove.
    for (size_t i = 0; i < outputs.size(); ++i) {
        if (outputs[i]->isOpen() && !outputs[i]->complete(error)) return giveUp(i);
    }
    // A set, so three files in two folders cost two syncs.
    std::set<std::string> folders;
    for (size_t i = 0; i < outputs.size(); ++i) {
        if (outputs[i]->isOpen() && !outputs[i]->place(error, false)) return giveUp(i);
        if (!outputs[i]->placedIn().empty()) folders.insert(outputs[i]->placedIn());
    }
    for (const std::string& folder : folders) syncFolder(folder);
    return true;
}

bool writeWholeFile(const std::string& path, std::string_view bytes, std::string& error,
                    Naming naming) {
    OutputFile out;
    if (!out.open(path, error, naming)) return false;
    out.write(bytes);
    return out.commit(error);
}

bool writeWholeFiles(const std::vector<std::pair<std::string, std::string_view>>& files,
                     std::string& error) {
    // Sized once, since `all` keeps pointers into it. On an early return the destructors abandon
    // what was opened.
    std::vector<OutputFile> outputs(files.size());
    std::vector<OutputFile*> all;
    for (size_t i = 0; i < files.size(); ++i) {
        if (!outputs[i].open(files[i].first, error)) return false;
        // The result can be ignored here: the error is kept, and complete() reports it.
        outputs[i].write(files[i].second);
        all.push_back(&outputs[i]);
    }
    return commitTogether(all, error);
}

bool isDirectOutput(const std::string& path) {
    if (path == "-") return true;
    std::string real;
    struct stat st;
    // Links are followed, as open() does for a given name. A missing path or a folder counts as
    // not direct.
    if (!resolveLinks(path, real) || stat(real.c_str(), &st) != 0) return false;
    return !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

}  // namespace common
