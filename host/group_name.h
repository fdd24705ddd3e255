// The group's name a data area carries: the title of every host's picture (the
// window, the video's metadata, the web page and its cover).
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

namespace host {

// "" for a damaged area.
std::string groupName(const std::vector<uint8_t>& area);

}  // namespace host
