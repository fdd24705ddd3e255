// Rendering: the chip's sample loop.
//
// It runs in blocks within which nothing global changes but the envelope
// counter: a block ends where the LFOs next step (every 64 samples), where
// the envelope counter wraps, in composite sine mode where timer 1 overflows,
// and after the first sample that follows a write (when the late writes land
// and keyed-on phases restart). Each slot keeps its attenuation and phase step
// for the block; an envelope is looked at only on the samples where its rate
// can step. Within a block the modulators go first, sample by sample, then
// each carrier over the whole block. The slots of channels 6-8 that the die
// computes a pass early see the envelope counter a sample behind, and take an
// LFO step a sample into the block that starts with it.
#include <algorithm>
#include <bit>
#include <utility>

#include "pc/emu/opl2/chip_state.h"
#include "pc/emu/opl2/dac.h"

namespace opl2 {
namespace {

// The first sample from `from` on, of `samples`, at which an envelope with
// this shift may step; `samples` if none.
uint32_t nextEnvelopeTick(uint8_t shift, uint32_t firstCounter, uint32_t from, uint32_t samples) {
    if (shift >= kEnvelopeNever) return samples;
    const uint64_t mask = (uint64_t(1) << shift) - 1;
    const uint64_t at = from + ((0 - uint64_t(uint32_t(firstCounter + from))) & mask);
    return at < samples ? uint32_t(at) : samples;
}

// A carrier's samples [from, to) added into `sum` (`kLouder` times two), at
// the attenuation `output` (see Operator::output). FM: modulated by its
// modulator's output of the same sample (`modulator[k]`). Additive:
// unmodulated (its modulator is heard in the first pass).
template <bool kAdditive, int kLouder>
void carrierRun(Operator& carrier, const int16_t* output, bool heard, const int32_t* modulator,
                int32_t* sum, uint32_t from, uint32_t to) {
    const uint16_t* wave = carrier.wave;
    const uint32_t step = carrier.phaseStep;
    uint32_t phase = carrier.phase;
    if (!heard) {
        carrier.phase = phase + step * (to - from);
        return;
    }
#pragma GCC unroll 4
    for (uint32_t k = from; k < to; ++k) {
        const unsigned wavePhase = phase >> kPhaseToWaveShift;
        if constexpr (kAdditive) {
            sum[k] += output[wave[wavePhase]] << kLouder;
        } else {
            sum[k] += output[wave[(wavePhase + unsigned(modulator[k])) & (kWaveEntries - 1)]]
                      << kLouder;
        }
        phase += step;
    }
    carrier.phase = phase;
}

using CarrierRun = void (*)(Operator&, const int16_t*, bool, const int32_t*, int32_t*, uint32_t,
                            uint32_t);

template <int kLouder>
void carrierRun(bool additive, Operator& carrier, const int32_t* modulator, int32_t* sum,
                uint32_t samples) {
    if (additive) {
        carrierRun<true, kLouder>(carrier, carrier.output, carrier.heard, modulator, sum, 0,
                                  samples);
    } else {
        carrierRun<false, kLouder>(carrier, carrier.output, carrier.heard, modulator, sum, 0,
                                   samples);
    }
}

}  // namespace

// A channel's carrier over the whole block, in runs between the samples where
// its attenuation changes: a run goes on across an envelope step that leaves
// it as it was (a step is heard from the sample after it).
void Chip::Impl::carrierPass(int channel, uint32_t samples, const int32_t* modulatorOutputs,
                             int32_t* sum) {
    const int slot = carrierSlot(channel);
    Operator& carrier = ops[slot];
    // In rhythm mode the bass drum is heard at twice the level.
    const bool louder = rhythm && channel == 6;
    const CarrierRun run = channels[channel].additive
                               ? (louder ? carrierRun<true, 1> : carrierRun<true, 0>)
                               : (louder ? carrierRun<false, 1> : carrierRun<false, 0>);
    const uint32_t firstCounter = envelopeCounterOf(slot);
    // A late carrier takes an LFO step a sample into the block.
    bool lfoStep = lateLfoStepping && isLateSlot(slot);
    uint32_t runFrom = 0;
    uint32_t from = 0;
    for (;;) {
        const uint32_t tick = nextEnvelopeTick(carrier.envelopeShift, firstCounter, from, samples);
        const uint32_t to = lfoStep ? 1 : tick == samples ? samples : tick + 1;
        if (tick + 1 == to) {
            const int16_t* output = carrier.output;
            const bool heard = carrier.heard;
            stepEnvelope(slot, firstCounter + tick);
            if (carrier.output != output || carrier.heard != heard) {
                run(carrier, output, heard, modulatorOutputs, sum, runFrom, to);
                runFrom = to;
            }
        }
        if (lfoStep) {
            lfoStep = false;
            if (runFrom < to) {
                run(carrier, carrier.output, carrier.heard, modulatorOutputs, sum, runFrom, to);
                runFrom = to;
            }
            refreshLfoSlots(1u << slot, lateTremoloStepped, lateVibratoStepped);
        }
        from = to;
        if (from == samples) break;
    }
    if (runFrom < samples) {
        run(carrier, carrier.output, carrier.heard, modulatorOutputs, sum, runFrom, samples);
    }
}

// Each melodic channel's carrier over the block, then its modulator's last
// two outputs kept for the next block's feedback, and the top cymbal's phase
// of the block's last sample (see topCymbalPhaseBefore).
template <bool kRhythm>
void Chip::Impl::carriersPass(const int32_t* modulatorOutputs, int32_t* sum, uint32_t samples) {
    constexpr int melodicChannels = kRhythm ? kFirstRhythmChannel : kChannels;
    for (int channel = 0; channel < melodicChannels; ++channel) {
        const int32_t* outputs = modulatorOutputs + channel * kBlockOutputs;
        // Most carriers keep their attenuation over a block: one run.
        const int slot = carrierSlot(channel);
        Operator& carrier = ops[slot];
        const bool lfoStep = lateLfoStepping && isLateSlot(slot);
        if (lfoStep || nextEnvelopeTick(carrier.envelopeShift, envelopeCounterOf(slot), 0,
                                        samples) != samples) {
            carrierPass(channel, samples, outputs + 2, sum);
        } else if (kRhythm && channel == 6) {
            carrierRun<1>(channels[channel].additive, carrier, outputs + 2, sum, samples);
        } else {
            carrierRun<0>(channels[channel].additive, carrier, outputs + 2, sum, samples);
        }
        ops[modulatorSlot(channel)].out2 = outputs[samples];
        ops[modulatorSlot(channel)].out1 = outputs[samples + 1];
    }
    // The drums' pass keeps this itself (rhythmSample).
    if constexpr (!kRhythm) {
        topCymbalPhaseBefore = ops[kTopCymbalSlot].phase - ops[kTopCymbalSlot].phaseStep;
    }
}

// `samples` samples within one block, in two passes: first sample by sample
// the modulators (a modulator's feedback makes each sample wait for the one
// before, so they go side by side) and the drums, each followed by the
// envelope steps due at that sample; then carrier by carrier over the block.
// Then the sums through the DAC.
template <bool kRhythm, bool kAdditive>
void Chip::Impl::renderBlock(int16_t* out, uint32_t samples) {
    constexpr int melodicChannels = kRhythm ? kFirstRhythmChannel : kChannels;
    constexpr uint32_t firstPassSlots = [] {
        uint32_t slots = 0;
        for (int channel = 0; channel < melodicChannels; ++channel) {
            slots |= 1u << modulatorSlot(channel);
        }
        if (kRhythm) {
            for (int slot : {kHiHatSlot, kTomTomSlot, kSnareDrumSlot, kTopCymbalSlot}) {
                slots |= 1u << slot;
            }
        }
        return slots;
    }();
    const uint32_t firstPassEarly = firstPassSlots & ~kLateSlots;
    const uint32_t firstPassLate = firstPassSlots & kLateSlots;
    // Per channel: the modulator's outputs of the two samples before the
    // block, then one a sample.
    int32_t modulatorOutputs[kChannels * kBlockOutputs];
    int32_t sum[kMaxBlockSamples];
    int32_t ahead[kMaxBlockSamples];  // see outputCarry
    for (int channel = 0; channel < melodicChannels; ++channel) {
        modulatorOutputs[channel * kBlockOutputs] = ops[modulatorSlot(channel)].out2;
        modulatorOutputs[channel * kBlockOutputs + 1] = ops[modulatorSlot(channel)].out1;
    }
    const auto sample = [&](uint32_t i) {
        sum[i] = 0;
        ahead[i] = 0;
        modulatorsSample<kAdditive>(modulatorOutputs + 2 + i, sum[i], ahead[i],
                                    std::make_integer_sequence<int, melodicChannels>());
        if constexpr (kRhythm) {
            rhythmSample(sum[i], ahead[i]);
            noise.step();
        }
        // The late slots take the LFO's last step from the block's second
        // sample on: those of this pass here, the carriers in carrierPass.
        if (i == 0 && lateLfoStepping) takeLateLfo(firstPassSlots);
    };
    // Runs of samples without an envelope step, each up to the next sample
    // that has one.
    for (uint32_t i = 0; i < samples;) {
        const uint32_t tick = std::min(
            nextEnvelopeTick(fewestDueZeros(firstPassEarly), envelopeCounter, i, samples),
            nextEnvelopeTick(fewestDueZeros(firstPassLate), envelopeCounter - 1, i, samples));
        for (; i < tick; ++i) sample(i);
        if (tick == samples) break;
        sample(i);
        const uint32_t counter = envelopeCounter + i;
        uint32_t due = (envelopeDue[std::countr_zero(counter)] & firstPassEarly) |
                       (envelopeDue[std::countr_zero(counter - 1)] & firstPassLate);
        while (due) {
            const int slot = std::countr_zero(due);
            due &= due - 1;
            stepEnvelope(slot, counter - (isLateSlot(slot) ? 1 : 0));
        }
        ++i;
    }
    carriersPass<kRhythm>(modulatorOutputs, sum, samples);
    envelopeCounter += samples;
    toDac(out, sum, ahead, samples);
    if constexpr (!kRhythm) noise.skip(samples);
}

// A block's output: each sample's sum reaches the DAC in the next sample,
// with the modulators heard ahead in that one (see outputCarry).
void Chip::Impl::toDac(int16_t* out, const int32_t* sum, const int32_t* ahead, uint32_t samples) {
    if (out) {
        out[0] = dacOutput(outputCarry + ahead[0]);
        for (uint32_t i = 1; i < samples; ++i) out[i] = dacOutput(sum[i - 1] + ahead[i]);
    }
    outputCarry = sum[samples - 1];
}

// The samples up to where the next block must end, at most `samples`.
uint32_t Chip::Impl::blockLength(size_t samples) const {
    uint32_t block = lfo.samplesToNextStep();
    if (block > samples) block = uint32_t(samples);
    if (block > samplesToEnvelopeWrap) block = samplesToEnvelopeWrap;
    if (csmKeyed || settling) return 1;
    if (csm) {
        // CSM keys in the sample in which timer 1 overflows.
        const uint32_t toOverflow = timers.samplesToTimer1Overflow();
        if (toOverflow > 1 && toOverflow - 1 < block) block = toOverflow - 1;
    }
    return block;
}

// A block through the sample loop made for its mode: most blocks have no
// additive melodic channel, and their loop leaves out the test.
void Chip::Impl::renderBlockOf(int16_t* out, uint32_t block) {
    const int melodicChannels = rhythm ? kFirstRhythmChannel : kChannels;
    bool additive = false;
    for (int channel = 0; channel < melodicChannels; ++channel) {
        additive |= channels[channel].additive;
    }
    if (rhythm) {
        noise.catchUp();
        if (additive) {
            renderBlock<true, true>(out, block);
        } else {
            renderBlock<true, false>(out, block);
        }
    } else if (additive) {
        renderBlock<false, true>(out, block);
    } else {
        renderBlock<false, false>(out, block);
    }
}

// After a block: the envelope counter's wrap, the LFOs' step (the late slots
// take it a sample into the next block when one of them follows it), the late
// writes, CSM and the timers.
void Chip::Impl::moveOnAfter(uint32_t block) {
    samplesToEnvelopeWrap -= block;
    if (samplesToEnvelopeWrap == 0) {
        envelopeCounter += kEnvelopeWrapGain;
        samplesToEnvelopeWrap = kEnvelopeWrapSamples;
    }
    lateLfoStepping = false;
    const uint16_t tremoloBefore = lfo.tremoloStep;
    const unsigned vibratoBefore = lfo.vibratoPhase();
    lfo.advance(block);
    const bool tremoloStepped = lfo.tremoloStep != tremoloBefore;
    const bool vibratoStepped = lfo.vibratoPhase() != vibratoBefore;
    refreshLfoSlots(kAllSlots & ~kLateSlots, tremoloStepped, vibratoStepped);
    if ((tremoloStepped || vibratoStepped) && lateSlotsFollowLfo()) {
        lateLfoStepping = true;
    } else if (tremoloStepped || vibratoStepped) {
        takeLateLfo(kAllSlots);
    }
    if (settling) settle();
    if (csmKeyed) keyCsm(false);
    timers.advance(block);
    if (csm && timers.samplesToTimer1Overflow() == 1) keyCsm(true);
}

void Chip::Impl::render(int16_t* out, size_t samples) {
    while (samples > 0) {
        const uint32_t block = blockLength(samples);
        renderBlockOf(out, block);
        if (out) out += block;
        samples -= block;
        moveOnAfter(block);
    }
}

// The late slots take the LFO's present step; those of `slots` follow it now.
void Chip::Impl::takeLateLfo(uint32_t slots) {
    lateTremoloStepped = lateTremoloStep != lfo.tremoloStep;
    lateVibratoStepped = lateVibratoPhase != lfo.vibratoPhase();
    lateTremoloStep = lfo.tremoloStep;
    lateVibratoPhase = uint8_t(lfo.vibratoPhase());
    refreshLfoSlots(kLateSlots & slots, lateTremoloStepped, lateVibratoStepped);
}

// Register 08h's CSM bit: starting timer 1 and each of its overflows key every
// slot on for one sample, the start's sample or the overflow's (those keyed
// by their channel or a drum stay keyed).
void Chip::Impl::keyCsm(bool keyed) {
    csmKeyed = keyed;
    for (int slot = 0; slot < kOperators; ++slot) {
        ops[slot].keyedByCsm = keyed;
        rekey(slot);
    }
}

}  // namespace opl2
