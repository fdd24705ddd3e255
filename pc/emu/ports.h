// The I/O ports of the emulated PC and the device behind each.
//
//   port         device                      see
//   20h-21h      8259A interrupt controller  pic.h
//   40h, 43h     8253 timer, channel 0       pit.h
//   60h, 64h     8042 keyboard controller    keyboard.h
//   388h-389h    AdLib (OPL2)                adlib.h
//   3C7h-3C9h    VGA DAC                     vga.h
//   3DAh         VGA input status 1          vga.h
//
// Any other port reads FFh and ignores writes, as an empty ISA bus does.
#pragma once

#include <stdint.h>

namespace emu {

constexpr uint16_t kPicCommandPort = 0x20;
constexpr uint16_t kPicMaskPort = 0x21;
constexpr uint16_t kPitCounter0Port = 0x40;
constexpr uint16_t kPitCounter1Port = 0x41;
constexpr uint16_t kPitCounter2Port = 0x42;
constexpr uint16_t kPitControlPort = 0x43;
constexpr uint16_t kKeyboardDataPort = 0x60;
constexpr uint16_t kKeyboardStatusPort = 0x64;
constexpr uint16_t kAdlibIndexPort = 0x388;  // reads the status
constexpr uint16_t kAdlibDataPort = 0x389;
constexpr uint16_t kDacReadIndexPort = 0x3C7;
constexpr uint16_t kDacWriteIndexPort = 0x3C8;
constexpr uint16_t kDacDataPort = 0x3C9;
constexpr uint16_t kInputStatusPort = 0x3DA;

constexpr uint8_t kFloatingBus = 0xFF;

}  // namespace emu
