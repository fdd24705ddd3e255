#include "messages.h"

#include "asset_error.h"
#include "quoted_lines.h"

namespace assetc {
namespace {

// The characters the font sheet has a cell for, and the space.
bool inFont(char c) {
    return (c >= 'A' && c <= 'Z') || c == '!' || c == '\'' || c == ' ';
}

void checkLine(const std::string& where, const QuotedLine& line) {
    for (size_t i = 0; i < line.text.size(); ++i) {
        if (!inFont(line.text[i])) {
            throw AssetError(where + ":" + std::to_string(line.column + i) + ": character " +
                             characterText(line.text[i]) +
                             " is not in the font; messages use only A-Z, '!', the "
                             "apostrophe and the space");
        }
    }
    if (line.text.size() > kMessageCharsMax) {
        throw AssetError(where + ": line has " + std::to_string(line.text.size()) +
                         " characters; at most 17 fit on the screen");
    }
}

std::vector<std::string> checkMessages(const std::string& path,
                                       const std::vector<QuotedLine>& lines) {
    std::vector<std::string> messages;
    for (const QuotedLine& line : lines) {
        const std::string where = path + ":" + std::to_string(line.line);
        if (messages.size() == kMostMessageLines) {
            throw AssetError(where + ": a 255th message line; the intro shows at most 254");
        }
        checkLine(where, line);
        messages.push_back(line.text);
    }
    if (messages.size() < kFewestMessageLines || messages.size() % 2 != 0) {
        throw AssetError(path + ": " + std::to_string(messages.size()) +
                         " message lines; the intro shows them in pairs, an even number from 2 "
                         "to 254");
    }
    return messages;
}

}  // namespace

std::vector<std::string> readMessages(const std::string& path) {
    return checkMessages(path, readQuotedLines(path, "a message"));
}

std::vector<std::string> parseMessages(const std::string& path, const std::string& text) {
    return checkMessages(path, parseQuotedLines(path, text, "a message"));
}

std::string centredLine(const std::string& line) {
    const size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) return line;
    const std::string text = line.substr(first, line.find_last_not_of(' ') - first + 1);
    return std::string((kMessageCharsMax - text.size()) / 2, ' ') + text;
}

}  // namespace assetc
