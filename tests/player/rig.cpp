#include "tests/player/rig.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include "assets/data_area.h"
#include "assets/shipped_area.h"
#include "player/handle.h"
#include "player/sequencer.h"

namespace test {

void PrintTo(const RegWrite& w, std::ostream* os) {
    char text[16];
    snprintf(text, sizeof text, "(%02Xh, %02Xh)", w.reg, w.value);
    *os << text;
}

void TraceChip::write(uint8_t reg, uint8_t value) {
    trace += 'W';
    if (onWrite) onWrite(reg, value);
}

uint8_t TraceChip::status() const {
    trace += 'S';
    return status_;
}

void TraceChip::render(int16_t* out, size_t samples) {
    if (out) memset(out, 0, samples * sizeof *out);
}

Rig::Rig(emu::MachineOptions options, uint8_t status) {
    // startMusic takes the song from the data area, as in the intro.
    if (options.dataArea.empty()) options.dataArea = area::shippedAreaCopy();
    auto chip = std::make_unique<TraceChip>(status);
    if (options.oplPresent) chip_ = chip.get();
    machine_ = std::make_unique<emu::Machine>(options, std::move(chip));
}

void Rig::run(const std::function<void()>& body) {
    const auto result = machine_->run([&] {
        ASSERT_TRUE(openDataArea());
        body();
    });
    EXPECT_EQ(result.end, emu::Machine::RunResult::End::returned) << result.fault;
}

Writes Rig::writesSince(size_t mark) const {
    Writes out;
    const auto& all = machine_->adlib().writes();
    for (size_t i = mark; i < all.size(); ++i) out.push_back({all[i].reg, all[i].value});
    return out;
}

uint64_t Rig::portReads(uint16_t port) const {
    const auto& counts = machine_->portCounts();
    const auto it = counts.find(port);
    return it == counts.end() ? 0 : it->second.reads;
}

uint64_t Rig::portWrites(uint16_t port) const {
    const auto& counts = machine_->portCounts();
    const auto it = counts.find(port);
    return it == counts.end() ? 0 : it->second.writes;
}

SongRig::SongRig(std::vector<uint8_t> image, emu::MachineOptions options, uint8_t status)
    : Rig(options, status), song(std::move(image)) {}

void SongRig::init(uint8_t mode) {
    memset(static_cast<void*>(&state), 0xA5, sizeof state);
    playerInit(song.data(), &state, mode, static_cast<uint16_t>(song.size()));
}

Writes SongRig::ticks(int n) {
    const size_t mark = writeCount();
    for (int i = 0; i < n; ++i) playerTick(song.data(), state);
    return writesSince(mark);
}

std::vector<int> pitchesSent(const Writes& writes, int channel) {
    std::vector<int> pitches;
    int low = -1;
    for (const RegWrite& w : writes) {
        if (w.reg == 0xA0 + channel) low = w.value;
        if (w.reg == 0xB0 + channel && (w.value & 0x20)) {
            const int fNumber = ((w.value & 3) << 8) | (low < 0 ? 0 : low);
            const int block = (w.value >> 2) & 7;
            pitches.push_back(block * 344 + fNumber - 342);
        }
    }
    return pitches;
}

std::vector<int> valuesOf(const Writes& writes, int reg) {
    std::vector<int> values;
    for (const RegWrite& w : writes) {
        if (w.reg == reg) values.push_back(w.value);
    }
    return values;
}

int operatorOffset(int channel) {
    static const int kOffsets[9] = {0, 1, 2, 8, 9, 10, 16, 17, 18};
    return kOffsets[channel];
}

}  // namespace test
