// songtool: looks at any module file in the packed layout the intro plays.
//
//   songtool check FILE
//   songtool info FILE
//   songtool render FILE --wav OUT.wav [--seconds S] [--rate HZ]
//
// Every command first checks the file against the limits the player relies
// on and refuses a bad one with a one-line reason. Exit status: 0 done; 1 the
// file is refused (or could not be played); 2 bad arguments, or a file that
// cannot be read or written.
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "audio/resampler.h"
#include "audio/wav_writer.h"
#include "tools/songpack/module.h"
#include "tools/songpack/play.h"

namespace {

constexpr int kExitRefused = 1;
constexpr int kExitUsage = 2;
constexpr double kLongestRenderSeconds = 3600;

const char kUsage[] =
    "usage: songtool check FILE\n"
    "       songtool info FILE\n"
    "       songtool render FILE --wav OUT.wav [--seconds S] [--rate HZ]\n"
    "Checks a module file in the intro's packed layout against every limit its player\n"
    "relies on, and refuses a bad one with the reason.\n"
    "  check    says whether the file is playable\n"
    "  info     prints its structure: header, instruments, order list, patterns, and\n"
    "           every track row by row\n"
    "  render   plays it through the intro's player and our OPL2 emulation on the\n"
    "           emulated PC and writes 16-bit mono WAV: S seconds (default 60) at the\n"
    "           chip's rate (49716 Hz) or resampled to HZ\n"
    "Exit status: 0 done, 1 the file is refused, 2 bad arguments or files.\n";

[[noreturn]] void usage(const std::string& why) {
    fprintf(stderr, "songtool: %s\n%s", why.c_str(), kUsage);
    exit(kExitUsage);
}

bool readFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    const std::string text = s.str();
    bytes.assign(text.begin(), text.end());
    return !in.bad();
}

double number(const std::string& option, const char* text, double least, double most) {
    char* end = nullptr;
    const double v = strtod(text, &end);
    if (!*text || *end || !(v >= least) || !(v <= most)) {
        usage(option + " wants a number from " + std::to_string(int(least)) + " to " +
              std::to_string(int(most)) + ", not '" + text + "'");
    }
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        fputs(kUsage, stdout);
        return 0;
    }
    if (argc < 3) usage("a command and a module file are needed");
    const std::string command = argv[1];
    const std::string path = argv[2];
    if (command != "check" && command != "info" && command != "render") {
        usage("unknown command '" + command + "'");
    }
    std::string wavPath;
    double seconds = 60;
    int rate = 0;
    for (int i = 3; i < argc; ++i) {
        const std::string a = argv[i];
        if (command != "render") usage("'" + command + "' takes no options");
        if (i + 1 >= argc) usage(a + " wants a value");
        if (a == "--wav") {
            wavPath = argv[++i];
        } else if (a == "--seconds") {
            seconds = number(a, argv[++i], 0, kLongestRenderSeconds);
        } else if (a == "--rate") {
            rate = static_cast<int>(number(a, argv[++i], 8000, 192000));
        } else {
            usage("unknown option '" + a + "'");
        }
    }
    if (command == "render" && wavPath.empty()) usage("render wants --wav OUT.wav");

    std::vector<uint8_t> bytes;
    if (!readFile(path, bytes)) {
        fprintf(stderr, "songtool: cannot read %s: %s\n", path.c_str(), strerror(errno));
        return kExitUsage;
    }
    const songfile::LoadResult loaded = songfile::loadModule(bytes);
    if (!loaded.module) {
        fprintf(stderr, "songtool: %s: refused: %s\n", path.c_str(), loaded.error.c_str());
        return kExitRefused;
    }
    const songfile::Module& m = *loaded.module;
    if (command == "check") {
        printf("%s: playable: %zu bytes, %d order entries, %zu patterns, %d track records\n",
               path.c_str(), m.size, m.songLength, m.patterns.size(), m.trackCount);
        return 0;
    }
    if (command == "info") {
        songfile::printModule(m, std::cout);
        std::cout.flush();
        return std::cout ? 0 : kExitUsage;
    }

    songplay::PlayOptions options;
    options.seconds = seconds;
    const songplay::PlayResult played = songplay::playModule(bytes, options);
    if (!played.ok) {
        fprintf(stderr, "songtool: %s: cannot play: %s\n", path.c_str(), played.error.c_str());
        return kExitRefused;
    }
    std::vector<int16_t> samples = played.samples;
    uint32_t wavRate = static_cast<uint32_t>(songplay::chipRateHz() + 0.5);
    if (rate) {
        audio::Resampler resampler(songplay::chipRateHz(), rate, audio::ResamplerQuality::best);
        resampler.push(played.samples.data(), played.samples.size());
        resampler.finish();
        samples.resize(resampler.available());
        samples.resize(resampler.pull(samples.data(), samples.size()));
        wavRate = static_cast<uint32_t>(rate);
    }
    if (!audio::writeWav(wavPath, wavRate, samples)) {
        fprintf(stderr, "songtool: cannot write %s: %s\n", wavPath.c_str(), strerror(errno));
        return kExitUsage;
    }
    return 0;
}
