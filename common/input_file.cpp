/*
 * Reads a file or standard input chunk by chunk until it ends, and hands back an empty string on
 * failure instead of a partial one.
 */
#include "common/input_file.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

namespace common {

bool readFile(const std::string& path, size_t maxBytes, std::string& bytes, std::string& error,
              const std::string& what) {
    bytes.clear();
    const bool standardInput = path == "-";
    const int fd = standardInput ? 0 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = path + ": " + strerror(errno);
        return false;
    }
    char chunk[65536];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        // A signal arrived before any data did; nothing was lost, so the read is repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = path + ": " + strerror(errno);
            ok = false;
            break;
        }
        if (n == 0) break;
        // Tested before appending: with a limit of 100 and 90 bytes held, a chunk of 10 is taken
        // and one of 11 refused.
        if (bytes.size() + size_t(n) > maxBytes) {
            error = path + ": larger than " + std::to_string(maxBytes) + " bytes" +
                    (what.empty() ? "" : ", " + what);
            ok = false;
            break;
        }
        bytes.append(chunk, size_t(n));
    }
    if (!standardInput) ::close(fd);
    if (!ok) bytes.clear();
    return ok;
}

}  // namespace common
