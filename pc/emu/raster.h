// The beam's place as the clock moves on: the half-line that holds a moment
// (a line's visible part or its horizontal blanking), the input status it
// shows and when it ends. Each step to the next half-line is an addition, so
// the machine can follow the beam at every status read without dividing.
//
//   half-line  dots       status (3DAh)
//   visible    0-639      0 on lines 0-399, 1 on 400-448, 9 on 412-413
//   blanking   640-799    1, 9 on 412-413
#pragma once

#include <stdint.h>

#include "pc/emu/clock.h"

namespace emu {

class Raster {
  public:
    static constexpr uint8_t kDisplayDisabled = 0x01;
    static constexpr uint8_t kVerticalRetrace = 0x08;

    Raster() { seek(0); }

    // To the half-line that holds t.
    void moveTo(Time t) {
        if (t < start_ || t >= end_ + kFarAhead) {
            seek(t);
            return;
        }
        while (t >= end_) step();
    }
    // To the half-line after the current one.
    void step();
    // On over the half-lines that begin by `latest` and whose status differs
    // from `last` only in `ignored` bits; returns how many were passed.
    uint64_t leap(uint8_t last, uint8_t ignored, Time latest);

    Time start() const { return start_; }
    Time end() const { return end_; }
    uint8_t status() const { return statusOf(halfLine_); }
    uint8_t nextStatus() const { return statusOf(halfLine_ + 1 == kHalfLines ? 0 : halfLine_ + 1); }

    // The status of any moment, computed afresh.
    static uint8_t statusAt(Time t);
    // The first crystal period at or after the start of a dot.
    static Time dotTime(uint64_t dot);

  private:
    static constexpr uint32_t kHalfLines = 2 * 449;
    // Beyond about a frame ahead a fresh look-up is cheaper than stepping.
    static constexpr Time kFarAhead = 1 << 18;

    static uint8_t statusOf(uint32_t halfLine) {
        const uint32_t line = halfLine >> 1;
        uint8_t v = (line >= 412 && line < 414) ? kVerticalRetrace : 0;
        if (line >= 400 || (halfLine & 1)) v |= kDisplayDisabled;
        return v;
    }
    void seek(Time t);
    void seekHalfLine(uint64_t frame, uint32_t halfLine);
    void setEnd(uint64_t dot);

    uint64_t frame_ = 0;
    uint32_t halfLine_ = 0;
    Time start_ = 0;
    Time end_ = 0;
    uint64_t endDot_ = 0;
    // endDot_ * kCrystalHz = endQuotient_ * dot clock + endRemainder_
    uint64_t endQuotient_ = 0;
    uint64_t endRemainder_ = 0;
};

}  // namespace emu
