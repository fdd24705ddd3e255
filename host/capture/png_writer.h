// PNG files of the emulated screen.
#pragma once

#include <stdint.h>

#include <string>

namespace host {

// How hard to compress: a run that writes thousands of frames wants them
// quick; the same pixels either way.
enum class PngSize {
    fast,      // zlib's fastest level, rows unfiltered
    smallest,  // zlib's best level, libpng choosing a filter for each row
};

// An 8-bit RGB picture as the bytes of a PNG file, appended to `png`.
// False (and `error` set) only if libpng refuses.
bool encodePng(int width, int height, const uint8_t* rgb, PngSize size, std::string& png,
               std::string& error);

// Writes the picture to `path` through common::OutputFile (whole or not at
// all). False, with `error` naming the file and the reason, on failure.
bool writePng(const std::string& path, int width, int height, const uint8_t* rgb, PngSize size,
              std::string& error);

}  // namespace host
