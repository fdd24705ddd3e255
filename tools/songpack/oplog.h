// The register log of a module played by the intro's player (songtool render
// --oplog): one line per OPL2 register write and per timer divisor, each with
// the player's tick, so that a person can read what the player does and a test
// can compare players write by write.
//
//   0 01 20          tick 0 (playerInit's set-up): register 01h := 20h
//   6 divisor 23863  in timer tick 6 the timer's divisor became 23863 (50 Hz)
//   6 A0 57          tick 6: register A0h := 57h
//   stop B0 11       a write made by playerStop
//   stop divisor 65535
//
// Lines starting with ';' are comments; registers and values are hex, divisors
// decimal.
#pragma once

#include <string>

#include "tools/songpack/play.h"

namespace songplay {

std::string oplogText(const std::string& source, const PlayResult& played);

}  // namespace songplay
