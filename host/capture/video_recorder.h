// Videos of a run: every frame the VGA completes, and the sound, made into an
// MP4 that any player opens. ffmpeg does the encoding; it is started with an
// argument list, never through a shell. Everything ffmpeg writes goes through
// common::OutputFile: the pictures and the sound wait in temporaries beside
// the video (removed at the end, on failure and when the program is stopped),
// and the video appears whole or not at all. To a pipe or a device the video
// is a fragmented MP4, which needs no seeking.
#pragma once

#include <stdint.h>
#include <sys/types.h>

#include <string>
#include <vector>

#include "common/output_file.h"

namespace host {

class VideoRecorder {
  public:
    ~VideoRecorder();

    // The video's picture: the 4:3 of a VGA monitor, which shows mode 13h's
    // 320x200 and the text screen's 720x400 alike across its whole face.
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 960;

    // Starts encoding the pictures (RGB, one a retrace). False, with `error`
    // set, when the files cannot be made or ffmpeg cannot be started.
    // `title` goes into the video's metadata when not empty.
    bool start(const std::string& path, std::string& error, const std::string& title = "");
    // A picture of any size, scaled to the video's (each pixel of the video
    // the one under it, so that the pixels of either mode stay sharp).
    bool frame(const uint8_t* rgb, int width, int height, std::string& error);
    // 16-bit mono samples at `rateHz` (the same for every call).
    bool sound(const int16_t* samples, size_t count, uint32_t rateHz, std::string& error);
    // Ends the pictures and adds the sound into the video, still held back.
    bool finish(std::string& error);
    // The video, to be put in place with the run's other outputs (ffmpeg
    // wrote through its own descriptor: nothing of ours is buffered).
    common::OutputFile& output() { return video_; }
    void abandon();

  private:
    void stopEncoder();
    void scale(const uint8_t* rgb, int width, int height);

    std::string path_;
    std::string title_;
    common::OutputFile video_, pictures_, sound_;
    uint32_t soundRateHz_ = 0;
    pid_t encoder_ = -1;
    int pipe_ = -1;
    std::vector<uint8_t> scaled_;
    std::vector<uint32_t> columns_;  // the source offset of each column
    int columnsFor_ = 0;
};

}  // namespace host
