// The group's intro on the emulated PC: a recording through introcap's
// outputs, and the window through the window program.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "kit/settings.h"

namespace introkit {

// How long a recording runs: the intro, Escape at kRecordEscapeSeconds, and
// its exit sequence.
constexpr double kRecordEscapeSeconds = 30;

// Runs the intro on `area` and writes a video (MP4) and/or its sound (WAV),
// Escape pressed at kRecordEscapeSeconds. Returns the exit status.
int record(const std::vector<uint8_t>& area, const kit::Settings& settings,
           const std::string& videoPath, const std::string& wavPath);

// Shows the intro of `dir` in the window program installed beside introkit
// (introplay --kit DIR); returns its exit status.
int runWindow(const std::string& dir, const char* self);

}  // namespace introkit
