// A logo or a font sheet the group drew, read from its PNG file in two steps
// (the chunks here; the image data inflated by the browser in between, as the
// page's WebAssembly has no zlib) and checked by the rules assetc and the kit
// check it by, before it replaces the drawn one.
#include "edited_pictures.h"

#include <emscripten.h>
#include <stdint.h>

#include <string>

#include "artwork.h"
#include "tools/assetc/asset_error.h"
#include "tools/assetc/png_parts.h"
#include "tools/assetc/rules.h"

namespace maker {

EditedPictures& editedPictures() {
    static EditedPictures pictures;
    return pictures;
}

}  // namespace maker

namespace {

enum Which { kLogo = 0, kFont = 1 };

struct Pending {
    std::string name;
    assetc::PngParts parts;
};
Pending pending;
std::string answer;

// Checks the picture as the kit will, against the scheme's palette (the
// logo) or the logo in use (the font sheet).
void check(int which, const assetc::IndexedPicture& picture, const artwork::ColourScheme& scheme) {
    const maker::EditedPictures& edited = maker::editedPictures();
    if (which == kLogo) {
        assetc::checkPalette(pending.name, picture, scheme);
        assetc::checkLogo(pending.name, picture);
        return;
    }
    // The drawn font's palette is the drawn logo's.
    const assetc::IndexedPicture logo = edited.logo ? *edited.logo : artwork::drawFont(scheme);
    assetc::checkFont(pending.name, picture, "logo.png", logo);
}

}  // namespace

extern "C" {

// Reads the chunks of the PNG file `name` (`size` bytes at `file`), the logo
// (`which` 0) or the font sheet (1). Returns "" when they keep the rules (the
// zlib stream is then makerPngData's, to be inflated to
// makerPngInflatedBytes() bytes), else the refusal, "NAME: rule".
EMSCRIPTEN_KEEPALIVE const char* makerReadPng(int which, const char* name, const uint8_t* file,
                                              size_t size) {
    pending = Pending{name, {}};
    answer.clear();
    try {
        pending.parts = assetc::readPngParts(
            name, {file, size}, which == kLogo ? assetc::logoSizeFault : assetc::fontSizeFault);
    } catch (const assetc::AssetError& e) {
        answer = e.what();
    }
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE const uint8_t* makerPngData() {
    return pending.parts.imageData.data();
}

EMSCRIPTEN_KEEPALIVE size_t makerPngDataBytes() {
    return pending.parts.imageData.size();
}

EMSCRIPTEN_KEEPALIVE size_t makerPngInflatedBytes() {
    return assetc::inflatedBytes(pending.parts);
}

// The inflated image data of the PNG makerReadPng last read: the picture is
// checked (the logo against the colour scheme `scheme`) and, when it keeps
// every rule, used from now on. Returns "" or the refusal.
EMSCRIPTEN_KEEPALIVE const char* makerTakePng(int which, const uint8_t* rows, size_t size,
                                              const char* scheme) {
    answer.clear();
    const artwork::ColourScheme* colours = artwork::findScheme(scheme);
    try {
        const assetc::IndexedPicture picture =
            assetc::pictureOf(pending.name, pending.parts, {rows, size});
        check(which, picture, colours ? *colours : artwork::defaultScheme());
        (which == kLogo ? maker::editedPictures().logo : maker::editedPictures().font) = picture;
    } catch (const assetc::AssetError& e) {
        answer = e.what();
    }
    return answer.c_str();
}

// Back to the pictures drawn from the name.
EMSCRIPTEN_KEEPALIVE void makerForgetPictures() {
    maker::editedPictures() = {};
}

// The edited logo, by `part`: 0 its pixels, 1 its palette (R, G, B bytes);
// nothing when there is none. The size is at makerEditedLogoBytes(part).
EMSCRIPTEN_KEEPALIVE const uint8_t* makerEditedLogo(int part) {
    static std::vector<uint8_t> palette;
    const auto& logo = maker::editedPictures().logo;
    if (!logo) return nullptr;
    if (part == 0) return logo->pixels.data();
    palette.clear();
    for (const auto& c : logo->palette) palette.insert(palette.end(), {c.red, c.green, c.blue});
    return palette.data();
}

EMSCRIPTEN_KEEPALIVE size_t makerEditedLogoBytes(int part) {
    const auto& logo = maker::editedPictures().logo;
    if (!logo) return 0;
    return part == 0 ? logo->pixels.size() : logo->palette.size() * 3;
}

}  // extern "C"
