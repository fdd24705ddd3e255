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

struct TextOptions {
    // Instruments as their 11 register bytes in hex, not as named fields.
    bool rawInstruments = false;
};

// The first line of every source written: where the notation is described.
extern const char* const kNotationLine;

// `module` is `bytes` as songfile::loadModule decoded them. Refuses a module
// whose bytes the notation would not give back byte for byte (instruments
// with different name bytes, reserved or unplayed order bytes that are not
// zero, track records out of order or never named, bytes after the last
// record, ...); what it returns packs back to `bytes` exactly.
// Instruments come in the named form unless options say otherwise (or a bit
// only the raw form holds is set). No size line is written: the packer
// computes the size.
TextResult moduleText(const songfile::Module& module, std::span<const uint8_t> bytes,
                      const TextOptions& options = {});

}  // namespace songtext
