// The keyboard and its 8042 controller: a key press or release becomes set-1
// scancode bytes that the keyboard sends one at a time; each byte that lands in
// the controller's output buffer raises IRQ 1. A held key repeats (typematic).
//
//   port  dir  register
//   60h   R    output buffer: the last scancode byte; reading it frees the buffer
//   64h   R    status: -------o   o = output buffer full
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <deque>

#include "pc/emu/clock.h"

namespace emu {

// A key by its set-1 make code; `extended` keys are sent with an E0h prefix.
struct Key {
    uint8_t code = 0;
    bool extended = false;
    bool operator==(const Key&) const = default;
};

class Keyboard {
  public:
    // The keyboard's power-on typematic setting: 500 ms delay, 10.9 keys a second.
    static constexpr Time kRepeatDelay = fromMilliseconds(500);
    static constexpr Time kRepeatInterval = kCrystalHz * 10 / 109;
    // One byte on the keyboard's serial line: 11 bits at about 10 kHz.
    static constexpr Time kByteTime = fromMicroseconds(1100);
    static constexpr size_t kBufferBytes = 16;

    void press(Key key, Time now);
    void release(Key key, Time now);
    void change(Key key, bool pressed, Time now) { pressed ? press(key, now) : release(key, now); }

    // The next moment something happens here, or kNever.
    Time nextEvent() const { return nextByte_ < nextRepeat_ ? nextByte_ : nextRepeat_; }
    // Runs what is due at `now`; returns true when a byte landed in the output
    // buffer (an IRQ 1 edge).
    bool update(Time now);

    uint8_t read(uint16_t port, Time now);
    bool held(Key key) const { return held_ && heldKey_ == key; }

  private:
    void send(Key key, bool release, Time now);

    std::deque<uint8_t> line_;  // bytes the keyboard still has to send
    Time nextByte_ = kNever;
    uint8_t output_ = 0;
    bool outputFull_ = false;
    bool held_ = false;  // the key that repeats: the last one pressed
    Key heldKey_;
    Time nextRepeat_ = kNever;
};

}  // namespace emu
