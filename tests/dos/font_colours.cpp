// Prints the colours of the font sheet's pixels as a screenshot shows them:
// one "red green blue" line (0..255 each) per palette index used by the sheet,
// colour 2 aside (the band's colour, which the intro fades). The DAC's 6-bit
// components are widened as the VGA's output and DOSBox do: (v << 2) | (v >> 4).
//
//   dos_font_colours          the shipped font sheet and palette
//   dos_font_colours DIR      a kit folder's, in its colour scheme
#include <cstdio>
#include <set>
#include <span>

#include "assets/data.h"
#include "tools/introkit/folder.h"

namespace {

void print(std::span<const uint8_t> sheet, std::span<const uint8_t> palette) {
    std::set<uint8_t> used(sheet.begin(), sheet.end());
    used.erase(2);
    for (uint8_t index : used) {
        const uint8_t* dac = &palette[3 * size_t{index}];
        std::printf("%d %d %d\n", dac[0] << 2 | dac[0] >> 4, dac[1] << 2 | dac[1] >> 4,
                    dac[2] << 2 | dac[2] >> 4);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        print(fontSheet, palette);
        return 0;
    }
    const kit::CheckedSources checked = introkit::checkFolder(argv[1]);
    for (const std::string& r : checked.refusals) std::fprintf(stderr, "%s\n", r.c_str());
    if (!checked.refusals.empty()) return 2;
    print(checked.assets.font, checked.assets.palette);
    return 0;
}
