// Tells when a folder's sources changed: a file written and closed, or moved
// in. A burst of such events (an editor's save) counts once, when the folder
// has been quiet for a short while.
#pragma once

#include <chrono>
#include <string>

#include "common/folder_events.h"

namespace host {

class FolderWatch {
  public:
    explicit FolderWatch(const std::string& dir) : events_(dir) {}

    // False when the folder cannot be watched; error() says why.
    bool watching() const { return events_.ok(); }
    const std::string& error() const { return events_.error(); }
    // True once after a burst of changes has settled; never blocks.
    bool changed();

  private:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kQuiet{100};

    common::FolderEvents events_;
    bool pending_ = false;
    Clock::time_point last_;
};

}  // namespace host
