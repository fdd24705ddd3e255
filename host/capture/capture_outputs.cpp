#include "host/capture/capture_outputs.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "audio/dro.h"

namespace host {

std::string oplLog(const std::vector<emu::OplWrite>& writes) {
    std::string text;
    char line[48];
    for (const auto& w : writes) {
        snprintf(line, sizeof line, "%llu %02X %02X\n", static_cast<unsigned long long>(w.time),
                 w.reg, w.value);
        text += line;
    }
    return text;
}

bool CaptureOutputs::fail(const char* option, const std::string& error) {
    if (failure_.empty()) failure_ = std::string(option) + ": " + error;
    return false;
}

bool CaptureOutputs::open() {
    std::string error;
    const struct {
        const char* option;
        const std::string& path;
        common::OutputFile& file;
    } files[] = {{"--stdout", options_.stdoutPath, stdout_},
                 {"--summary", options_.summaryPath, summary_},
                 {"--oplog", options_.oplogPath, oplog_},
                 {"--dro", options_.droPath, dro_}};
    for (const auto& f : files) {
        if (!f.path.empty() && !f.file.open(f.path, error)) return fail(f.option, error);
    }
    if (!options_.frames.empty() && !frames_.open(options_.pngDir, options_.pngSize, error)) {
        return fail("--png-dir", error);
    }
    if (!options_.wavPath.empty()) {
        const uint32_t rate =
            options_.wavRate ? uint32_t(options_.wavRate) : emu::kOplNominalRateHz;
        if (!wav_.open(options_.wavPath, rate)) return fail("--wav", wav_.error());
        if (options_.wavRate) {
            resampler_ =
                std::make_unique<audio::Resampler>(emu::kOplSampleRateHz, options_.wavRate);
        }
    }
    if (!options_.videoPath.empty()) {
        video_ = std::make_unique<VideoRecorder>();
        if (!video_->start(options_.videoPath, error, options_.videoTitle)) {
            return fail("--video", error);
        }
    }
    rgb_.resize(emu::Vga::kMaxFrameBytes * 3);
    return true;
}

bool CaptureOutputs::drainResampler() {
    resampled_.resize(resampler_->available());
    const size_t n = resampler_->pull(resampled_.data(), resampled_.size());
    return wav_.write(resampled_.data(), n);
}

// The card's sound (or the chip's raw samples) to the WAV and the video's
// sound track.
bool CaptureOutputs::soundOut(std::vector<int16_t>& samples) {
    std::string error;
    if (video_ && !video_->sound(samples.data(), samples.size(), emu::kOplNominalRateHz, error)) {
        return fail("--video", error);
    }
    if (!wav_.isOpen() || holding_) return true;
    if (resampler_) {
        resampler_->push(samples.data(), samples.size());
        if (!drainResampler()) return fail("--wav", wav_.error());
    } else if (!wav_.write(samples.data(), samples.size())) {
        return fail("--wav", wav_.error());
    }
    return true;
}

bool CaptureOutputs::takeSound(emu::Machine& machine) {
    if (!wantSound()) return true;
    samples_.clear();
    machine.adlib().takeSamples(machine.now(), samples_);
    return soundOut(samples_);
}

bool CaptureOutputs::retrace(uint64_t n, emu::Machine& machine) {
    if (failed() || !takeSound(machine)) return false;
    std::string error;
    const emu::Vga& vga = machine.vga();
    const bool wanted = options_.frames.count(n) > 0;
    if (video_ || wanted) vga.renderRgb(rgb_.data(), n);
    if (video_ && !video_->frame(rgb_.data(), vga.width(), vga.height(), error)) {
        return fail("--video", error);
    }
    if (wanted && !frames_.add(n, vga.width(), vga.height(), rgb_.data(), error)) {
        return fail("--png-dir", error);
    }
    return true;
}

// The machine waits at DOS's prompt while the pictures show what the intro
// left on the screen; only what shows pictures needs it.
bool CaptureOutputs::holdEnd(emu::Machine& machine, bool exited) {
    const emu::Time hold = static_cast<emu::Time>(options_.holdEndSeconds * emu::kCrystalHz);
    const bool framesPastEnd =
        !options_.frames.empty() && *options_.frames.rbegin() > machine.retraces();
    if (!exited || hold == 0 || (!video_ && !framesPastEnd)) return true;
    holding_ = true;
    machine.waitAtPrompt(machine.now() + hold);
    holding_ = false;
    return !failed();
}

bool CaptureOutputs::finish(emu::Machine& machine, bool exited) {
    if (failed()) return false;
    // The machine is over: what it rendered since the last retrace.
    if (wantSound()) {
        samples_.clear();
        machine.adlib().takeSamples(machine.now(), samples_);
        if (!soundOut(samples_)) return false;
    }
    if (!holdEnd(machine, exited)) return false;
    if (resampler_) {
        resampler_->finish();
        if (!drainResampler()) return fail("--wav", wav_.error());
    }
    std::string error;
    if (video_ && !video_->finish(error)) return fail("--video", error);
    if (!frames_.flush(error)) return fail("--png-dir", error);

    // Each flushed as it is written, so that a disk that fills up is laid at
    // the door of the output that filled it.
    const auto& writes = machine.adlib().writes();
    if (stdout_.isOpen()) stdout_.write(machine.standardOutput());
    if (stdout_.isOpen() && !stdout_.flush(error)) return fail("--stdout", error);
    if (oplog_.isOpen()) oplog_.write(oplLog(writes));
    if (oplog_.isOpen() && !oplog_.flush(error)) return fail("--oplog", error);
    if (dro_.isOpen()) {
        audio::DroWriter dro;
        for (const auto& w : writes) {
            dro.writeAtMs(emu::toMicroseconds(w.time) / 1000, w.reg, w.value);
        }
        const auto bytes = dro.bytes(emu::toMicroseconds(machine.now()) / 1000);
        dro_.write(bytes.data(), bytes.size());
        if (!dro_.flush(error)) return fail("--dro", error);
    }
    return true;
}

bool CaptureOutputs::commit() {
    std::string error;
    if (wav_.isOpen() && !wav_.finish()) return fail("--wav", wav_.error());
    if (video_ && !video_->commit(error)) return fail("--video", error);
    if (!frames_.commit(error)) return fail("--png-dir", error);
    const std::pair<const char*, common::OutputFile*> files[] = {
        {"--stdout", &stdout_}, {"--oplog", &oplog_}, {"--dro", &dro_}};
    for (const auto& [option, file] : files) {
        if (file->isOpen() && !file->commit(error)) return fail(option, error);
    }
    return true;
}

void CaptureOutputs::abandon() {
    stdout_.abandon();
    oplog_.abandon();
    dro_.abandon();
    frames_.abandon();
    wav_.abandon();
    if (video_) video_->abandon();
}

bool CaptureOutputs::writeSummary(const std::string& text) {
    if (!summary_.isOpen()) return true;
    std::string error;
    summary_.write(text);
    if (summary_.commit(error)) return true;
    fail("--summary", error);
    return false;
}

}  // namespace host
