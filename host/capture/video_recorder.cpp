#include "host/capture/video_recorder.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "common/spool.h"
#include "pc/emu/clock.h"

extern char** environ;

namespace host {

namespace {

// 25.175 MHz / (800 x 449): the VGA's frame rate in the 400-line modes.
const char kFrameRate[] = "25175000/359200";
constexpr size_t kFrameBytes = size_t(VideoRecorder::kWidth) * VideoRecorder::kHeight * 3;
// Where ffmpeg finds the files we hand it: /dev/fd/3, 4, ...
constexpr int kFirstChildFd = 3;

// Runs ffmpeg with `arguments`, standard input from `stdinFd` (or none), and
// `files` as its descriptors 3, 4, ... (named to it as /dev/fd/N).
bool spawn(const std::vector<std::string>& arguments, int stdinFd, const std::vector<int>& files,
           pid_t& pid, std::string& error) {
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Copies above any target number, so that no dup2 overwrites a source.
    std::vector<int> copies;
    copies.reserve(files.size());
    for (int fd : files) copies.push_back(fcntl(fd, F_DUPFD_CLOEXEC, 64));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdinFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdinFd, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    bool copied = true;
    for (size_t i = 0; i < copies.size(); ++i) {
        copied = copied && copies[i] >= 0;
        if (copies[i] >= 0) {
            posix_spawn_file_actions_adddup2(&actions, copies[i], kFirstChildFd + int(i));
        }
    }
    const int failed =
        copied ? posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) : errno;
    posix_spawn_file_actions_destroy(&actions);
    for (int fd : copies) {
        if (fd >= 0) close(fd);
    }
    if (failed) {
        error = "cannot start " + arguments[0] + ": " + strerror(failed);
        return false;
    }
    return true;
}

std::string childFile(int index) {
    return "/dev/fd/" + std::to_string(kFirstChildFd + index);
}

bool succeeded(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

VideoRecorder::~VideoRecorder() {
    abandon();
}

void VideoRecorder::stopEncoder() {
    if (pipe_ >= 0) close(pipe_);
    pipe_ = -1;
    if (encoder_ > 0) {
        kill(encoder_, SIGTERM);
        waitpid(encoder_, nullptr, 0);
    }
    encoder_ = -1;
}

bool VideoRecorder::start(const std::string& path, std::string& error, const std::string& title) {
    abandon();
    path_ = path;
    title_ = title;
    // The pictures and the sound wait beside a video file (the same file
    // system, room for the video), or in the temporary folder when the video
    // goes to a pipe or a device.
    if (!video_.open(path, error) || !common::openSpool(pictures_, path, ".pictures.mkv", error) ||
        !common::openSpool(sound_, path, ".sound.raw", error)) {
        abandon();
        return false;
    }
    fflush(pictures_.stream());
    int fds[2];
    // Close-on-exec, so that the encoder holds no copy of the writing end and
    // sees the end of the pictures when we close ours.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error = strerror(errno);
        abandon();
        return false;
    }
    const std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight);
    const bool ok =
        spawn({"ffmpeg",  "-loglevel", "error",    "-y",         "-f",       "rawvideo", "-pix_fmt",
               "rgb24",   "-s",        size,       "-framerate", kFrameRate, "-i",       "-",
               "-c:v",    "libx264",   "-preset",  "veryfast",   "-crf",     "18",       "-pix_fmt",
               "yuv420p", "-f",        "matroska", childFile(0)},
              fds[0], {fileno(pictures_.stream())}, encoder_, error);
    close(fds[0]);
    if (!ok) {
        close(fds[1]);
        abandon();
        return false;
    }
    pipe_ = fds[1];
    signal(SIGPIPE, SIG_IGN);
    return true;
}

void VideoRecorder::scale(const uint8_t* rgb, int width, int height) {
    scaled_.resize(kFrameBytes);
    if (columnsFor_ != width) {
        columns_.resize(kWidth);
        for (int x = 0; x < kWidth; ++x) columns_[x] = uint32_t(x * width / kWidth * 3);
        columnsFor_ = width;
    }
    uint8_t* out = scaled_.data();
    const uint8_t* previous = nullptr;
    for (int y = 0; y < kHeight; ++y, out += kWidth * 3) {
        const uint8_t* row = rgb + size_t(y * height / kHeight) * width * 3;
        if (row == previous) {
            memcpy(out, out - kWidth * 3, kWidth * 3);
            continue;
        }
        for (int x = 0; x < kWidth; ++x) memcpy(out + x * 3, row + columns_[x], 3);
        previous = row;
    }
}

bool VideoRecorder::frame(const uint8_t* rgb, int width, int height, std::string& error) {
    scale(rgb, width, height);
    rgb = scaled_.data();
    size_t left = kFrameBytes;
    while (left > 0) {
        const ssize_t n = write(pipe_, rgb, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = "cannot write " + path_ + ": ffmpeg stopped taking the video's pictures";
            return false;
        }
        rgb += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

bool VideoRecorder::sound(const int16_t* samples, size_t count, uint32_t rateHz,
                          std::string& error) {
    soundRateHz_ = rateHz;
    uint8_t bytes[2 * 4096];
    for (size_t done = 0; done < count;) {
        const size_t n = std::min<size_t>(count - done, 4096);
        for (size_t i = 0; i < n; ++i) {
            bytes[2 * i] = uint8_t(samples[done + i]);
            bytes[2 * i + 1] = uint8_t(uint16_t(samples[done + i]) >> 8);
        }
        if (!sound_.write(bytes, 2 * n)) return sound_.flush(error);
        done += n;
    }
    return true;
}

bool VideoRecorder::finish(std::string& error) {
    close(pipe_);
    pipe_ = -1;
    const bool pictures = succeeded(encoder_);
    encoder_ = -1;
    if (!pictures) {
        error = "cannot write " + path_ + ": ffmpeg could not encode the pictures";
        return false;
    }
    if (!sound_.flush(error) || !video_.flush(error)) return false;
    const std::string rate = std::to_string(soundRateHz_ ? soundRateHz_ : emu::kOplNominalRateHz);
    std::vector<std::string> arguments = {
        "ffmpeg", "-nostdin",   "-loglevel",  "error", "-y",   "-f",   "matroska",
        "-i",     childFile(0), "-f",         "s16le", "-ar",  rate,   "-ac",
        "1",      "-i",         childFile(1), "-c:v",  "copy", "-c:a", "aac",
        "-b:a",   "160k",       "-shortest",  "-f",    "mp4"};
    if (!title_.empty()) arguments.insert(arguments.end(), {"-metadata", "title=" + title_});
    if (common::isDirectOutput(path_)) {
        arguments.insert(arguments.end(), {"-movflags", "frag_keyframe+empty_moov"});
    }
    arguments.push_back(childFile(2));
    pid_t muxer = -1;
    if (!spawn(arguments, -1,
               {fileno(pictures_.stream()), fileno(sound_.stream()), fileno(video_.stream())},
               muxer, error)) {
        return false;
    }
    if (!succeeded(muxer)) {
        error = "cannot write " + path_ + ": ffmpeg could not add the sound to the pictures";
        return false;
    }
    pictures_.abandon();
    sound_.abandon();
    return true;
}

void VideoRecorder::abandon() {
    stopEncoder();
    video_.abandon();
    pictures_.abandon();
    sound_.abandon();
}

}  // namespace host
