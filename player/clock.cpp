// The playback clock: the timer hook, the tick handler and the stop.
#include "player/clock.h"

#include "player/handle.h"
#include "player/opl.h"
#include "player/sequencer.h"

PC_STATE uint8_t pollingMode;
PC_STATE pc::FarPtr savedTimerVector;

namespace {

constexpr uint16_t kPitChannel0Port = 0x40;

}  // namespace

void setTimerDivisor(uint16_t divisor) {
    pc::outb(kPitChannel0Port, static_cast<uint8_t>(divisor));
    pc::outb(kPitChannel0Port, static_cast<uint8_t>(divisor >> 8));
}

void timerStart(uint8_t mode) {
    pollingMode = mode;
    if (mode == kPollingMode) return;
    const pc::FarPtr entry = pc::interruptEntry(timerHandler);
    if (pc::isNull(entry)) {
        // The platform has no interrupt entry left: no hook and no new rate.
        // The music stays silent, and the stop leaves the timer alone.
        pollingMode = kPollingMode;
        return;
    }
    pc::cli();
    savedTimerVector = pc::dosGetVector(pc::kTimerVector);
    pc::dosSetVector(pc::kTimerVector, entry);
    setTimerDivisor(kPlayingDivisor);
    pc::sti();
}

void timerHandler() {
    // The platform's entry has saved the interrupted program's registers.
    // Interrupts stay masked: ticks never nest, and a key waits for the end.
    selectSong(songPointer);
    selectSong(songPointer);
    playerTick(songPointer, *statePointer);
    pc::outb(pc::kPicCommandPort, pc::kEndOfInterrupt);
}

void playerStop() {
    if (pollingMode != kPollingMode) {
        // Rate, then vector, then chip: no tick can meet the reset.
        pc::cli();
        setTimerDivisor(kStoppedDivisor);
        pc::dosSetVector(pc::kTimerVector, savedTimerVector);
        pc::sti();
    }
    oplReset();
}
