#include "messages.h"

#include "asset_error.h"
#include "quoted_lines.h"
#include "text/font_cells.h"

namespace assetc {
namespace {

// The characters the font sheet has a cell for, and the space.
bool inFont(char c) {
    return c == ' ' || (c != '\0' && fontCell(c) != nullptr);
}

}  // namespace

std::vector<std::string> readMessages(const std::string& path) {
    std::vector<std::string> messages;
    for (const QuotedLine& line : readQuotedLines(path, "a message")) {
        const std::string where = path + ":" + std::to_string(line.line);
        if (messages.size() == kMessageLines) {
            throw AssetError(where + ": a 27th message line; the intro shows exactly 26");
        }
        for (size_t i = 0; i < line.text.size(); ++i) {
            if (!inFont(line.text[i])) {
                throw AssetError(where + ":" + std::to_string(line.column + i) + ": character " +
                                 characterText(line.text[i]) +
                                 " is not in the font; messages use only A-Z, 0-9, '!', "
                                 "'.', ',', the apostrophe and the space");
            }
        }
        if (line.text.size() > kMessageCharsMax) {
            throw AssetError(where + ": line has " + std::to_string(line.text.size()) +
                             " characters; at most 17 fit on the screen");
        }
        messages.push_back(line.text);
    }
    if (messages.size() != kMessageLines) {
        throw AssetError(path + ": " + std::to_string(messages.size()) +
                         " message lines; the intro shows exactly 26");
    }
    return messages;
}

}  // namespace assetc
