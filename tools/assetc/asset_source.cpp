#include "asset_source.h"

#include <cstdio>

#include "common/cpp_literal.h"

namespace assetc {
namespace {

constexpr int kBytesPerLine = 16;
constexpr int kPaletteBytesPerLine = 12;  // four entries of red, green, blue

void appendBytes(std::string& out, const uint8_t* bytes, size_t count, int perLine) {
    char hex[8];
    for (size_t i = 0; i < count; ++i) {
        if (i % perLine == 0) out += "    ";
        std::snprintf(hex, sizeof hex, "0x%02X,", bytes[i]);
        out += hex;
        out += (i % perLine == static_cast<size_t>(perLine - 1) || i + 1 == count) ? "\n" : " ";
    }
}

// `declaration = {...};` over the bytes, and a blank line.
void appendArray(std::string& out, const std::string& declaration,
                 const std::vector<uint8_t>& bytes, int perLine) {
    out += declaration + " = {\n";
    appendBytes(out, bytes.data(), bytes.size(), perLine);
    out += "};\n\n";
}

std::string charLiteral(char c) {
    return c == '\'' ? "'\\''" : std::string("'") + c + "'";
}

}  // namespace

std::string assetSource(const IntroAssets& assets, const AssetSources& sources) {
    std::string out;
    // The names are literals: a newline in one cannot end the comment.
    out += "// The intro's palette, logo picture, font sheet, message and credit lines,\n";
    out += "// made by tools/assetc from " + common::cppLiteral(sources.logo) + ", " +
           common::cppLiteral(sources.font) + ",\n";
    out += "// " + common::cppLiteral(sources.messages) + " and " +
           common::cppLiteral(sources.credits) + ".\n";
    out += "// Do not edit: change those files and build again.\n";
    out += "#include \"assets/data.h\"\n\n";

    out += "// 256 DAC entries: red, green, blue, 0..63.\n";
    std::vector<uint8_t> dac;
    for (const Dac& d : assets.palette) dac.insert(dac.end(), {d.red, d.green, d.blue});
    appendArray(out, "const uint8_t palette[768]", dac, kPaletteBytesPerLine);

    out += "// 320 x 110 palette indices: top band rows 0-80, bottom band rows 81-109.\n";
    appendArray(
        out, "PC_FAR_DATA const uint8_t logoImage[" + std::to_string(assets.logoImage.size()) + "]",
        assets.logoImage, kBytesPerLine);

    out += "// The font sheet: rows of 320 palette indices, 33 whole rows and the first\n";
    out += "// 144 bytes of row 33.\n";
    appendArray(
        out, "PC_FAR_DATA const uint8_t fontSheet[" + std::to_string(assets.fontSheet.size()) + "]",
        assets.fontSheet, kBytesPerLine);

    out += "// The message lines: length, then the characters; unused bytes are 0.\n";
    out += "const Line messageLines[" + std::to_string(assets.messageLines.size()) + "] = {\n";
    for (size_t n = 0; n < assets.messageLines.size(); ++n) {
        const std::string& text = assets.messageLines[n];
        out += "    {" + std::to_string(text.size()) + ", {";
        for (size_t i = 0; i < text.size(); ++i) out += (i ? ", " : "") + charLiteral(text[i]);
        out += "}},  // " + std::to_string(n + 1) + ": \"" + text + "\"\n";
    }
    out += "};\n\n";

    out += "// The credit lines printed at the exit.\n";
    for (size_t n = 0; n < assets.creditLines.size(); ++n) {
        out += "const char creditLine" + std::to_string(n + 1) +
               "[] = " + common::cppLiteral(assets.creditLines[n]) + ";\n";
    }
    return out;
}

}  // namespace assetc
