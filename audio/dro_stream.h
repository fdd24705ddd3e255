// A DOSBox Raw OPL capture written as the register writes come, for runs of
// any length: the writes wait in a spool file (six bytes each) rather than in
// memory, and the capture is encoded from it at the end, the same bytes as
// DroWriter gives for the same writes. The capture goes through
// common::OutputFile, whole or not at all.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "common/output_file.h"

namespace audio {

class DroStream {
  public:
    // Starts the capture `path`. False, with `error`, when it or its spool
    // cannot be written.
    bool open(const std::string& path, std::string& error);
    bool isOpen() const { return out_.isOpen(); }

    // Times are absolute and must not go backwards (a later time is kept).
    // False once the spool cannot be written (flush() says why).
    bool writeAtMs(uint64_t timeMs, uint8_t reg, uint8_t value);
    bool flush(std::string& error);

    // Encodes the capture, its length running to `endMs`, into the output
    // (completed, not yet in place: output() puts it there with the others).
    bool finish(uint64_t endMs, std::string& error);
    common::OutputFile& output() { return out_; }
    void abandon();

  private:
    bool emit(std::vector<uint8_t>& pairs, std::string& error);

    common::OutputFile out_, spool_;
    std::vector<uint8_t> codemap_;
    int codeOf_[256] = {};
    uint64_t lastMs_ = 0;
    uint64_t pairs_ = 0;
};

}  // namespace audio
