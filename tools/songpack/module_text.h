// A packed module written back in the song source notation that songpack
// reads (assets/song.txt), so that any module it can express is edited as text.
#pragma once

#include <stdint.h>

#include <span>
#include <string>

#include "tools/songpack/module.h"

namespace songtext {

struct TextResult {
    bool ok = false;
    std::string text;   // when ok: packs back to exactly the module's bytes
    std::string error;  // else: what the notation cannot hold, one line
};

// `module` is `bytes` as songfile::loadModule decoded them. Refuses a module
// whose bytes the notation would not give back byte for byte (instruments
// with different name bytes, reserved or unplayed order bytes that are not
// zero, track records out of order or never named, bytes after the last
// record, ...); what it returns packs back to `bytes` exactly.
TextResult moduleText(const songfile::Module& module, std::span<const uint8_t> bytes);

}  // namespace songtext
