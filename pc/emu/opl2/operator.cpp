#include "pc/emu/opl2/operator.h"

#include "pc/emu/opl2/envelope.h"
#include "pc/emu/opl2/registers.h"

namespace opl2 {
namespace {

constexpr int kTotalLevelUnits = 4;  // 0.75 dB in 0.1875 dB units

// The key-scale level of a frequency, in units of the selected slope.
int keyScaleLevelOf(const Note& note) {
    const int atBlock7 = kKeyScaleLevelAtBlock7[bits(note.fNumber, 6, 4)];
    const int level = atBlock7 - kKeyScaleLevelPerBlock * (7 - note.block);
    return level > 0 ? level : 0;
}

}  // namespace

void refreshFeedbackFactor(Channel& channel) {
    channel.feedbackFactor =
        channel.feedback ? 1 << (kFeedbackFactorShift - (kFeedbackShiftBase - channel.feedback))
                         : 0;
}

void refreshOperator(Operator& op, bool noteSelect) {
    op.levelOffset =
        static_cast<uint16_t>(op.totalLevel * kTotalLevelUnits +
                              keyScaleLevelOf(op.note) * kKeyScaleLevelUnits[op.keyScaleLevel]);
    op.wave = tables().wave[op.waveform];
    refreshEnvelope(op, keyScaleNumber(op.note, noteSelect));
}

}  // namespace opl2
