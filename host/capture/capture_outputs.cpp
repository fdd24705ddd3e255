#include "host/capture/capture_outputs.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "audio/dro.h"

namespace host {

std::string oplLogLine(const emu::OplWrite& w) {
    char line[48];
    snprintf(line, sizeof line, "%llu %02X %02X\n", static_cast<unsigned long long>(w.time), w.reg,
             w.value);
    return line;
}

bool CaptureOutputs::fail(const char* option, const std::string& error) {
    // Only the first message is kept, with the option it belongs to, so a later failure cannot
    // hide the cause. The result is false so that callers can return it directly.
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
                 {"--oplog", options_.oplogPath, oplog_}};
    for (const auto& f : files) {
        if (!f.path.empty() && !f.file.open(f.path, error)) return fail(f.option, error);
    }
    if (!options_.droPath.empty() && !dro_.open(options_.droPath, error)) {
        return fail("--dro", error);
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
    // Sized to what is ready now; pull() says how many samples it really gave, and just those are
    // written.
    resampled_.resize(resampler_->available());
    const size_t n = resampler_->pull(resampled_.data(), resampled_.size());
    return wav_.write(resampled_.data(), n);
}

// The card's sound (or the chip's raw samples) to the WAV and the video's
// sound track.
bool CaptureOutputs::soundOut(std::vector<int16_t>& samples, bool toVideo, bool toWav) {
    std::string error;
    if (toVideo && video_ &&
        !video_->sound(samples.data(), samples.size(), emu::kOplNominalRateHz, error)) {
        return fail("--video", error);
    }
    if (!wav_.isOpen() || !toWav) return true;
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
    return soundOut(samples_, true, !holding_);
}

void CaptureOutputs::oplWrite(const emu::OplWrite& w) {
    if (oplog_.isOpen() && !oplog_.write(oplLogLine(w))) writesLost_ = true;
    if (dro_.isOpen() && !dro_.writeAtMs(emu::toMicroseconds(w.time) / 1000, w.reg, w.value)) {
        writesLost_ = true;
    }
}

// A write to the register log or the capture's spool that failed stops the
// run at the next retrace, laid at the door of the output that failed.
bool CaptureOutputs::streamsWritten() {
    if (!writesLost_) return true;
    std::string error;
    if (oplog_.isOpen() && !oplog_.flush(error)) return fail("--oplog", error);
    if (dro_.isOpen() && !dro_.flush(error)) return fail("--dro", error);
    return true;
}

bool CaptureOutputs::retrace(uint64_t n, emu::Machine& machine) {
    if (failed() || !streamsWritten() || !takeSound(machine)) return false;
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

// Whether the machine is to wait at DOS's prompt after the intro, while the
// pictures show what it left on the screen; only what shows pictures needs it.
bool CaptureOutputs::holdWanted(const emu::Machine& machine, bool exited) const {
    const bool framesPastEnd =
        !options_.frames.empty() && *options_.frames.rbegin() > machine.retraces();
    return exited && options_.holdEndSeconds > 0 && (video_ || framesPastEnd);
}

// The end of the sound, as every host ends it (emu::Adlib::takeFadeOut): the
// WAV's at the intro's end; the video's there too, or after the held screen,
// which goes on with the card's own output meanwhile.
bool CaptureOutputs::endSound(emu::Machine& machine, bool held) {
    samples_.clear();
    if (!held) {
        machine.adlib().takeFadeOut(machine.now(), samples_);
        return soundOut(samples_, true, true);
    }
    const emu::Time fade = emu::Time(emu::Adlib::kFadeOutSamples) * emu::kOplSamplePeriod;
    machine.adlib().takeSamples(machine.now() + fade, samples_);
    std::vector<int16_t> faded = samples_;
    emu::fadeOut(faded.data(), faded.size());
    if (options_.rawChipOutput) faded.clear();  // the chip's samples end as they are
    if (!soundOut(faded, false, true) || !soundOut(samples_, true, false)) return false;
    holding_ = true;
    machine.waitAtPrompt(machine.now() + emu::Time(options_.holdEndSeconds * emu::kCrystalHz));
    holding_ = false;
    if (failed()) return false;
    samples_.clear();
    machine.adlib().takeFadeOut(machine.now(), samples_);
    return soundOut(samples_, true, false);
}

bool CaptureOutputs::finish(emu::Machine& machine, bool exited) {
    if (failed()) return false;
    // The machine is over: what it rendered since the last retrace.
    if (wantSound()) {
        samples_.clear();
        machine.adlib().takeSamples(machine.now(), samples_);
        if (!soundOut(samples_, true, true)) return false;
    }
    const bool held = holdWanted(machine, exited);
    if (wantSound() && !endSound(machine, held)) return false;
    // Without sound the held screen is pictures alone.
    if (held && !wantSound()) {
        machine.waitAtPrompt(machine.now() + emu::Time(options_.holdEndSeconds * emu::kCrystalHz));
        if (failed()) return false;
    }
    if (resampler_) {
        resampler_->finish();
        if (!drainResampler()) return fail("--wav", wav_.error());
    }
    std::string error;
    if (video_ && !video_->finish(error)) return fail("--video", error);

    // Each completed in turn, so that a disk that fills up is laid at the
    // door of the output that filled it.
    if (stdout_.isOpen()) stdout_.write(machine.standardOutput());
    if (stdout_.isOpen() && !stdout_.complete(error)) return fail("--stdout", error);
    if (!streamsWritten()) return false;
    if (oplog_.isOpen() && !oplog_.complete(error)) return fail("--oplog", error);
    if (dro_.isOpen() && !dro_.finish(emu::toMicroseconds(machine.now()) / 1000, error)) {
        return fail("--dro", error);
    }
    if (wav_.isOpen() && !wav_.complete()) return fail("--wav", wav_.error());
    return true;
}

void CaptureOutputs::commit(const std::function<std::string(const std::string& failure)>& summary) {
    std::vector<std::pair<const char*, common::OutputFile*>> all = {{"--stdout", &stdout_},
                                                                    {"--oplog", &oplog_},
                                                                    {"--dro", &dro_.output()},
                                                                    {"--wav", &wav_.output()}};
    if (video_) all.push_back({"--video", &video_->output()});
    for (common::OutputFile* frame : frames_.outputs()) all.push_back({"--png-dir", frame});
    if (!failed() && writeSummary(summary(failure_))) {
        all.push_back({"--summary", &summary_});
        std::vector<common::OutputFile*> files;
        files.reserve(all.size());
        for (const auto& [option, file] : all) files.push_back(file);
        std::string error;
        size_t at = 0;
        if (common::commitTogether(files, error, &at)) {
            frames_.placed();
            return;
        }
        fail(all[at].first, error);
        // The summary went with the rest; a file can be written again.
        if (options_.summaryPath.empty() || common::isDirectOutput(options_.summaryPath)) return;
        if (!summary_.open(options_.summaryPath, error)) return;
    }
    abandon(/*keepSummary=*/true);
    // The summary of a failed run says why it failed.
    std::string error;
    if (writeSummary(summary(failure_)) && summary_.isOpen() && !summary_.commit(error)) {
        fail("--summary", error);
    }
}

void CaptureOutputs::abandon(bool keepSummary) {
    stdout_.abandon();
    if (!keepSummary) summary_.abandon();
    oplog_.abandon();
    dro_.abandon();
    frames_.abandon();
    wav_.abandon();
    if (video_) video_->abandon();
}

// Into the summary opened before the run (a FIFO is opened once only).
bool CaptureOutputs::writeSummary(const std::string& text) {
    if (!summary_.isOpen()) return true;
    std::string error;
    summary_.write(text);
    if (summary_.complete(error)) return true;
    return fail("--summary", error);
}

}  // namespace host
