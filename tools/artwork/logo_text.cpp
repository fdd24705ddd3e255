// Which names and taglines the logo can show, and the words of a refusal.
#include <cstdio>

#include "logo.h"
#include "tagline_letters.h"

namespace artwork {
namespace {

// The length of the UTF-8 sequence that starts at text[i], or 1 for a byte
// that starts none (shown as \xNN).
size_t sequenceLength(std::string_view text, size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The top bits of the lead byte give the length: 0xC3 >> 5 is 6, so two bytes. A continuation
    // byte such as 0xA9 matches no case and gives 0.
    const size_t n = lead < 0x80         ? 1
                     : (lead >> 5) == 6  ? 2
                     : (lead >> 4) == 14 ? 3
                     : (lead >> 3) == 30 ? 4
                                         : 0;
    // Returning 1 here, never 0, keeps the callers' loops moving. A sequence cut off by the end of
    // the text also counts as a single stray byte.
    if (n == 0 || i + n > text.size()) return 1;
    for (size_t k = 1; k < n; ++k) {
        if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2) return 1;
    }
    return n;
}

// One character as a person reads it in a message: control characters and
// stray bytes escaped, the quote and the backslash too.
std::string shown(std::string_view character) {
    // The argument must not be empty. More than one byte means sequenceLength accepted a whole
    // sequence, which is passed through unescaped.
    const auto c = static_cast<unsigned char>(character[0]);
    if (character.size() > 1 || (c >= 0x20 && c < 0x7f && c != '\'' && c != '\\')) {
        return std::string(character);
    }
    switch (c) {
        case '\t':
            return "\\t";
        case '\n':
            return "\\n";
        case '\r':
            return "\\r";
        case '\'':
            return "\\'";
        case '\\':
            return "\\\\";
        default: {
            // An unsigned char prints as exactly two hex digits, so byte 7 becomes \x07: four
            // characters and the terminator.
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            return hex;
        }
    }
}

std::string quoted(std::string_view text) {
    std::string out = "'";
    for (size_t i = 0; i < text.size();) {
        const size_t n = sequenceLength(text, i);
        out += shown(text.substr(i, n));
        i += n;
    }
    return out + "'";
}

bool blank(std::string_view text) {
    return text.find_first_not_of(" \t\n\r\v\f") == std::string_view::npos;
}

// The first character the alphabet lacks, as "character N, 'c', is not ...".
template <typename Has>
std::string characterFault(std::string_view text, Has has) {
    // Empty text counts as blank too, so this is where an empty name is refused; taglineFault
    // returns before it gets here.
    if (blank(text)) return quoted(text) + " has no character to draw";
    // Counts characters, not bytes: after one two-byte character the next is number 2, though it
    // starts at index 2.
    size_t number = 1;
    for (size_t i = 0; i < text.size(); ++number) {
        const size_t n = sequenceLength(text, i);
        // The alphabet is tested one byte at a time, so a longer sequence is refused without
        // asking `has`.
        if (n > 1 || !has(text[i])) {
            return quoted(text) + ": character " + std::to_string(number) + ", '" +
                   shown(text.substr(i, n)) + "', is not in the alphabet (" + kChromeAlphabetText +
                   ")";
        }
        i += n;
    }
    return {};
}

// How many of the text's first characters fit, by `fits`.
template <typename Fits>
size_t longestFitting(std::string_view text, Fits fits) {
    // Grows the prefix until one fails, which finds the longest only because adding a letter never
    // makes the text narrower. Callers run characterFault first, so one byte is one character
    // here.
    size_t n = 0;
    while (n < text.size() && fits(text.substr(0, n + 1))) ++n;
    return n;
}

}  // namespace

int nameWidth(std::string_view name, const Cut& cut) {
    // Six letters have five gaps, and the extrusion counts once because it sticks out only past
    // the last letter. The cast keeps the subtraction signed.
    int width = 0;
    for (char c : name) width += chromeWidth(c, cut);
    return width + cut.gap * (static_cast<int>(name.size()) - 1) + cut.depth;
}

std::string nameFault(std::string_view name) {
    std::string fault = characterFault(name, hasChromeGlyph);
    if (!fault.empty()) return fault;
    // Any cut that fits is enough here; chooseCut walks the same units in the same order to find
    // which one.
    for (int unit = kRegularCut.unit; unit >= kNarrowestUnit; --unit) {
        if (nameWidth(name, cutFor(unit)) <= kLogoRoom) return {};
    }
    const Cut narrowest = cutFor(kNarrowestUnit);
    const size_t fit = longestFitting(
        name, [&](std::string_view t) { return nameWidth(t, narrowest) <= kLogoRoom; });
    return quoted(name) + " is too long: " + std::to_string(nameWidth(name, narrowest)) +
           " columns in the narrowest letters, the band has " + std::to_string(kLogoRoom) +
           "; its first " + std::to_string(fit) + " characters fit";
}

Cut chooseCut(std::string_view name) {
    // Once nameFault has passed, some unit down to kNarrowestUnit fits, so the loop below needs no
    // lower limit of its own.
    if (std::string fault = nameFault(name); !fault.empty()) throw Refusal("name", fault);
    int unit = kRegularCut.unit;
    while (nameWidth(name, cutFor(unit)) > kLogoRoom) --unit;
    return cutFor(unit);
}

std::string taglineFault(std::string_view tagline) {
    if (tagline.empty()) return {};
    std::string fault =
        characterFault(tagline, [](char c) { return c != '\0' && taglineGlyph(c) != nullptr; });
    if (!fault.empty()) return fault;
    // The tagline has a single letter size, so there is no narrower cut to try.
    if (taglineWidth(tagline) <= kLogoRoom) return {};
    const size_t fit =
        longestFitting(tagline, [](std::string_view t) { return taglineWidth(t) <= kLogoRoom; });
    return quoted(tagline) + " is too long: " + std::to_string(taglineWidth(tagline)) +
           " columns, the band has " + std::to_string(kLogoRoom) + "; its first " +
           std::to_string(fit) + " characters fit";
}

}  // namespace artwork
