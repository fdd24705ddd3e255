// The maker page's WebAssembly: the rules of the sources as the build checks
// them (tools/assetc), the song packer and the module checker
// (tools/songpack), and the artwork drawn for the group (tools/artwork), run
// on the text and bytes of the page's form. Every call
// answers with text the page shows as it is; maker.js holds the other side.
#include <emscripten.h>
#include <stdint.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "artwork.h"
#include "assets/data.h"
#include "tools/assetc/asset_error.h"
#include "tools/assetc/credits.h"
#include "tools/assetc/messages.h"
#include "tools/songpack/module.h"
#include "tools/songpack/module_text.h"
#include "tools/songpack/song_text.h"

namespace {

// The answer of the last call, kept until the next one.
std::string answer;
// The last module packed or checked, which the page copies out, and the song
// source of the last module checked.
std::vector<uint8_t> module;
std::string songSource;

// "" for a good line, else "COLUMN\trule" with the 1-based column of the
// character at fault, or 0 when the rule is about the whole line.
const char* faultAnswer(const std::optional<assetc::LineFault>& fault) {
    answer.clear();
    if (fault) {
        const size_t column = fault->index == assetc::LineFault::kWholeLine ? 0 : fault->index + 1;
        answer = std::to_string(column) + "\t" + fault->rule;
    }
    return answer.c_str();
}

// The pictures last drawn: the logo, the font sheet and their PNG files.
struct Pictures {
    artwork::IndexedPicture logo;
    artwork::IndexedPicture font;
    std::vector<uint8_t> logoPng;
    std::vector<uint8_t> fontPng;
};
Pictures pictures;

// What makerDrawPictures drew, by `part`: 0 the logo's pixels (one palette
// index each), 1 its palette (R, G, B bytes), 2 the logo's PNG file, 3 the
// font's. The size is at makerPictureBytes(part).
const std::vector<uint8_t>& picturePart(int part) {
    static std::vector<uint8_t> palette;
    switch (part) {
        case 0:
            return pictures.logo.pixels;
        case 1:
            palette.clear();
            for (const auto& c : pictures.logo.palette)
                palette.insert(palette.end(), {c.red, c.green, c.blue});
            return palette;
        case 2:
            return pictures.logoPng;
        default:
            return pictures.fontPng;
    }
}

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"\n";
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* makerMessageFault(const char* text) {
    return faultAnswer(assetc::messageLineFault(text));
}

EMSCRIPTEN_KEEPALIVE const char* makerCreditFault(const char* text) {
    return faultAnswer(assetc::creditLineFault(text));
}

// The rules of the whole file of message lines (how many there are), on the
// text the page writes: "" or the file's fault.
EMSCRIPTEN_KEEPALIVE const char* makerMessagesFault(const char* text) {
    answer.clear();
    try {
        assetc::parseMessages(text, "messages.txt");
    } catch (const assetc::AssetError& e) {
        answer = e.what();
    }
    return answer.c_str();
}

// Packs the song source of `size` bytes at `source`. Returns "" when it packed
// (the module is then makerModule()), else one "LINE\trule" a line, and a
// last line "0\tN more errors" when more were found than kept.
EMSCRIPTEN_KEEPALIVE const char* makerPackSong(const char* source, size_t size) {
    const songtext::PackResult packed = songtext::packSong(std::string_view(source, size));
    answer.clear();
    for (const auto& e : packed.errors) answer += std::to_string(e.line) + "\t" + e.rule + "\n";
    if (packed.errorsNotKept) {
        answer += "0\t" + std::to_string(packed.errorsNotKept) + " more errors\n";
    }
    if (answer.empty()) module = packed.image;
    return answer.c_str();
}

// Checks the packed module of `size` bytes at `bytes` as the player needs it,
// and writes it in the song notation, which the folder of sources holds.
// Returns "" when it plays (it is then makerModule(), its source
// makerModuleSource()'s), else the reason.
EMSCRIPTEN_KEEPALIVE const char* makerCheckModule(const uint8_t* bytes, size_t size) {
    const std::span<const uint8_t> file(bytes, size);
    const auto loaded = songfile::loadModule(file);
    answer = loaded.error;
    if (!loaded.module) return answer.c_str();
    const songtext::TextResult text = songtext::moduleText(*loaded.module, file);
    if (!text.ok) {
        answer = "the song notation cannot hold it: " + text.error;
        return answer.c_str();
    }
    module.assign(bytes, bytes + size);
    songSource = text.text;
    return "";
}

// The song source of the module makerCheckModule last took.
EMSCRIPTEN_KEEPALIVE const char* makerModuleSource() {
    return songSource.c_str();
}

EMSCRIPTEN_KEEPALIVE const uint8_t* makerModule() {
    return module.data();
}

EMSCRIPTEN_KEEPALIVE size_t makerModuleBytes() {
    return module.size();
}

// The colour schemes, one "name\tdescription" a line, the default first.
EMSCRIPTEN_KEEPALIVE const char* makerSchemes() {
    answer.clear();
    for (const auto& s : artwork::schemes()) {
        answer += std::string(s.name) + "\t" + std::string(s.description) + "\n";
    }
    return answer.c_str();
}

// Draws the logo and the font sheet for the group. Returns "" (the pictures
// are then makerPicture's) or the refusal: "name ..." or "tagline ...".
EMSCRIPTEN_KEEPALIVE const char* makerDrawPictures(const char* name, const char* tagline,
                                                   const char* scheme) {
    answer.clear();
    const artwork::ColourScheme* colours = artwork::findScheme(scheme);
    if (!colours) {
        answer = std::string("scheme '") + scheme + "' is none of " + artwork::schemeNames();
        return answer.c_str();
    }
    try {
        pictures.logo = artwork::drawLogo(name, tagline, *colours);
    } catch (const artwork::Refusal& e) {
        answer = e.what();
        return answer.c_str();
    }
    pictures.font = artwork::drawFont(*colours);
    pictures.logoPng = artwork::encodeIndexedPng(pictures.logo);
    pictures.fontPng = artwork::encodeIndexedPng(pictures.font);
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE const uint8_t* makerPicture(int part) {
    return picturePart(part).data();
}

EMSCRIPTEN_KEEPALIVE size_t makerPictureBytes(int part) {
    return picturePart(part).size();
}

// The shipped sources the form starts from: "messages", "credits" or "song"
// (the song written back in its notation from the module the intro embeds).
EMSCRIPTEN_KEEPALIVE const char* makerShippedSource(const char* which) {
    const std::string_view name(which);
    answer.clear();
    if (name == "messages") {
        for (const Line& line : messageLines) answer += quoted({line.text, line.length});
    } else if (name == "credits") {
        answer = quoted(creditLine1) + quoted(creditLine2);
    } else if (name == "song") {
        const std::span<const uint8_t> bytes(songImage, sizeof songImage);
        const auto loaded = songfile::loadModule(bytes);
        if (loaded.module) answer = songtext::moduleText(*loaded.module, bytes).text;
    }
    return answer.c_str();
}

}  // extern "C"
