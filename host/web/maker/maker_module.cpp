// The maker page's WebAssembly: the rules of the sources as the build checks
// them (tools/assetc), the song packer and the module checker
// (tools/songpack), run on the text and bytes of the page's form. Every call
// answers with text the page shows as it is; maker.js holds the other side.
#include <emscripten.h>
#include <stdint.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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
// The last module packed or checked, which the page copies out.
std::vector<uint8_t> module;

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

// Checks the packed module of `size` bytes at `bytes` as the player needs it.
// Returns "" when it plays (it is then makerModule()), else the reason.
EMSCRIPTEN_KEEPALIVE const char* makerCheckModule(const uint8_t* bytes, size_t size) {
    const auto loaded = songfile::loadModule(std::span<const uint8_t>(bytes, size));
    answer = loaded.error;
    if (loaded.module) module.assign(bytes, bytes + size);
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE const uint8_t* makerModule() {
    return module.data();
}

EMSCRIPTEN_KEEPALIVE size_t makerModuleBytes() {
    return module.size();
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
