#include "credits.h"

#include "asset_error.h"
#include "quoted_lines.h"

namespace assetc {

namespace {

std::array<std::string, kCreditLines> checkCredits(const std::string& path,
                                                   const std::vector<QuotedLine>& lines) {
    std::array<std::string, kCreditLines> credits;
    int count = 0;
    for (const QuotedLine& line : lines) {
        const std::string where = path + ":" + std::to_string(line.line);
        if (count == kCreditLines) {
            throw AssetError(where + ": a third credit line; the intro prints exactly 2");
        }
        for (size_t i = 0; i < line.text.size(); ++i) {
            const auto c = static_cast<unsigned char>(line.text[i]);
            if (c < 0x20 || c > 0x7E) {
                throw AssetError(where + ":" + std::to_string(line.column + i) + ": character " +
                                 characterText(line.text[i]) +
                                 " is not printable ASCII; credit lines use only the characters "
                                 "from the space to '~'");
            }
        }
        if (line.text.size() > kCreditCharsMax) {
            throw AssetError(where + ": line has " + std::to_string(line.text.size()) +
                             " characters; at most 79 fit a line of the 80-column text screen");
        }
        credits[count++] = line.text;
    }
    if (count != kCreditLines) {
        throw AssetError(path + ": " + std::to_string(count) +
                         " credit lines; the intro prints exactly 2");
    }
    return credits;
}

}  // namespace

std::array<std::string, kCreditLines> readCredits(const std::string& path) {
    return checkCredits(path, readQuotedLines(path, "a credit line"));
}

std::array<std::string, kCreditLines> parseCredits(const std::string& path,
                                                   const std::string& text) {
    return checkCredits(path, parseQuotedLines(path, text, "a credit line"));
}

}  // namespace assetc
