// The register decoder: each write lands in the chip's state as the map below
// draws it, and whatever the slots derive from it is recomputed at once.
//
//   reg      bits      name
//   01h      --x-----  WSE   waveform select enable (E0h-F5h take writes)
//   02h      xxxxxxxx  T1    timer-1 preset, 80 us units
//   03h      xxxxxxxx  T2    timer-2 preset, 320 us units
//   04h      x-------  RST   reset the flags and IRQ; the rest of the write ignored
//            -x------  MT1   mask timer 1 (its flag never sets)
//            --x-----  MT2   mask timer 2
//            ------x-  ST2   start timer 2
//            -------x  ST1   start timer 1
//   08h      x-------  CSM   composite sine mode: timer-1 overflow keys every slot
//            -x------  NTS   note select: F-number bit 8 (1) or 9 (0) scales the rates
//   20h-35h  x-------  AM    tremolo on
//            -x------  VIB   vibrato on
//            --x-----  EGT   sustained envelope (holds at SL while keyed)
//            ---x----  KSR   key-scale rate: full key-scale number, not /4
//            ----xxxx  MULT  frequency multiple
//   40h-55h  xx------  KSL   key-scale level: 0, 3.0, 1.5, 6.0 dB per octave
//            --xxxxxx  TL    total level, 0.75 dB units
//   60h-75h  xxxx----  AR    attack rate
//            ----xxxx  DR    decay rate
//   80h-95h  xxxx----  SL    sustain level, 3 dB units (15 = 93 dB)
//            ----xxxx  RR    release rate
//   A0h-A8h  xxxxxxxx  FNUM  F-number, low 8 bits
//   B0h-B8h  --x-----  KON   key on
//            ---xxx--  BLOCK octave
//            ------xx  FNUM  F-number, high 2 bits
//   BDh      x-------  DAM   tremolo depth: 4.875 dB (1) or 1.125 dB (0)
//            -x------  DVB   vibrato depth: 14 cents (1) or 7 cents (0)
//            --x-----  RHY   rhythm mode: channels 6-8 become the five drums
//            ---x----  BD    bass drum key
//            ----x---  SD    snare drum key
//            -----x--  TOM   tom-tom key
//            ------x-  TC    top cymbal key
//            -------x  HH    hi-hat key
//   C0h-C8h  ----xxx-  FB    modulator feedback
//            -------x  CNT   connection: 0 FM, 1 additive
//   E0h-F5h  ------xx  WS    waveform
//
// (The slot offsets of the operator groups are drawn in registers.h.)
#include "pc/emu/opl2/chip_state.h"

namespace opl2 {

namespace {

bool isOperatorRegister(uint8_t reg) {
    switch (reg & 0xE0) {
        case 0x20:
        case 0x40:
        case 0x60:
        case 0x80:
        case 0xE0:
            return true;
        default:
            return false;
    }
}

}  // namespace

// Registers 20h-35h, 40h-55h, 60h-75h, 80h-95h, E0h-F5h.
void Chip::Impl::writeOperator(uint8_t reg, uint8_t value) {
    const int slot = kSlotAtOffset[bits(reg, 0, 5)];
    if (slot < 0) return;
    Operator& op = ops[slot];
    switch (reg & 0xE0) {
        case 0x20:
            op.tremolo = bits(value, 7, 1);
            op.vibrato = bits(value, 6, 1);
            op.sustained = bits(value, 5, 1);
            op.keyScaleRate = bits(value, 4, 1);
            op.multipleTimesTwo = kMultipleTimesTwo[bits(value, 0, 4)];
            break;
        case 0x40:
            op.keyScaleLevel = static_cast<uint8_t>(bits(value, 6, 2));
            op.totalLevel = static_cast<uint8_t>(bits(value, 0, 6));
            break;
        case 0x60:
            op.attackRate = static_cast<uint8_t>(bits(value, 4, 4));
            op.decayRate = static_cast<uint8_t>(bits(value, 0, 4));
            break;
        case 0x80:
            op.sustainLevel = static_cast<uint8_t>(bits(value, 4, 4));
            op.releaseRate = static_cast<uint8_t>(bits(value, 0, 4));
            break;
        case 0xE0:
            op.waveform = static_cast<uint8_t>(bits(value, 0, 2));
            break;
    }
    refreshSlot(slot);
}

// Register BDh as the chip takes it at once: the LFO depths, rhythm mode and
// the top cymbal's key (the other keys: keyLateDrums).
void Chip::Impl::writeRhythm(uint8_t value) {
    tremoloDeep = bits(value, 7, 1);
    vibratoDeep = bits(value, 6, 1);
    rhythm = bits(value, 5, 1);
    ops[kTopCymbalSlot].keyedByRhythm = rhythm && bits(value, 1, 1);
    // The depths reach every slot's attenuation and phase step.
    for (int slot = 0; slot < kOperators; ++slot) refreshSlot(slot);
    rekey(kTopCymbalSlot);
}

// The other drums' keys (BDh bits 4, 3, 2, 0), also keyed off with rhythm
// mode: like the global moves they reach channels 6-8 a sample late; the
// hi-hat and tom-tom are heard a sample ahead, so they sound from the write's
// sample all the same. The top cymbal's key the die takes at once (its
// fixture, rhythm_tc, is a sample early otherwise; why, it does not show).
void Chip::Impl::keyLateDrums(uint8_t value) {
    const bool bassDrum = rhythm && bits(value, 4, 1);
    for (int slot : {kBassDrumModulatorSlot, kBassDrumCarrierSlot}) {
        ops[slot].keyedByRhythm = bassDrum;
        rekey(slot);
    }
    ops[kSnareDrumSlot].keyedByRhythm = rhythm && bits(value, 3, 1);
    ops[kTomTomSlot].keyedByRhythm = rhythm && bits(value, 2, 1);
    ops[kHiHatSlot].keyedByRhythm = rhythm && bits(value, 0, 1);
    for (int slot : {kSnareDrumSlot, kTomTomSlot, kHiHatSlot}) rekey(slot);
}

// Registers A0h-A8h and B0h-B8h: the carrier takes the note at once, and so
// does the modulator, but on channels 0-2 a sample later when the note comes
// at the channel's first turn in the sweep (A0h-A2h, AEh, AFh), whose place is
// their modulators' own. The second turn (A9h-ABh) comes after both slots'
// places in the sweep before, so both take it at once.
void Chip::Impl::writeChannelNote(int index, uint8_t reg, uint8_t value) {
    Note& note = channels[index].note;
    if (bits(reg, 4, 1) == 0) {
        note.fNumber = static_cast<uint16_t>((note.fNumber & 0x300) | value);
    } else {
        note.fNumber = static_cast<uint16_t>((note.fNumber & 0xFF) | (bits(value, 0, 2) << 8));
        note.block = static_cast<uint8_t>(bits(value, 2, 3));
        note.keyOn = bits(value, 5, 1);
    }
    takeNote(carrierSlot(index), note);
    if (index < 3 && rowSelect(reg) < kSecondTurnSelect) {
        LateWrite late{LateWrite::Kind::note, uint8_t(modulatorSlot(index)), 0, note};
        lateWrites.push_back(late);
        settling = true;
    } else {
        takeNote(modulatorSlot(index), note);
    }
}

// A write as the chip takes it: the operator registers, C0h-C8h and four of
// the drum keys a sample late, the rest at once.
void Chip::Impl::write(uint8_t reg, uint8_t value) {
    // With waveform select off the chip does not take a waveform write at all;
    // the slot keeps the waveform it last accepted.
    if ((reg & 0xE0) == 0xE0 && !waveformSelect) return;
    if (isOperatorRegister(reg) || (reg & 0xF0) == 0xC0) {
        lateWrites.push_back({LateWrite::Kind::reg, reg, value, {}});
        settling = true;
        // C0h-C5h's connection bit is taken at once, the feedback late; on
        // channels 6-8, computed a pass early, both late.
        const int channel = (reg & 0xF0) == 0xC0 ? channelOfRow(reg) : -1;
        if (channel >= 0 && channel < kFirstAheadChannel) {
            channels[channel].additive = bits(value, 0, 1);
        }
        return;
    }
    if (reg == 0xBD) {
        writeRhythm(value);
        lateWrites.push_back({LateWrite::Kind::lateDrumKeys, reg, value, {}});
        settling = true;
        return;
    }
    writeNow(reg, value);
}

void Chip::Impl::writeNow(uint8_t reg, uint8_t value) {
    switch (reg & 0xF0) {
        case 0x00:
            switch (reg) {
                case 0x01:
                    waveformSelect = bits(value, 5, 1);
                    break;
                case 0x02:
                    timers.timer1.preset = value;
                    break;
                case 0x03:
                    timers.timer2.preset = value;
                    break;
                case 0x04: {
                    const bool wasRunning = timers.timer1.running;
                    timers.control(value);
                    if (csm && !wasRunning && timers.timer1.running) keyCsm(true);
                    break;
                }
                case 0x08:
                    csm = bits(value, 7, 1);
                    noteSelect = bits(value, 6, 1);
                    for (int slot = 0; slot < kOperators; ++slot) refreshSlot(slot);
                    break;
            }
            break;
        case 0xA0:
        case 0xB0: {
            const int index = channelOfRow(reg);
            if (index >= 0) writeChannelNote(index, reg, value);
            break;
        }
        case 0xC0: {
            const int index = channelOfRow(reg);
            if (index < 0) break;
            channels[index].feedback = static_cast<uint8_t>(bits(value, 1, 3));
            if (index >= kFirstAheadChannel) channels[index].additive = bits(value, 0, 1);
            refreshFeedbackFactor(channels[index]);
            break;
        }
        default:
            if (isOperatorRegister(reg)) writeOperator(reg, value);
            break;
    }
}

// After the sample that followed a write: the phases of keyed-on slots
// restart, and the late writes land.
void Chip::Impl::settle() {
    for (Operator& op : ops) {
        if (!op.restartPhase) continue;
        op.restartPhase = false;
        op.phase = op.phaseStep;
    }
    settling = false;
    std::vector<LateWrite> due;
    due.swap(lateWrites);
    for (const LateWrite& late : due) {
        switch (late.kind) {
            case LateWrite::Kind::reg:
                writeNow(late.reg, late.value);
                break;
            case LateWrite::Kind::lateDrumKeys:
                keyLateDrums(late.value);
                break;
            case LateWrite::Kind::note:
                takeNote(late.reg, late.note);
                break;
        }
    }
}

bool hasRegister(uint8_t reg) {
    switch (reg & 0xE0) {
        case 0x00:
            return (reg >= 0x01 && reg <= 0x04) || reg == 0x08;
        case 0xA0:
            return reg == 0xBD || bits(reg, 0, 4) < kChannels;
        case 0xC0:
            return bits(reg, 0, 5) < kChannels;
        default:
            return kSlotAtOffset[bits(reg, 0, 5)] >= 0;
    }
}

}  // namespace opl2
