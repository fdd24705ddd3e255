/*
 * Checks all of a folder's sources in one go and collects what is wrong with them. checkSources
 * starts with the settings, because the colour scheme and the centring steer later checks, then
 * goes through pictures, messages, credits and song, each filling its part of the assets. A
 * refusal in one does not stop the next. dataAreaOf packs the result only when there are no
 * refusals.
 */
#include "kit/sources.h"

#include "tools/artwork/palette.h"
#include "tools/assetc/asset_error.h"
#include "tools/assetc/credits.h"
#include "tools/assetc/indexed_png.h"
#include "tools/assetc/messages.h"
#include "tools/assetc/rules.h"
#include "tools/songpack/song_text.h"

namespace kit {
namespace {

// Runs one source's check; its AssetError becomes a refusal.
template <typename Check>
bool refusedBy(Refusals& refusals, Check check) {
    try {
        check();
        return false;
    } catch (const assetc::AssetError& e) {
        refusals.push_back(e.what());
        return true;
    }
}

// The settings' colour scheme; the default, and a refusal, for an unknown one.
const artwork::ColourScheme& schemeOf(const Sources& s, CheckedSources& out) {
    if (const artwork::ColourScheme* scheme = artwork::findScheme(out.settings.colours))
        return *scheme;
    out.refusals.push_back(s.settingsName + ": no colour scheme '" + out.settings.colours +
                           "'; the schemes are " + artwork::schemeNames());
    // Going on with the default lets the pictures be checked all the same; the refusal above keeps
    // the result from being packed.
    return artwork::defaultScheme();
}

void checkPictures(const Sources& s, CheckedSources& out) {
    const artwork::ColourScheme& scheme = schemeOf(s, out);
    assetc::IndexedPicture logo;
    const bool logoRefused = refusedBy(out.refusals, [&] {
        logo = assetc::decodeIndexedPng(s.logoName, s.logo, assetc::logoSizeFault);
        const assetc::Palette palette = assetc::checkPalette(s.logoName, logo, scheme);
        assetc::checkLogo(s.logoName, logo);
        // Reached only after both logo checks, so a refused logo leaves palette and logo empty.
        // Each colour adds red, green and blue in that order, 256 of them making the 768
        // components.
        for (const assetc::Dac& d : palette)
            out.assets.palette.insert(out.assets.palette.end(), {d.red, d.green, d.blue});
        out.assets.logo = logo.pixels;
    });
    // Runs even when the logo was refused, so a font that cannot be decoded is reported in the
    // same pass.
    refusedBy(out.refusals, [&] {
        const assetc::IndexedPicture font =
            assetc::decodeIndexedPng(s.fontName, s.font, assetc::fontSizeFault);
        // The font's palette is checked against a logo that could be read.
        if (!logoRefused) assetc::checkFont(s.fontName, font, s.logoName, logo);
        out.assets.font.assign(font.pixels.begin(), font.pixels.begin() + kFontSheetBytes);
    });
}

void checkSong(const Sources& s, CheckedSources& out) {
    // Tested before packSong, so an oversized source is never parsed.
    if (s.song.size() > songtext::kLargestSource) {
        out.refusals.push_back(s.songName + ": larger than the most a song source can be");
        return;
    }
    const songtext::PackResult packed = songtext::packSong(s.song);
    for (const songtext::SourceError& e : packed.errors) {
        out.refusals.push_back(s.songName + ":" + std::to_string(e.line) + ": " + e.rule);
    }
    if (packed.errorsNotKept) {
        out.refusals.push_back(s.songName + ": " + std::to_string(packed.errorsNotKept) +
                               " more errors");
    }
    // Stored even when there were errors; dataAreaOf looks at the refusals before using it.
    out.assets.song = packed.image;
}

}  // namespace

CheckedSources checkSources(const Sources& s) {
    CheckedSources out;
    out.settings = parseSettings(s.settingsName, s.settings, out.refusals);
    out.assets.name = out.settings.name;
    checkPictures(s, out);
    refusedBy(out.refusals, [&] {
        out.assets.messageLines = assetc::parseMessages(s.messages, s.messagesName);
        // Leaves only this lambda: the lines stay as written, and the credits and the song are
        // still checked.
        if (!out.settings.centreShortLines) return;
        for (std::string& line : out.assets.messageLines) line = assetc::centredLine(line);
    });
    refusedBy(out.refusals, [&] {
        const auto credits = assetc::parseCredits(s.credits, s.creditsName);
        out.assets.creditLines = {credits[0], credits[1]};
    });
    checkSong(s, out);
    return out;
}

AreaResult dataAreaOf(const CheckedSources& checked) {
    if (!checked.refusals.empty()) {
        AreaResult refused;
        // Only the first refusal fits the one-line error; a caller that wants them all reads
        // checked.refusals.
        refused.error = checked.refusals.front();
        return refused;
    }
    return makeDataArea(checked.assets);
}

}  // namespace kit
