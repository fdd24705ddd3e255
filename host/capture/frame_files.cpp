#include "host/capture/frame_files.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

namespace {

// "cannot write X: reason" said of the folder, as --png-dir names it.
std::string sayOf(const std::string& folder, const std::string& message) {
    const size_t reason = message.rfind(": ");
    return "cannot write " + folder + (reason == std::string::npos ? "" : message.substr(reason));
}

}  // namespace

std::string FrameFiles::fileName(uint64_t n) {
    char name[32];
    snprintf(name, sizeof name, "frame-%05llu.png", static_cast<unsigned long long>(n));
    return name;
}

bool FrameFiles::open(const std::string& folder, PngSize size, std::string& error) {
    abandon();
    folder_ = folder;
    size_ = size;
    struct stat st;
    if (stat(folder.c_str(), &st) != 0) {
        if (errno != ENOENT || mkdir(folder.c_str(), 0777) != 0) {
            error = common::cannotWrite(folder, errno);
            return false;
        }
        madeFolder_ = true;
    } else if (!S_ISDIR(st.st_mode)) {
        error = common::cannotWrite(folder, ENOTDIR);
        return false;
    }
    // Refused now rather than at the first frame, after the run's start-up.
    if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        error = common::cannotWrite(folder, errno);
        abandon();
        return false;
    }
    open_ = true;
    return true;
}

bool FrameFiles::add(uint64_t n, int width, int height, const uint8_t* rgb, std::string& error) {
    const std::string path = folder_ + "/" + fileName(n);
    std::string png;
    if (!encodePng(width, height, rgb, size_, png, error)) {
        error = common::cannotWrite(path, EINVAL) + " (" + error + ")";
        return false;
    }
    auto frame = std::make_unique<common::OutputFile>();
    std::string why;
    bool ok = frame->open(path, why, common::Naming::chosen);
    if (ok) {
        frame->write(png);  // a failure is kept for complete()
        ok = frame->complete(why);
    }
    if (!ok) {
        error = sayOf(folder_, why);
        return false;
    }
    frames_.push_back(std::move(frame));
    return true;
}

std::vector<common::OutputFile*> FrameFiles::outputs() {
    std::vector<common::OutputFile*> all;
    for (auto& f : frames_) all.push_back(f.get());
    return all;
}

void FrameFiles::placed() {
    frames_.clear();
    madeFolder_ = false;  // it holds the frames now
    open_ = false;
}

void FrameFiles::abandon() {
    frames_.clear();  // each removes its temporary
    if (madeFolder_) rmdir(folder_.c_str());
    madeFolder_ = false;
    open_ = false;
}

}  // namespace host
