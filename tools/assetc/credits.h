// Reading the two credit lines the intro prints on the text screen as it
// exits, from their text file (the quoted form of quoted_lines.h):
//
//     "Thanks for watching BROVEN's cracktro!"
//     "Dwanset / Morvanthelisk / Prux 1996"
#pragma once

#include <array>
#include <string>

namespace assetc {

constexpr int kCreditLines = 2;
// A line and the cursor after it fit the 80 columns of the text screen: an
// 80th character would wrap the cursor and the CR LF would leave a blank line.
constexpr int kCreditCharsMax = 79;

// Reads and checks the credits: exactly two quoted lines of at most 79
// printable ASCII characters. Throws AssetError with "path:line: rule" (and
// ":column" where one character is at fault).
std::array<std::string, kCreditLines> readCredits(const std::string& path);
// The same for a source already read, named `path` in the messages.
std::array<std::string, kCreditLines> parseCredits(const std::string& path,
                                                   const std::string& text);

}  // namespace assetc
