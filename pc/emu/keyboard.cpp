#include "pc/emu/keyboard.h"

#include <algorithm>

#include "pc/emu/ports.h"

namespace emu {

void Keyboard::send(Key key, bool release, Time now) {
    const size_t bytes = key.extended ? 2 : 1;
    if (line_.size() + bytes > kBufferBytes) return;  // the keyboard's buffer overflows
    if (key.extended) line_.push_back(0xE0);
    line_.push_back(release ? uint8_t(key.code | 0x80) : key.code);
    if (nextByte_ == kNever) nextByte_ = outputFull_ ? kNever : now + kByteTime;
}

void Keyboard::press(Key key, Time now) {
    send(key, false, now);
    held_ = true;
    heldKey_ = key;
    nextRepeat_ = now + kRepeatDelay;
}

void Keyboard::release(Key key, Time now) {
    send(key, true, now);
    if (held_ && heldKey_ == key) {
        held_ = false;
        nextRepeat_ = kNever;
    }
}

bool Keyboard::update(Time now) {
    bool landed = false;
    if (nextRepeat_ <= now) {
        const Time at = nextRepeat_;
        nextRepeat_ = at + kRepeatInterval;
        send(heldKey_, false, at);
    }
    if (nextByte_ <= now) {
        nextByte_ = kNever;
        if (!line_.empty() && !outputFull_) {
            output_ = line_.front();
            line_.pop_front();
            outputFull_ = true;
            landed = true;
        }
    }
    return landed;
}

uint8_t Keyboard::read(uint16_t port, Time now) {
    if (port == kKeyboardStatusPort) return uint8_t(0x14 | (outputFull_ ? 1 : 0));
    if (port != kKeyboardDataPort) return kFloatingBus;
    if (outputFull_) {
        outputFull_ = false;
        if (!line_.empty()) nextByte_ = now + kByteTime;
    }
    return output_;
}

}  // namespace emu
