// Noticing that a file was saved: inotify on the file's folder, since many
// editors write a new file and rename it over the old one (a watch on the
// file itself would follow the old one away). A save is a close after
// writing, or a file moved in under the name.
#pragma once

#include <string>

namespace songplay {

class FileWatch {
  public:
    explicit FileWatch(const std::string& path);
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    // False when the folder cannot be watched; error() says why.
    bool ok() const { return fd_ >= 0; }
    const std::string& error() const { return error_; }
    // True when the file was saved since the last call; does not wait.
    bool saved();

  private:
    int fd_ = -1;
    std::string name_;
    std::string error_;
};

}  // namespace songplay
