// make_artwork: draws the intro's logo and font sheet and writes them as
// indexed PNGs.
//
//     make_artwork [--name NAME] [--tagline TEXT] [--colours SCHEME] [--assets DIR]
//
// writes DIR/logo.png and DIR/font.png, both 8-bit indexed with the scheme's
// whole 256-entry palette. Without options it draws the shipped pictures byte
// for byte. Both names are chosen here, so whatever else sits at them (a
// symbolic link, a FIFO, a device) is refused, never followed or replaced.
//
// Exit status (common/exit_status.h): 0 both written; 2 a bad option, name,
// tagline or scheme (one line saying why; nothing is written); 6 a picture
// could not be written. Each picture is replaced whole or not at all.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "artwork.h"
#include "common/command_line.h"
#include "common/exit_status.h"
#include "common/output_file.h"

namespace {

struct Options {
    std::string assets = ARTWORK_DEFAULT_ASSETS;
    std::string name = artwork::kShippedName;
    std::string tagline = artwork::kShippedTagline;
    std::string colours{artwork::defaultScheme().name};
};

struct Output {
    std::string file;
    std::vector<uint8_t> png;
};

// "" when `path` is missing or a regular file; else why it is refused.
std::string notAPictureFile(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
    const char* kind = S_ISLNK(st.st_mode)                          ? "a symbolic link"
                       : S_ISDIR(st.st_mode)                        ? "a folder"
                       : S_ISFIFO(st.st_mode)                       ? "a FIFO"
                       : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "a device"
                                                                    : "not a regular file";
    return path + " is " + std::string(kind) +
           "; the pictures are written only as regular files, and nothing was written";
}

// Writes every picture or, when one cannot be written, leaves every earlier
// file as it was (short of a failure between the renames).
bool writePictures(const std::string& folder, const std::vector<Output>& outputs,
                   std::string& error) {
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    if (made) {
        error = "cannot write the pictures: " + folder + ": " + made.message();
        return false;
    }
    std::vector<common::OutputFile> files(outputs.size());
    for (size_t i = 0; i < outputs.size(); ++i) {
        const std::string path = folder + "/" + outputs[i].file;
        if (error = notAPictureFile(path); !error.empty()) return false;
        if (!files[i].open(path, error) ||
            !files[i].write(outputs[i].png.data(), outputs[i].png.size()) ||
            !files[i].flush(error)) {
            if (error.empty()) files[i].flush(error);
            error = "cannot write the pictures: " + error;
            return false;
        }
    }
    for (common::OutputFile& file : files) {
        if (!file.commit(error)) {
            error = "cannot write the pictures: " + error;
            return false;
        }
    }
    return true;
}

std::string shownFolder(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return std::filesystem::path(folder).lexically_normal().string();
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app(
        "Draws the intro's logo for a name and tagline, and its font sheet, in a colour "
        "scheme, and writes them as logo.png and font.png.",
        "make_artwork");
    Options options;
    app.add_option("--assets", options.assets, "the folder to write logo.png and font.png into")
        ->check(common::notEmpty())
        ->capture_default_str();
    app.add_option("--name", options.name,
                   "the name in big chrome letters (" + std::string(artwork::kChromeAlphabetText) +
                       "; one that starts with '-' is given as --name=-NAME)")
        ->capture_default_str();
    app.add_option("--tagline", options.tagline, "the small letters under it; \"\" for none")
        ->capture_default_str();
    app.add_option(
           "--colours", options.colours,
           "the colour scheme of the chrome, the floor and the bars: " + artwork::schemeNames())
        ->capture_default_str();
    app.footer(
        common::exitStatusHelp({common::kExitDone, common::kExitOutputFailed, common::kExitUsage}));
    common::parseCommandLine(app, argc, argv);

    const artwork::ColourScheme* scheme = artwork::findScheme(options.colours);
    if (!scheme) {
        std::fprintf(stderr,
                     "make_artwork: --colours '%s' is no colour scheme; the schemes are %s\n",
                     options.colours.c_str(), artwork::schemeNames().c_str());
        return common::kExitUsage;
    }
    std::vector<Output> outputs;
    artwork::IndexedPicture logo;
    try {
        logo = artwork::drawLogo(options.name, options.tagline, *scheme);
    } catch (const artwork::Refusal& refusal) {
        std::fprintf(stderr, "make_artwork: --%s %s\n", refusal.subject().c_str(),
                     refusal.detail().c_str());
        return common::kExitUsage;
    }
    outputs.push_back({"logo.png", artwork::encodeIndexedPng(logo)});
    outputs.push_back({"font.png", artwork::encodeIndexedPng(artwork::drawFont(*scheme))});
    std::string error;
    if (!writePictures(options.assets, outputs, error)) {
        std::fprintf(stderr, "make_artwork: %s\n", error.c_str());
        return common::kExitOutputFailed;
    }
    const auto background =
        std::count(logo.pixels.begin(), logo.pixels.end(), artwork::kBackground);
    std::printf("wrote logo.png and font.png to %s; logo background %.0f%%\n",
                shownFolder(options.assets).c_str(),
                100.0 * static_cast<double>(background) / static_cast<double>(logo.pixels.size()));
    return 0;
}
