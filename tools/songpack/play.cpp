#include "tools/songpack/play.h"

#include <string.h>

#include <cmath>
#include <memory>

#include "pc/emu/machine.h"
#include "pc/emu/opl2_chip.h"
#include "pc/emu/ports.h"
#include "pc/pc.h"
#include "player/clock.h"
#include "player/handle.h"
#include "player/song.h"
#include "player/state.h"
#include "tools/songpack/module.h"

namespace songplay {

namespace {

// Our OPL2 behind the AdLib card; it also notes, for every register write,
// the player's tick and the timer divisor in force.
class RecordingChip : public emu::Opl2Chip {
  public:
    void write(uint8_t reg, uint8_t value) override {
        Opl2Chip::write(reg, value);
        note(reg, value);
    }
    void writeAt(uint8_t reg, uint8_t value, unsigned clock) override {
        Opl2Chip::writeAt(reg, value, clock);
        note(reg, value);
    }
    void note(uint8_t reg, uint8_t value) {
        if (!machine_ || !log_) return;
        TimedWrite w;
        w.time = machine_->now();
        w.tick = machine_->timerInterrupts() - ticksAtHook_;
        w.reg = reg;
        w.value = value;
        w.divisor = machine_->pit().programmedCount();
        const auto& counts = machine_->portCounts();
        const auto it = counts.find(emu::kPitCounter0Port);
        w.divisorWrites = it == counts.end() ? 0 : it->second.writes / 2;
        w.stopping = stopping_;
        writes_.push_back(w);
    }
    // Notes a divisor once both of its bytes are written.
    void noteTimePassed() {
        if (!log_) return;
        const auto& counts = machine_->portCounts();
        const auto it = counts.find(emu::kPitCounter0Port);
        const uint64_t divisors = it == counts.end() ? 0 : it->second.writes / 2;
        if (divisors == divisorsSeen_) return;
        divisorsSeen_ = divisors;
        divisors_.push_back(DivisorWrite{hooked_ ? machine_->timerInterrupts() - ticksAtHook_ : 0,
                                         machine_->pit().programmedCount(), stopping_,
                                         writes_.size()});
    }
    void markStop() { stopping_ = true; }

    void attach(emu::Machine* machine, bool log) {
        machine_ = machine;
        log_ = log;
        // Ticks count from the moment the player takes the timer's vector.
        machine->onVectorSet = [this](uint8_t vector, pc::FarPtr) {
            if (vector == pc::kTimerVector && !hooked_) {
                hooked_ = true;
                ticksAtHook_ = machine_->timerInterrupts();
            }
        };
    }
    uint64_t ticksSinceHook() const { return machine_->timerInterrupts() - ticksAtHook_; }
    std::vector<TimedWrite>& writes() { return writes_; }
    std::vector<DivisorWrite>& divisors() { return divisors_; }

  private:
    emu::Machine* machine_ = nullptr;
    bool log_ = false;
    bool hooked_ = false;
    uint64_t ticksAtHook_ = 0;
    bool stopping_ = false;
    uint64_t divisorsSeen_ = 0;
    std::vector<TimedWrite> writes_;
    std::vector<DivisorWrite> divisors_;
};

emu::MachineOptions machineOptionsFor(const PlayOptions& options) {
    emu::MachineOptions machineOptions;
    machineOptions.nearHeapBytes = 0;  // the song copy and the state, whatever the intro's arena
    machineOptions.pollsWaitForRetrace = false;  // playOnMachine's loop watches the clock
    machineOptions.soundKept = options.keepSamples;
    return machineOptions;
}

// The caller's look at the machine as time passes, which may stop the play;
// only when asked, since the hook runs at every platform call.
void hookTimePassed(emu::Machine& machine, RecordingChip& chip, const PlayOptions& options,
                    Playing& playing, bool& stop) {
    if (!options.logWrites && !options.onTimePassed && !options.onTimePassedPlaying) return;
    machine.onTimePassed = [&machine, &chip, &options, &playing, &stop](emu::Time) {
        chip.noteTimePassed();
        if (stop) return;
        if (options.onTimePassedPlaying) {
            playing.inTick = machine.inTimerInterrupt();
            stop = !options.onTimePassedPlaying(machine, playing);
        } else if (options.onTimePassed) {
            stop = !options.onTimePassed(machine, playing.state);
        }
    };
}

// The program the machine runs: the module copied, the player started (or
// sought to options.from), played until `end` or a stop, then stopped.
void playOnMachine(std::span<const uint8_t> module, const PlayOptions& options,
                   emu::Machine& machine, RecordingChip& chip, Playing& playing, emu::Time end,
                   const bool& stop) {
    // A copy as large as any song, so that a live reload can put a longer
    // one in its place; after the module, zeros.
    std::vector<uint8_t> copy(kLargestSong, 0);
    uint8_t* song = copy.data();
    auto* state = static_cast<PlayerState*>(pc::nearAlloc(sizeof(PlayerState)));
    if (!state) throw emu::MachineFault{"no near heap for the state"};
    memcpy(song, module.data(), module.size());
    if (options.from) {
        playing.fromReached = startAt(song, state, *options.from, playing.seekTicks);
    } else {
        playerInit(song, state, 0, kLargestSong);
    }
    playing.song = song;
    playing.songCopyBytes = kLargestSong;
    playing.state = state;
    while (machine.now() < end && !stop) pc::inb(emu::kInputStatusPort);
    chip.markStop();
    playerStop();
    playing.state = nullptr;
    playing.song = nullptr;
    pc::nearFree(state);
}

}  // namespace

PlayResult playModule(std::span<const uint8_t> module, const PlayOptions& options) {
    PlayResult result;
    if (module.size() > songfile::kLargestModule) {
        result.error = "the module is " + songfile::tooLarge(module.size());
        return result;
    }
    auto owned = std::make_unique<RecordingChip>();
    RecordingChip* chip = owned.get();
    auto masked = std::make_unique<ChannelMask>(std::move(owned));
    Playing playing;
    playing.mask = masked.get();
    const emu::Time end = std::isfinite(options.seconds)
                              ? static_cast<emu::Time>(options.seconds * emu::kCrystalHz)
                              : emu::kNever;
    emu::Machine machine(machineOptionsFor(options), std::move(masked));
    chip->attach(&machine, options.logWrites);
    machine.adlib().keepSamples(options.keepSamples);
    machine.adlib().rawChipOutput(options.rawChipOutput);
    machine.adlib().logWrites(false);
    bool stop = false;
    hookTimePassed(machine, *chip, options, playing, stop);

    const auto run =
        machine.run([&] { playOnMachine(module, options, machine, *chip, playing, end, stop); });
    if (run.end != emu::Machine::RunResult::End::returned) {
        result.error = run.end == emu::Machine::RunResult::End::faulted
                           ? "the emulated PC stopped: " + run.fault
                           : "the emulated PC stopped before the end";
        return result;
    }
    if (options.keepSamples) machine.adlib().takeSamples(machine.now(), result.samples);
    result.ok = true;
    result.writes = std::move(chip->writes());
    result.divisors = std::move(chip->divisors());
    result.ticks = chip->ticksSinceHook();
    result.finalDivisor = machine.pit().programmedCount();
    return result;
}

}  // namespace songplay
