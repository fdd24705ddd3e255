/*
 * Switches the terminal to unbuffered, unechoed input for the life of one object, moves to the
 * alternate screen when output is a terminal, and undoes both in the destructor. Stop signals only
 * raise a flag for the caller to poll, which lets the destructor run and the terminal be given
 * back. Typed bytes are drained without blocking, and a separate function with no state of its own
 * sorts them into quit, pauses and the rest.
 */
#include "tools/songpack/play_terminal.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>

namespace songplay {

namespace {

constexpr char kEscape = 0x1B;
constexpr int kDefaultColumns = 80, kDefaultRows = 24;

// One flag for the whole process, and nothing here clears it: after the first signal stopSignalled
// stays true.
std::atomic<bool> stopFlag{false};

void onStopSignal(int) {
    stopFlag = true;
}

}  // namespace

PlayTerminal::PlayTerminal() {
    struct sigaction quit {};
    quit.sa_handler = onStopSignal;
    sigemptyset(&quit.sa_mask);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &quit, nullptr);
    if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved_) == 0) {
        struct termios raw = saved_;
        raw.c_lflag &= ~tcflag_t(ICANON | ECHO);
        raw.c_cc[VMIN] = 0;
        raw.c_cc[VTIME] = 0;
        // Set only when both the reading and the change of the settings worked, so the destructor
        // never writes back an unfilled saved_.
        restore_ = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
    }
    live_ = isatty(STDOUT_FILENO);
    if (live_) fputs("\033[?1049h\033[?25l", stdout);  // the alternate screen, no cursor
}

PlayTerminal::~PlayTerminal() {
    if (live_) {
        fputs("\033[?25h\033[?1049l", stdout);
        fflush(stdout);
    }
    if (restore_) tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
}

bool PlayTerminal::stopSignalled() {
    return stopFlag;
}

std::string PlayTerminal::keys() {
    std::string typed;
    while (open_) {
        struct pollfd in {
            STDIN_FILENO, POLLIN, 0
        };
        // The zero timeout makes poll answer at once, so the loop ends as soon as nothing is
        // waiting.
        if (poll(&in, 1, 0) <= 0) break;
        char buffer[64];
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            open_ = n < 0 && errno == EINTR;  // the end of a pipe: no more keys
            break;
        }
        typed.append(buffer, size_t(n));
    }
    return typed;
}

void PlayTerminal::size(int& columns, int& rows) const {
    struct winsize w {};
    // A reported width or height of 0 counts as not known.
    const bool known = ioctl(STDOUT_FILENO, TIOCGWINSZ, &w) == 0 && w.ws_col && w.ws_row;
    columns = known ? w.ws_col : kDefaultColumns;
    rows = known ? w.ws_row : kDefaultRows;
}

void PlayTerminal::draw(const std::vector<std::string>& lines) {
    // No line end after the last line: a full screen must not scroll.
    std::string out = "\033[H";
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) out += "\r\n";
        out += lines[i] + "\033[K";
    }
    out += "\033[J";
    fputs(out.c_str(), stdout);
    fflush(stdout);
}

Typed meaning(const std::string& keys) {
    Typed t;
    for (size_t i = 0; i < keys.size(); ++i) {
        const char key = keys[i];
        if (key == kEscape && i + 1 < keys.size() && (keys[i + 1] == '[' || keys[i + 1] == 'O')) {
            // For ESC [ A this lands on the A, already a final byte (0x40 to 0x7E), and the for
            // loop steps past it; for ESC [ 1 ; 5 C the inner loop first passes over "1;5".
            i += 2;
            while (i < keys.size() && !(keys[i] >= 0x40 && keys[i] <= 0x7E)) ++i;
            continue;
        }
        if (key == 'q' || key == 'Q' || key == kEscape) {
            t.quit = true;
        } else if (key == ' ') {
            ++t.pauses;
        } else {
            t.others += key;
        }
    }
    return t;
}

}  // namespace songplay
