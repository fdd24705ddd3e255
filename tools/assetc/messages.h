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

#include <string>
#include <vector>

namespace assetc {

// The main loop shows the lines in pairs, as many as the data holds.
constexpr int kFewestMessageLines = 2;
constexpr int kMostMessageLines = 254;
constexpr int kMessageCharsMax = 17;  // the 17 cells between the screen's edges

// Reads and checks the message file: an even number (2 to 254) of quoted
// lines of at most 17 characters, each 'A'-'Z', '!', apostrophe or space.
// Throws AssetError with "path:line: rule" (and ":column" where one
// character is at fault).
std::vector<std::string> readMessages(const std::string& path);
// The same for a source already read, named `path` in the messages.
std::vector<std::string> parseMessages(const std::string& path, const std::string& text);

// The line's text without its outer spaces, with the leading spaces that
// centre it in the 17 cells (an odd leftover cell falls to the right).
std::string centredLine(const std::string& line);

}  // namespace assetc
