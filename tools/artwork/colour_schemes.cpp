// The named colour schemes. The first is the intro's own; the others change
// only the chrome, the floor and the bars (see palette.h).
#include <string>

#include "palette.h"

namespace artwork {
namespace {

// The overloads record how many colours were given beside the array, which has room for more than
// two. Code that walks a ramp has to go by that count, as the slots after it hold no chosen
// colour.
constexpr Stops stops(Dac a, Dac b) {
    return Stops{{a, b}, 2};
}
constexpr Stops stops(Dac a, Dac b, Dac c) {
    return Stops{{a, b, c}, 3};
}
constexpr Stops stops(Dac a, Dac b, Dac c, Dac d) {
    return Stops{{a, b, c, d}, 4};
}
constexpr Stops stops(Dac a, Dac b, Dac c, Dac d, Dac e) {
    return Stops{{a, b, c, d, e}, 5};
}

// Entries are filled by position: name, description, nine ramps, then three single colours, in the
// member order of ColourScheme. The ramps all share one type, so swapping two of them still
// compiles and merely puts the colours in the wrong place. Each ramp runs from dark to light, and
// no component goes above 63, the top of the VGA DAC's six-bit range.
constexpr ColourScheme kSchemes[] = {
    {
        "classic",
        "blue chrome over a sea-green ground, a teal floor, grey bars (the default)",
        stops({3, 5, 16}, {8, 16, 34}, {18, 34, 52}, {38, 54, 62}, {60, 63, 63}),
        stops({0, 6, 10}, {2, 16, 20}, {10, 32, 32}, {26, 48, 42}, {46, 60, 54}),
        stops({2, 2, 10}, {6, 8, 24}, {12, 20, 38}, {24, 36, 50}),
        stops({1, 1, 6}, {4, 6, 16}),
        stops({10, 20, 40}, {28, 46, 60}, {56, 63, 63}),
        stops({4, 18, 24}, {16, 40, 40}, {40, 60, 50}),
        stops({0, 2, 6}, {4, 10, 18}),
        stops({0, 4, 8}, {2, 12, 20}, {6, 26, 34}, {16, 44, 48}),
        stops({0, 8, 14}, {4, 26, 36}, {20, 50, 56}, {52, 63, 63}),
        {40, 42, 43},
        {48, 52, 55},
        {60, 62, 63},
    },
    {
        "sunset",
        "violet to orange chrome over a golden ground, a magenta floor, warm bars",
        stops({12, 2, 14}, {26, 6, 26}, {44, 14, 30}, {60, 34, 28}, {63, 58, 44}),
        stops({10, 2, 4}, {24, 6, 6}, {40, 16, 8}, {54, 34, 12}, {62, 52, 30}),
        stops({6, 0, 10}, {16, 2, 20}, {28, 6, 30}, {42, 14, 36}),
        stops({4, 0, 6}, {12, 2, 14}),
        stops({30, 8, 28}, {54, 28, 36}, {63, 56, 46}),
        stops({24, 6, 8}, {46, 24, 10}, {62, 48, 24}),
        stops({4, 0, 4}, {14, 4, 10}),
        stops({4, 0, 8}, {16, 2, 20}, {34, 8, 32}, {52, 20, 40}),
        stops({10, 0, 10}, {36, 6, 26}, {58, 28, 30}, {63, 58, 44}),
        {44, 38, 36},
        {52, 46, 42},
        {62, 58, 52},
    },
    {
        "toxic",
        "green chrome over a yellow-green ground, a green floor, green-grey bars",
        stops({0, 8, 2}, {4, 20, 6}, {14, 38, 10}, {36, 56, 18}, {58, 63, 44}),
        stops({4, 6, 0}, {14, 16, 2}, {28, 32, 4}, {44, 48, 10}, {58, 60, 30}),
        stops({0, 6, 2}, {2, 16, 6}, {6, 28, 12}, {16, 40, 20}),
        stops({0, 4, 1}, {2, 10, 4}),
        stops({8, 28, 8}, {28, 52, 16}, {56, 63, 40}),
        stops({14, 18, 2}, {34, 40, 8}, {54, 58, 26}),
        stops({0, 4, 0}, {4, 12, 4}),
        stops({0, 6, 2}, {2, 16, 4}, {8, 32, 10}, {24, 50, 16}),
        stops({0, 10, 2}, {8, 32, 6}, {30, 56, 14}, {56, 63, 40}),
        {38, 42, 36},
        {46, 52, 44},
        {58, 63, 56},
    },
    {
        "crimson",
        "red chrome over a copper ground, a red floor, silver bars",
        stops({10, 0, 2}, {24, 2, 4}, {42, 8, 8}, {58, 28, 24}, {63, 56, 52}),
        stops({6, 2, 2}, {18, 6, 4}, {32, 14, 8}, {46, 28, 16}, {58, 46, 34}),
        stops({6, 0, 2}, {16, 2, 4}, {28, 6, 8}, {40, 14, 14}),
        stops({4, 0, 1}, {12, 2, 3}),
        stops({30, 4, 6}, {52, 20, 20}, {63, 54, 50}),
        stops({20, 6, 4}, {40, 18, 10}, {56, 40, 28}),
        stops({4, 0, 0}, {14, 2, 2}),
        stops({6, 0, 2}, {18, 2, 4}, {36, 6, 8}, {52, 16, 16}),
        stops({10, 0, 2}, {34, 4, 6}, {56, 20, 14}, {63, 54, 46}),
        {42, 40, 40},
        {50, 48, 48},
        {62, 60, 60},
    },
};

}  // namespace

// A view of the static table, in table order; it stays valid for the whole run and the caller owns
// nothing.
std::span<const ColourScheme> schemes() {
    return kSchemes;
}

// The default is chosen by position, not by name, so whichever scheme is moved to the front of the
// table becomes the default.
const ColourScheme& defaultScheme() {
    return kSchemes[0];
}

// The match is exact, including case: "sunset" is found, "Sunset" gives null. The pointer leads
// into the static table, so it must not be freed, and callers have to handle null for an unknown
// name.
const ColourScheme* findScheme(std::string_view name) {
    for (const ColourScheme& s : kSchemes) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

// Built from the table, so a new scheme shows up without a change here; at present it gives
// "classic, sunset, toxic, crimson".
std::string schemeNames() {
    std::string out;
    for (const ColourScheme& s : kSchemes) {
        // The separator goes before a name, and an empty result marks the first one, so the list
        // neither starts nor ends with a comma.
        if (!out.empty()) out += ", ";
        out += s.name;
    }
    return out;
}

}  // namespace artwork
