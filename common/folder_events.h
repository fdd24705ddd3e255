// The files of one folder that were written and closed, or moved in
// (inotify). The folder is watched rather than a file, since many editors
// save by writing a new file and renaming it over the old one: a watch on
// the file itself would follow the old one away.
#pragma once

#include <string>
#include <vector>

namespace common {

class FolderEvents {
  public:
    explicit FolderEvents(const std::string& folder);
    ~FolderEvents();
    FolderEvents(const FolderEvents&) = delete;
    FolderEvents& operator=(const FolderEvents&) = delete;

    // False when the folder cannot be watched; error() says why, as
    // "<folder>: <reason>".
    bool ok() const { return fd_ >= 0; }
    const std::string& error() const { return error_; }
    // One entry an event since the last call, the file's name (empty for an
    // event of the folder itself); never blocks.
    std::vector<std::string> take();

  private:
    int fd_ = -1;
    std::string error_;
};

}  // namespace common
