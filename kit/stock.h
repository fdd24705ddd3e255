// The stock INTRO.EXE this kit was built with (pc/dos/dos.ld: the intro's
// code and an empty data area), embedded so that writing a group's INTRO.EXE
// needs nothing but the kit. Empty when the kit was built without the DOS
// build.
#pragma once

#include <stdint.h>

#include <span>

namespace kit {

std::span<const uint8_t> stockIntroExe();

}  // namespace kit
