// Everything a run of introcap writes, each to its temporary as the run goes
// (the sound, the register writes and the frames never wait in memory), held
// back until the run is over: a run that succeeds puts every output in place
// together, one that fails (an output that cannot be written, a full disk)
// stops and replaces none of them but its summary, which then says which
// output failed and why.
//
// Every output is opened before the run starts, so that a path that cannot be
// written is refused before any time is spent. Outputs that go to a pipe or a
// device are written as they come; those cannot be taken back.
#pragma once

#include <stdint.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/dro_stream.h"
#include "audio/resampler.h"
#include "audio/wav_writer.h"
#include "common/output_file.h"
#include "host/capture/capture_options.h"
#include "host/capture/frame_files.h"
#include "host/capture/video_recorder.h"
#include "pc/emu/machine.h"

namespace host {

// One register write as a line of the log: "<time> <register> <value>\n",
// the time in periods of the machine's 14.31818 MHz crystal, register and
// value in hex. A write at time t takes effect before the chip's sample t /
// 288 (integer division), so the log replays sample for sample.
std::string oplLogLine(const emu::OplWrite& write);

class CaptureOutputs {
  public:
    explicit CaptureOutputs(const CaptureOptions& options) : options_(options) {}

    // Opens every output the options name. False when one cannot be written;
    // failure() says which and why.
    bool open();
    // Whether the machine must keep the chip's samples, or hand over its
    // register writes (to oplWrite()).
    bool wantSound() const { return wav_.isOpen() || video_ != nullptr; }
    bool wantWrites() const { return oplog_.isOpen() || dro_.isOpen(); }
    void oplWrite(const emu::OplWrite& write);

    // At the start of retrace `n`: the sound so far, the video's picture and
    // the frame if it is one of the list. False once an output has failed.
    bool retrace(uint64_t n, emu::Machine& machine);
    // After the run: the rest of the sound, the DOS screen held for the
    // pictures, the video, the logs and the intro's standard output, all
    // written and on the disk but not yet in place. The screen is held only
    // after a program that exited.
    bool finish(emu::Machine& machine, bool exited);
    // Puts every output in place together with the summary; after a failure
    // gives every output up (leaving the earlier files as they were) but the
    // summary, which `summary` writes with failure() as it stands then.
    void commit(const std::function<std::string(const std::string& failure)>& summary);
    void abandon(bool keepSummary = false);

    bool failed() const { return !failure_.empty(); }
    // "--wav: cannot write out/x.wav: No space left on device"
    const std::string& failure() const { return failure_; }

  private:
    bool fail(const char* option, const std::string& error);
    bool takeSound(emu::Machine& machine);
    bool holdWanted(const emu::Machine& machine, bool exited) const;
    bool endSound(emu::Machine& machine, bool held);
    bool soundOut(std::vector<int16_t>& samples, bool toVideo, bool toWav);
    bool drainResampler();
    bool streamsWritten();
    bool writeSummary(const std::string& text);

    const CaptureOptions& options_;
    std::string failure_;

    common::OutputFile stdout_, summary_, oplog_;
    audio::DroStream dro_;
    bool writesLost_ = false;
    FrameFiles frames_;
    std::unique_ptr<VideoRecorder> video_;
    audio::WavWriter wav_;
    std::unique_ptr<audio::Resampler> resampler_;
    std::vector<int16_t> samples_, resampled_;
    std::vector<uint8_t> rgb_;
    bool holding_ = false;  // past the intro's end: the sound goes to the video alone
};

}  // namespace host
