/*
 * Builds the literal byte by byte, so a UTF-8 character of two bytes comes out as two octal
 * escapes.
 */
#include "common/cpp_literal.h"

#include <stdio.h>

namespace common {

std::string cppLiteral(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        // Where char is signed, a byte such as 0xE9 is negative and %03o would print far more than
        // the three digits of \351.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\' || c == '?') {
            out += '\\';
            out += c;
        } else if (byte >= 0x20 && byte < 0x7F) {
            out += c;
        } else {
            // Three octal digits always end the escape, whatever follows.
            char escape[8];
            snprintf(escape, sizeof escape, "\\%03o", byte);
            out += escape;
        }
    }
    return out + "\"";
}

}  // namespace common
