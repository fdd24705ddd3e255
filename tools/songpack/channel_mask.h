// Muting channels while a song plays, as a tracker does: an OPL chip in front
// of another that keeps a muted channel's operators at full attenuation.
// Every register write reaches the chip behind it as written, except the two
// level registers (40h+op, 43h+op) of a muted channel, whose total level goes
// out as 3Fh (the key-scale bits kept). The notes, envelopes and pitches run
// on underneath, so unmuting brings a held note back where it is.
#pragma once

#include <stdint.h>

#include <memory>

#include "pc/emu/adlib.h"

namespace songplay {

constexpr int kMaskChannels = 9;

// Which channels are heard: bit c for channel c.
using ChannelSet = uint16_t;
constexpr ChannelSet kAllChannels = (1u << kMaskChannels) - 1;

class ChannelMask : public emu::OplChip {
  public:
    explicit ChannelMask(std::unique_ptr<emu::OplChip> chip) : chip_(std::move(chip)) {}

    void write(uint8_t reg, uint8_t value) override;
    uint8_t status() const override { return chip_->status(); }
    void render(int16_t* out, size_t samples) override { chip_->render(out, samples); }
    void advanceTimers(size_t samples) override { chip_->advanceTimers(samples); }
    // The chip behind keeps its own way of taking writes at their bus times.
    bool sweepsWrites() const override { return chip_->sweepsWrites(); }
    size_t leadingSamples() const override { return chip_->leadingSamples(); }
    void writeAt(uint8_t reg, uint8_t value, unsigned clock) override;

    // Makes `heard` the channels heard, at once: the level registers of each
    // channel whose state changes are written again (silenced, or as last
    // written). Call it between register writes of the program, never
    // between an index and its data (the card's index latch is not touched:
    // this writes the chip directly).
    void setHeard(ChannelSet heard);
    ChannelSet heard() const { return heard_; }
    // Register writes the program has made through it.
    uint64_t writes() const { return writes_; }

  private:
    // The value that goes on for `reg` (silenced for a muted channel's level).
    uint8_t heardValue(uint8_t reg, uint8_t value);
    void forward(uint8_t reg, uint8_t value);
    void writeLevels(int channel);

    std::unique_ptr<emu::OplChip> chip_;
    uint8_t written_[256] = {};
    ChannelSet heard_ = kAllChannels;
    uint64_t writes_ = 0;
};

// What a key typed does to the channels heard: '1'-'9' mute or unmute
// channel 0-8; the shifted digits of a US keyboard ('!' '@' '#' ... '(') hear
// that channel alone, or all again when it already was; '0' all channels.
// False for any other key.
bool channelKey(char key, ChannelSet& heard);

}  // namespace songplay
