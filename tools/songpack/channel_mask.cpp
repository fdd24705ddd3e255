#include "tools/songpack/channel_mask.h"

#include <string.h>

namespace songplay {

namespace {

// The modulator's offset in the operator register groups, by channel.
constexpr uint8_t kOperatorOffset[kMaskChannels] = {0, 1, 2, 8, 9, 10, 16, 17, 18};
constexpr uint8_t kLevelGroup = 0x40;
constexpr uint8_t kCarrierOffset = 3;
constexpr uint8_t kKeyScaleBits = 0xC0;
constexpr uint8_t kSilent = 0x3F;
constexpr char kShiftedDigits[] = "!@#$%^&*(";

// The channel whose level register `reg` is, or -1.
int levelChannel(uint8_t reg) {
    if (reg < kLevelGroup || reg >= kLevelGroup + 0x16) return -1;
    const uint8_t op = static_cast<uint8_t>(reg - kLevelGroup);
    for (int c = 0; c < kMaskChannels; ++c) {
        if (op == kOperatorOffset[c] || op == kOperatorOffset[c] + kCarrierOffset) return c;
    }
    return -1;
}

}  // namespace

void ChannelMask::write(uint8_t reg, uint8_t value) {
    ++writes_;
    forward(reg, value);
}

void ChannelMask::writeAt(uint8_t reg, uint8_t value, unsigned clock) {
    ++writes_;
    chip_->writeAt(reg, heardValue(reg, value), clock);
}

uint8_t ChannelMask::heardValue(uint8_t reg, uint8_t value) {
    written_[reg] = value;
    const int c = levelChannel(reg);
    if (c < 0 || (heard_ & (1u << c))) return value;
    return static_cast<uint8_t>((value & kKeyScaleBits) | kSilent);
}

void ChannelMask::forward(uint8_t reg, uint8_t value) {
    chip_->write(reg, heardValue(reg, value));
}

void ChannelMask::writeLevels(int c) {
    for (uint8_t offset : {uint8_t(0), kCarrierOffset}) {
        const uint8_t reg = static_cast<uint8_t>(kLevelGroup + kOperatorOffset[c] + offset);
        forward(reg, written_[reg]);
    }
}

void ChannelMask::setHeard(ChannelSet heard) {
    const ChannelSet changed = static_cast<ChannelSet>((heard ^ heard_) & kAllChannels);
    heard_ = heard & kAllChannels;
    for (int c = 0; c < kMaskChannels; ++c) {
        if (changed & (1u << c)) writeLevels(c);
    }
}

bool channelKey(char key, ChannelSet& heard) {
    if (key == '0') {
        heard = kAllChannels;
        return true;
    }
    if (key >= '1' && key <= '9') {
        heard = static_cast<ChannelSet>(heard ^ (1u << (key - '1')));
        return true;
    }
    const char* shifted = key ? strchr(kShiftedDigits, key) : nullptr;
    if (!shifted) return false;
    const ChannelSet alone = static_cast<ChannelSet>(1u << (shifted - kShiftedDigits));
    heard = heard == alone ? kAllChannels : alone;
    return true;
}

}  // namespace songplay
