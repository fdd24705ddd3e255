// The machine's short cuts through time: the beam followed half-line by
// half-line, polling loops leapt over, host events in time order, the chip's
// timers moved on alone. Each must leave what a program sees as it was.
#include <gtest/gtest.h>

#include <vector>

#include "pc/emu/machine.h"
#include "pc/emu/opl2/opl2.h"
#include "pc/emu/raster.h"
#include "pc/pc.h"

namespace {

using emu::Machine;
using emu::Raster;
using emu::Time;

constexpr uint32_t kHalfLinesPerFrame = 2 * 449;

TEST(Raster, SteppingAgreesWithAFreshLookUpAtEveryEdge) {
    Raster beam;
    int retraceHalfLines = 0;
    for (uint32_t i = 0; i < 3 * kHalfLinesPerFrame; ++i) {
        ASSERT_LT(beam.start(), beam.end());
        ASSERT_EQ(Raster::statusAt(beam.start()), beam.status()) << i;
        ASSERT_EQ(Raster::statusAt(beam.end() - 1), beam.status()) << i;
        ASSERT_EQ(Raster::statusAt(beam.end()), beam.nextStatus()) << i;
        if (beam.status() & Raster::kVerticalRetrace) ++retraceHalfLines;
        const uint8_t before = beam.status();
        beam.step();
        if (!(before & Raster::kVerticalRetrace) && (beam.status() & Raster::kVerticalRetrace)) {
            EXPECT_EQ(beam.start(), emu::Vga::retraceStart(i / kHalfLinesPerFrame));
        }
    }
    EXPECT_EQ(retraceHalfLines, 3 * 4) << "two lines of retrace a frame";
}

TEST(Raster, ALeapOverDisplayEnableStopsWhereSteppingWould) {
    const Time frame = emu::Vga::retraceStart(1) - emu::Vga::retraceStart(0);
    struct Case {
        Time from;
        Time latest;
    };
    const Time retrace = emu::Vga::retraceStart(2);
    for (const Case c : {Case{0, emu::kNever / 2}, Case{frame / 3, emu::kNever / 2},
                         Case{retrace + 10, emu::kNever / 2}, Case{retrace + 500, emu::kNever / 2},
                         Case{retrace - 3000, emu::kNever / 2}, Case{frame / 3, frame / 3 + 5000},
                         Case{retrace - 3000, retrace}, Case{retrace - 3000, retrace - 1},
                         Case{retrace + 10, retrace + 900}}) {
        Raster leapt, stepped;
        leapt.moveTo(c.from);
        stepped.moveTo(c.from);
        const uint8_t last = leapt.status();
        const uint64_t passed = leapt.leap(last, Raster::kDisplayDisabled, c.latest);
        uint64_t steps = 0;
        while (stepped.end() <= c.latest &&
               !((stepped.nextStatus() ^ last) & Raster::kVerticalRetrace)) {
            stepped.step();
            ++steps;
        }
        EXPECT_EQ(passed, steps) << c.from << " " << c.latest;
        EXPECT_EQ(leapt.start(), stepped.start()) << c.from << " " << c.latest;
        EXPECT_EQ(leapt.end(), stepped.end()) << c.from << " " << c.latest;
    }
}

void waitRetrace() {
    while (!(pc::inb(0x3DA) & 8)) {
    }
    while (pc::inb(0x3DA) & 8) {
    }
}

struct Seen {
    std::vector<Time> waitEnds;
    uint64_t statusReads = 0, timerInterrupts = 0, keyboardInterrupts = 0, retraces = 0,
             clockCalls = 0, maxTimerAccesses = 0;
};

// Retrace waits under a timer that interrupts them with port accesses of its
// own, and key bytes arriving now and then.
Seen pollUnderInterrupts(bool leap, uint16_t divisor, int handlerReads) {
    emu::MachineOptions options;
    options.pollsWaitForRetrace = leap;
    Machine m(options);
    Seen seen;
    m.onTimePassed = [&](Time) { ++seen.clockCalls; };
    static int reads;
    reads = handlerReads;
    for (int k = 0; k < 6; ++k) {
        m.schedule(emu::fromMilliseconds(37 + 61 * k),
                   [&m] { m.keyboard().press({0x1E}, m.now()); });
    }
    m.run([&] {
        pc::dosSetVector(8, pc::interruptEntry([] {
                             for (int i = 0; i < reads; ++i) pc::inb(0x3DA);
                             pc::outb(0x20, 0x20);
                         }));
        pc::cli();
        pc::outb(0x43, 0x36);
        pc::outb(0x40, uint8_t(divisor));
        pc::outb(0x40, uint8_t(divisor >> 8));
        pc::sti();
        for (int i = 0; i < 40; ++i) {
            waitRetrace();
            seen.waitEnds.push_back(m.now());
        }
    });
    seen.statusReads = m.portCount(0x3DA).reads;
    seen.timerInterrupts = m.timerInterrupts();
    seen.keyboardInterrupts = m.keyboardInterrupts();
    seen.retraces = m.retraces();
    seen.maxTimerAccesses = m.maxPortAccessesInTimerInterrupt();
    return seen;
}

TEST(Polling, LeapingOverReadsChangesNothingAProgramOrACountSees) {
    struct Case {
        uint16_t divisor;
        int handlerReads;
    };
    for (const Case c : {Case{23864, 0}, Case{23864, 30}, Case{5966, 3}, Case{1193, 1}}) {
        const Seen one = pollUnderInterrupts(false, c.divisor, c.handlerReads);
        const Seen leapt = pollUnderInterrupts(true, c.divisor, c.handlerReads);
        EXPECT_EQ(leapt.waitEnds, one.waitEnds) << c.divisor;
        EXPECT_EQ(leapt.statusReads, one.statusReads) << c.divisor;
        EXPECT_EQ(leapt.timerInterrupts, one.timerInterrupts) << c.divisor;
        EXPECT_EQ(leapt.keyboardInterrupts, one.keyboardInterrupts) << c.divisor;
        EXPECT_EQ(leapt.retraces, one.retraces) << c.divisor;
        EXPECT_EQ(leapt.maxTimerAccesses, one.maxTimerAccesses) << c.divisor;
        EXPECT_GT(one.keyboardInterrupts, 0u);
        // The leaps were taken: far fewer steps of the clock.
        EXPECT_LT(leapt.clockCalls * 2, one.clockCalls) << c.divisor;
    }
}

TEST(Polling, ACountOfReadsIsReadableAtOnceAndAgreesWithTheTable) {
    Machine m;
    m.run([&] {
        for (int i = 0; i < 5; ++i) pc::inb(0x21);
        pc::outb(0x21, 0xB8);
        waitRetrace();
    });
    for (uint16_t port : {0x21, 0x3DA, 0x60}) {
        const emu::PortCount c = m.portCount(port);
        const auto it = m.portCounts().find(port);
        EXPECT_EQ(c.reads, it == m.portCounts().end() ? 0 : it->second.reads) << port;
        EXPECT_EQ(c.writes, it == m.portCounts().end() ? 0 : it->second.writes) << port;
    }
    EXPECT_EQ(m.portCount(0x21).reads, 5u);
    EXPECT_EQ(m.portCount(0x21).writes, 1u);
    EXPECT_EQ(m.portCount(0x60).reads, 0u);
}

TEST(Schedule, EventsRunInTimeOrderAndInTheirOrderWithinATime) {
    Machine m;
    std::vector<int> order;
    constexpr Time t = emu::fromMilliseconds(5);
    for (int i : {3, 4, 5}) m.schedule(t, [&order, i] { order.push_back(i); });
    m.schedule(t - 1, [&order] { order.push_back(2); });
    m.schedule(0, [&order] { order.push_back(1); });
    m.schedule(t + 1, [&order, &m] {
        order.push_back(6);
        m.schedule(t, [&order] { order.push_back(7); });  // in the past: at once
    });
    m.run([] { waitRetrace(); });
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
}

TEST(Vectors, TheMachineReportsEachVectorTheProgramSets) {
    Machine m;
    std::vector<std::pair<uint8_t, pc::FarPtr>> set;
    m.onVectorSet = [&](uint8_t v, pc::FarPtr h) {
        EXPECT_TRUE(m.vectorAt(v) == h) << "reported once the table holds it";
        set.emplace_back(v, h);
    };
    pc::FarPtr entry{};
    m.run([&] {
        const pc::FarPtr old = pc::dosGetVector(8);
        entry = pc::interruptEntry([] { pc::outb(0x20, 0x20); });
        pc::dosSetVector(8, entry);
        pc::dosSetVector(0x1C, pc::dosGetVector(0x1C));
        pc::dosSetVector(8, old);
    });
    ASSERT_EQ(set.size(), 3u);
    EXPECT_EQ(set[0].first, 8);
    EXPECT_TRUE(set[0].second == entry);
    EXPECT_EQ(set[1].first, 0x1C);
    EXPECT_TRUE(set[2].second == m.systemVector(8));
}

// Our OPL2, counting how it is asked to move on.
class CountingChip : public emu::OplChip {
  public:
    explicit CountingChip(int* renders) : renders_(renders) {}
    void write(uint8_t reg, uint8_t value) override { chip_.write(reg, value); }
    uint8_t status() const override { return chip_.status(); }
    void render(int16_t* out, size_t samples) override {
        ++*renders_;
        chip_.render(out, samples);
    }
    void advanceTimers(size_t samples) override { chip_.advanceTimers(samples); }

  private:
    opl2::Chip chip_;
    int* renders_;
};

// Times at which the chip's timer flags come up, with a tone playing.
std::vector<Time> timerFlags(bool soundKept, int* renders) {
    emu::MachineOptions options;
    options.soundKept = soundKept;
    Machine m(options, std::make_unique<CountingChip>(renders));
    std::vector<Time> flags;
    auto reg = [](uint8_t r, uint8_t v) {
        pc::outb(0x388, r);
        pc::outb(0x389, v);
    };
    m.run([&] {
        for (auto [r, v] : {std::pair{0x20, 0x01},
                            {0x23, 0x01},
                            {0x60, 0xF0},
                            {0x63, 0xF0},
                            {0x43, 0x00},
                            {0xA0, 0x98},
                            {0xB0, 0x31}}) {
            reg(uint8_t(r), uint8_t(v));
        }
        for (int i = 0; i < 6; ++i) {
            reg(0x02, uint8_t(0x40 + 37 * i));
            reg(0x03, uint8_t(0x10 * i));
            reg(0x04, 0x80);
            reg(0x04, i % 2 ? 0x01 : 0x02 | 0x40);
            while ((pc::inb(0x388) & 0xE0) == 0) {
            }
            flags.push_back(m.now());
            reg(0x04, 0x00);
        }
    });
    return flags;
}

TEST(Adlib, WithNoOneKeepingTheSoundOnlyTheTimersMoveAndTheyKeepTime) {
    int rendered = 0, timersOnly = 0;
    const std::vector<Time> full = timerFlags(true, &rendered);
    const std::vector<Time> alone = timerFlags(false, &timersOnly);
    ASSERT_EQ(full.size(), 6u);
    EXPECT_EQ(alone, full);
    EXPECT_GT(rendered, 0);
    EXPECT_EQ(timersOnly, 0) << "nothing was synthesized";
}

}  // namespace
