// The resampler from the chip's rate to device rates: a tone in the passband
// keeps its frequency and level, content above the output's Nyquist frequency
// is filtered out rather than folded back.
#include "audio/resampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "pc/emu/opl2/opl2.h"
#include "tests/opl2/measure.h"

namespace {

constexpr double kChipRateHz = opl2::Chip::kSampleRateHz;
constexpr double kAmplitude = 16000;

std::vector<int16_t> tone(double hz, size_t samples) {
    std::vector<int16_t> out(samples);
    for (size_t i = 0; i < samples; ++i) {
        out[i] = int16_t(
            std::lround(kAmplitude * std::sin(2 * std::numbers::pi * hz * i / kChipRateHz)));
    }
    return out;
}

// Pushes the input in uneven pieces, pulling as it goes, as the audio path
// does; returns everything that came out.
std::vector<float> resample(const std::vector<int16_t>& in, double outRateHz,
                            audio::ResamplerQuality quality) {
    audio::Resampler resampler(kChipRateHz, outRateHz, quality);
    std::vector<float> out;
    const size_t pieces[] = {1, 997, 50, 4096, 333};
    for (size_t at = 0, i = 0; at < in.size(); ++i) {
        const size_t n = std::min(pieces[i % 5], in.size() - at);
        resampler.push(in.data() + at, n);
        at += n;
        std::vector<float> got(resampler.available());
        got.resize(resampler.pull(got.data(), got.size()));
        out.insert(out.end(), got.begin(), got.end());
    }
    resampler.finish();
    std::vector<float> rest(resampler.available());
    rest.resize(resampler.pull(rest.data(), rest.size()));
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

double rms(const std::vector<double>& x) {
    double sum = 0;
    for (double v : x) sum += v * v;
    return std::sqrt(sum / x.size());
}

struct RateCase {
    double outRateHz;
    audio::ResamplerQuality quality;
};

std::ostream& operator<<(std::ostream& os, const RateCase& c) {
    return os << c.outRateHz << " Hz, quality " << int(c.quality);
}

class Passband : public testing::TestWithParam<RateCase> {};

TEST_P(Passband, OneKilohertzComesOutAtOneKilohertz) {
    const RateCase c = GetParam();
    const auto in = tone(1000, size_t(kChipRateHz));
    const auto out = resample(in, c.outRateHz, c.quality);
    // All the input comes out, at the new rate.
    EXPECT_NEAR(double(out.size()), in.size() * c.outRateHz / kChipRateHz, 2.0);
    // The middle, away from the filter's start and end.
    std::vector<double> middle(out.begin() + out.size() / 4, out.end() - out.size() / 4);
    for (double& v : middle) v *= 32768;
    EXPECT_NEAR(test::strongestTone(middle, c.outRateHz, 20, c.outRateHz / 2) / 1000, 1.0, 1e-4);
    EXPECT_NEAR(test::dB(rms(middle) * std::sqrt(2.0) / kAmplitude), 0.0, 0.05);
    // And nothing else: the residue after the 1 kHz tone is far down.
    const double w = 2 * std::numbers::pi * 1000 / c.outRateHz;
    double sc = 0, ss = 0;
    for (size_t i = 0; i < middle.size(); ++i) {
        sc += middle[i] * std::cos(w * i);
        ss += middle[i] * std::sin(w * i);
    }
    sc *= 2.0 / middle.size();
    ss *= 2.0 / middle.size();
    std::vector<double> residue(middle.size());
    for (size_t i = 0; i < middle.size(); ++i) {
        residue[i] = middle[i] - sc * std::cos(w * i) - ss * std::sin(w * i);
    }
    EXPECT_LT(test::dB(rms(residue) / rms(middle)), -60);
}

INSTANTIATE_TEST_SUITE_P(DeviceRates, Passband,
                         testing::Values(RateCase{48000, audio::ResamplerQuality::medium},
                                         RateCase{44100, audio::ResamplerQuality::medium},
                                         RateCase{22050, audio::ResamplerQuality::fastest},
                                         RateCase{96000, audio::ResamplerQuality::fastest}));

struct StopbandCase {
    double outRateHz;
    double toneHz;  // above outRateHz / 2
    audio::ResamplerQuality quality;
    double minAttenuationDb;
};

std::ostream& operator<<(std::ostream& os, const StopbandCase& c) {
    return os << c.toneHz << " Hz into " << c.outRateHz << " Hz";
}

class Stopband : public testing::TestWithParam<StopbandCase> {};

// A tone above the output's Nyquist frequency would fold down to
// outRate - tone; the filter removes it first.
TEST_P(Stopband, ContentAboveTheOutputNyquistIsRemoved) {
    const StopbandCase c = GetParam();
    const auto out = resample(tone(c.toneHz, size_t(kChipRateHz)), c.outRateHz, c.quality);
    std::vector<double> middle(out.begin() + out.size() / 4, out.end() - out.size() / 4);
    for (double& v : middle) v *= 32768;
    EXPECT_LT(test::dB(rms(middle) * std::sqrt(2.0) / kAmplitude), -c.minAttenuationDb);
}

INSTANTIATE_TEST_SUITE_P(
    DeviceRates, Stopband,
    testing::Values(StopbandCase{44100, 23000, audio::ResamplerQuality::medium, 80},
                    StopbandCase{48000, 24500, audio::ResamplerQuality::medium, 60},
                    StopbandCase{22050, 15000, audio::ResamplerQuality::fastest, 80},
                    StopbandCase{22050, 20000, audio::ResamplerQuality::medium, 80}));

TEST(Resampler, PullsSixteenBitSamplesRoundedAndHeld) {
    audio::Resampler resampler(kChipRateHz, 48000);
    const std::vector<int16_t> loud(20000, 32767);
    resampler.push(loud.data(), loud.size());
    resampler.finish();
    std::vector<int16_t> out(resampler.available());
    out.resize(resampler.pull(out.data(), out.size()));
    ASSERT_GT(out.size(), 10000u);
    // A full-scale step overshoots in the filter; the samples are held at the
    // 16-bit limit, and the flat middle comes out at full scale.
    EXPECT_EQ(*std::max_element(out.begin(), out.end()), 32767);
    EXPECT_EQ(out[out.size() / 2], 32767);
}

}  // namespace
