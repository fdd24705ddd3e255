#include "tools/opltune/tune.h"

#include <cmath>

#include "pc/emu/opl2/opl2.h"

namespace opltune {
namespace {

constexpr double kChipRateHz = opl2::Chip::kSampleRateHz;
constexpr uint8_t kSlotOffset[9] = {0x00, 0x01, 0x02, 0x08, 0x09, 0x0A, 0x10, 0x11, 0x12};
constexpr int kCMajor[8] = {60, 62, 64, 65, 67, 69, 71, 72};  // MIDI note numbers
constexpr uint32_t kScaleNoteMs = 220;
constexpr uint32_t kScaleGapMs = 30;
constexpr uint32_t kPartGapMs = 400;
constexpr uint32_t kChordMs = 2500;
constexpr uint32_t kBellMs = 600;
constexpr uint32_t kDrumStepMs = 150;  // eighth notes at 100 beats a minute
constexpr uint32_t kTailMs = 800;

// F-number and block of a MIDI note: the lowest block that holds it in 10 bits.
struct Pitch {
    uint16_t fNumber;
    uint8_t block;
};

Pitch pitchOf(int note) {
    const double hz = 440.0 * std::pow(2.0, (note - 69) / 12.0);
    for (uint8_t block = 0; block < 8; ++block) {
        const long fNumber = std::lround(hz * std::pow(2.0, 20 - block) / kChipRateHz);
        if (fNumber < 1024) return {uint16_t(fNumber), block};
    }
    return {1023, 7};
}

// One slot's five registers: 20h, 40h, 60h, 80h, E0h.
struct Slot {
    uint8_t flagsMultiple;
    uint8_t levels;
    uint8_t attackDecay;
    uint8_t sustainRelease;
    uint8_t waveform;
};

class Score {
  public:
    void at(uint32_t timeMs) { now_ = timeMs; }
    uint32_t now() const { return now_; }

    void write(uint8_t reg, uint8_t value) { writes_.push_back({now_, reg, value}); }

    // Programs channel `channel` with a modulator, a carrier and register C0h.
    void instrument(int channel, const Slot& modulator, const Slot& carrier,
                    uint8_t feedbackConnection) {
        writeSlot(kSlotOffset[channel], modulator);
        writeSlot(kSlotOffset[channel] + 3, carrier);
        write(uint8_t(0xC0 + channel), feedbackConnection);
    }

    void noteOn(int channel, int note) {
        const Pitch p = pitchOf(note);
        write(uint8_t(0xA0 + channel), uint8_t(p.fNumber));
        write(uint8_t(0xB0 + channel), uint8_t(0x20 | (p.block << 2) | (p.fNumber >> 8)));
        lastPitch_[channel] = p;
    }

    void noteOff(int channel) {
        const Pitch p = lastPitch_[channel];
        write(uint8_t(0xB0 + channel), uint8_t((p.block << 2) | (p.fNumber >> 8)));
    }

    std::vector<TimedWrite> take() { return std::move(writes_); }

  private:
    void writeSlot(uint8_t offset, const Slot& s) {
        write(uint8_t(0x20 + offset), s.flagsMultiple);
        write(uint8_t(0x40 + offset), s.levels);
        write(uint8_t(0x60 + offset), s.attackDecay);
        write(uint8_t(0x80 + offset), s.sustainRelease);
        write(uint8_t(0xE0 + offset), s.waveform);
    }

    uint32_t now_ = 0;
    std::vector<TimedWrite> writes_;
    Pitch lastPitch_[9] = {};
};

// A modulator that never sounds (attack rate 0, full attenuation).
constexpr Slot kSilent{0x00, 0x3F, 0x00, 0x00, 0};

// The scales: one on each waveform, a plain carrier at full level.
void scales(Score& score) {
    for (uint8_t waveform = 0; waveform < 4; ++waveform) {
        score.instrument(0, kSilent, Slot{0x21, 0x00, 0xF0, 0x0F, waveform}, 0x01);
        for (int note : kCMajor) {
            score.noteOn(0, note);
            score.at(score.now() + kScaleNoteMs);
            score.noteOff(0);
            score.at(score.now() + kScaleGapMs);
        }
        score.at(score.now() + kPartGapMs / 2);
    }
}

// The chord: C E G C on four channels, a soft FM organ with vibrato on both slots.
void vibratoChord(Score& score) {
    score.write(0xBD, 0x40);  // deep vibrato
    const Slot modulator{0x61, 0x1E, 0xF2, 0x1F, 0};
    const Slot carrier{0x61, 0x06, 0xF2, 0x1F, 0};
    const int chord[4] = {48, 52, 55, 60};
    for (int channel = 0; channel < 4; ++channel) {
        score.instrument(channel, modulator, carrier, 0x04);
        score.noteOn(channel, chord[channel]);
    }
    score.at(score.now() + kChordMs);
    for (int channel = 0; channel < 4; ++channel) score.noteOff(channel);
    score.write(0xBD, 0x00);
    score.at(score.now() + kPartGapMs);
}

// The bells: FM at an inharmonic multiple, no sustain (EGT off), so each
// note dies away while still keyed.
void bells(Score& score) {
    const Slot modulator{0x07, 0x14, 0xF4, 0x44, 0};
    const Slot carrier{0x01, 0x00, 0xF5, 0x45, 0};
    score.instrument(4, modulator, carrier, 0x00);
    for (int note : {72, 79, 76, 84}) {
        score.noteOn(4, note);
        score.at(score.now() + kBellMs);
        score.noteOff(4);
    }
    score.at(score.now() + kPartGapMs);
}

// The drums: one bar of them in rhythm mode. Channels 6-8 carry the drums'
// pitches; the drum keys are the low bits of BDh.
void drums(Score& score) {
    score.instrument(6, Slot{0x00, 0x0B, 0xF8, 0x47, 0}, Slot{0x00, 0x00, 0xF6, 0x67, 0}, 0x08);
    score.instrument(7, Slot{0x01, 0x00, 0xF7, 0xB7, 0}, Slot{0x01, 0x00, 0xF8, 0x68, 0}, 0x00);
    score.instrument(8, Slot{0x05, 0x00, 0xF8, 0x58, 0}, Slot{0x01, 0x00, 0xF5, 0xB5, 0}, 0x00);
    const Pitch bass = pitchOf(36), snare = pitchOf(60), tom = pitchOf(55);
    score.write(0xA6, uint8_t(bass.fNumber));
    score.write(0xB6, uint8_t((bass.block << 2) | (bass.fNumber >> 8)));
    score.write(0xA7, uint8_t(snare.fNumber));
    score.write(0xB7, uint8_t((snare.block << 2) | (snare.fNumber >> 8)));
    score.write(0xA8, uint8_t(tom.fNumber));
    score.write(0xB8, uint8_t((tom.block << 2) | (tom.fNumber >> 8)));
    constexpr uint8_t kRhythm = 0x20, kBass = 0x10, kSnare = 0x08, kTom = 0x04, kCymbal = 0x02,
                      kHiHat = 0x01;
    const uint8_t steps[8] = {kBass | kHiHat, kHiHat, kSnare | kHiHat, kHiHat,
                              kBass | kHiHat, kBass,  kSnare | kTom,   kCymbal | kBass};
    for (uint8_t keys : steps) {
        score.write(0xBD, kRhythm);  // every drum off, so that each step strikes anew
        score.write(0xBD, uint8_t(kRhythm | keys));
        score.at(score.now() + kDrumStepMs);
    }
    score.write(0xBD, kRhythm);
}

Score composed() {
    Score score;
    score.write(0x01, 0x20);  // waveform select on
    scales(score);
    vibratoChord(score);
    bells(score);
    drums(score);
    return score;
}

}  // namespace

std::vector<TimedWrite> buildTune() {
    Score score = composed();
    return score.take();
}

uint32_t tuneLengthMs() {
    return composed().now() + kTailMs;
}

}  // namespace opltune
