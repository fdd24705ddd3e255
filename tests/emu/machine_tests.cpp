// The emulated PC's devices and services, seen from a program as the intro
// sees them: through the platform calls of pc/pc.h.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "pc/emu/machine.h"
#include "pc/pc.h"

namespace {

using emu::Machine;

// Waits for the next end of retrace the way the intro does.
void waitRetrace() {
    while (!(pc::inb(0x3DA) & 8)) {
    }
    while (pc::inb(0x3DA) & 8) {
    }
}

TEST(Vga, RetracesComeAt70086HzAndLastTwoLines) {
    Machine m;
    std::vector<emu::Time> starts, ends;
    m.run([&] {
        for (int i = 0; i < 701; ++i) {
            while (!(pc::inb(0x3DA) & 8)) {
            }
            starts.push_back(m.now());
            while (pc::inb(0x3DA) & 8) {
            }
            ends.push_back(m.now());
        }
    });
    // 700 frames between the first and the last retrace: 700 / 70.086 s.
    const double seconds = emu::toSeconds(starts.back() - starts.front());
    EXPECT_NEAR(seconds, 700 / 70.0863, 1e-4);
    // The retrace lasts two lines of 800 dots at 25.175 MHz: 63.6 us.
    const double pulse = emu::toSeconds(ends[5] - starts[5]);
    EXPECT_NEAR(pulse, 2 * 800 / 25.175e6, 2e-6);
}

TEST(Vga, WaitingTwiceSpansAWholeFrameAndPollingIsIdle) {
    Machine m;
    uint64_t reads = 0;
    m.run([&] {
        waitRetrace();
        const emu::Time before = m.now();
        waitRetrace();
        waitRetrace();
        EXPECT_NEAR(emu::toSeconds(m.now() - before), 2 / 70.0863, 1e-4);
        reads = m.portCounts().at(0x3DA).reads;
    });
    // Polling skips the clock to the next change instead of spinning through
    // a million reads a second.
    EXPECT_LT(reads, 3 * 1000u);
}

TEST(Vga, ModeSetClearsTheScreenAndLoadsTheDefaultColours) {
    Machine m;
    m.run([&] {
        pc::farPoke(pc::FarPtr{100, 0xA000}, 7);
        pc::biosSetVideoMode(0x13);
    });
    EXPECT_EQ(m.memory().read8(0xA0000 + 100), 0);
    EXPECT_EQ(m.vga().mode(), 0x13);
    const auto& dac = m.vga().dac();
    struct Entry {
        int index, r, g, b;
    };
    // Attribute colours, greys, the first hue (blue) and the last black.
    for (const Entry e :
         {Entry{1, 0, 0, 42}, Entry{14, 63, 63, 21}, Entry{16, 0, 0, 0}, Entry{31, 63, 63, 63},
          Entry{32, 0, 0, 63}, Entry{40, 63, 0, 0}, Entry{248, 0, 0, 0}}) {
        EXPECT_EQ(dac[e.index * 3], e.r) << e.index;
        EXPECT_EQ(dac[e.index * 3 + 1], e.g) << e.index;
        EXPECT_EQ(dac[e.index * 3 + 2], e.b) << e.index;
    }
}

TEST(Vga, DacIndexAdvancesAfterEachTriple) {
    Machine m;
    m.run([] {
        pc::outb(0x3C8, 10);
        for (int v : {1, 2, 3, 4, 5, 6, 0x7F}) pc::outb(0x3C9, static_cast<uint8_t>(v));
    });
    const auto& dac = m.vga().dac();
    EXPECT_EQ(dac[30], 1);
    EXPECT_EQ(dac[32], 3);
    EXPECT_EQ(dac[33], 4);
    EXPECT_EQ(dac[35], 6);
    EXPECT_EQ(dac[36], 0x3F);  // components are 6 bits
}

TEST(Vga, RgbExpandsSixBitComponentsAsTheMonitorShowsThem) {
    EXPECT_EQ(emu::dacTo8Bit(0), 0);
    EXPECT_EQ(emu::dacTo8Bit(63), 255);
    EXPECT_EQ(emu::dacTo8Bit(23), 93);
}

int ticks = 0;

TEST(Pit, PowerOnRateIs18Point2HzAndANewDivisorTakesEffectAtThePeriodsEnd) {
    Machine m;
    ticks = 0;
    emu::Time changedAt = 0;
    std::vector<emu::Time> at;
    m.run([&] {
        pc::cli();
        pc::dosSetVector(8, pc::interruptEntry([] {
                             ++ticks;
                             pc::outb(0x20, 0x20);
                         }));
        pc::sti();
        while (ticks < 19) waitRetrace();
        EXPECT_NEAR(emu::toSeconds(m.now()), 19 * 65536 / 1193181.67, 0.02);
        pc::outb(0x40, 0x37);  // 0x5D37: 50 Hz, low byte first
        pc::outb(0x40, 0x5D);
        changedAt = m.now();
        const int before = ticks;
        while (ticks < before + 51) {
            const int seen = ticks;
            while (ticks == seen) pc::inb(0x61);
            at.push_back(m.now());
        }
    });
    EXPECT_EQ(m.pit().programmedCount(), 0x5D37);
    // The first tick still ends the old 55 ms period; from then on 20 ms.
    EXPECT_LT(emu::toSeconds(at[0] - changedAt), 65536 / 1193181.67);
    EXPECT_NEAR(emu::toSeconds(at[50] - at[0]), 50 * 23863 / 1193181.67, 1e-4);
}

TEST(Pic, InterruptsArriveOnlyWhileTheFlagIsSetAndInPriorityOrder) {
    Machine m;
    std::vector<int> order;
    static std::vector<int>* log;
    log = &order;
    m.run([&] {
        pc::cli();
        pc::dosSetVector(8, pc::interruptEntry([] {
                             log->push_back(0);
                             pc::outb(0x20, 0x20);
                         }));
        pc::dosSetVector(9, pc::interruptEntry([] {
                             log->push_back(1);
                             pc::inb(0x60);
                             pc::outb(0x20, 0x20);
                         }));
        m.keyboard().press(emu::Key{0x1E}, m.now());
        // Both requests wait for the flag: 60 ms is long enough for a tick
        // and for the key's byte.
        const emu::Time until = m.now() + emu::fromMilliseconds(60);
        while (m.now() < until) pc::inb(0x61);
        EXPECT_TRUE(order.empty());
        pc::sti();
        pc::inb(0x61);
    });
    EXPECT_EQ(order, (std::vector<int>{0, 1}));
}

TEST(Pic, TheTimerInterruptsAKeyboardHandlerThatEnablesInterrupts) {
    Machine m;
    static std::vector<std::string>* log;
    std::vector<std::string> events;
    log = &events;
    m.run([&] {
        pc::dosSetVector(8, pc::interruptEntry([] {
                             log->push_back("tick");
                             pc::outb(0x20, 0x20);
                         }));
        pc::dosSetVector(9, pc::interruptEntry([] {
                             log->push_back("key in");
                             pc::sti();
                             // Long enough for a timer tick to come in here.
                             for (int i = 0; i < 70000; ++i) pc::inb(0x61);
                             pc::inb(0x60);
                             pc::outb(0x20, 0x20);
                             pc::cli();
                             log->push_back("key out");
                         }));
        m.keyboard().press(emu::Key{0x1E}, m.now());
        while (events.size() < 3 || events.back() != "key out") pc::inb(0x61);
    });
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[0], "key in");
    EXPECT_EQ(events[1], "tick");
    EXPECT_EQ(events.back(), "key out");
}

TEST(Keyboard, AHeldKeyRepeatsAfterHalfASecondAtTheTypematicRate) {
    Machine m;
    static std::vector<std::pair<emu::Time, uint8_t>>* bytes;
    std::vector<std::pair<emu::Time, uint8_t>> seen;
    bytes = &seen;
    static Machine* machine;
    machine = &m;
    m.run([&] {
        pc::dosSetVector(9, pc::interruptEntry([] {
                             bytes->emplace_back(machine->now(), pc::inb(0x60));
                             pc::outb(0x20, 0x20);
                         }));
        m.keyboard().press(emu::Key{0x01}, m.now());
        m.schedule(m.now() + emu::fromMilliseconds(1000),
                   [&] { m.keyboard().release(emu::Key{0x01}, m.now()); });
        m.schedule(m.now() + emu::fromMilliseconds(1100), [&] {
            m.keyboard().press(emu::Key{0x48, true}, m.now());
        });
        while (m.now() < emu::fromMilliseconds(1300)) waitRetrace();
    });
    // 01 at once, repeats at 0.5 s + k / 10.9 s up to 1 s (0.5, 0.59, 0.68,
    // 0.78, 0.87, 0.96), then the break code, then E0 48.
    std::vector<uint8_t> codes;
    for (auto& b : seen) codes.push_back(b.second);
    EXPECT_EQ(codes, (std::vector<uint8_t>{1, 1, 1, 1, 1, 1, 1, 0x81, 0xE0, 0x48}));
    EXPECT_NEAR(emu::toSeconds(seen[1].first - seen[0].first), 0.5, 0.003);
    EXPECT_NEAR(emu::toSeconds(seen[2].first - seen[1].first), 1 / 10.9, 0.003);
}

TEST(Bios, SystemHandlersCountTheTimeOfDayAndFillTheKeyBuffer) {
    emu::MachineOptions options;
    options.timeOfDay = 1000;
    Machine m(options);
    uint32_t later = 0;
    m.run([&] {
        EXPECT_EQ(pc::biosTimeOfDay(), 1000u);
        m.keyboard().press(emu::Key{0x1E}, m.now());  // 'a'
        m.keyboard().release(emu::Key{0x1E}, m.now());
        m.keyboard().press(emu::Key{0x39}, m.now());  // space
        m.keyboard().release(emu::Key{0x39}, m.now());
        while (m.now() < emu::fromMilliseconds(1000)) waitRetrace();
        later = pc::biosTimeOfDay();
    });
    EXPECT_EQ(later, 1000u + 18u);  // 18.2 ticks a second
    EXPECT_EQ(m.bios().keyBuffer(), (std::vector<uint16_t>{0x1E61, 0x3920}));
    EXPECT_EQ(m.vectorAt(8).segment, 0xF000);
}

TEST(Dos, MemoryBlocksComeAndGoAndMisuseIsAFault) {
    Machine m;
    pc::FarPtr a{}, b{}, c{};
    const auto result = m.run([&] {
        a = pc::farAlloc(35200);
        b = pc::farAlloc(10704);
        ASSERT_FALSE(pc::isNull(a));
        ASSERT_FALSE(pc::isNull(b));
        EXPECT_GE(emu::Memory::linear(b), emu::Memory::linear(a) + 35200);
        pc::farFree(a);
        c = pc::farAlloc(16);  // the freed room is used again
        EXPECT_EQ(c.segment, a.segment);
        EXPECT_TRUE(pc::isNull(pc::farAlloc(0xFFFF)) == false);
        pc::farFree(b);
        pc::farFree(b);
    });
    EXPECT_EQ(result.end, Machine::RunResult::End::faulted);
    EXPECT_NE(result.fault.find("not allocated"), std::string::npos);
}

TEST(Dos, ConventionalMemoryRunsOut) {
    Machine m;
    int blocks = 0;
    m.run([&] {
        while (!pc::isNull(pc::farAlloc(0xFFF0))) ++blocks;
    });
    // 0x3000-0xA000 holds seven 64 KiB blocks.
    EXPECT_EQ(blocks, 7);
}

TEST(Dos, StandardOutputReportsAFullDisk) {
    emu::MachineOptions options;
    options.stdoutCapacity = 5;
    Machine m(options);
    uint16_t first = 0, second = 0;
    m.run([&] {
        first = pc::dosWrite("abc", 3);
        second = pc::dosWrite("defg", 4);
    });
    EXPECT_EQ(first, 3);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(m.standardOutput(), "abcde");
}

TEST(Dos, ExitEndsTheProgramWithItsCodeAndAVectorLeftBehindIsReported) {
    Machine m;
    const auto result = m.run([] {
        pc::dosSetVector(9, pc::interruptEntry([] {}));
        pc::dosExit(3);
    });
    EXPECT_EQ(result.end, Machine::RunResult::End::exited);
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_TRUE(m.pointsIntoProgram(m.vectorAt(9)));
    EXPECT_EQ(m.describeVector(m.vectorAt(9)), "a handler of a program that has ended");
}

TEST(Machine, ProgramGlobalsStartAtZeroOnEveryRun) {
    // PC_STATE globals are gathered by the linker and zeroed at each start.
    static PC_STATE int counter;
    Machine m;
    for (int run = 0; run < 2; ++run) {
        m.run([] { EXPECT_EQ(counter++, 0); });
    }
}

TEST(Machine, ATimeLimitStopsAProgramThatNeverEnds) {
    emu::MachineOptions options;
    options.timeLimit = emu::fromMilliseconds(500);
    Machine m(options);
    const auto result = m.run([] {
        for (;;) waitRetrace();
    });
    EXPECT_EQ(result.end, Machine::RunResult::End::halted);
    EXPECT_NEAR(emu::toSeconds(m.now()), 0.5, 0.001);
}

TEST(Adlib, PortsFloatWithoutAChip) {
    emu::MachineOptions options;
    options.oplPresent = false;
    Machine m(options);
    uint8_t status = 0;
    m.run([&] {
        pc::outb(0x388, 0x20);
        pc::outb(0x389, 0x01);
        status = pc::inb(0x388);
    });
    EXPECT_EQ(status, 0xFF);
    EXPECT_TRUE(m.adlib().writes().empty());
}

// A chip that takes writes when its sweep comes round, noting how each
// reaches it and how many samples it was asked for.
class SweepingChip : public emu::OplChip {
  public:
    struct Taken {
        uint8_t reg, value;
        unsigned clock;
        size_t rendered;
        bool operator==(const Taken&) const = default;
    };
    void write(uint8_t, uint8_t) override {
        ADD_FAILURE() << "a sweeping chip is written at a time";
    }
    uint8_t status() const override { return 0x06; }
    void render(int16_t* out, size_t samples) override {
        for (size_t i = 0; i < samples; ++i) {
            if (out) out[i] = int16_t(rendered_ + i);
        }
        rendered_ += samples;
    }
    bool sweepsWrites() const override { return true; }
    size_t leadingSamples() const override { return kLeading; }
    void writeAt(uint8_t reg, uint8_t value, unsigned clock) override {
        taken->push_back({reg, value, clock, rendered_});
    }
    static constexpr size_t kLeading = 2;
    std::vector<Taken>* taken = nullptr;

  private:
    size_t rendered_ = 0;
};

// The card hands the chip each write with its data strobe's master clock
// (crystal / 4) within the sample period, after rendering up to that period;
// a data strobe within 18 clocks of the address strobe makes the chip take
// the data byte as the register number too. The chip's leading samples come
// before the bus's first period: the card's sample n is the chip's n + 2.
TEST(Adlib, HandsASweepingChipEachWriteWithItsTime) {
    struct Case {
        emu::Time index, data;
        uint8_t reg, value;
        SweepingChip::Taken taken;
    };
    const Case cases[] = {
        {1000, 1105, 0x40, 0x3F, {0x40, 0x3F, 1105 % 288 / 4, 1105 / 288}},
        {2000, 2071, 0x02, 0x01, {0x01, 0x01, 2071 % 288 / 4, 2071 / 288}},
        {3000, 3072, 0x02, 0x01, {0x02, 0x01, 3072 % 288 / 4, 3072 / 288}},
        {3000, 3455, 0xB0, 0x31, {0xB0, 0x31, 71, 11}},
        {3456, 3460, 0x08, 0x08, {0x08, 0x08, 1, 12}},
    };
    for (const Case& c : cases) {
        std::vector<SweepingChip::Taken> taken;
        auto chip = std::make_unique<SweepingChip>();
        chip->taken = &taken;
        emu::Adlib card(std::move(chip));
        card.keepSamples(true);
        card.write(0x388, c.reg, c.index);
        card.write(0x389, c.value, c.data);
        ASSERT_EQ(taken.size(), 1u);
        EXPECT_TRUE(taken[0] == c.taken)
            << "register " << int(c.reg) << " at " << c.data << ": " << int(taken[0].reg)
            << " at clock " << taken[0].clock << " after " << taken[0].rendered << " samples";
        std::vector<int16_t> samples;
        card.takeSamples(c.data + 288, samples);
        ASSERT_EQ(samples.size(), (c.data + 288) / 288 - SweepingChip::kLeading);
        EXPECT_EQ(samples.front(), SweepingChip::kLeading)
            << "the chip's leading samples are not the card's";
    }
}

}  // namespace
