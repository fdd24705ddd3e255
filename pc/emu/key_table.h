// The PC keys the emulated keyboard knows, once for every user: a key's
// name in scripts, its set-1 make code, the characters the BIOS puts in its
// buffer for it (US layout; 0 for none), and its USB HID usage on the host's
// keyboard (the number SDL's scancodes use; 0 for none).
#pragma once

#include <stdint.h>

#include "pc/emu/keyboard.h"

namespace emu {

struct KeyInfo {
    const char* name;
    Key key;
    char plain;
    char shifted;
    uint16_t usbUsage;
};

inline constexpr KeyInfo kKeyTable[] = {
    {"Escape", {0x01}, '\x1b', '\x1b', 41},
    {"1", {0x02}, '1', '!', 30},
    {"2", {0x03}, '2', '@', 31},
    {"3", {0x04}, '3', '#', 32},
    {"4", {0x05}, '4', '$', 33},
    {"5", {0x06}, '5', '%', 34},
    {"6", {0x07}, '6', '^', 35},
    {"7", {0x08}, '7', '&', 36},
    {"8", {0x09}, '8', '*', 37},
    {"9", {0x0A}, '9', '(', 38},
    {"0", {0x0B}, '0', ')', 39},
    {"Minus", {0x0C}, '-', '_', 45},
    {"Equals", {0x0D}, '=', '+', 46},
    {"Backspace", {0x0E}, '\b', '\b', 42},
    {"Tab", {0x0F}, '\t', '\t', 43},
    {"Q", {0x10}, 'q', 'Q', 20},
    {"W", {0x11}, 'w', 'W', 26},
    {"E", {0x12}, 'e', 'E', 8},
    {"R", {0x13}, 'r', 'R', 21},
    {"T", {0x14}, 't', 'T', 23},
    {"Y", {0x15}, 'y', 'Y', 28},
    {"U", {0x16}, 'u', 'U', 24},
    {"I", {0x17}, 'i', 'I', 12},
    {"O", {0x18}, 'o', 'O', 18},
    {"P", {0x19}, 'p', 'P', 19},
    {"LeftBracket", {0x1A}, '[', '{', 47},
    {"RightBracket", {0x1B}, ']', '}', 48},
    {"Enter", {0x1C}, '\r', '\r', 40},
    {"LeftCtrl", {0x1D}, '\0', '\0', 224},
    {"A", {0x1E}, 'a', 'A', 4},
    {"S", {0x1F}, 's', 'S', 22},
    {"D", {0x20}, 'd', 'D', 7},
    {"F", {0x21}, 'f', 'F', 9},
    {"G", {0x22}, 'g', 'G', 10},
    {"H", {0x23}, 'h', 'H', 11},
    {"J", {0x24}, 'j', 'J', 13},
    {"K", {0x25}, 'k', 'K', 14},
    {"L", {0x26}, 'l', 'L', 15},
    {"Semicolon", {0x27}, ';', ':', 51},
    {"Apostrophe", {0x28}, '\'', '"', 52},
    {"Grave", {0x29}, '`', '~', 53},
    {"LeftShift", {0x2A}, '\0', '\0', 225},
    {"Backslash", {0x2B}, '\\', '|', 49},
    {"Z", {0x2C}, 'z', 'Z', 29},
    {"X", {0x2D}, 'x', 'X', 27},
    {"C", {0x2E}, 'c', 'C', 6},
    {"V", {0x2F}, 'v', 'V', 25},
    {"B", {0x30}, 'b', 'B', 5},
    {"N", {0x31}, 'n', 'N', 17},
    {"M", {0x32}, 'm', 'M', 16},
    {"Comma", {0x33}, ',', '<', 54},
    {"Period", {0x34}, '.', '>', 55},
    {"Slash", {0x35}, '/', '?', 56},
    {"RightShift", {0x36}, '\0', '\0', 229},
    {"KeypadStar", {0x37}, '*', '*', 0},
    {"LeftAlt", {0x38}, '\0', '\0', 226},
    {"Space", {0x39}, ' ', ' ', 44},
    {"CapsLock", {0x3A}, '\0', '\0', 57},
    {"F1", {0x3B}, '\0', '\0', 58},
    {"F2", {0x3C}, '\0', '\0', 59},
    {"F3", {0x3D}, '\0', '\0', 60},
    {"F4", {0x3E}, '\0', '\0', 61},
    {"F5", {0x3F}, '\0', '\0', 62},
    {"F6", {0x40}, '\0', '\0', 63},
    {"F7", {0x41}, '\0', '\0', 64},
    {"F8", {0x42}, '\0', '\0', 65},
    {"F9", {0x43}, '\0', '\0', 66},
    {"F10", {0x44}, '\0', '\0', 67},
    {"F11", {0x57}, '\0', '\0', 68},
    {"F12", {0x58}, '\0', '\0', 69},
    {"Up", {0x48, true}, '\0', '\0', 82},
    {"Down", {0x50, true}, '\0', '\0', 81},
    {"Left", {0x4B, true}, '\0', '\0', 80},
    {"Right", {0x4D, true}, '\0', '\0', 79},
    {"RightCtrl", {0x1D, true}, '\0', '\0', 228},
    {"RightAlt", {0x38, true}, '\0', '\0', 230},
    {"Home", {0x47, true}, '\0', '\0', 74},
    {"End", {0x4F, true}, '\0', '\0', 77},
    {"PageUp", {0x49, true}, '\0', '\0', 75},
    {"PageDown", {0x51, true}, '\0', '\0', 78},
    {"Insert", {0x52, true}, '\0', '\0', 73},
    {"Delete", {0x53, true}, '\0', '\0', 76},
};

}  // namespace emu
