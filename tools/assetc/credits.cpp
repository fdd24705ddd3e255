#include "credits.h"

#include "asset_error.h"

namespace assetc {

std::optional<LineFault> creditLineFault(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c > 0x7E) {
            return LineFault{i, "character " + characterText(text[i]) +
                                    " is not printable ASCII; credit lines use only the "
                                    "characters from the space to '~'"};
        }
    }
    if (text.size() > kCreditCharsMax) {
        return LineFault{LineFault::kWholeLine,
                         "line has " + std::to_string(text.size()) +
                             " characters; at most 79 fit a line of the 80-column text screen"};
    }
    return std::nullopt;
}

std::array<std::string, kCreditLines> parseCredits(std::string_view text, const std::string& path) {
    std::array<std::string, kCreditLines> credits;
    int count = 0;
    for (const QuotedLine& line : parseQuotedLines(text, path, "a credit line")) {
        if (count == kCreditLines) {
            throw AssetError(path + ":" + std::to_string(line.line) +
                             ": a third credit line; the intro prints exactly 2");
        }
        if (const auto fault = creditLineFault(line.text)) {
            throw AssetError(faultText(path, line, *fault));
        }
        credits[count++] = line.text;
    }
    if (count != kCreditLines) {
        throw AssetError(path + ": " + std::to_string(count) +
                         " credit lines; the intro prints exactly 2");
    }
    return credits;
}

}  // namespace assetc
