// The window program's command line.
#pragma once

#include <stdint.h>

#include <optional>
#include <string>

namespace host {

enum class Presenter {
    automatic,  // a GPU renderer when there is a real GPU, else our own blit
    gpu,        // SDL's accelerated renderer, whatever stands behind it
    blit,       // our own scaled blit into the window's surface
};

struct WindowOptions {
    int scale = 3;
    bool fullscreen = false;
    bool sound = true;
    bool rawChipOutput = false;
    std::optional<uint32_t> seed;
    Presenter presenter = Presenter::automatic;
    bool audioReport = false;
    bool report = false;
    // End when the intro does, as a script wants, instead of showing the DOS
    // screen it leaves until a key or the window's close.
    bool exitAtEnd = false;
    std::string kitDir;           // run the intro of this kit folder instead of the shipped one
    bool watch = false;           // start the intro again whenever kitDir's sources change
    std::string title = "intro";  // the window's: the group's name
};

// Parses the command line; --help and bad options end the program here (exit
// 0, or kExitUsage with a message naming the option).
WindowOptions parseWindowOptions(int argc, char** argv);

}  // namespace host
