// The text sources' shared form: one line of text per file line, in double
// quotes so that leading and trailing spaces show and are kept; empty lines
// and lines whose first character other than blanks is '#' are skipped, and
// blanks outside the quotes are ignored. The text ends at the line's last '"'.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace assetc {

// The largest text source read: far more than any valid one, comments and
// all, and a bound on what a mistaken file costs.
constexpr size_t kLargestTextSource = 256 * 1024;

struct QuotedLine {
    int line = 0;       // 1-based
    size_t column = 0;  // 1-based, of the text's first character
    std::string text;   // between the quotes
};

// Reads `path` and returns its quoted lines in order. Throws AssetError with
// "path:line: rule" (and ":column" where one character is at fault) for a line
// that is not quoted text, and with "path: ..." for a file that cannot be read
// or is larger than kLargestTextSource.
// `what` names a line in the rule: "a message".
std::vector<QuotedLine> readQuotedLines(const std::string& path, const std::string& what);
// The same for a source already read, named `path` in the messages.
std::vector<QuotedLine> parseQuotedLines(const std::string& path, const std::string& text,
                                         const std::string& what);

// 'c' for a printable character, else its code: "0x09".
std::string characterText(char c);

}  // namespace assetc
