#include "host/capture/frame_files.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

namespace {

std::string cannot(const std::string& path, int error) {
    return "cannot write " + path + ": " + strerror(error);
}

// "cannot write X: reason" said of `path` instead: the spool's name means
// nothing to the user, its folder does.
std::string sayOf(const std::string& path, const std::string& message) {
    const size_t reason = message.rfind(": ");
    return "cannot write " + path + (reason == std::string::npos ? "" : message.substr(reason));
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
            error = cannot(folder, errno);
            return false;
        }
        madeFolder_ = true;
    } else if (!S_ISDIR(st.st_mode)) {
        error = cannot(folder, ENOTDIR);
        return false;
    }
    // The spool's own name is never written: OutputFile keeps the bytes in a
    // temporary beside it until commit(), which this class never asks for.
    const std::string spool = folder + "/introcap-frames.spool";
    if (common::isDirectOutput(spool)) {
        error = cannot(folder, EEXIST) + " (" + spool + " is in the way)";
        abandon();
        return false;
    }
    std::string why;
    if (!spool_.open(spool, why)) {
        error = sayOf(folder, why);
        abandon();
        return false;
    }
    return true;
}

bool FrameFiles::add(uint64_t n, int width, int height, const uint8_t* rgb, std::string& error) {
    std::string png;
    if (!encodePng(width, height, rgb, size_, png, error)) {
        error = "cannot write " + folder_ + "/" + fileName(n) + ": " + error;
        return false;
    }
    if (!spool_.write(png)) return flush(error);
    held_.push_back({n, spooled_, png.size()});
    spooled_ += long(png.size());
    return true;
}

bool FrameFiles::flush(std::string& error) {
    if (!spool_.isOpen() || spool_.flush(error)) return true;
    error = sayOf(folder_, error);
    return false;
}

bool FrameFiles::commit(std::string& error) {
    if (!spool_.isOpen()) return true;
    if (!flush(error)) return false;
    const int fd = fileno(spool_.stream());
    std::string png;
    for (const Held& h : held_) {
        png.resize(h.bytes);
        if (pread(fd, png.data(), h.bytes, h.offset) != ssize_t(h.bytes)) {
            error = cannot(folder_ + "/" + fileName(h.retrace), errno ? errno : EIO);
            return false;
        }
        if (!common::writeWholeFile(folder_ + "/" + fileName(h.retrace), png, error)) return false;
    }
    held_.clear();
    madeFolder_ = false;  // it holds the frames now
    abandon();
    return true;
}

void FrameFiles::abandon() {
    spool_.abandon();
    held_.clear();
    spooled_ = 0;
    if (madeFolder_) rmdir(folder_.c_str());
    madeFolder_ = false;
}

}  // namespace host
