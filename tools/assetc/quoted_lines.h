// The text sources' shared form: one line of text per file line, in double
// quotes so that leading and trailing spaces show and are kept; empty lines
// and lines whose first character other than blanks is '#' are skipped, and
// blanks outside the quotes are ignored. The text ends at the line's last '"'.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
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

// One rule a line of text breaks: the 0-based index of the character at
// fault, or kWholeLine when the rule is about the whole line (its length).
struct LineFault {
    static constexpr size_t kWholeLine = std::string::npos;
    size_t index = kWholeLine;
    std::string rule;
};

// Returns the quoted lines of `text`, the contents of the file `path`, in
// order. Throws AssetError with "path:line: rule" (and ":column" where one
// character is at fault) for a line that is not quoted text.
// `what` names a line in the rule: "a message".
std::vector<QuotedLine> parseQuotedLines(std::string_view text, const std::string& path,
                                         const std::string& what);

// "path:line: rule", or "path:line:column: rule" for a fault at one character
// of `line`.
std::string faultText(const std::string& path, const QuotedLine& line, const LineFault& fault);

// The whole text of the source `path`. Throws AssetError with "path: ..." for
// a file that cannot be read or is larger than kLargestTextSource.
std::string readTextSource(const std::string& path);

// 'c' for a printable character, else its code: "0x09".
std::string characterText(char c);

}  // namespace assetc
