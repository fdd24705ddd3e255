// The browser's keys as PC keys: a KeyboardEvent's `code` (the key's place on
// the keyboard, whatever the layout) to the set-1 key at that place.
#pragma once

#include <optional>
#include <string>

#include "pc/emu/keyboard.h"

namespace host {

// "KeyA", "Digit1", "Escape", "ArrowLeft", "ShiftLeft", "F5", ...; nothing for
// a key the PC keyboard of host/keys.cpp does not have.
std::optional<emu::Key> keyOfDomCode(const std::string& code);

}  // namespace host
