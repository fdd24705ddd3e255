/*
 * Sends bytes through a stdio stream that leads either straight to the destination or to a
 * temporary file that commit() renames over it; open() chooses by looking at what the path finally
 * names. The first error stays in errno_, so a caller may pass over the result of write() and
 * still hear of the loss from flush() or commit(). A temporary's path also goes into a
 * process-wide table, which the signal handler reads; remember() enters it and forget() withdraws
 * it once the file is renamed or removed.
 */
#include "common/output_file.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <climits>

namespace common {

namespace {

// ---- temporaries removed when a signal stops the program -------------------
//
// The handler may only make async-signal-safe calls: it walks a fixed table of
// C strings that are published and withdrawn with atomic stores.

constexpr int kMaxTemporaries = 64;
std::atomic<char*> temporaries[kMaxTemporaries];
constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

void removeTemporariesAndDie(int signal) {
    for (auto& slot : temporaries) {
        if (char* path = slot.load()) unlink(path);
    }
    // With the default action back in place, the raised signal ends the process once the handler
    // returns, so a parent shell sees a death by that signal and not an ordinary exit.
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigaction(signal, &plain, nullptr);
    raise(signal);
}

void installCleanupOnce() {
    static std::atomic<bool> installed{false};
    // exchange() hands back the earlier value, so when several threads arrive together just one
    // goes on to install the handlers.
    if (installed.exchange(true)) return;
    for (int signal : kCleanupSignals) {
        struct sigaction current {};
        sigaction(signal, nullptr, &current);
        // A signal the caller chose to ignore (nohup) or handle stays theirs.
        if (current.sa_handler != SIG_DFL) continue;
        struct sigaction ours {};
        ours.sa_handler = removeTemporariesAndDie;
        sigemptyset(&ours.sa_mask);
        sigaction(signal, &ours, nullptr);
    }
}

void remember(const std::string& path) {
    installCleanupOnce();
    // The table needs its own copy: the handler reads it at any moment, while the caller's string
    // may be changing or gone.
    char* copy = strdup(path.c_str());
    for (auto& slot : temporaries) {
        // Reset for each slot, because a failed exchange overwrites it with the pointer that it
        // found there.
        char* expected = nullptr;
        if (slot.compare_exchange_strong(expected, copy)) return;
    }
    free(copy);  // table full: this temporary is only removed on failure
}

void forget(const std::string& path) {
    for (auto& slot : temporaries) {
        char* held = slot.load();
        // The pointer is withdrawn before it is freed, so a handler that starts afterwards finds
        // null there.
        if (held && path == held && slot.compare_exchange_strong(held, nullptr)) {
            free(held);
            return;
        }
    }
}

// "out/x.wav" gives "out", "/x.wav" gives "/" and "x.wav" gives ".".
std::string directoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Follows symbolic links to the path that is finally written (which need not
// exist yet); false when the chain loops.
bool resolveLinks(std::string path, std::string& resolved) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        // A path that does not exist ends the walk too, so a dangling link resolves to the file it
        // names, which can then be created.
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            resolved = path;
            return true;
        }
        char target[PATH_MAX];
        const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
        if (n < 0) return false;
        // readlink() does not terminate what it stores; the size passed above leaves room for this
        // zero.
        target[n] = 0;
        // A relative target counts from the link's own folder: out/latest.wav pointing to run1.wav
        // leads to out/run1.wav.
        path = target[0] == '/' ? std::string(target) : directoryOf(path) + "/" + target;
    }
    errno = ELOOP;
    return false;
}

std::string describe(const std::string& path, int error) {
    return "cannot write " + path + ": " + strerror(error);
}

}  // namespace

OutputFile::~OutputFile() {
    abandon();
}

bool OutputFile::open(const std::string& path, std::string& error) {
    // An object can be used again; an output still under way is given up first.
    abandon();
    path_ = path;
    errno_ = 0;
    if (path.empty()) {
        error = "an output needs a file name, not an empty one";
        return false;
    }
    if (path == "-") {
        stream_ = stdout;
        // Not owned, so commit() flushes standard output but leaves it open for the rest of the
        // program.
        ownsStream_ = false;
        return true;
    }
    std::string real;
    if (!resolveLinks(path, real)) {
        error = describe(path, errno);
        return false;
    }
    struct stat st;
    const bool exists = stat(real.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
        error = describe(path, EISDIR);
        return false;
    }
    // A pipe or device must not be replaced by a regular file. temporary_ stays empty on this
    // route, which is how commit() knows that there is nothing to rename.
    if (exists && !S_ISREG(st.st_mode)) {
        stream_ = fopen(real.c_str(), "wb");
        if (!stream_) {
            error = describe(path, errno);
            return false;
        }
        ownsStream_ = true;
        return true;
    }

    // A name beside the target, so that the final rename stays in one file
    // system; the dot keeps it out of a casual listing.
    const std::string folder = directoryOf(real);
    const std::string base =
        real.substr(real.rfind('/') == std::string::npos ? 0 : real.rfind('/') + 1);
    std::string temporary = folder + "/." + base + ".XXXXXX";
    // mkstemp() fills in the XXXXXX in place and creates the file for its owner alone, hence the
    // explicit mode below.
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        error = describe(path, errno);
        return false;
    }
    mode_t mode;
    if (exists) {
        mode = st.st_mode & 07777;
    } else {
        // The mask can be read only by setting one, so the old value goes straight back. With a
        // mask of 022 a new file gets 0666 & ~022 = 0644.
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    fchmod(fd, mode);
    stream_ = fdopen(fd, "wb");
    if (!stream_) {
        // Saved first, since close() and unlink() may overwrite errno.
        const int e = errno;
        close(fd);
        unlink(temporary.c_str());
        error = describe(path, e);
        return false;
    }
    ownsStream_ = true;
    target_ = real;
    temporary_ = temporary;
    remember(temporary_);
    return true;
}

bool OutputFile::fail(int error) {
    // Later failures tend to follow from the first, so that one is kept. EIO stands in for a
    // missing errno, because zero here means that all went well.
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
    // A stream that cannot seek is refused without setting errno_, so it can still be committed as
    // it is. A failed write, or a failed return to the end, does count as a loss.
    if (end < 0 || fseek(stream_, offset, SEEK_SET) != 0) return false;
    const bool ok = fwrite(data, 1, bytes, stream_) == bytes;
    if (fseek(stream_, end, SEEK_SET) != 0 || !ok) return fail(errno);
    return true;
}

bool OutputFile::flush(std::string& error) {
    if (stream_ && fflush(stream_) != 0) fail(errno);
    if (!stream_) fail(EBADF);
    if (!errno_) return true;
    error = describe(path_, errno_);
    return false;
}

bool OutputFile::commit(std::string& error) {
    if (!stream_) {
        error = describe(path_, EBADF);
        return false;
    }
    if (fflush(stream_) != 0) fail(errno);
    if (ferror(stream_)) fail(errno);
    if (ownsStream_) {
        // Closing can still report a failed write, so it comes before the rename. stream_ is
        // cleared whatever the result, or abandon() would close it a second time.
        if (fclose(stream_) != 0) fail(errno);
    }
    stream_ = nullptr;
    if (!errno_ && !temporary_.empty() && rename(temporary_.c_str(), target_.c_str()) != 0) {
        fail(errno);
    }
    if (errno_) {
        error = describe(path_, errno_);
        abandon();
        return false;
    }
    // The temporary name is gone after the rename. Clearing it leaves nothing for the destructor's
    // abandon() to unlink.
    forget(temporary_);
    temporary_.clear();
    target_.clear();
    return true;
}

void OutputFile::abandon() {
    if (stream_ && ownsStream_) fclose(stream_);
    stream_ = nullptr;
    if (!temporary_.empty()) {
        // Unlinked before it is forgotten, so a signal between the two steps still finds the name
        // in the table.
        unlink(temporary_.c_str());
        forget(temporary_);
        temporary_.clear();
    }
    target_.clear();
}

bool writeWholeFile(const std::string& path, std::string_view bytes, std::string& error) {
    OutputFile out;
    if (!out.open(path, error)) return false;
    // The result can be passed over: a failed write is remembered and makes commit() fail.
    out.write(bytes);
    return out.commit(error);
}

bool isDirectOutput(const std::string& path) {
    if (path == "-") return true;
    std::string real;
    struct stat st;
    // A path that does not exist yet is not direct, since open() would create a regular file there
    // through a temporary.
    if (!resolveLinks(path, real) || stat(real.c_str(), &st) != 0) return false;
    return !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

}  // namespace common
