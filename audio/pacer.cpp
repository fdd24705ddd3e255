/*
 * Keeps the emulated machine from running ahead of real time. timePassed passes the card's sound
 * on to the device and sleeps when too much is buffered; without a device it compares machine time
 * with the steady clock. finish sends the fade-out and ends the pacing.
 */
#include "audio/pacer.h"

#include <thread>

namespace audio {

namespace {

// How often the sound goes to the device, in the machine's time.
constexpr emu::Time kSoundStep = emu::fromMilliseconds(2);

}  // namespace

Pacer::Pacer(SoundDevice* device, Settings settings)
    : device_(device), settings_(settings), started_(std::chrono::steady_clock::now()) {}

void Pacer::timePassed(emu::Adlib& card, emu::Time now) {
    if (finished_ || now - lastPaced_ < kStep) return;
    lastPaced_ = now;
    double ahead = 0;
    if (device_) {
        if (now - lastSound_ >= kSoundStep) {
            lastSound_ = now;
            samples_.clear();
            card.takeSamples(now, samples_);
            device_->push(samples_.data(), samples_.size());
        }
        // With 0.25 s buffered and a lead of 0.1 s, the machine is 0.15 s ahead.
        ahead = device_->bufferedSeconds() - settings_.leadSeconds;
    } else {
        const std::chrono::duration<double> since = std::chrono::steady_clock::now() - started_;
        ahead = emu::toSeconds(now) - since.count();
    }
    // Sleeps off the whole lead, not just the part above the slack, so the next sleep is some way
    // off.
    if (ahead > settings_.slackSeconds) {
        ++sleeps_;
        std::this_thread::sleep_for(std::chrono::duration<double>(ahead));
    }
}

void Pacer::finish(emu::Adlib& card, emu::Time now, double mostSeconds) {
    if (finished_) return;
    finished_ = true;
    if (!device_) return;
    samples_.clear();
    card.takeFadeOut(now, samples_);
    device_->push(samples_.data(), samples_.size());
    device_->drain(mostSeconds);
}

}  // namespace audio
