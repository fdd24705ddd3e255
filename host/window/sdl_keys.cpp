#include "host/window/sdl_keys.h"

#include "pc/emu/key_table.h"

namespace host {

// SDL numbers its scancodes by the USB HID usages the key table holds.
static_assert(SDL_SCANCODE_A == 4 && SDL_SCANCODE_ESCAPE == 41 && SDL_SCANCODE_UP == 82 &&
              SDL_SCANCODE_LCTRL == 224 && SDL_SCANCODE_RALT == 230);

std::optional<emu::Key> pcKeyOf(SDL_Scancode s) {
    for (const auto& k : emu::kKeyTable) {
        if (k.usbUsage != 0 && k.usbUsage == s) return k.key;
    }
    return std::nullopt;
}

}  // namespace host
