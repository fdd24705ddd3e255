// Reading the two credit lines the intro prints on the text screen as it
// exits, from their text file (the quoted form of quoted_lines.h):
//
//     "Thanks for watching BROVEN's cracktro!"
//     "Dwanset / Morvanthelisk / Prux 1996"
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "quoted_lines.h"

namespace assetc {

constexpr int kCreditLines = 2;
// A line and the cursor after it fit the 80 columns of the text screen: an
// 80th character would wrap the cursor and the CR LF would leave a blank line.
constexpr int kCreditCharsMax = 79;

// What is wrong with one credit line's text, if anything: at most 79
// printable ASCII characters.
std::optional<LineFault> creditLineFault(std::string_view text);

// Checks the credits file's text (read from `path`): exactly two quoted
// lines, each as creditLineFault wants. Throws AssetError with "path:line:
// rule" (and ":column" where one character is at fault).
std::array<std::string, kCreditLines> parseCredits(std::string_view text, const std::string& path);
// The same for the file itself (source_files.cpp).
std::array<std::string, kCreditLines> readCredits(const std::string& path);

}  // namespace assetc
