// assetpack: packs the logo, the font sheet and the song (as the build made
// them from assets/) with LZ4's high-compression mode at its highest level,
// checks that each packed block unpacks with the intro's own decoder to
// exactly the size assets/data.h declares, and writes the C++ definitions of
// logoPacked, fontPacked and songPacked with a size report. Any mismatch is a
// build failure: the intro never meets a block the build did not check.
#include <lz4hc.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "assets/data.h"
#include "assets/lz_block.h"
#include "common/command_line.h"
#include "common/exit_status.h"
#include "common/output_file.h"

namespace {

struct Asset {
    const char* name;  // the packed array is <name>Packed
    const uint8_t* bytes;
    size_t size;
};

// The LZ4 block of `raw`; empty when it cannot be made or does not unpack
// back to `raw` through pack::unpack.
std::vector<uint8_t> packChecked(const uint8_t* raw, size_t size, std::string& error) {
    if (size == 0 || size > 0xFFFF) {
        error = "size " + std::to_string(size) + " is not 1..65535";
        return {};
    }
    std::vector<uint8_t> packed(LZ4_compressBound(static_cast<int>(size)));
    const int n =
        LZ4_compress_HC(reinterpret_cast<const char*>(raw), reinterpret_cast<char*>(packed.data()),
                        static_cast<int>(size), static_cast<int>(packed.size()), LZ4HC_CLEVEL_MAX);
    if (n <= 0 || n > 0xFFFF) {
        error = "LZ4 could not pack it";
        return {};
    }
    packed.resize(static_cast<size_t>(n));
    std::vector<uint8_t> back(size + 1, 0xA5);
    if (!pack::unpack(back.data(), static_cast<uint16_t>(size), packed.data(),
                      static_cast<uint16_t>(n)) ||
        !std::equal(raw, raw + size, back.begin()) || back[size] != 0xA5) {
        error = "the packed block does not unpack to its " + std::to_string(size) + " bytes";
        return {};
    }
    return packed;
}

void appendArray(std::string& out, const Asset& a, const std::vector<uint8_t>& packed) {
    out += "const uint8_t " + std::string(a.name) + "Packed[" + std::to_string(packed.size()) +
           "] = {";
    for (size_t i = 0; i < packed.size(); ++i) {
        out += (i % 24 == 0 ? "\n    " : " ") + std::to_string(packed[i]) + ",";
    }
    out += "\n};\nextern const uint16_t " + std::string(a.name) +
           "PackedBytes = " + std::to_string(packed.size()) + ";\n\n";
}

}  // namespace

int main(int argc, char** argv) {
    std::string cppPath, reportPath;
    CLI::App app(
        "Packs the embedded logo, font sheet and song, checks each round trip and writes\n"
        "their definitions and 'name unpacked packed' lines.",
        "assetpack");
    app.add_option("--cpp", cppPath, "the definitions of the packed blocks")
        ->required()
        ->check(common::notEmpty());
    app.add_option("--report", reportPath, "the size report")
        ->required()
        ->check(common::notEmpty());
    app.callback([&] {
        common::refuseSharedOutputs({{"--cpp", cppPath}, {"--report", reportPath}});
    });
    common::parseCommandLine(app, argc, argv);

    const Asset assets[] = {
        {"logo", logoImage, sizeof logoImage},
        {"font", fontSheet, sizeof fontSheet},
        {"song", songImage, sizeof songImage},
    };
    std::string cpp =
        "// Made by tools/pack/assetpack from the build's embedded data. Do not edit.\n"
        "#include \"assets/data.h\"\n\n";
    std::string report;
    for (const Asset& a : assets) {
        std::string error;
        const std::vector<uint8_t> packed = packChecked(a.bytes, a.size, error);
        if (packed.empty()) {
            std::cerr << "assetpack: " << a.name << ": " << error << "\n";
            return common::kExitOutputFailed;
        }
        appendArray(cpp, a, packed);
        report += std::string(a.name) + " " + std::to_string(a.size) + " " +
                  std::to_string(packed.size()) + "\n";
    }
    // Both or neither: a report that cannot be written leaves the old definitions.
    std::string error;
    if (!common::writeWholeFiles({{cppPath, cpp}, {reportPath, report}}, error)) {
        std::cerr << "assetpack: " << error << "\n";
        return common::kExitOutputFailed;
    }
    return 0;
}
