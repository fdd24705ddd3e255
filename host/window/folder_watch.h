// Tells when a folder's sources changed: a file written and closed, or moved
// in. A burst of such events (an editor's save) counts once, when the folder
// has been quiet for a short while.
#pragma once

#include <chrono>
#include <string>

namespace host {

class FolderWatch {
  public:
    // Not watching(), with `error` saying why, when the folder cannot be watched.
    FolderWatch(const std::string& dir, std::string& error);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    bool watching() const { return fd_ >= 0; }
    // True once after a burst of changes has settled; never blocks.
    bool changed();

  private:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kQuiet{100};

    int fd_ = -1;
    bool pending_ = false;
    Clock::time_point last_;
};

}  // namespace host
