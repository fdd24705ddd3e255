#include "screen/pictures.h"

#include "assets/data_area.h"
#include "assets/unpack.h"
#include "screen/screen.h"

PC_STATE pc::FarPtr logoBuffer;
PC_STATE pc::FarPtr fontBuffer;

namespace {

// A picture row a step: the top band's 81 steps bring its rows in as they
// are shown, and the bars' 128 steps the rest in about 62.
constexpr uint16_t kPieceBytes = kScreenWidth;

PC_STATE FarUnpacking logo;
PC_STATE FarUnpacking font;

}  // namespace

void startUnpackingPictures() {
    const area::Block& l = introData.logo;
    const area::Block& f = introData.font;
    logo = startFarUnpacking(logoBuffer, l.bytes, l.packed, l.packedBytes);
    font = startFarUnpacking(fontBuffer, f.bytes, f.packed, f.packedBytes);
}

void unpackLogoRows(int16_t row) {
    unpackFarUntil(logo, static_cast<uint16_t>((row + 1) * kScreenWidth));
}

void unpackPicturesPiece() {
    FarUnpacking& next = logo.at.state == pack::Cursor::kDecoding ? logo : font;
    const uint16_t left = static_cast<uint16_t>(next.outBytes - next.at.out);
    unpackFarUntil(next, left > kPieceBytes ? static_cast<uint16_t>(next.at.out + kPieceBytes)
                                            : next.outBytes);
}

void finishUnpackingPictures() {
    unpackFarUntil(logo, sizeof logoImage);
    unpackFarUntil(font, sizeof fontSheet);
}
