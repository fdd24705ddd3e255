// The VGA adapter as the intro meets it: the DAC, the input status register,
// mode 13h's frame buffer, mode 03h's text screen (text_mode.h) and the 70 Hz
// frame timing of the 400-line modes.
//
//   port   dir  register
//   3C7h   W    DAC read index
//   3C8h   RW   DAC write index
//   3C9h   RW   DAC data: red, green, blue in turn; the index advances after blue
//   3DAh   R    input status 1:  ----v--d   v = vertical retrace, d = display disabled
#pragma once

#include <stdint.h>

#include <array>

#include "pc/emu/clock.h"
#include "pc/emu/raster.h"
#include "pc/emu/text_mode.h"

namespace emu {

class Memory;

class Vga {
  public:
    static constexpr uint32_t kFrameBufferAddress = 0xA0000;
    static constexpr uint32_t kTextBufferAddress = 0xB8000;
    static constexpr uint16_t kWidth = 320;
    static constexpr uint16_t kHeight = 200;
    static constexpr uint32_t kFrameBytes = kWidth * kHeight;
    static constexpr uint32_t kTextMode = 0x03;
    static constexpr uint32_t kGraphicsMode = 0x13;
    // The largest picture of any mode: the text screen's.
    static constexpr uint32_t kMaxFrameBytes = TextScreen::kWidth * TextScreen::kHeight;

    // 25.175 MHz dots; 800 dots a line, 449 lines a frame: 70.086 frames a second.
    static constexpr uint64_t kDotClockHz = 25175000;
    static constexpr uint32_t kDotsPerLine = 800;
    static constexpr uint32_t kVisibleDots = 640;
    static constexpr uint32_t kLinesPerFrame = 449;
    static constexpr uint32_t kVisibleLines = 400;
    static constexpr uint32_t kRetraceStartLine = 412;
    static constexpr uint32_t kRetraceLines = 2;

    explicit Vga(Memory& memory);

    void setMode(uint8_t mode);  // what INT 10h function 00h does
    uint8_t mode() const { return mode_; }

    void write(uint16_t port, uint8_t value);
    uint8_t read(uint16_t port, Time now);

    // Frame timing. Frames are numbered from 0 at power-on; retrace n begins
    // in frame n.
    static Time retraceStart(uint64_t frame);
    static Time retraceEnd(uint64_t frame);
    uint8_t status(Time t) const { return Raster::statusAt(t); }
    // The beam as the status reads have followed it.
    Raster& raster() { return raster_; }

    using Dac = std::array<uint8_t, 768>;
    const Dac& dac() const { return dac_; }

    // The picture's size in the current mode: 320x200 in mode 13h, 720x400
    // in text mode; any other mode shows a black 320x200.
    bool textMode() const { return mode_ == kTextMode; }
    uint16_t width() const { return textMode() ? TextScreen::kWidth : kWidth; }
    uint16_t height() const { return textMode() ? TextScreen::kHeight : kHeight; }
    // The picture of frame `frame` (counted from power-on, which sets the
    // blink's phase), width() x height() DAC indices.
    void renderIndexed(uint8_t* pixels, uint64_t frame) const;
    // The same as the monitor shows it: RGB, 8 bits a component, the DAC's
    // 6-bit values expanded as (v << 2) | (v >> 4).
    void renderRgb(uint8_t* rgb, uint64_t frame) const;

  private:
    void loadDefaultPalette(uint8_t mode);

    Memory& memory_;
    uint8_t mode_ = 0x03;
    Dac dac_{};
    uint8_t writeIndex_ = 0;
    uint8_t readIndex_ = 0;
    uint8_t writeComponent_ = 0;
    uint8_t readComponent_ = 0;
    Raster raster_;
};

// The 6-bit to 8-bit expansion a VGA's monitor output amounts to.
inline uint8_t dacTo8Bit(uint8_t v) {
    return static_cast<uint8_t>(((v & 0x3F) << 2) | ((v & 0x3F) >> 4));
}

}  // namespace emu
