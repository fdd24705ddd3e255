#include "intro/logo.h"

#include "screen/pictures.h"
#include "screen/screen.h"

namespace {

constexpr int16_t kBarStepColumns = 5;
constexpr int16_t kBarSteps = kScreenWidth / kBarStepColumns;
constexpr uint8_t kGrey = 23;

// Moves a band of the picture in or out like a blind: at step q the screen rows
// from q + shift down to the band's last row all show picture row q. Unrolling,
// a step unpacks the row the next one shows once its own rows are drawn.
void sweepBand(int16_t firstPictureRow, int16_t lastPictureRow, int16_t shift, int16_t lastRow) {
    const int16_t step = firstPictureRow <= lastPictureRow ? 1 : -1;
    for (int16_t q = firstPictureRow;; q = static_cast<int16_t>(q + step)) {
        unpackLogoRows(q);
        for (int16_t y = static_cast<int16_t>(q + shift); y <= lastRow; ++y) {
            copyLogoRow(static_cast<uint16_t>(q), static_cast<uint16_t>(y));
        }
        if (q != lastPictureRow) unpackLogoRows(static_cast<int16_t>(q + step));
        waitRetrace();
        if (q == lastPictureRow) return;
    }
}

// Draws or erases a three-row bar five columns a step: 64 steps.
void sweepBar(int16_t firstRow, uint8_t top, uint8_t middle, uint8_t bottom, bool leftToRight) {
    for (int16_t n = 0; n < kBarSteps; ++n) {
        const int16_t x0 = static_cast<int16_t>(
            leftToRight ? n * kBarStepColumns : kScreenWidth - (n + 1) * kBarStepColumns);
        for (int16_t k = 0; k < kBarStepColumns; ++k) {
            const int16_t x =
                static_cast<int16_t>(leftToRight ? x0 + k : x0 + kBarStepColumns - 1 - k);
            putPixel(x, firstRow, top);
            putPixel(x, static_cast<int16_t>(firstRow + 1), middle);
            putPixel(x, static_cast<int16_t>(firstRow + 2), bottom);
        }
        unpackPicturesPiece();
        waitRetrace();
    }
}

// Fades colour 2 from one grey level to another, two retraces a level.
void fadeBandColour(int16_t from, int16_t to) {
    const int16_t step = from <= to ? 1 : -1;
    for (int16_t k = from;; k = static_cast<int16_t>(k + step)) {
        const uint8_t level = static_cast<uint8_t>(k);
        setDacColor(kBandColour, level, level, level);
        waitRetrace();
        waitRetrace();
        if (k == to) return;
    }
}

// Sets whole rows to one colour, one block fill a row, from the top row down.
void clearRows(int16_t firstRow, int16_t lastRow, uint8_t colour) {
    for (int16_t y = firstRow; y <= lastRow; ++y) fillScreen(rowOffset[y], colour, kScreenWidth);
}

}  // namespace

void revealLogoAndBars() {
    sweepBand(0, kTopBandLastRow, 0, kTopBandLastRow);
    sweepBar(kTopBarRow, kBarLight, kBarMiddle, kBarDark, true);
    sweepBar(kBottomBarRow, kBarDark, kBarMiddle, kBarLight, false);
    sweepBand(kBottomBandFirstPictureRow, kPictureLastRow, kBottomBandShift, kLastScreenRow);
}

void openTextBand() {
    fillScreen(rowOffset[kTextBandFirstRow], kBandColour, kTextBandBytes);
    fadeBandColour(0, kGrey);
}

void takeDownScreen() {
    clearRows(kTextBandFirstRow, kTextBandLastRow, kBandColour);
    fadeBandColour(kGrey, 0);
    sweepBand(kPictureLastRow, kBottomBandFirstPictureRow, kBottomBandShift, kLastScreenRow);
    clearRows(kBottomBandFirstRow, kLastScreenRow, kBlack);
    sweepBar(kBottomBarRow, kBlack, kBlack, kBlack, true);
    sweepBar(kTopBarRow, kBlack, kBlack, kBlack, false);
    sweepBand(kTopBandLastRow, 0, 0, kTopBandLastRow);
    clearRows(0, kTopBandLastRow, kBlack);
    waitRetrace();
}
