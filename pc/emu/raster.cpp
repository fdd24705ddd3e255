#include "pc/emu/raster.h"

#include <algorithm>

#include "pc/emu/vga.h"

namespace emu {

namespace {

using u128 = unsigned __int128;

constexpr uint64_t kDotHz = Vga::kDotClockHz;
constexpr uint32_t kVisible = Vga::kVisibleDots;
constexpr uint32_t kBlanking = Vga::kDotsPerLine - Vga::kVisibleDots;
constexpr uint64_t kDotsPerFrame = uint64_t(Vga::kDotsPerLine) * Vga::kLinesPerFrame;

// A half-line's length in crystal periods, as a quotient and remainder of the
// dot clock.
constexpr uint64_t kVisibleQuotient = uint64_t(kVisible) * kCrystalHz / kDotHz;
constexpr uint64_t kVisibleRemainder = uint64_t(kVisible) * kCrystalHz % kDotHz;
constexpr uint64_t kBlankingQuotient = uint64_t(kBlanking) * kCrystalHz / kDotHz;
constexpr uint64_t kBlankingRemainder = uint64_t(kBlanking) * kCrystalHz % kDotHz;

uint64_t dotAt(Time t) {
    return static_cast<uint64_t>(u128(t) * kDotHz / kCrystalHz);
}

}  // namespace

Time Raster::dotTime(uint64_t dot) {
    return static_cast<Time>((u128(dot) * kCrystalHz + kDotHz - 1) / kDotHz);
}

void Raster::setEnd(uint64_t dot) {
    endDot_ = dot;
    const u128 product = u128(dot) * kCrystalHz;
    endQuotient_ = static_cast<uint64_t>(product / kDotHz);
    endRemainder_ = static_cast<uint64_t>(product % kDotHz);
    end_ = endQuotient_ + (endRemainder_ != 0);
}

void Raster::seek(Time t) {
    const uint64_t dot = dotAt(t);
    const uint64_t inFrame = dot % kDotsPerFrame;
    const uint64_t column = inFrame % Vga::kDotsPerLine;
    const uint64_t lineStart = dot - column;
    const bool blanking = column >= kVisible;
    frame_ = dot / kDotsPerFrame;
    halfLine_ = static_cast<uint32_t>(inFrame / Vga::kDotsPerLine * 2 + (blanking ? 1 : 0));
    start_ = dotTime(blanking ? lineStart + kVisible : lineStart);
    setEnd(lineStart + (blanking ? Vga::kDotsPerLine : kVisible));
}

void Raster::seekHalfLine(uint64_t frame, uint32_t halfLine) {
    frame_ = frame;
    halfLine_ = halfLine;
    const uint64_t lineStart = frame * kDotsPerFrame + uint64_t(halfLine >> 1) * Vga::kDotsPerLine;
    const bool blanking = halfLine & 1;
    start_ = dotTime(blanking ? lineStart + kVisible : lineStart);
    setEnd(lineStart + (blanking ? Vga::kDotsPerLine : kVisible));
}

uint64_t Raster::leap(uint8_t last, uint8_t ignored, Time latest) {
    if (ignored != kDisplayDisabled) {
        uint64_t passed = 0;
        while (end_ <= latest && ((nextStatus() ^ last) & ~ignored) == 0) {
            step();
            ++passed;
        }
        return passed;
    }
    // Only the retrace bit counts: it changes where the retrace begins and
    // where it ends, so the half-line to stop at is found without stepping.
    if (end_ > latest || ((status() ^ last) & ~ignored) != 0) return 0;
    constexpr uint32_t kRetraceFirst = 2 * Vga::kRetraceStartLine;
    constexpr uint32_t kRetraceEnd = 2 * (Vga::kRetraceStartLine + Vga::kRetraceLines);
    const uint64_t here = frame_ * kHalfLines + halfLine_;
    uint64_t change;  // the first half-line after here that shows another retrace bit
    if (last & kVerticalRetrace) {
        change = frame_ * kHalfLines + kRetraceEnd;
    } else {
        change = frame_ * kHalfLines + kRetraceFirst;
        if (halfLine_ >= kRetraceFirst) change += kHalfLines;
    }
    Raster limit;
    limit.seek(latest);
    const uint64_t lastAllowed = limit.frame_ * kHalfLines + limit.halfLine_;
    const uint64_t target = std::min(change - 1, lastAllowed);
    if (target <= here) return 0;
    seekHalfLine(target / kHalfLines, static_cast<uint32_t>(target % kHalfLines));
    return target - here;
}

void Raster::step() {
    if (halfLine_ + 1 == kHalfLines) {
        halfLine_ = 0;
        ++frame_;
    } else {
        ++halfLine_;
    }
    const bool blanking = halfLine_ & 1;
    start_ = end_;
    endDot_ += blanking ? kBlanking : kVisible;
    endQuotient_ += blanking ? kBlankingQuotient : kVisibleQuotient;
    endRemainder_ += blanking ? kBlankingRemainder : kVisibleRemainder;
    if (endRemainder_ >= kDotHz) {
        endRemainder_ -= kDotHz;
        ++endQuotient_;
    }
    end_ = endQuotient_ + (endRemainder_ != 0);
}

uint8_t Raster::statusAt(Time t) {
    const uint64_t inFrame = dotAt(t) % kDotsPerFrame;
    const uint32_t halfLine = static_cast<uint32_t>(
        inFrame / Vga::kDotsPerLine * 2 + (inFrame % Vga::kDotsPerLine >= kVisible ? 1 : 0));
    return statusOf(halfLine);
}

}  // namespace emu
