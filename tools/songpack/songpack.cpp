// songpack: packs the song source (assets/song.txt) into the module layout,
// at build time. Writes the C++ definition of songImage and, if asked, the
// module file itself. Every output goes to a temporary file that is renamed
// into place, so a broken source leaves nothing half-written.
//
//   songpack SOURCE [--cpp OUT.cpp] [--bin OUT.bin] [--sizes]
//
// Exit status: 0 packed; 1 the source breaks a rule (each one reported as
// SOURCE:LINE: rule); 2 bad arguments or a file that cannot be read or written.
#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/songpack/song_text.h"

namespace {

constexpr int kExitBroken = 1;
constexpr int kExitUsage = 2;
constexpr size_t kMostErrorsShown = 20;

const char kUsage[] =
    "usage: songpack SOURCE [--cpp OUT.cpp] [--bin OUT.bin] [--sizes]\n"
    "Packs a song source into the module layout the intro's player reads.\n"
    "  --cpp OUT.cpp   write 'const uint8_t songImage[N] = {...};' (includes assets/data.h)\n"
    "  --bin OUT.bin   write the packed module file\n"
    "  --sizes         list each track record's bytes and events on standard output\n";

// Writes `bytes` to `path` through `path`.partial and a rename.
bool writeFile(const std::string& path, const std::string& bytes) {
    const std::string temporary = path + ".partial";
    FILE* f = fopen(temporary.c_str(), "wb");
    bool ok = f && fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (f && fclose(f) != 0) ok = false;
    if (ok && rename(temporary.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        fprintf(stderr, "songpack: cannot write %s: %s\n", path.c_str(), strerror(errno));
        remove(temporary.c_str());
    }
    return ok;
}

std::string cppSource(const std::string& sourceName, const std::vector<uint8_t>& image) {
    std::ostringstream out;
    out << "// Made by tools/songpack from " << sourceName << " at build time; edit that instead.\n"
        << "#include \"assets/data.h\"\n\n"
        << "const uint8_t songImage[" << image.size() << "] = {";
    for (size_t i = 0; i < image.size(); ++i) {
        out << (i % 16 ? " " : "\n    ") << int(image[i]) << ",";
    }
    out << "\n};\n";
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    std::string source, cppPath, binPath;
    bool sizes = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            fputs(kUsage, stdout);
            return 0;
        } else if ((a == "--cpp" || a == "--bin") && i + 1 < argc) {
            (a == "--cpp" ? cppPath : binPath) = argv[++i];
        } else if (a == "--sizes") {
            sizes = true;
        } else if (source.empty() && !a.empty() && a[0] != '-') {
            source = a;
        } else {
            fprintf(stderr, "songpack: unexpected argument '%s'\n%s", a.c_str(), kUsage);
            return kExitUsage;
        }
    }
    if (source.empty()) {
        fputs(kUsage, stderr);
        return kExitUsage;
    }
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        fprintf(stderr, "songpack: cannot read %s: %s\n", source.c_str(), strerror(errno));
        return kExitUsage;
    }
    std::ostringstream text;
    text << in.rdbuf();

    const songtext::PackResult packed = songtext::packSong(text.str());
    for (size_t i = 0; i < packed.errors.size() && i < kMostErrorsShown; ++i) {
        const auto& e = packed.errors[i];
        fprintf(stderr, "%s:%d: %s\n", source.c_str(), e.line, e.rule.c_str());
    }
    if (packed.errors.size() > kMostErrorsShown) {
        fprintf(stderr, "%s: %zu more errors\n", source.c_str(),
                packed.errors.size() - kMostErrorsShown);
    }
    if (!packed.errors.empty()) return kExitBroken;

    if (sizes) {
        printf("track  bytes  events\n");
        for (const auto& t : packed.trackSizes)
            printf("%5d  %5zu  %6d\n", t.number, t.bytes, t.events);
        printf("image: %zu bytes\n", packed.image.size());
    }
    bool ok = true;
    if (!cppPath.empty()) ok = writeFile(cppPath, cppSource(source, packed.image)) && ok;
    if (!binPath.empty()) {
        ok = writeFile(binPath, std::string(packed.image.begin(), packed.image.end())) && ok;
    }
    return ok ? 0 : kExitUsage;
}
