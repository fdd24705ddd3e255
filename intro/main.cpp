// Start-up and the main loop.
#include "intro/main.h"

#include "assets/data_area.h"
#include "intro/exit.h"
#include "intro/keyboard.h"
#include "intro/logo.h"
#include "player/music.h"
#include "screen/pictures.h"
#include "screen/screen.h"
#include "text/glyphs.h"
#include "text/transitions.h"

PC_STATE uint8_t messageIndex;

namespace {

constexpr uint16_t kLogoBytes = sizeof logoImage;
constexpr uint16_t kFontBytes = sizeof fontSheet;
constexpr int kPairStandsRetraces = 31;
constexpr int kBandEmptyRetraces = 11;

// A picture buffer that cannot be had ends the intro before anything is drawn.
pc::FarPtr takePictureBuffer(uint16_t bytes) {
    const pc::FarPtr block = pc::farAlloc(bytes);
    if (pc::isNull(block)) {
        stopMusic();
        leaveForLackOfMemory();
    }
    return block;
}

}  // namespace

void introMain() {
    // Nothing is taken yet: a refused area leaves the machine as it was.
    if (!openDataArea()) leaveForDamagedData();
    savedKeyboardVector = pc::dosGetVector(pc::kKeyboardVector);
    pc::dosSetVector(pc::kKeyboardVector, pc::interruptEntry(keyboardHandler));

    enterGraphicsMode();

    const MusicStart music = startMusic();
    if (music == MusicStart::damagedSong) leaveForDamagedSong();
    if (music != MusicStart::started) leaveForLackOfMemory();

    // The build has checked that each block unpacks to exactly its buffer; a
    // damaged file still cannot make the decoder write past one.
    logoBuffer = takePictureBuffer(kLogoBytes);
    fontBuffer = takePictureBuffer(kFontBytes);
    startUnpackingPictures();

    revealLogoAndBars();
    finishUnpackingPictures();
    buildGlyphTables();
    glyphBreakCheck = endIfEscapePressed;
    openTextBand();
    pc::randomize();
    messageIndex = 1;

    for (;;) {
        const Line& first = introData.messageLines[messageIndex - 1];
        const Line& second = introData.messageLines[messageIndex];
        showPair(static_cast<uint8_t>(pc::random(3)), first, second);
        waitRetraces(kPairStandsRetraces);
        hidePair(static_cast<uint8_t>(pc::random(3)), first, second);
        waitRetraces(kBandEmptyRetraces);
        messageIndex = static_cast<uint8_t>(messageIndex + 2);
        if (messageIndex > introData.messageCount) messageIndex = 1;
        if (escapePressed) exitIntro();
    }
}
