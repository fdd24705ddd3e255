// Plays a checked module file through the intro's own player on the emulated
// PC, with our OPL2 emulation behind the AdLib ports: a tiny program copies
// the module into a near heap block, calls playerInit(song, state, 0) (timer
// mode: the player hooks INT 8 and sets the timer itself), waits in virtual
// time polling the VGA status port and calls playerStop.
#pragma once

#include <stdint.h>

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "pc/emu/clock.h"
#include "tools/songpack/channel_mask.h"
#include "tools/songpack/seek.h"

namespace emu {
class Machine;
}
struct PlayerState;

namespace songplay {

// The player's two blocks while a song plays, for a host that changes them
// between ticks (a live reload), and the channels heard.
struct Playing {
    uint8_t* song = nullptr;  // the song copy, songCopyBytes long
    size_t songCopyBytes = 0;
    PlayerState* state = nullptr;
    ChannelMask* mask = nullptr;
    bool inTick = false;
    // Once playing: whether the start position was reached, and the ticks
    // the player played silently to get there.
    bool fromReached = true;
    uint64_t seekTicks = 0;
};

struct PlayOptions {
    double seconds = 60;         // of virtual time; infinity = until onTimePassed says stop
    bool keepSamples = true;     // the card's sound, at the chip's rate
    bool rawChipOutput = false;  // the chip's own samples instead
    bool logWrites = false;      // every OPL register write and timer divisor with its tick
    // Called as virtual time passes (often: every platform call), with the
    // player's state once playerInit has made it; a real-time host takes the
    // sound and sleeps here. Returning false stops the song (playerStop).
    std::function<bool(emu::Machine&, const PlayerState*)> onTimePassed;
    // Start at this position instead of the top (seek.h): the player plays
    // the song there silently first.
    std::optional<Position> from;
    // Called instead of onTimePassed when set, with the song copy and the
    // state open to changes (null until playerInit), the channel mask, and
    // whether a tick is running (then nothing may be changed).
    std::function<bool(emu::Machine&, Playing&)> onTimePassedPlaying;
};

// One OPL register write. `tick` counts the timer interrupts since the player
// hooked the timer: writes made inside the n-th tick of the player have tick n,
// those of playerInit tick 0.
struct TimedWrite {
    emu::Time time = 0;
    uint64_t tick = 0;
    uint8_t reg = 0;
    uint8_t value = 0;
    // The divisor last written to the timer at the moment of this write, and
    // how many divisors had been written by then (port 40h, two bytes each).
    uint16_t divisor = 0;
    uint64_t divisorWrites = 0;
    bool stopping = false;  // made by playerStop
};

// A divisor written to the timer (both bytes), at the player's tick.
struct DivisorWrite {
    uint64_t tick = 0;
    uint16_t divisor = 0;
    bool stopping = false;    // by playerStop
    size_t writesBefore = 0;  // register writes logged before it
};

struct PlayResult {
    bool ok = false;
    std::string error;             // when not ok
    std::vector<int16_t> samples;  // 16-bit mono at emu::kOplSampleRateHz
    std::vector<TimedWrite> writes;
    std::vector<DivisorWrite> divisors;  // when logWrites
    uint64_t ticks = 0;                  // timer interrupts served by the player
    uint16_t finalDivisor = 0;           // the divisor after playerStop
};

// Plays `module`, which must have passed songfile::loadModule, for
// options.seconds of virtual time. Refuses (ok false, error set) a module
// longer than songfile::kLargestModule, the player's song copy.
PlayResult playModule(std::span<const uint8_t> module, const PlayOptions& options);

}  // namespace songplay
