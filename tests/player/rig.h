// The player's tests run on the emulated PC: a Rig is a machine with a
// recording stand-in for the OPL2, a SongRig adds a song image and a state
// block and drives the player's own operations in polling mode.
#pragma once

#include <stdint.h>

#include <array>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "pc/emu/machine.h"
#include "player/state.h"

namespace test {

// Lets the clock run, as the intro's main loop does while it waits for the
// retrace, until `n` more timer interrupts have been taken.
inline void waitTimerInterrupts(emu::Machine& m, uint64_t n) {
    const uint64_t until = m.timerInterrupts() + n;
    while (m.timerInterrupts() < until) pc::inb(0x3DA);
}

// Instruments whose data bytes are told apart in a register log: one for
// frequency modulation (connection bit clear), one additive.
constexpr std::array<uint8_t, 11> kFmInstrument = {0x21, 0x8A, 0xF3, 0x54, 0x01, 0x31,
                                                   0x45, 0xE6, 0x77, 0x02, 0x0E};
constexpr std::array<uint8_t, 11> kAdditiveInstrument = {0x12, 0x4C, 0xA5, 0x36, 0x02, 0x13,
                                                         0x07, 0xB4, 0x63, 0x01, 0x05};

// One register write as the chip received it.
struct RegWrite {
    int reg;
    int value;
    bool operator==(const RegWrite&) const = default;
};
void PrintTo(const RegWrite& w, std::ostream* os);
using Writes = std::vector<RegWrite>;

// Answers every status read with one byte, like a chip whose timers are
// stopped (06h) or whatever a test needs, and keeps the order of what reaches
// it: 'S' for a status read, 'W' for a register write.
class TraceChip : public emu::OplChip {
  public:
    explicit TraceChip(uint8_t status) : status_(status) {}
    void write(uint8_t reg, uint8_t value) override;
    uint8_t status() const override;
    void render(int16_t* out, size_t samples) override;
    void setStatus(uint8_t status) { status_ = status; }

    mutable std::string trace;
    // Called on every register write, after it is traced.
    std::function<void(uint8_t reg, uint8_t value)> onWrite;

  private:
    uint8_t status_;
};

class Rig {
  public:
    // A chip answering `status` stands behind the ports when options.oplPresent.
    explicit Rig(emu::MachineOptions options = {}, uint8_t status = 0x06);

    emu::Machine& machine() { return *machine_; }
    TraceChip& chip() { return *chip_; }

    // Runs `body` as the program (its globals zeroed first); a fault or a
    // halt fails the test.
    void run(const std::function<void()>& body);

    // Register writes from `mark` (an earlier writeCount()) on.
    size_t writeCount() const { return machine_->adlib().writes().size(); }
    Writes writesSince(size_t mark) const;
    uint64_t portReads(uint16_t port) const;
    uint64_t portWrites(uint16_t port) const;

  private:
    TraceChip* chip_ = nullptr;
    std::unique_ptr<emu::Machine> machine_;
};

// A song copy and a state block of the test's own, played in polling mode by
// calling the player's operations from inside run().
class SongRig : public Rig {
  public:
    explicit SongRig(std::vector<uint8_t> image, emu::MachineOptions options = {},
                     uint8_t status = 0x06);

    // playerInit on the song and the state (filled with A5h first, as a heap
    // block comes).
    void init(uint8_t mode = 1);
    // `n` calls of playerTick; returns the register writes they made.
    Writes ticks(int n);

    std::vector<uint8_t> song;  // exactly 6425 bytes, so a read past the end is caught
    PlayerState state{};
    ChannelVoice& voice(int c) { return state.voice[c]; }
};

// The pitches (linear, 0..2713) sent to `channel` by key-on writes of B0h+c,
// each with the F-number low byte last written to A0h+c.
std::vector<int> pitchesSent(const Writes& writes, int channel);
// The values written to register `reg`, in order.
std::vector<int> valuesOf(const Writes& writes, int reg);
// op of a channel: its modulator's offset in each operator register group.
int operatorOffset(int channel);

}  // namespace test
