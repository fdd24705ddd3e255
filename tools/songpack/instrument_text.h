// The named form of an instrument line: the 11 register bytes of an
// instrument as the fields a musician edits, e.g.
//
//   instrument 3  mod mult=2 tl=13 ksl=0 ar=5 dr=0 sl=15 rr=6 wave=1 am=1 vib=1 sus=0 ksr=0
//                 car mult=2 tl=7 ksl=3 ar=15 dr=0 sl=15 rr=6 wave=0 am=1 vib=1 sus=0 ksr=0
//                 fb=4 con=fm
//
// (one line in a source). `mod` and `car` choose the operator the fields after
// them belong to; fb and con belong to the channel. Fields come in any order;
// one not given is 0. Each has a long name too (multiplier, level, ...).
#pragma once

#include <stdint.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "tools/songpack/module.h"

namespace songtext {

using InstrumentBytes = std::array<uint8_t, songfile::kDataBytes>;

// True when `words` (after "instrument N") are the named form: the first is
// an operator word or a field with '='.
bool isNamedInstrument(const std::vector<std::string>& words, size_t from);

// Parses the named fields words[from..]; on a broken field returns the rule
// it breaks (unknown name, value out of range, a field given twice, an
// operator field before `mod` or `car`), else "" with `out` set.
std::string parseNamedInstrument(const std::vector<std::string>& words, size_t from,
                                 InstrumentBytes& out);

// The named fields of `bytes`, every field written, or nothing when a bit
// the named form has no field for is set (the unused bits of the waveform
// and of the feedback/connection byte): those stay in the raw form.
std::optional<std::string> namedInstrument(const InstrumentBytes& bytes);

}  // namespace songtext
