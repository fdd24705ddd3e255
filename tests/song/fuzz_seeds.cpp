// Writes the seed corpus of the module-checker fuzz run into a folder: the
// shipped song, a small module, and broken variants of both, each one limit
// away from a good file.
#include <stdio.h>

#include <filesystem>
#include <string>
#include <vector>

#include "assets/data.h"
#include "tests/song/module_builder.h"

namespace {

bool write(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: song_fuzz_seeds FOLDER\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    const std::vector<uint8_t> shipped(songImage, songImage + sizeof songImage);
    const std::vector<uint8_t> small = songtest::smallSpec().bytes();

    std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds = {{"shipped", shipped},
                                                                       {"small", small}};
    auto variant = [&](const char* name, std::vector<uint8_t> bytes, size_t at, uint8_t value) {
        if (at < bytes.size()) bytes[at] = value;
        seeds.emplace_back(name, std::move(bytes));
    };
    std::vector<uint8_t> cut = shipped;
    cut.resize(3000);
    seeds.emplace_back("shipped-cut", cut);
    variant("shipped-stretch-80", shipped, 1310 + 0, 0x80);
    variant("shipped-track-count-0", shipped, 1306, 0);
    variant("shipped-last-pattern-255", shipped, 933, 255);
    variant("shipped-order-beyond", shipped, 934 + 20, 200);
    variant("small-song-length-0", small, 932, 0);
    variant("small-note-13", small, songfile::kPatternTableAt + 18 + 2 + 2 + 2, 0xD0);
    for (const auto& [name, bytes] : seeds) {
        if (!write(dir + "/" + name, bytes)) {
            fprintf(stderr, "song_fuzz_seeds: cannot write %s/%s\n", dir.c_str(), name.c_str());
            return 1;
        }
    }
    return 0;
}
