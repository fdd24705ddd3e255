#include "screen/screen.h"

#include "assets/data_area.h"
#include "screen/pictures.h"

PC_STATE uint16_t rowOffset[kScreenHeight];

namespace {
constexpr uint8_t kGraphicsMode = 0x13;
constexpr uint16_t kDacWriteIndex = 0x3C8;
constexpr uint16_t kDacData = 0x3C9;
constexpr uint16_t kInputStatus = 0x3DA;
constexpr uint8_t kVerticalRetrace = 0x08;
}  // namespace

void setVideoMode(uint8_t mode) {
    pc::biosSetVideoMode(mode);
}

void setDacColor(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
    pc::outb(kDacWriteIndex, index);
    pc::outb(kDacData, red);
    pc::outb(kDacData, green);
    pc::outb(kDacData, blue);
}

void enterGraphicsMode() {
    setVideoMode(kGraphicsMode);
    for (int i = 0; i < 256; ++i) {
        const uint8_t* dac = introData.palette + 3 * i;
        setDacColor(static_cast<uint8_t>(i), dac[0], dac[1], dac[2]);
    }
    for (uint16_t y = 0; y < kScreenHeight; ++y)
        rowOffset[y] = static_cast<uint16_t>(kScreenWidth * y);
}

void waitRetrace() {
    while (!(pc::inb(kInputStatus) & kVerticalRetrace)) {
    }
    while (pc::inb(kInputStatus) & kVerticalRetrace) {
    }
}

void waitRetraces(int n) {
    while (n-- > 0) waitRetrace();
}

void putPixel(int16_t x, int16_t y, uint8_t colour) {
    const uint16_t offset = static_cast<uint16_t>(static_cast<uint16_t>(y) * kScreenWidth + x);
    pc::farPoke(pc::farOffset(pc::frameBuffer(), offset), colour);
}

void copyLogoRow(uint16_t p, uint16_t y) {
    pc::farCopy(pc::farOffset(pc::frameBuffer(), rowOffset[y]),
                pc::farOffset(logoBuffer, rowOffset[p]), kScreenWidth);
}

void fillScreen(uint16_t offset, uint8_t colour, uint16_t bytes) {
    pc::farFill(pc::farOffset(pc::frameBuffer(), offset), colour, bytes);
}
