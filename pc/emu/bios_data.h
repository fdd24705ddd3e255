// Low memory as the BIOS keeps it: the interrupt vector table and the parts of
// the BIOS data area (segment 40h) that the machine's services use.
//
//   address  size  contents
//   00000h   400h  interrupt vectors: offset, segment for each of 256
//   00417h   1     shift flags:  ----alcr   a = alt, l = ctrl, c/r = left/right shift
//   0041Ah   2     key buffer head (offset in segment 40h)
//   0041Ch   2     key buffer tail
//   0041Eh   20h   key buffer: words of scancode << 8 | character
//   00449h   1     video mode
//   00450h   2     cursor of page 0: column, row
//   00460h   2     cursor shape: last scan line, first scan line (bit 5: hidden)
//   0046Ch   4     timer ticks since midnight
//   00470h   1     midnight passed since the last read of the time
//   00480h   2     key buffer start (offset)
//   00482h   2     key buffer end (offset)
#pragma once

#include <stdint.h>

namespace emu::bios {

constexpr uint32_t kVectorTable = 0x00000;
constexpr uint32_t kDataSegmentBase = 0x400;
constexpr uint32_t kShiftFlags = 0x417;
constexpr uint32_t kKeyBufferHead = 0x41A;
constexpr uint32_t kKeyBufferTail = 0x41C;
constexpr uint16_t kKeyBufferStart = 0x1E;  // offsets in segment 40h
constexpr uint16_t kKeyBufferEnd = 0x3E;
constexpr uint32_t kVideoMode = 0x449;
constexpr uint32_t kCursorColumn = 0x450;
constexpr uint32_t kCursorRow = 0x451;
constexpr uint32_t kCursorBottom = 0x460;
constexpr uint32_t kCursorTop = 0x461;
constexpr uint32_t kTimeOfDay = 0x46C;
constexpr uint32_t kMidnightFlag = 0x470;
constexpr uint32_t kKeyBufferStartPointer = 0x480;
constexpr uint32_t kKeyBufferEndPointer = 0x482;

constexpr uint8_t kShiftRight = 0x01;
constexpr uint8_t kShiftLeft = 0x02;
constexpr uint8_t kCtrl = 0x04;
constexpr uint8_t kAlt = 0x08;

// BIOS ticks in a day: 1800B0h.
constexpr uint32_t kTicksPerDay = 0x1800B0;

constexpr uint8_t kTimerVector = 0x08;
constexpr uint8_t kKeyboardVector = 0x09;
constexpr uint8_t kUserTimerVector = 0x1C;
constexpr uint8_t kFirstIrqVector = 0x08;

constexpr uint32_t vectorAddress(uint8_t vector) {
    return kVectorTable + 4u * vector;
}

}  // namespace emu::bios
