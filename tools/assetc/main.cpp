// assetc: checks the intro's artwork, messages and credits and writes them as
// one C++ source that defines palette, logoImage, fontSheet, messageLines,
// creditLine1 and creditLine2.
//
//     assetc --logo assets/logo.png --font assets/font.png
//            --messages assets/messages.txt --credits assets/credits.txt
//            --output intro_assets.cpp [--colours SCHEME]
//
// A broken source stops it with one message naming the file, the place and the
// rule; the output is then neither written nor touched. Exit status
// (common/exit_status.h): 0 written, 6 the output could not be written, 2 bad
// options or a broken source.
#include <cstdio>
#include <string>

#include "asset_error.h"
#include "asset_source.h"
#include "common/command_line.h"
#include "common/exit_status.h"
#include "common/output_file.h"
#include "credits.h"
#include "indexed_png.h"
#include "messages.h"
#include "palette.h"
#include "rules.h"

namespace {

struct Options {
    std::string logo;
    std::string font;
    std::string messages;
    std::string credits;
    std::string output;
    std::string colours{artwork::defaultScheme().name};
};

assetc::IntroAssets loadAssets(const Options& options, const artwork::ColourScheme& scheme) {
    const assetc::IndexedPicture logo = assetc::readIndexedPng(options.logo, assetc::logoSizeFault);
    assetc::IntroAssets assets;
    assets.palette = assetc::checkPalette(options.logo, logo, scheme);
    assetc::checkLogo(options.logo, logo);
    const assetc::IndexedPicture font = assetc::readIndexedPng(options.font, assetc::fontSizeFault);
    assetc::checkFont(options.font, font, options.logo, logo);
    assets.logoImage = logo.pixels;
    assets.fontSheet.assign(font.pixels.begin(), font.pixels.begin() + kFontSheetBytes);
    assets.messageLines = assetc::readMessages(options.messages);
    assets.creditLines = assetc::readCredits(options.credits);
    return assets;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app(
        "Checks the intro's logo picture, font sheet, message lines and credit lines and writes "
        "them as one C++ source defining palette, logoImage, fontSheet, messageLines, creditLine1 "
        "and creditLine2 (assets/data.h). The palette is the logo's; the font must share it.",
        "assetc");
    Options options;
    app.add_option("--logo", options.logo, "the 320x110 indexed logo PNG")
        ->required()
        ->check(common::notEmpty());
    app.add_option("--font", options.font,
                   "the 320x" + std::to_string(assetc::kFontHeightPx) + " indexed font sheet PNG")
        ->required()
        ->check(common::notEmpty());
    app.add_option("--messages", options.messages, "the 26 message lines")
        ->required()
        ->check(common::notEmpty());
    app.add_option("--credits", options.credits, "the 2 credit lines")
        ->required()
        ->check(common::notEmpty());
    app.add_option("--output", options.output, "the C++ source to write")
        ->required()
        ->check(common::notEmpty());
    app.add_option("--colours", options.colours,
                   "the colour scheme the pictures are drawn in, whose bar shades the palette "
                   "must hold: " +
                       artwork::schemeNames())
        ->check(CLI::Validator(
            [](std::string& name) {
                return artwork::findScheme(name)
                           ? std::string()
                           : "no colour scheme; the schemes are " + artwork::schemeNames();
            },
            "SCHEME", "COLOUR SCHEME"))
        ->capture_default_str();
    app.footer(
        common::exitStatusHelp({common::kExitDone, common::kExitOutputFailed, common::kExitUsage}));
    common::parseCommandLine(app, argc, argv);

    std::string source;
    try {
        const assetc::IntroAssets assets =
            loadAssets(options, *artwork::findScheme(options.colours));
        const assetc::AssetSources sources{options.logo, options.font, options.messages,
                                           options.credits};
        source = assetc::assetSource(assets, sources);
    } catch (const assetc::AssetError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return common::kExitUsage;
    }
    std::string error;
    if (!common::writeWholeFile(options.output, source, error)) {
        std::fprintf(stderr, "assetc: %s\n", error.c_str());
        return common::kExitOutputFailed;
    }
    return 0;
}
