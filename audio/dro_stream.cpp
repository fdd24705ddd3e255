/*
 * Encodes a capture in two steps, because the header at its front needs the number of pairs and
 * the complete codemap, known only after the last write. writeAtMs spools a record, gives new
 * registers their codes and counts the pairs the record will need; finish writes the header from
 * those totals, then turns the records into pairs. open must come first, as it resets the state
 * both steps share.
 */
#include "audio/dro_stream.h"

#include <errno.h>
#include <unistd.h>

#include <algorithm>

#include "audio/dro.h"
#include "common/spool.h"
#include "pc/emu/opl2/opl2.h"

namespace audio {

namespace {

constexpr size_t kRecordBytes = 6;  // time in ms (32 bits), register, value
constexpr size_t kRecordsAtOnce = 8192;

}  // namespace

bool DroStream::open(const std::string& path, std::string& error) {
    abandon();
    // abandon() leaves this table alone, so it is reset here; -1 marks a register without a code.
    std::fill(std::begin(codeOf_), std::end(codeOf_), -1);
    return out_.open(path, error) && common::openSpool(spool_, path, ".dro-writes", error);
}

bool DroStream::writeAtMs(uint64_t timeMs, uint8_t reg, uint8_t value) {
    if (!opl2::hasRegister(reg)) return true;  // the format cannot name it
    timeMs = std::max(timeMs, lastMs_);
    if (codeOf_[reg] < 0) {
        codeOf_[reg] = int(codemap_.size());
        codemap_.push_back(reg);
    }
    // Must match what finish emits for this record: a write 1000 ms after the last needs one long
    // delay, one short and itself, so 3 pairs.
    pairs_ += droDelayPairs(timeMs - lastMs_) + 1;
    lastMs_ = timeMs;
    const uint32_t ms = uint32_t(timeMs);
    const uint8_t record[kRecordBytes] = {
        uint8_t(ms), uint8_t(ms >> 8), uint8_t(ms >> 16), uint8_t(ms >> 24), reg, value};
    return spool_.write(record, sizeof record);
}

bool DroStream::flush(std::string& error) {
    return spool_.flush(error) && out_.flush(error);
}

bool DroStream::emit(std::vector<uint8_t>& pairs, std::string& error) {
    out_.write(pairs.data(), pairs.size());
    pairs.clear();
    return out_.flush(error);
}

bool DroStream::finish(uint64_t endMs, std::string& error) {
    // The records are read back below through the file descriptor, which does not see bytes still
    // held in the stream's buffer.
    if (!flush(error)) return false;
    const uint64_t end = std::max(endMs, lastMs_);
    const std::vector<uint8_t> header =
        droHeader(uint32_t(pairs_ + droDelayPairs(end - lastMs_)), uint32_t(end), codemap_);
    out_.write(header.data(), header.size());
    const uint8_t shortCode = uint8_t(codemap_.size()), longCode = uint8_t(codemap_.size() + 1);
    const int fd = fileno(spool_.stream());
    std::vector<uint8_t> records(kRecordBytes * kRecordsAtOnce), pairs;
    uint64_t now = 0;
    for (off_t at = 0;;) {
        const ssize_t n = pread(fd, records.data(), records.size(), at);
        if (n < 0) {
            error = common::cannotWrite(out_.path(), errno);
            return false;
        }
        if (n == 0) break;
        at += n;
        for (size_t i = 0; i + kRecordBytes <= size_t(n); i += kRecordBytes) {
            const uint8_t* r = &records[i];
            const uint64_t ms =
                r[0] | uint32_t(r[1]) << 8 | uint32_t(r[2]) << 16 | uint32_t(r[3]) << 24;
            putDroDelay(pairs, ms - now, shortCode, longCode);
            pairs.push_back(uint8_t(codeOf_[r[4]]));
            pairs.push_back(r[5]);
            now = ms;
        }
        // Written out after each read, so pairs never holds more than one batch of records,
        // however long the run.
        if (!emit(pairs, error)) return false;
    }
    // The loop leaves now at the last write's time, so this is the wait up to the end that the
    // header's count already includes.
    putDroDelay(pairs, end - now, shortCode, longCode);
    if (!emit(pairs, error)) return false;
    spool_.abandon();
    return out_.complete(error);
}

void DroStream::abandon() {
    out_.abandon();
    spool_.abandon();
    codemap_.clear();
    lastMs_ = pairs_ = 0;
}

}  // namespace audio
