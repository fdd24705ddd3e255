/*
 * Reads a typed position and brings the player there by running it tick by tick, so that
 * everything the song sets on the way is really set. The state is compared with the target before
 * each tick, and the run stops on a match or at the tick limit. The emulated machine's count of
 * timer port writes tells whether the song chose a tempo on the way.
 */
#include "tools/songpack/seek.h"

#include "pc/emu/machine.h"
#include "player/clock.h"
#include "player/handle.h"
#include "player/sequencer.h"
#include "player/state.h"

namespace songplay {

namespace {

constexpr int kLastRow = 63;
constexpr uint16_t kTimerPort = 0x40;

bool number(const std::string& text, int most, int& out) {
    // Three digits at most keep the sum to 999 or less, so it cannot overflow; the empty row of
    // "5:" is refused here too.
    if (text.empty() || text.size() > 3) return false;
    out = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    return out <= most;
}

}  // namespace

bool parsePosition(const std::string& text, Position& out, std::string& error) {
    const size_t colon = text.find(':');
    const std::string order = text.substr(0, colon);
    const std::string row = colon == std::string::npos ? "0" : text.substr(colon + 1);
    if (!number(order, 127, out.order) || !number(row, kLastRow, out.row)) {
        error = "'" + text + "': a position is ORDER or ORDER:ROW, order 0 to 127, row 0 to 63";
        return false;
    }
    return true;
}

bool isJustBefore(const PlayerState& state, Position target) {
    return state.orderPos == target.order && state.row == target.row && state.tickCount == 1;
}

bool startAt(const uint8_t* song, PlayerState* state, Position target, uint64_t& ticks) {
    emu::Machine& machine = emu::Machine::current();
    // Polling mode: no handler yet, and the ticks come from here. The tempo
    // commands still write the timer, as they would from the handler.
    playerInit(song, state, kPollingMode, kLargestSong);
    pollingMode = 0;
    // Counted after playerInit, so that only writes made by the ticks below pass for the song's
    // own tempo.
    const uint64_t divisorsBefore = machine.portCount(kTimerPort).writes;
    ticks = 0;
    while (!isJustBefore(*state, target) && ticks < kMostSeekTicks) {
        playerTick(song, *state);
        ++ticks;
    }
    const bool reached = isJustBefore(*state, target);
    const bool tempoSet = machine.portCount(kTimerPort).writes != divisorsBefore;
    // Read out before timerStart and put back after it, so the song's divisor is the last one set.
    const uint16_t tempo = machine.pit().programmedCount();
    if (!reached) playerInit(song, state, kPollingMode, kLargestSong);
    timerStart(0);
    if (reached && tempoSet) setTimerDivisor(tempo);
    return reached;
}

}  // namespace songplay
