// Small things every reader of text sources does alike (header-only, so that
// the web page's key scripts use them too).
#pragma once

#include <stdio.h>

#include <string>
#include <string_view>

namespace common {

// A UTF-8 byte-order mark at the very start, which some editors write: it is
// no part of the text, and left in it would be taken for the first word.
inline std::string_view withoutByteOrderMark(std::string_view text) {
    constexpr std::string_view kMark = "\xEF\xBB\xBF";
    return text.substr(0, kMark.size()) == kMark ? text.substr(kMark.size()) : text;
}

// `text` as a one-line message can show it whole: every byte other than
// printable ASCII as \xHH (a NUL would cut the message, a control code
// garble the terminal).
inline std::string printable(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7F && c != '\\') {
            out += c;
        } else {
            char hex[5];
            snprintf(hex, sizeof hex, "\\x%02X", u);
            out += hex;
        }
    }
    return out;
}

}  // namespace common
