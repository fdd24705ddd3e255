// The C++ source that embeds the checked assets: the definitions of palette,
// logoImage, fontSheet, messageLines, creditLine1 and creditLine2 as
// assets/data.h declares them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "credits.h"
#include "rules.h"

namespace assetc {

struct IntroAssets {
    Palette palette;
    std::vector<uint8_t> logoImage;  // 320 x 110 indices
    std::vector<uint8_t> fontSheet;  // the first kFontSheetBytes of the sheet
    std::vector<std::string> messageLines;
    std::array<std::string, kCreditLines> creditLines;
};

// Where the assets came from, named in the source's header comment.
struct AssetSources {
    std::string logo;
    std::string font;
    std::string messages;
    std::string credits;
};

// The whole source file's text.
std::string assetSource(const IntroAssets& assets, const AssetSources& sources);

}  // namespace assetc
