// introcap's command line: what to run and what to write.
#pragma once

#include <stdint.h>

#include <set>
#include <string>

#include "host/capture/png_writer.h"
#include "host/key_script.h"
#include "pc/emu/machine.h"

namespace host {

struct CaptureOptions {
    emu::MachineOptions machine;
    KeyScript keys;
    double maxSeconds = 600;
    std::set<uint64_t> frames;
    std::string pngDir = ".";
    PngSize pngSize = PngSize::fast;
    std::string stdoutPath = "-";
    std::string summaryPath;
    std::string oplogPath;
    std::string droPath;
    std::string wavPath;
    int wavRate = 0;
    std::string videoPath;
    std::string videoTitle;  // the group's name, in the video's metadata
    // After the intro's end the pictures (the video, frames past the end) go
    // on showing the DOS screen it left for this long.
    double holdEndSeconds = 3;
    bool rawChipOutput = false;  // the chip's samples, without the card's output stage
    std::string kitDir;          // run the intro of this kit folder instead of the shipped one
};

// Parses the command line; prints help and exits 0 for --help, and exits with
// common::kExitUsage, saying what is wrong, for a bad option or key script.
CaptureOptions parseCaptureOptions(int argc, char** argv);

}  // namespace host
