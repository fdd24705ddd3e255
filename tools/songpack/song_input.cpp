/*
 * Makes a checked song out of a path, the built-in image or bytes already read. The routes meet in
 * loadSongBytes, which goes by the bytes and not the file name: text is packed, the rest is taken
 * as a module, and both results must then pass the same module decoder. Warnings are gathered on
 * the song itself, while the error text comes back with its line ends in place.
 */
#include "tools/songpack/song_input.h"

#include "assets/data.h"
#include "common/input_file.h"
#include "tools/songpack/song_lint.h"
#include "tools/songpack/song_text.h"

namespace songtool {

namespace {

constexpr char kShippedSong[] = "the shipped song";
constexpr unsigned char kTab = 0x09, kNewline = 0x0A, kReturn = 0x0D, kSpace = 0x20, kDelete = 0x7F;

// Adds to `error` rather than replacing it. Warnings and bytes are stored even when packing fails;
// only an empty error list counts as success.
bool packSource(const std::string& name, const std::string& text, Song& song, std::string& error) {
    const songtext::PackResult packed = songtext::packSong(text);
    for (const auto& e : packed.errors)
        error += name + ":" + std::to_string(e.line) + ": " + e.rule + "\n";
    if (packed.errorsNotKept)
        error += name + ": " + std::to_string(packed.errorsNotKept) + " more errors\n";
    for (const auto& w : packed.warnings)
        song.warnings.push_back(name + ":" + std::to_string(w.line) + ": " + w.rule);
    song.bytes = packed.image;
    return packed.errors.empty();
}

}  // namespace

bool looksLikeSource(const std::string& bytes) {
    // The unsigned type matters: the bytes of UTF-8 from 0x80 up would be negative as signed chars
    // and fail the test against the space. Empty input counts as a source.
    for (unsigned char c : bytes) {
        const bool text =
            c == kTab || c == kNewline || c == kReturn || (c >= kSpace && c != kDelete);
        if (!text) return false;
    }
    return true;
}

bool loadSongBytes(const std::string& name, const std::string& bytes, Song& song,
                   std::string& error) {
    // The old song is gone from here on, even if the new one is refused, so a caller that wants to
    // keep it must pass another object.
    song = Song{};
    song.name = name;
    song.fromSource = looksLikeSource(bytes);
    if (song.fromSource) {
        if (!packSource(name, bytes, song, error)) return false;
    } else if (bytes.size() > songfile::kLargestModule) {
        error = name + ": refused: the module is " + songfile::tooLarge(bytes.size()) + "\n";
        return false;
    } else {
        song.bytes.assign(bytes.begin(), bytes.end());
    }
    songfile::LoadResult loaded = songfile::loadModule(song.bytes);
    if (!loaded.module) {
        error = name + ": refused: " + loaded.error + "\n";
        return false;
    }
    song.module = std::move(*loaded.module);
    // A source already has its warnings from packSource, placed by line; doing this for it too
    // would report them twice.
    if (!song.fromSource) {
        for (const std::string& w : songtext::moduleWarnings(song.module))
            song.warnings.push_back(name + ": " + w);
    }
    return true;
}

bool loadSong(const std::string& path, Song& song, std::string& error) {
    if (path.empty()) {
        const std::string shipped(reinterpret_cast<const char*>(songImage), sizeof songImage);
        return loadSongBytes(kShippedSong, shipped, song, error);
    }
    std::string bytes;
    // A module is read within its own bound first; only what is larger is
    // read again as the larger thing it may be, a source.
    const char* const kModuleBound = "the most a module can be (its positions are 16 bits)";
    // The refusal for size is known only by the words ": larger than " in the message, so they
    // must stay in step with what common::readFile writes. If the second read fails or gives no
    // text, the first message is the one reported.
    if (path != "-" &&
        !common::readFile(path, songfile::kLargestModule, bytes, error, kModuleBound)) {
        std::string larger;
        if (error.find(": larger than ") == std::string::npos ||
            !common::readFile(path, songtext::kLargestSource, bytes, larger) ||
            !looksLikeSource(bytes)) {
            error += "\n";
            return false;
        }
        // packSource appends to `error`, so the message of the first read has to go.
        error.clear();
    } else if (path == "-" && !common::readFile(path, songtext::kLargestSource, bytes, error,
                                                "the most a song source can be")) {
        error += "\n";
        return false;
    }
    return loadSongBytes(path, bytes, song, error);
}

}  // namespace songtool
