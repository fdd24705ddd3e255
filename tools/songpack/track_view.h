// The playing song as a tracker shows it: a status line (order, pattern,
// row, speed and tempo, the channels heard), a line of channel headers, then
// the rows of the pattern around the playing one, the playing row marked.
// Pure text, so that the width and height of a terminal decide what fits:
//
//   width 111 or more   full cells "C#4 01 8 20"
//   width 75 to 110     note, instrument and command "C#4 018" (no parameter)
//   narrower            notes only, and as many channels as fit
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "tools/songpack/channel_mask.h"
#include "tools/songpack/module.h"

namespace songplay {

// Every cell of every pattern of a module, decoded once.
using PatternCells =
    std::array<std::array<std::optional<songfile::Event>, songfile::kChannels>, songfile::kRows>;
std::vector<PatternCells> patternCells(const songfile::Module& module);

struct ViewState {
    int order = 0;
    int row = 0;  // the row playing (or next to play)
    int speed = 6;
    double tempoHz = 50;
    ChannelSet heard = kAllChannels;
    bool paused = false;
    std::string note;  // a last line: a reload's result, an error
};

// The lines to show, at most `height` of them, none longer than `width`.
std::vector<std::string> trackView(const songfile::Module& module,
                                   const std::vector<PatternCells>& cells, const ViewState& view,
                                   int width, int height);

}  // namespace songplay
