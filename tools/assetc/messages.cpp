#include "messages.h"

#include "asset_error.h"
#include "text/font_cells.h"

namespace assetc {
namespace {

// The characters the font sheet has a cell for, and the space.
bool inFont(char c) {
    return c == ' ' || inFontSheet(c);
}

}  // namespace

std::optional<LineFault> messageLineFault(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (!inFont(text[i])) {
            return LineFault{i, "character " + characterText(text[i]) +
                                    " is not in the font; messages use only A-Z, 0-9, '!', "
                                    "'.', ',', the apostrophe and the space"};
        }
    }
    if (text.size() > kMessageCharsMax) {
        return LineFault{LineFault::kWholeLine, "line has " + std::to_string(text.size()) +
                                                    " characters; at most 17 fit on the screen"};
    }
    return std::nullopt;
}

std::vector<std::string> parseMessages(std::string_view text, const std::string& path) {
    std::vector<std::string> messages;
    for (const QuotedLine& line : parseQuotedLines(text, path, "a message")) {
        if (messages.size() == kMostMessageLines) {
            throw AssetError(path + ":" + std::to_string(line.line) +
                             ": a 255th message line; the intro shows at most 254");
        }
        if (const auto fault = messageLineFault(line.text)) {
            throw AssetError(faultText(path, line, *fault));
        }
        messages.push_back(line.text);
    }
    if (messages.size() < kFewestMessageLines || messages.size() % 2 != 0) {
        throw AssetError(path + ": " + std::to_string(messages.size()) +
                         " message lines; the intro shows them in pairs, an even number from 2 "
                         "to 254");
    }
    return messages;
}

std::string centredLine(const std::string& line) {
    const size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) return line;
    const std::string text = line.substr(first, line.find_last_not_of(' ') - first + 1);
    return std::string((kMessageCharsMax - text.size()) / 2, ' ') + text;
}

}  // namespace assetc
