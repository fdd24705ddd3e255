#include "host/capture/summary.h"

#include <stdio.h>

#include <sstream>

namespace host {

namespace {

std::string hex(unsigned value, int digits) {
    char text[16];
    snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

std::string vectorLine(const emu::Machine& m, uint8_t vector) {
    const pc::FarPtr now = m.vectorAt(vector);
    const pc::FarPtr system = m.systemVector(vector);
    const bool same = now == system;
    return hex(now.segment, 4) + ":" + hex(now.offset, 4) + " (" + m.describeVector(now) +
           (same ? ", as at power-on)" : ", not the one at power-on)");
}

// A halt by the host is either the time limit or an output that failed.
std::string howItEnded(const emu::Machine::RunResult& result, const std::string& failedOutput) {
    if (!failedOutput.empty()) {
        return "end: stopped, an output could not be written\nfailed output: " + failedOutput +
               "\n";
    }
    switch (result.end) {
        case emu::Machine::RunResult::End::exited:
            return "end: exited\nexit code: " + std::to_string(int(result.exitCode)) + "\n";
        case emu::Machine::RunResult::End::halted:
            return "end: stopped at the time limit\n";
        case emu::Machine::RunResult::End::faulted:
            return "end: fault: " + result.fault + "\n";
        case emu::Machine::RunResult::End::returned:
            break;
    }
    return "end: returned\n";
}

}  // namespace

std::string summarize(const emu::Machine::RunResult& result, const std::string& machineState,
                      const std::string& failedOutput) {
    return howItEnded(result, failedOutput) + machineState;
}

std::string describeMachine(const emu::Machine& m) {
    std::ostringstream out;
    out << "virtual time: " << emu::toSeconds(m.now()) << " s\n";
    out << "retraces: " << m.retraces() << "\n";
    out << "int 08h: " << vectorLine(m, 0x08) << "\n";
    out << "int 09h: " << vectorLine(m, 0x09) << "\n";
    // The divisor last written to the timer (a count of 0 means 65536).
    const uint16_t count = m.pit().programmedCount();
    out << "timer divisor: " << (count == 0 ? 65536u : count) << "\n";
    out << "video mode: " << hex(m.vga().mode(), 2) << "h\n";
    const auto keys = m.bios().keyBuffer();
    out << "bios key buffer: " << keys.size() << " keys\n";
    out << "timer interrupts: " << m.timerInterrupts() << "\n";
    out << "timer interrupts lost: " << m.lostTimerInterrupts() << "\n";
    out << "keyboard interrupts: " << m.keyboardInterrupts() << "\n";
    out << "most port accesses in one timer interrupt: " << m.maxPortAccessesInTimerInterrupt()
        << "\n";
    out << "near heap blocks in use: " << m.dosMemory().nearBlocksInUse() << "\n";
    out << "dos memory blocks in use: " << m.dosMemory().farBlocksInUse() << "\n";
    out << "opl register writes: " << m.adlib().writeCount() << "\n";
    for (const auto& [port, count] : m.portCounts()) {
        out << "port " << hex(port, 4) << "h: " << count.reads << " reads, " << count.writes
            << " writes\n";
    }
    return out.str();
}

}  // namespace host
