// The exit sequence, and the ways out when start-up cannot get its memory or
// finds its data damaged.
#include "intro/exit.h"

#include "assets/data_area.h"
#include "intro/keyboard.h"
#include "intro/logo.h"
#include "player/music.h"
#include "screen/pictures.h"
#include "screen/screen.h"

namespace {

constexpr uint8_t kTextMode = 0x03;

// Writes a line and its CR LF; false when standard output took less.
bool writeLine(const char* text) {
    uint16_t length = 0;
    while (text[length]) ++length;
    const bool whole = pc::dosWrite(text, length) == length;
    return pc::dosWrite("\r\n", 2) == 2 && whole;
}

// Gives back what start-up took, so that nothing of the intro stays hooked
// or allocated (the music is stopped by the caller when it had started),
// says why on standard output and exits with code 1.
[[noreturn]] void leaveStartUp(const char* why) {
    if (!pc::isNull(logoBuffer)) pc::farFree(logoBuffer);
    setVideoMode(kTextMode);
    writeLine(why);
    pc::dosSetVector(pc::kKeyboardVector, savedKeyboardVector);
    pc::dosExit(1);
}

}  // namespace

void endIfEscapePressed() {
    if (escapePressed) exitIntro();
}

void exitIntro() {
    // Escape may be noticed inside a slide step, which holds interrupts off.
    pc::sti();
    takeDownScreen();
    pc::farFree(logoBuffer);
    pc::farFree(fontBuffer);
    stopMusic();
    setVideoMode(kTextMode);
    const bool first = writeLine(introData.creditLines[0]);
    const bool second = writeLine(introData.creditLines[1]);
    pc::dosSetVector(pc::kKeyboardVector, savedKeyboardVector);
    // A credit line lost to a full disk is not a success.
    pc::dosExit(first && second ? 0 : 1);
}

void leaveForDamagedData() {
    writeLine("The intro's data area is damaged.");
    pc::dosExit(1);
}

void leaveForLackOfMemory() {
    leaveStartUp("Not enough memory for the intro.");
}

void leaveForDamagedSong() {
    leaveStartUp("The song in the intro's data area is damaged.");
}
