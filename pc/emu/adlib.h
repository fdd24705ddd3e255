// The AdLib card's two ports in front of an OPL2 chip. Register writes are
// stamped with the machine's clock; the chip renders up to each write (and up
// to each status read) before it takes effect, so the sound is sample-exact.
// What the card hands out has passed its output stage (card_output.h), as a
// real card's line out has, unless the chip's raw samples are asked for.
//
//   port  dir  register
//   388h  W    register index
//   388h  R    status
//   389h  W    data for the indexed register
#pragma once

#include <stdint.h>

#include <functional>
#include <memory>
#include <vector>

#include "pc/emu/card_output.h"
#include "pc/emu/clock.h"

namespace emu {

// What stands behind the ports: our OPL2 emulation in the programs, anything
// with the same register interface in tests. As on an OPL2, the status may
// change only while a timer runs (register 04h).
class OplChip {
  public:
    virtual ~OplChip() = default;
    virtual void write(uint8_t reg, uint8_t value) = 0;
    virtual uint8_t status() const = 0;
    // Advances `samples` samples at the chip's rate; `out` may be null.
    virtual void render(int16_t* out, size_t samples) = 0;
    // Advances `samples` samples of what the status shows (the timers) only,
    // for when no one keeps the sound.
    virtual void advanceTimers(size_t samples) { render(nullptr, samples); }
    // A chip that takes each write when its sweep comes round to the
    // register, as the die does, is handed the write with its data strobe's
    // master clock within the period of the next sample to render (0..71).
    virtual bool sweepsWrites() const { return false; }
    // The samples the chip renders before the one that belongs to the bus's
    // first sample period (the card drops them).
    virtual size_t leadingSamples() const { return 0; }
    virtual void writeAt(uint8_t reg, uint8_t value, unsigned /*clock*/) { write(reg, value); }
};

struct OplWrite {
    Time time;
    uint8_t reg;
    uint8_t value;
};

// Fades `count` samples out along half a cosine, the last one to silence:
// how the sound of every host ends (Adlib::takeFadeOut).
void fadeOut(int16_t* samples, size_t count);
// The fade's gain at `step` (from 0) of `count`.
double fadeGain(uint64_t step, uint64_t count);

class Adlib {
  public:
    // Without a chip the ports float: the status reads FFh.
    explicit Adlib(std::unique_ptr<OplChip> chip);

    void write(uint16_t port, uint8_t value, Time now);
    uint8_t read(uint16_t port, Time now);

    bool present() const { return chip_ != nullptr; }
    // Keep rendered samples for takeSamples(); otherwise the chip only advances.
    void keepSamples(bool keep) { keepSamples_ = keep; }
    // Hand out the chip's own samples, without the card's output stage; set
    // before the first sample is kept.
    void rawChipOutput(bool raw) { raw_ = raw; }
    // Renders up to `now` and hands over what was rendered since the last call,
    // at kOplSampleRateHz.
    void takeSamples(Time now, std::vector<int16_t>& out);
    // The sound's end, as every host ends it: what takeSamples would hand
    // over, then kFadeOutSamples more of the card's output (the chip going
    // on, a few milliseconds past `now`), faded out along half a cosine, so
    // that the sound stops without a step from whatever level it was at
    // (the chip's raw samples end as they are). Nothing is to be taken after it.
    // After fadeFrom(), the fade that began there is finished instead.
    static constexpr size_t kFadeOutSamples = 250;  // 5 ms
    void takeFadeOut(Time now, std::vector<int16_t>& out);
    // Begins the fade at `now` while the machine goes on: the samples
    // rendered from here on are faded as they come, with the register writes
    // the program still makes heard in them, and silent once it is over.
    void fadeFrom(Time now);
    bool fadeOver() const { return !fading_ || fadeStep_ >= kFadeOutSamples; }
    // When no samples are kept, advance only the chip's timers.
    void advanceTimersOnly(bool only) { timersOnly_ = only; }

    // Keep every register write with its time (for tests; on by default).
    void logWrites(bool log) { logWrites_ = log; }
    const std::vector<OplWrite>& writes() const { return writes_; }
    // Hands each register write to `sink` as it is made, for a capture that
    // writes them out as they come instead of holding the run.
    void onWrite(std::function<void(const OplWrite&)> sink) { sink_ = std::move(sink); }
    // The register writes made, kept or not.
    uint64_t writeCount() const { return writeCount_; }
    const uint8_t* registers() const { return registers_; }

  private:
    void renderTo(Time now);
    void fade(int16_t* samples, size_t count);

    std::unique_ptr<OplChip> chip_;
    uint8_t index_ = 0;
    Time indexTime_ = 0;
    size_t samplesToDrop_ = 0;  // the chip's leading samples still to drop
    uint8_t registers_[256] = {};
    std::vector<OplWrite> writes_;
    std::function<void(const OplWrite&)> sink_;
    uint64_t writeCount_ = 0;
    bool logWrites_ = true;
    bool keepSamples_ = false;
    bool timersOnly_ = false;
    bool raw_ = false;
    bool fading_ = false;
    size_t fadeStep_ = 0;  // samples faded so far
    CardOutput card_{kOplSampleRateHz};
    uint8_t timersRunning_ = 0;  // register 04h's start bits as they stand
    std::vector<int16_t> samples_;
    uint64_t samplesRendered_ = 0;
};

}  // namespace emu
