// Reading the message lines from their text file.
//
// The file holds one message per line in double quotes, so that leading and
// trailing spaces show and are kept:
//
//     # the opening pair
//     "HERE IS BROVEN'S"
//     " FIRST CRACKTRO! "
//
// Empty lines and lines whose first character other than blanks is '#' are
// skipped; blanks outside the quotes are ignored.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quoted_lines.h"

namespace assetc {

// The main loop shows the lines in pairs, as many as the data holds.
constexpr int kFewestMessageLines = 2;
constexpr int kMostMessageLines = 254;
constexpr int kMessageCharsMax = 17;  // the 17 cells between the screen's edges

// What is wrong with one message line's text, if anything: at most 17
// characters, each 'A'-'Z', '!', apostrophe or space.
std::optional<LineFault> messageLineFault(std::string_view text);

// Checks the message file's text (read from `path`): an even number (2 to 254)
// of quoted lines, each as messageLineFault wants. Throws AssetError with "path:line: rule"
// (and ":column" where one character is at fault).
std::vector<std::string> parseMessages(std::string_view text, const std::string& path);
// The same for the file itself (source_files.cpp).
std::vector<std::string> readMessages(const std::string& path);

// The line's text without its outer spaces, with the leading spaces that
// centre it in the 17 cells (an odd leftover cell falls to the right).
std::string centredLine(const std::string& line);

}  // namespace assetc
