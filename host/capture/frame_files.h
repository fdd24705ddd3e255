// The frames of a run, as PNG files `frame-00300.png` in one folder. They are
// held in one temporary file in that folder until the run is over, and only a
// run that succeeds puts them in place: a failed run replaces none of the
// frames an earlier run left there, and a stopped one leaves no temporary.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "common/output_file.h"
#include "host/capture/png_writer.h"

namespace host {

class FrameFiles {
  public:
    // Starts a run's frames in `folder`, which is made if it is missing.
    // False, with `error` naming the folder and the reason, when no file can
    // be written there.
    bool open(const std::string& folder, PngSize size, std::string& error);
    bool isOpen() const { return spool_.isOpen(); }

    // The picture of retrace `n`, 8-bit RGB.
    bool add(uint64_t n, int width, int height, const uint8_t* rgb, std::string& error);

    // Everything written so far has reached the file system (a full disk is
    // seen here, before anything is put in place).
    bool flush(std::string& error);
    // Puts every frame in place.
    bool commit(std::string& error);
    // Drops the frames; the folder is as it was (less a folder open() made).
    void abandon();

    static std::string fileName(uint64_t n);

  private:
    struct Held {
        uint64_t retrace;
        long offset;
        size_t bytes;
    };

    std::string folder_;
    bool madeFolder_ = false;
    PngSize size_ = PngSize::fast;
    common::OutputFile spool_;  // never committed: its temporary holds the frames
    std::vector<Held> held_;
    long spooled_ = 0;
};

}  // namespace host
