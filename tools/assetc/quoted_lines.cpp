#include "quoted_lines.h"

#include <cstdio>

#include "asset_error.h"
#include "common/text.h"

namespace assetc {

std::string characterText(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x21 && byte < 0x7F) return std::string("'") + c + "'";
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", byte);
    return hex;
}

std::string faultText(const std::string& path, const QuotedLine& line, const LineFault& fault) {
    std::string where = path + ":" + std::to_string(line.line);
    if (fault.index != LineFault::kWholeLine) {
        where += ":" + std::to_string(line.column + fault.index);
    }
    return where + ": " + fault.rule;
}

std::vector<QuotedLine> parseQuotedLines(std::string_view text, const std::string& path,
                                         const std::string& what) {
    text = common::withoutByteOrderMark(text);
    std::vector<QuotedLine> out;
    int number = 0;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line(text.substr(start, end - start));
        start = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string where = path + ":" + std::to_string(number);
        const size_t open = line.find_first_not_of(" \t");
        if (open == std::string::npos || line[open] == '#') continue;
        if (line[open] != '"') {
            throw AssetError(where + ": " + what +
                             " is written in double quotes, like \"HAVE FUN!\"");
        }
        const size_t close = line.rfind('"');
        if (close == open) throw AssetError(where + ": the closing double quote is missing");
        for (size_t i = close + 1; i < line.size(); ++i) {
            if (line[i] != ' ' && line[i] != '\t') {
                throw AssetError(where + ":" + std::to_string(i + 1) +
                                 ": text after the closing double quote");
            }
        }
        out.push_back(QuotedLine{number, open + 2, line.substr(open + 1, close - open - 1)});
    }
    return out;
}

}  // namespace assetc
