// A kit folder's sources, as bytes, checked against every rule the intro
// relies on and turned into the data area's assets. The names of the files
// are fixed; the caller reads them (the command line from a folder, the
// maker page from its form).
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "kit/data_area.h"
#include "kit/settings.h"

namespace kit {

struct SourceFile {
    const char* name;  // in the folder
    const char* what;  // for the README and the help
};
inline constexpr SourceFile kSourceFiles[] = {
    {"settings.txt", "the group's name and the intro's settings"},
    {"logo.png", "the 320x110 logo, an indexed PNG whose palette is the intro's"},
    {"font.png", "the font sheet, 16x17 glyph cells in the logo's palette"},
    {"messages.txt", "the message lines, two to a screen, at most 17 characters each"},
    {"credits.txt", "the two lines printed when the intro ends"},
    {"song.txt", "the song, in the song notation"},
};

// Each source's bytes, and how the refusals name it (the folder's path and
// the file's name, say).
struct Sources {
    std::string settingsName, settings;
    std::string logoName;
    std::vector<uint8_t> logo;
    std::string fontName;
    std::vector<uint8_t> font;
    std::string messagesName, messages;
    std::string creditsName, credits;
    std::string songName, song;
};

struct CheckedSources {
    Settings settings;
    AreaAssets assets;  // whole only when refusals is empty
    Refusals refusals;  // every rule broken, "FILE:LINE[:COL]: rule", in source order
};

// Checks every source; nothing is packed yet.
CheckedSources checkSources(const Sources& sources);

// The data area of checked sources (makeDataArea), or its one-line refusal.
AreaResult dataAreaOf(const CheckedSources& checked);

}  // namespace kit
