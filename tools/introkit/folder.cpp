#include "tools/introkit/folder.h"

#include "common/input_file.h"
#include "tools/assetc/indexed_png.h"
#include "tools/assetc/quoted_lines.h"
#include "tools/songpack/song_text.h"

namespace introkit {
namespace {

constexpr size_t kLargestSettings = 64 * 1024;

std::string readText(const std::string& path, size_t most, kit::Refusals& refusals) {
    std::string text, error;
    if (!common::readFile(path, most, text, error, "far more than any valid source of this kind")) {
        refusals.push_back(error);
        return {};
    }
    return text;
}

}  // namespace

kit::Sources readFolder(const std::string& dir, kit::Refusals& refusals) {
    const std::string at = dir.empty() || dir.back() == '/' ? dir : dir + "/";
    kit::Sources s;
    s.settingsName = at + "settings.txt";
    s.logoName = at + "logo.png";
    s.fontName = at + "font.png";
    s.messagesName = at + "messages.txt";
    s.creditsName = at + "credits.txt";
    s.songName = at + "song.txt";
    s.settings = readText(s.settingsName, kLargestSettings, refusals);
    const std::string logo = readText(s.logoName, assetc::kLargestPictureFile, refusals);
    const std::string font = readText(s.fontName, assetc::kLargestPictureFile, refusals);
    s.logo.assign(logo.begin(), logo.end());
    s.font.assign(font.begin(), font.end());
    s.messages = readText(s.messagesName, assetc::kLargestTextSource, refusals);
    s.credits = readText(s.creditsName, assetc::kLargestTextSource, refusals);
    s.song = readText(s.songName, songtext::kLargestSource, refusals);
    return s;
}

kit::CheckedSources checkFolder(const std::string& dir) {
    kit::Refusals unreadable;
    const kit::Sources sources = readFolder(dir, unreadable);
    if (!unreadable.empty()) {
        kit::CheckedSources checked;
        checked.refusals = unreadable;
        return checked;
    }
    return kit::checkSources(sources);
}

}  // namespace introkit
