// The frames of a run, as PNG files `frame-00300.png` in one folder. Each is
// written whole to a temporary file of its own beside its final name as the
// run goes, and only a run that succeeds puts them in place, together with
// its other outputs: a failed run replaces none of the frames an earlier run
// left there, and a stopped one leaves no temporary. The names are ours, so
// whatever stands at one (a link, a FIFO, a file) is replaced, never
// followed.
#pragma once

#include <stdint.h>

#include <memory>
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
    bool isOpen() const { return open_; }

    // The picture of retrace `n`, 8-bit RGB, written to its temporary.
    bool add(uint64_t n, int width, int height, const uint8_t* rgb, std::string& error);

    // The frames written, to be put in place with the run's other outputs;
    // placed() once they are.
    std::vector<common::OutputFile*> outputs();
    void placed();
    // Drops the frames; the folder is as it was (less a folder open() made).
    void abandon();

    static std::string fileName(uint64_t n);

  private:
    std::string folder_;
    bool open_ = false;
    bool madeFolder_ = false;
    PngSize size_ = PngSize::fast;
    std::vector<std::unique_ptr<common::OutputFile>> frames_;
};

}  // namespace host
