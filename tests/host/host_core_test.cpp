// How every host drives the machine: a run's end as an exit status, and key
// scripts played on the machine.
#include <gtest/gtest.h>
#include <math.h>

#include <string>
#include <vector>

#include "common/exit_status.h"
#include "host/key_script.h"
#include "host/run_end.h"
#include "host/scripted_keys.h"
#include "pc/pc.h"

namespace {

using End = emu::Machine::RunResult::End;

// The end, exit code and fault build a RunResult, the limit goes to host::runEnding beside it, and
// the status and message are what must come back.
struct EndingCase {
    End end;
    uint8_t exitCode;
    const char* fault;
    // In seconds, and worded into the message: 2.5 gives "within 2.5 seconds", while INFINITY
    // stands for no limit and gives "stopped before its end".
    double limit;
    int status;
    // Empty for a program that exited, even with code 1: its status alone tells the outcome.
    std::string message;
};

TEST(RunEnding, EachWayARunEndsHasItsStatusAndItsLine) {
    const EndingCase cases[] = {
        {End::exited, 0, "", 600, 0, ""},
        {End::exited, 1, "", 600, 1, ""},
        {End::faulted, 0, "a block freed twice", 600, common::kExitMachineFault,
         "the emulated PC stopped: a block freed twice"},
        {End::halted, 0, "", 3, common::kExitDidNotEnd, "the intro did not end within 3 seconds"},
        {End::halted, 0, "", INFINITY, common::kExitDidNotEnd,
         "the intro was stopped before its end"},
        {End::returned, 0, "", 2.5, common::kExitDidNotEnd,
         "the intro did not end within 2.5 seconds"},
    };
    for (const EndingCase& c : cases) {
        const emu::Machine::RunResult result{c.end, c.exitCode, c.fault};
        const host::RunEnding ending = host::runEnding(result, c.limit);
        EXPECT_EQ(ending.status, c.status) << c.message;
        EXPECT_EQ(ending.message, c.message);
    }
}

// Keyboard interrupts' scancodes as a program with its own INT 9 handler sees them.
std::vector<uint8_t> scancodesOf(const std::string& script, emu::Time until) {
    host::KeyScript keys;
    std::string error;
    EXPECT_TRUE(host::parseKeyScript(script, "test", keys, error)) << error;
    emu::Machine machine;
    host::ScriptedKeys scripted(machine, keys);
    machine.onRetrace = [&](uint64_t n) { scripted.atRetrace(n); };
    // Static, so that the handler's lambda can reach it without a capture; each call points it at
    // its own list.
    static std::vector<uint8_t>* seen;
    std::vector<uint8_t> codes;
    seen = &codes;
    machine.run([&] {
        pc::dosSetVector(pc::kKeyboardVector, pc::interruptEntry([] {
                             seen->push_back(pc::inb(0x60));
                             // Without the end of interrupt the controller would hold back the
                             // next key's interrupt, and only the first scancode would be seen.
                             pc::outb(pc::kPicCommandPort, pc::kEndOfInterrupt);
                         }));
        while (machine.now() < until) pc::inb(0x3DA);
    });
    return codes;
}

// Events play by when they fall due, not by their order in the script. At about 70 retraces a
// second, retrace 35 comes near 0.5 s, so C's press at 0.1 s precedes the release written above
// it. A release is the press code plus 80h: 2Eh, then AEh.
TEST(ScriptedKeys, EventsAtATimeAndAtARetraceReachTheKeyboardInOrder) {
    // Machine time counts crystal ticks, so this is one second, past the last event of each
    // script.
    const emu::Time second = emu::kCrystalHz;
    const struct {
        const char* script;
        std::vector<uint8_t> codes;
    } cases[] = {
        {"at 0.5s tap A", {0x1E, 0x9E}},
        {"at retrace 10 press B\nat 0.2s release B", {0x30, 0xB0}},
        {"at retrace 35 release C\nat 0.1s press C", {0x2E, 0xAE}},
        {"at 0.3s hold Escape 0.1s\nat retrace 2 tap Space", {0x39, 0xB9, 0x01, 0x81}},
    };
    for (const auto& c : cases) EXPECT_EQ(scancodesOf(c.script, second), c.codes) << c.script;
}

}  // namespace
