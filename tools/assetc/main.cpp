// assetc: checks the intro's artwork and messages and writes them as one C++
// source that defines palette, logoImage, fontSheet and messageLines.
//
//     assetc --logo assets/logo.png --font assets/font.png
//            --messages assets/messages.txt --output intro_assets.cpp
//
// A broken source stops it with one message naming the file, the place and the
// rule, and exit status 1; the output is then neither written nor touched.
// Bad options give the usage and exit status 2.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "asset_error.h"
#include "asset_source.h"
#include "indexed_png.h"
#include "messages.h"
#include "rules.h"

namespace {

constexpr int kExitBrokenSource = 1;
constexpr int kExitUsage = 2;

constexpr const char* kUsage =
    "usage: assetc --logo LOGO.png --font FONT.png --messages MESSAGES.txt --output FILE.cpp\n"
    "\n"
    "Checks the intro's logo picture, font sheet and message lines and writes them\n"
    "as one C++ source defining palette, logoImage, fontSheet and messageLines\n"
    "(assets/data.h). The palette is the logo's; the font must share it.\n";

struct Options {
    std::string logo;
    std::string font;
    std::string messages;
    std::string output;
};

class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// "--name value" or "--name=value", each of the four exactly once.
Options parseOptions(int argc, char** argv) {
    Options options;
    const std::map<std::string, std::string*> slots = {{"--logo", &options.logo},
                                                       {"--font", &options.font},
                                                       {"--messages", &options.messages},
                                                       {"--output", &options.output}};
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        std::string value;
        bool hasValue = false;
        if (const size_t eq = name.find('='); eq != std::string::npos && name.rfind("--", 0) == 0) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            hasValue = true;
        }
        const auto slot = slots.find(name);
        if (slot == slots.end()) throw UsageError("unknown option '" + name + "'");
        if (!hasValue) {
            if (i + 1 >= argc) throw UsageError(name + " needs a file name");
            value = argv[++i];
        }
        if (value.empty()) throw UsageError(name + " needs a file name");
        if (!slot->second->empty()) throw UsageError(name + " is given twice");
        *slot->second = value;
    }
    for (const auto& [name, slot] : slots) {
        if (slot->empty()) throw UsageError(name + " is missing");
    }
    return options;
}

assetc::IntroAssets loadAssets(const Options& options) {
    const assetc::IndexedPicture logo = assetc::readIndexedPng(options.logo);
    assetc::IntroAssets assets;
    assets.palette = assetc::checkPalette(options.logo, logo);
    assetc::checkLogo(options.logo, logo);
    const assetc::IndexedPicture font = assetc::readIndexedPng(options.font);
    assetc::checkFont(options.font, font, options.logo, logo);
    assets.logoImage = logo.pixels;
    assets.fontSheet.assign(font.pixels.begin(), font.pixels.begin() + assetc::kFontSheetBytes);
    assets.messageLines = assetc::readMessages(options.messages);
    return assets;
}

// Writes `text` to `path` through a temporary file in the same folder and a
// rename, so that `path` holds either its old contents or all of the new.
void writeWhole(const std::string& path, const std::string& text) {
    const std::filesystem::path target(path);
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(temp.data());
    if (fd < 0) throw assetc::AssetError(path + ": cannot write: " + std::strerror(errno));
    const mode_t mask = umask(0);
    umask(mask);
    bool ok = fchmod(fd, 0666 & ~mask) == 0;
    for (size_t done = 0; ok && done < text.size();) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    const int writeErrno = errno;
    ok = close(fd) == 0 && ok;
    if (ok && std::rename(temp.c_str(), path.c_str()) == 0) return;
    const int failure = ok ? errno : writeErrno;
    unlink(temp.c_str());
    throw assetc::AssetError(path + ": cannot write: " + std::strerror(failure));
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    Options options;
    try {
        options = parseOptions(argc, argv);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "assetc: %s\n%s", e.what(), kUsage);
        return kExitUsage;
    }
    try {
        const assetc::IntroAssets assets = loadAssets(options);
        const assetc::AssetSources sources{options.logo, options.font, options.messages};
        writeWhole(options.output, assetc::assetSource(assets, sources));
    } catch (const assetc::AssetError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return kExitBrokenSource;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "assetc: %s\n", e.what());
        return kExitBrokenSource;
    }
    return 0;
}
