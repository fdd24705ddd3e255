#include "tools/songpack/file_watch.h"

#include <algorithm>
#include <filesystem>

namespace songplay {

namespace {

std::string folderOf(const std::string& path) {
    const std::filesystem::path p(path);
    return p.has_parent_path() ? p.parent_path().string() : ".";
}

}  // namespace

FileWatch::FileWatch(const std::string& path)
    : name_(std::filesystem::path(path).filename().string()), events_(folderOf(path)) {}

bool FileWatch::saved() {
    const std::vector<std::string> names = events_.take();
    return !name_.empty() && std::find(names.begin(), names.end(), name_) != names.end();
}

}  // namespace songplay
