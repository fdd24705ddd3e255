// Noticing that a file was saved: a close after writing, or a file moved in
// under its name, seen on the file's folder.
#pragma once

#include <string>

#include "common/folder_events.h"

namespace songplay {

class FileWatch {
  public:
    explicit FileWatch(const std::string& path);

    // False when the folder cannot be watched; error() says why.
    bool ok() const { return events_.ok(); }
    const std::string& error() const { return events_.error(); }
    // True when the file was saved since the last call; does not wait.
    bool saved();

  private:
    std::string name_;
    common::FolderEvents events_;
};

}  // namespace songplay
