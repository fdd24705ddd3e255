// The data area a host program runs the intro on: the one packed from assets/
// at build time, or one packed from a kit folder at start (introkit's rules,
// the same bytes INTRO.EXE of that folder carries).
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "host/group_name.h"

namespace host {

struct IntroData {
    std::vector<uint8_t> area;
    std::string name;                   // the group's, for titles
    std::vector<std::string> refusals;  // why the folder's sources were refused
};

// The shipped area when `kitDir` is empty, else the folder's; refusals says
// why it could not be packed (and area is then empty).
IntroData loadIntroData(const std::string& kitDir);

}  // namespace host
