// Prints the colours of the font sheet's pixels as a screenshot shows them:
// one "red green blue" line (0..255 each) per palette index used by the sheet,
// colour 2 aside (the band's colour, which the intro fades). The DAC's 6-bit
// components are widened as the VGA's output and DOSBox do: (v << 2) | (v >> 4).
#include <cstdio>
#include <set>

#include "assets/data.h"

int main() {
    std::set<uint8_t> used(fontSheet, fontSheet + sizeof fontSheet);
    used.erase(2);
    for (uint8_t index : used) {
        const uint8_t* dac = palette + 3 * index;
        std::printf("%d %d %d\n", dac[0] << 2 | dac[0] >> 4, dac[1] << 2 | dac[1] >> 4,
                    dac[2] << 2 | dac[2] >> 4);
    }
}
