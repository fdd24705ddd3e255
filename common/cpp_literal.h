// Text that goes into generated C++ as a string literal: the generators copy
// file names and source text into their output, and a name holding a newline
// or a quote must stay inside its literal instead of becoming code.
#pragma once

#include <string>
#include <string_view>

namespace common {

// `text` as a C++ string literal, quotes included: printable ASCII as it is
// but for '"', '\' and '?' (no trigraph can form), everything else as \ooo.
std::string cppLiteral(std::string_view text);

}  // namespace common
