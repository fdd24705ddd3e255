// The terminal of songtool play: character mode (no echo, no line editing;
// Ctrl+C still a signal) for as long as it lives, the stop signals turned
// into a flag, the keys typed without waiting, and a screen redrawn in place
// (the alternate screen, given back at the end) when standard output is one.
#pragma once

#include <termios.h>

#include <string>
#include <vector>

namespace songplay {

class PlayTerminal {
  public:
    PlayTerminal();
    ~PlayTerminal();
    PlayTerminal(const PlayTerminal&) = delete;
    PlayTerminal& operator=(const PlayTerminal&) = delete;

    // The keys typed since the last call, without waiting.
    std::string keys();
    // Whether SIGINT, SIGTERM or SIGHUP came.
    static bool stopSignalled();
    // True when standard output is a terminal: the screen is drawn.
    bool live() const { return live_; }
    // The terminal's columns and rows (80 x 24 when it cannot say).
    void size(int& columns, int& rows) const;
    // Draws `lines` from the top left, each line cleared to its end.
    void draw(const std::vector<std::string>& lines);

  private:
    struct termios saved_ {};
    bool restore_ = false;
    bool open_ = true;
    bool live_ = false;
};

// What keys typed mean to the player. A lone Escape quits; an escape
// sequence (an arrow key: ESC [ A) does not.
struct Typed {
    bool quit = false;
    int pauses = 0;      // Space, toggles
    std::string others;  // every other key, in order
};
Typed meaning(const std::string& keys);

}  // namespace songplay
