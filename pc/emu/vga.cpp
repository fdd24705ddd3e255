#include "pc/emu/vga.h"

#include <string.h>

#include <vector>

#include "pc/emu/memory.h"
#include "pc/emu/ports.h"

namespace emu {

namespace {

constexpr uint64_t kDotsPerFrame = uint64_t(Vga::kDotsPerLine) * Vga::kLinesPerFrame;

// The 16 colours of the CGA/EGA attribute set, as the VGA BIOS loads them.
constexpr uint8_t kEgaColours[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                        {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                        {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                        {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};

}  // namespace

Vga::Vga(Memory& memory) : memory_(memory) {
    loadDefaultPalette(0x03);
}

// The colours the video BIOS loads with a mode set. For mode 13h: the 16
// attribute colours, 16 greys, then 9 blocks of 24 hues (3 intensities x 3
// saturations), and 8 blacks.
void Vga::loadDefaultPalette(uint8_t mode) {
    dac_.fill(0);
    auto set = [this](int i, int r, int g, int b) {
        dac_[i * 3] = static_cast<uint8_t>(r);
        dac_[i * 3 + 1] = static_cast<uint8_t>(g);
        dac_[i * 3 + 2] = static_cast<uint8_t>(b);
    };
    if (mode != 0x13) {
        // Text modes: the attribute controller maps colours 0-7 to DAC 0-7 and
        // 8-15 to DAC 56-63, laid out as the EGA's 64 colours.
        for (int i = 0; i < 64; ++i) {
            const int r = ((i >> 2) & 1) * 42 + ((i >> 5) & 1) * 21;
            const int g = ((i >> 1) & 1) * 42 + ((i >> 4) & 1) * 21;
            const int b = (i & 1) * 42 + ((i >> 3) & 1) * 21;
            set(i, r, g, b);
        }
        return;
    }
    for (int i = 0; i < 16; ++i) set(i, kEgaColours[i][0], kEgaColours[i][1], kEgaColours[i][2]);
    constexpr uint8_t kGreys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
    for (int i = 0; i < 16; ++i) set(16 + i, kGreys[i], kGreys[i], kGreys[i]);
    constexpr uint8_t kLevels[9][5] = {
        {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
        {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
        {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
    int index = 32;
    for (const auto& l : kLevels) {
        // Around the colour wheel from blue: blue, magenta, red, yellow, green, cyan.
        for (int h = 0; h < 24; ++h) {
            const int step = h % 4;
            int r, g, b;
            switch (h / 4) {
                case 0:
                    r = l[step], g = l[0], b = l[4];
                    break;
                case 1:
                    r = l[4], g = l[0], b = l[4 - step];
                    break;
                case 2:
                    r = l[4], g = l[step], b = l[0];
                    break;
                case 3:
                    r = l[4 - step], g = l[4], b = l[0];
                    break;
                case 4:
                    r = l[0], g = l[4], b = l[step];
                    break;
                default:
                    r = l[0], g = l[4 - step], b = l[4];
                    break;
            }
            set(index++, r, g, b);
        }
    }
}

void Vga::setMode(uint8_t mode) {
    mode_ = mode;
    if (mode == 0x13) {
        memset(memory_.data() + kFrameBufferAddress, 0, 0x10000);
    } else {
        for (uint32_t i = 0; i < 80 * 25; ++i) memory_.write16(kTextBufferAddress + 2 * i, 0x0720);
        resetTextCursor(memory_);
    }
    loadDefaultPalette(mode);
    writeIndex_ = readIndex_ = 0;
    writeComponent_ = readComponent_ = 0;
}

void Vga::write(uint16_t port, uint8_t value) {
    switch (port) {
        case kDacReadIndexPort:
            readIndex_ = value;
            readComponent_ = 0;
            break;
        case kDacWriteIndexPort:
            writeIndex_ = value;
            writeComponent_ = 0;
            break;
        case kDacDataPort:
            dac_[writeIndex_ * 3 + writeComponent_] = value & 0x3F;
            if (++writeComponent_ == 3) {
                writeComponent_ = 0;
                ++writeIndex_;
            }
            break;
        default:
            break;
    }
}

uint8_t Vga::read(uint16_t port, Time now) {
    switch (port) {
        case kDacWriteIndexPort:
            return writeIndex_;
        case kDacDataPort: {
            const uint8_t v = dac_[readIndex_ * 3 + readComponent_];
            if (++readComponent_ == 3) {
                readComponent_ = 0;
                ++readIndex_;
            }
            return v;
        }
        case kInputStatusPort:
            raster_.moveTo(now);
            return raster_.status();
        default:
            return kFloatingBus;
    }
}

Time Vga::retraceStart(uint64_t frame) {
    return Raster::dotTime(frame * kDotsPerFrame + uint64_t(kRetraceStartLine) * kDotsPerLine);
}
Time Vga::retraceEnd(uint64_t frame) {
    return Raster::dotTime(frame * kDotsPerFrame +
                           uint64_t(kRetraceStartLine + kRetraceLines) * kDotsPerLine);
}

void Vga::renderIndexed(uint8_t* pixels, uint64_t frame) const {
    if (textMode()) {
        TextScreen::scan(memory_, frame).draw(pixels);
    } else if (mode_ == kGraphicsMode) {
        memcpy(pixels, memory_.data() + kFrameBufferAddress, kFrameBytes);
    } else {
        memset(pixels, 0, kFrameBytes);
    }
}

void Vga::renderRgb(uint8_t* rgb, uint64_t frame) const {
    const uint32_t count = uint32_t(width()) * height();
    if (mode_ != kGraphicsMode && !textMode()) {
        memset(rgb, 0, count * 3);
        return;
    }
    // Mode 13h straight from the frame buffer, the common case at every retrace.
    std::vector<uint8_t> drawn;
    const uint8_t* pixels = memory_.data() + kFrameBufferAddress;
    if (textMode()) {
        drawn.resize(count);
        renderIndexed(drawn.data(), frame);
        pixels = drawn.data();
    }
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* c = &dac_[pixels[i] * 3];
        rgb[i * 3] = dacTo8Bit(c[0]);
        rgb[i * 3 + 1] = dacTo8Bit(c[1]);
        rgb[i * 3 + 2] = dacTo8Bit(c[2]);
    }
}

}  // namespace emu
