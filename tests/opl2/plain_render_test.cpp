// The block renderer against the plain one (Chip::Rendering): random register
// streams over every register family, written at every phase of the LFOs and
// of the envelope counter, on all channels, in melodic and rhythm mode and
// with CSM, must give the same samples and the same status. The block chip
// renders in random pieces between the writes, the plain one in whole gaps.
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <vector>

#include "pc/emu/opl2/opl2.h"

namespace {

using Rendering = opl2::Chip::Rendering;

constexpr uint8_t kSlotOffsets[18] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x08, 0x09, 0x0A,
                                      0x0B, 0x0C, 0x0D, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15};
constexpr uint32_t kLfoStep = 64;
constexpr uint32_t kEnvelopeWrap = (1u << 19) - 2;

struct Write {
    uint32_t sample;
    uint8_t reg;
    uint8_t value;
};

struct Random {
    uint64_t state;
    uint32_t next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return uint32_t(state >> 33);
    }
    uint32_t below(uint32_t n) { return next() % n; }
    uint8_t byte() { return uint8_t(next()); }
};

struct Mix {
    const char* name;
    uint64_t seed;
    uint32_t samples;
    bool rhythm;     // BDh writes keep rhythm mode on
    bool csm;        // 08h writes set CSM and timer 1 keeps running
    uint32_t gap;    // the longest gap between writes
    uint32_t start;  // the first write's sample (to reach the envelope wrap)
};

std::ostream& operator<<(std::ostream& os, const Mix& m) {
    return os << m.name;
}

// A register of a random family, and a value that makes it sound more often
// than a random byte would.
Write randomWrite(Random& random, const Mix& mix, uint32_t sample) {
    const uint8_t slot = kSlotOffsets[random.below(18)];
    const uint8_t channel = uint8_t(random.below(9));
    const uint8_t alias = uint8_t(9 + random.below(7));  // low nibbles 9..Fh
    uint8_t value = random.byte();
    uint8_t reg = 0;
    switch (random.below(16)) {
        case 0:
            reg = 0x01;
            break;
        case 1:
            reg = uint8_t(0x02 + random.below(2));
            break;
        case 2:
            reg = 0x04;
            if (mix.csm) value = uint8_t((value & 0xE2) | 0x01);
            break;
        case 3:
            reg = 0x08;
            if (mix.csm) value |= 0x80;
            break;
        case 4:
            reg = uint8_t(0x20 + slot);
            break;
        case 5:
            reg = uint8_t(0x40 + slot), value &= random.below(2) ? 0xCF : 0xFF;
            break;
        case 6:
            reg = uint8_t(0x60 + slot), value |= 0x30;
            break;
        case 7:
            reg = uint8_t(0x80 + slot);
            break;
        case 8:
            reg = uint8_t(0xE0 + slot);
            break;
        case 9:
        case 10:
            reg = uint8_t(0xA0 + channel);
            break;
        case 11:
        case 12:
            reg = uint8_t(0xB0 + channel);
            break;
        case 13:
            reg = 0xBD;
            if (mix.rhythm) value |= 0x20;
            break;
        case 14:
            reg = uint8_t(0xC0 + channel);
            break;
        default:
            reg = uint8_t(0xA0 + 0x10 * random.below(3) + alias);
            break;
    }
    return {sample, reg, value};
}

// Gaps of 0 (the same sample), of a few samples, up to the mix's longest, and
// to just around the next LFO step.
uint32_t nextSample(Random& random, const Mix& mix, uint32_t sample) {
    switch (random.below(6)) {
        case 0:
            return sample;
        case 1:
            return sample + 1 + random.below(3);
        case 2:
            return (sample / kLfoStep + 1) * kLfoStep - 1 + random.below(3);
        default:
            return sample + random.below(mix.gap + 1);
    }
}

std::vector<Write> randomStream(const Mix& mix) {
    Random random{mix.seed};
    std::vector<Write> writes = {{0, 0x01, 0x20}};
    if (mix.rhythm) writes.push_back({0, 0xBD, 0x20});
    if (mix.csm) writes.push_back({0, 0x08, 0x80});
    for (uint32_t sample = mix.start; sample < mix.samples;
         sample = nextSample(random, mix, sample)) {
        writes.push_back(randomWrite(random, mix, sample));
    }
    return writes;
}

struct Output {
    std::vector<int16_t> samples;
    std::vector<uint8_t> statuses;  // after each write
};

// The stream through a chip; the block chip renders each gap in random
// pieces.
Output play(const std::vector<Write>& writes, uint32_t total, Rendering rendering, uint64_t seed) {
    opl2::Chip chip(rendering);
    Random random{seed};
    Output run{std::vector<int16_t>(total), {}};
    uint32_t rendered = 0;
    const auto renderTo = [&](uint32_t until) {
        while (rendered < until) {
            uint32_t n = until - rendered;
            if (rendering == Rendering::blocks) n = 1 + random.below(n);
            chip.render(run.samples.data() + rendered, n);
            rendered += n;
        }
    };
    for (const Write& w : writes) {
        renderTo(w.sample < total ? w.sample : total);
        chip.write(w.reg, w.value);
        run.statuses.push_back(chip.status());
    }
    renderTo(total);
    return run;
}

// The writes made within 64 samples before `sample`, for a failure's message.
std::string writesBefore(const std::vector<Write>& writes, size_t sample) {
    std::ostringstream text;
    for (const Write& w : writes) {
        if (w.sample + kLfoStep < sample || w.sample > sample) continue;
        text << ' ' << w.sample << ':' << std::hex << int(w.reg) << '=' << int(w.value) << std::dec;
    }
    return text.str();
}

class PlainRender : public testing::TestWithParam<Mix> {};

TEST_P(PlainRender, BlocksGiveThePlainRenderersSamples) {
    const Mix& mix = GetParam();
    const std::vector<Write> writes = randomStream(mix);
    const Output plain = play(writes, mix.samples, Rendering::plain, mix.seed);
    const Output blocks = play(writes, mix.samples, Rendering::blocks, mix.seed);
    size_t heard = 0;
    for (size_t i = mix.start; i < mix.samples; ++i) {
        heard += plain.samples[i] > 64 || plain.samples[i] < -64;
    }
    EXPECT_GT(heard, (mix.samples - mix.start) / 4) << "the stream hardly sounds: it tests little";
    for (size_t i = 0; i < mix.samples; ++i) {
        ASSERT_EQ(blocks.samples[i], plain.samples[i])
            << "sample " << i << "; writes before it:" << writesBefore(writes, i);
    }
    EXPECT_EQ(blocks.statuses, plain.statuses);
}

const Mix kMixes[] = {
    {"melodic", 1, 200000, false, false, 300, 0},
    {"melodic_dense", 2, 60000, false, false, 8, 0},
    {"rhythm", 3, 200000, true, false, 300, 0},
    {"rhythm_dense", 4, 60000, true, false, 8, 0},
    {"csm", 5, 100000, false, true, 200, 0},
    {"envelope_wrap", 6, kEnvelopeWrap + 6000, false, false, 40, kEnvelopeWrap - 6000},
};

INSTANTIATE_TEST_SUITE_P(Streams, PlainRender, testing::ValuesIn(kMixes),
                         [](const testing::TestParamInfo<Mix>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
