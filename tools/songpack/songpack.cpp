// songpack: packs the song source (assets/song.txt) into the module layout,
// at build time. Writes the C++ definition of songImage and, if asked, the
// module file itself; a broken source leaves both as they were.
//
//   songpack SOURCE [--cpp OUT.cpp] [--bin OUT.bin] [--sizes] [--strict]
//
// Values the player takes outside their documented ranges are warned about
// (SOURCE:LINE: warning: ...) and packed; --strict refuses them.
//
// Exit status (common/exit_status.h): 0 packed; 6 an output could not be written; 2 bad arguments,
// an unreadable source, or a source that breaks a rule (each reported as
// SOURCE:LINE: rule).
#include <signal.h>
#include <stdio.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "common/cpp_literal.h"
#include "common/exit_status.h"
#include "common/input_file.h"
#include "common/output_file.h"
#include "tools/songpack/module.h"
#include "tools/songpack/song_text.h"

namespace {

// songImage is exactly the module (assets/data.h declares the shipped one's
// size).
std::string cppSource(const std::string& sourceName, const std::vector<uint8_t>& image) {
    std::string out = "// Made by tools/songpack from " + common::cppLiteral(sourceName) +
                      " at build time; edit that instead.\n"
                      "#include \"assets/data.h\"\n\n"
                      "const uint8_t songImage[" +
                      std::to_string(image.size()) + "] = {";
    for (size_t i = 0; i < image.size(); ++i) {
        out += i % 16 ? " " : "\n    ";
        out += std::to_string(image[i]) + ",";
    }
    return out + "\n};\n";
}

// Every track's and pattern's bytes, and the whole against the limit: also
// for a song too large, so that one can see what to cut.
std::string sizesTable(const songtext::PackResult& packed) {
    std::string out = "track  bytes  events\n";
    char line[96];
    for (const auto& t : packed.trackSizes) {
        snprintf(line, sizeof line, "%5d  %5zu  %6d\n", t.number, t.bytes, t.events);
        out += line;
    }
    out += "pattern  bytes  tracks it names first\n";
    for (const auto& p : packed.patternSizes) {
        snprintf(line, sizeof line, "%7d  %5zu ", p.number, p.bytes);
        out += line;
        for (int t : p.newTracks) out += " " + std::to_string(t);
        out += "\n";
    }
    const size_t bytes = packed.packedBytes, limit = songfile::kLargestModule;
    if (bytes > limit) {
        snprintf(line, sizeof line, "image: %zu bytes (at most %zu): %zu over\n", bytes, limit,
                 bytes - limit);
    } else {
        snprintf(line, sizeof line, "image: %zu bytes (at most %zu)\n", bytes, limit);
    }
    return out + line;
}

bool write(const std::string& path, const std::string& bytes) {
    std::string error;
    if (common::writeWholeFile(path, bytes, error)) return true;
    fprintf(stderr, "songpack: %s\n", error.c_str());
    return false;
}

// Prints the errors and warnings; false when the source is refused.
bool report(const std::string& source, const songtext::PackResult& packed, bool strict) {
    for (const auto& e : packed.errors) {
        fprintf(stderr, "%s:%d: %s\n", source.c_str(), e.line, e.rule.c_str());
    }
    if (packed.errorsNotKept) {
        fprintf(stderr, "%s: %zu more errors\n", source.c_str(), packed.errorsNotKept);
    }
    // As many as errors are shown, the rest counted.
    const size_t shown = std::min(packed.warnings.size(), songtext::kMostErrorsKept);
    for (size_t i = 0; i < shown; ++i) {
        const auto& w = packed.warnings[i];
        fprintf(stderr, "%s:%d: %s%s\n", source.c_str(), w.line,
                strict ? "" : "warning: ", w.rule.c_str());
    }
    if (packed.warnings.size() > shown) {
        fprintf(stderr, "%s: %zu more %s\n", source.c_str(), packed.warnings.size() - shown,
                strict ? "errors" : "warnings");
    }
    return packed.errors.empty() && (!strict || packed.warnings.empty());
}

}  // namespace

int main(int argc, char** argv) {
    // A closed pipe is a failed output (exit 1), not a silent death.
    signal(SIGPIPE, SIG_IGN);
    CLI::App app("Packs a song source into the module layout the intro's player reads.",
                 "songpack");
    std::string source, cppPath, binPath;
    bool sizes = false, strict = false;
    app.add_option("SOURCE", source, "the song source (assets/song.txt)")
        ->required()
        ->check(common::notEmpty());
    app.add_option("--cpp", cppPath, "write 'const uint8_t songImage[6425] = {...};'")
        ->check(common::notEmpty());
    app.add_option("--bin", binPath, "write the packed module file")->check(common::notEmpty());
    app.add_flag("--sizes", sizes,
                 "list the bytes of each track record and pattern, and of the whole, on standard "
                 "output (also when the song is too large)");
    app.add_flag("--strict", strict,
                 "refuse values the player takes outside their documented ranges instead of "
                 "warning");
    app.footer(
        common::exitStatusHelp({common::kExitDone, common::kExitOutputFailed, common::kExitUsage}));
    app.callback([&] {
        common::refuseSharedOutputs(
            {{"--cpp", cppPath}, {"--bin", binPath}, {"--sizes", sizes ? "-" : ""}});
    });
    common::parseCommandLine(app, argc, argv);

    std::string text, error;
    if (!common::readFile(source, songtext::kLargestSource, text, error,
                          "the most a song source can be")) {
        fprintf(stderr, "songpack: %s\n", error.c_str());
        return common::kExitUsage;
    }
    const songtext::PackResult packed = songtext::packSong(text);
    if (!report(source, packed, strict)) {
        if (sizes && packed.packedBytes) write("-", sizesTable(packed));
        return common::kExitUsage;
    }

    // Every output, or none: a second that cannot be written leaves the first as it was.
    const std::string cpp = cppPath.empty() ? "" : cppSource(source, packed.image);
    const std::string bin(packed.image.begin(), packed.image.end());
    std::vector<std::pair<std::string, std::string_view>> files;
    if (!cppPath.empty()) files.push_back({cppPath, cpp});
    if (!binPath.empty()) files.push_back({binPath, bin});
    bool ok = common::writeWholeFiles(files, error);
    if (!ok) fprintf(stderr, "songpack: %s\n", error.c_str());
    const std::string table = sizes ? sizesTable(packed) : "";
    if (ok && sizes) ok = write("-", table);
    return ok ? 0 : common::kExitOutputFailed;
}
