// The text sources read from their files; their rules are in messages.cpp,
// credits.cpp and quoted_lines.cpp, which read nothing themselves (the web
// maker runs them on the text of its form).
#include "asset_error.h"
#include "common/input_file.h"
#include "credits.h"
#include "messages.h"
#include "quoted_lines.h"

namespace assetc {

std::string readTextSource(const std::string& path) {
    std::string text, error;
    if (!common::readFile(path, kLargestTextSource, text, error,
                          "far more than any valid source of this kind")) {
        throw AssetError(error);
    }
    return text;
}

std::vector<std::string> readMessages(const std::string& path) {
    return parseMessages(readTextSource(path), path);
}

std::array<std::string, kCreditLines> readCredits(const std::string& path) {
    return parseCredits(readTextSource(path), path);
}

}  // namespace assetc
