// A kit folder's settings file (settings.txt): `key = value` lines, '#'
// starting a comment line.
//
//     name = NIGHTFALL        the group's name: the window's and the page's title, the video's
//     tagline = PRESENTS      the line under the name in the logo (drawn by `introkit new`)
//     colours = classic       the colour scheme the logo and font were drawn in
//     centre = no             yes: message lines shorter than 17 characters are centred
#pragma once

#include <string>
#include <vector>

namespace kit {

// A name fits a window's title bar and the intro's own name field.
constexpr size_t kLongestName = 40;

struct Settings {
    std::string name;
    std::string tagline;
    std::string colours = "classic";
    bool centreShortLines = false;
};

// One broken rule of a source: "FILE:LINE: rule" as a whole line.
using Refusals = std::vector<std::string>;

// Reads `text` (named `path` in the refusals); every fault goes to
// `refusals`, and what could be read is in the result.
Settings parseSettings(const std::string& path, const std::string& text, Refusals& refusals);

// The text of a settings file that parseSettings reads back as `settings`.
std::string settingsText(const Settings& settings);

}  // namespace kit
