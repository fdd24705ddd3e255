// The kit in the maker page: a folder's sources, as the page holds them,
// checked, packed into the intro's data area and written into the stock
// INTRO.EXE by the kit's own code, as `introkit build` does. The pictures are
// drawn here from the settings' name, tagline and scheme, as `introkit new`
// draws them, unless the group gave their own (edited_pictures.cpp).
#include <emscripten.h>
#include <stdint.h>

#include <optional>
#include <string>
#include <string_view>

#include "artwork.h"
#include "edited_pictures.h"
#include "kit/exe_writer.h"
#include "kit/group_page.h"
#include "kit/sources.h"
#include "kit/stock.h"

namespace {

struct Drawn {
    kit::Settings settings;
    assetc::IndexedPicture logo;
    assetc::IndexedPicture font;
};
// The pictures of the last settings drawn: typing a message line does not
// draw them again.
std::optional<Drawn> drawn;

struct Built {
    kit::AreaResult area;
    kit::ExeResult exe;
    std::string name;
    std::string refusals;  // one a line
};
Built built;

assetc::IndexedPicture asChecked(const artwork::IndexedPicture& p) {
    assetc::IndexedPicture out;
    out.width = p.width;
    out.height = p.height;
    for (const auto& c : p.palette) out.palette.push_back({c.red, c.green, c.blue});
    out.pixels = p.pixels;
    return out;
}

bool sameLook(const kit::Settings& a, const kit::Settings& b) {
    return a.name == b.name && a.tagline == b.tagline && a.colours == b.colours;
}

// The pictures for the settings; false, with the refusal, when they cannot
// be drawn.
bool draw(const kit::Settings& settings, std::string& refusal) {
    if (drawn && sameLook(drawn->settings, settings)) return true;
    const artwork::ColourScheme* scheme = artwork::findScheme(settings.colours);
    if (!scheme) {
        refusal = "settings.txt: no colour scheme '" + settings.colours + "'";
        return false;
    }
    try {
        const auto logo = artwork::drawLogo(settings.name, settings.tagline, *scheme);
        drawn = Drawn{settings, asChecked(logo), asChecked(artwork::drawFont(*scheme))};
    } catch (const artwork::Refusal& e) {
        refusal = std::string("settings.txt: ") + e.what();
        return false;
    }
    return true;
}

std::string joined(const kit::Refusals& refusals) {
    std::string out;
    for (const auto& r : refusals) out += r + "\n";
    return out;
}

}  // namespace

extern "C" {

// Builds the sources (the texts of settings.txt, messages.txt and
// credits.txt, and song.txt's `songBytes` bytes): the data area, and
// INTRO.EXE too when `withExe`. Returns "" when built (makerBuilt gives the
// bytes), else every refusal, one "FILE:LINE[:COL]: rule" a line.
EMSCRIPTEN_KEEPALIVE const char* makerBuild(const char* settings, const char* messages,
                                            const char* credits, const char* song, size_t songBytes,
                                            int withExe) {
    built = Built{};
    kit::Sources s{"settings.txt", settings,    "logo.png",     {},
                   "font.png",     {},          "messages.txt", messages,
                   "credits.txt",  credits,     "song.txt",     std::string(song, songBytes),
                   std::nullopt,   std::nullopt};
    kit::Refusals refusals;
    const kit::Settings parsed = kit::parseSettings(s.settingsName, s.settings, refusals);
    std::string refusal;
    if (!refusals.empty() || !draw(parsed, refusal)) {
        built.refusals = refusals.empty() ? refusal + "\n" : joined(refusals);
        return built.refusals.c_str();
    }
    const maker::EditedPictures& edited = maker::editedPictures();
    s.logoPicture = edited.logo ? *edited.logo : drawn->logo;
    s.fontPicture = edited.font ? *edited.font : drawn->font;
    const kit::CheckedSources checked = kit::checkSources(s);
    if (!checked.refusals.empty()) {
        built.refusals = joined(checked.refusals);
        return built.refusals.c_str();
    }
    built.name = checked.settings.name;
    built.area = kit::dataAreaOf(checked);
    if (!built.area.error.empty()) {
        built.refusals = built.area.error + "\n";
    } else if (withExe && kit::stockIntroExe().empty()) {
        built.refusals = "INTRO.EXE: this page was built without the DOS program's stock\n";
    } else if (withExe) {
        built.exe = kit::writeExe(kit::stockIntroExe(), built.area.area);
        if (!built.exe.error.empty()) built.refusals = "INTRO.EXE: " + built.exe.error + "\n";
    }
    return built.refusals.c_str();
}

// The settings a settings file holds, one a line: name, tagline, colours,
// and "yes" or "no" for centred lines.
EMSCRIPTEN_KEEPALIVE const char* makerSettings(const char* text) {
    static std::string out;
    kit::Refusals refusals;
    const kit::Settings s = kit::parseSettings("settings.txt", text, refusals);
    out = s.name + "\n" + s.tagline + "\n" + s.colours + "\n" + (s.centreShortLines ? "yes" : "no");
    return out.c_str();
}

// The settings file for the form's group, as the kit writes it.
EMSCRIPTEN_KEEPALIVE const char* makerSettingsText(const char* name, const char* tagline,
                                                   const char* colours, int centre) {
    static std::string text;
    text = kit::settingsText(kit::Settings{name, tagline, colours, centre != 0});
    return text.c_str();
}

// What makerBuild made, by `part`: 0 the data area, 1 INTRO.EXE, 2 the
// group's name; its size at makerBuiltBytes(part).
EMSCRIPTEN_KEEPALIVE const uint8_t* makerBuilt(int part) {
    if (part == 0) return built.area.area.data();
    if (part == 1) return built.exe.exe.data();
    return reinterpret_cast<const uint8_t*>(built.name.data());
}

EMSCRIPTEN_KEEPALIVE size_t makerBuiltBytes(int part) {
    if (part == 0) return built.area.area.size();
    if (part == 1) return built.exe.exe.size();
    return built.name.size();
}

// The player page's index.html made the group's own page's, as introkit
// makes it: "" when `html` is not the player page's.
EMSCRIPTEN_KEEPALIVE const char* makerGroupIndex(const char* html, const char* name) {
    static std::string out;
    std::string error;
    out = kit::groupIndexHtml(html, name, error);
    return out.c_str();
}

}  // extern "C"
