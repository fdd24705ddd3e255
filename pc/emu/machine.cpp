#include "pc/emu/machine.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// The program's globals, gathered by the linker from PC_STATE.
extern "C" {
extern char __start_pc_state[] __attribute__((weak));
extern char __stop_pc_state[] __attribute__((weak));
}

namespace emu {

namespace {

thread_local Machine* currentMachine = nullptr;

// What a run leaves on the console around the program's own output: the
// command that started it at DOS's prompt, and the prompt after it.
constexpr char kCommandLine[] = "C:\\>INTRO\r\n";
constexpr char kPrompt[] = "\r\nC:\\>";

}  // namespace

Machine::Machine(const MachineOptions& options, std::unique_ptr<OplChip> chip)
    : options_(options),
      bios_(memory_),
      dos_(memory_, options.nearHeapBytes),
      vga_(memory_),
      adlib_(options.oplPresent ? std::move(chip) : nullptr),
      polling_(options.pollsWaitForRetrace),
      nextRetrace_(Vga::retraceStart(0)),
      portSlots_(std::make_unique<PortCount*[]>(0x10000)) {
    adlib_.advanceTimersOnly(!options.soundKept);
    powerOn();
}

Machine::~Machine() {
    if (currentMachine == this) currentMachine = nullptr;
}

Machine& Machine::current() {
    if (!currentMachine) {
        fprintf(stderr, "platform call outside a running machine\n");
        abort();
    }
    return *currentMachine;
}

Machine::RunResult Machine::run(const std::function<void()>& entry) {
    if (__start_pc_state && __stop_pc_state) {
        memset(__start_pc_state, 0, static_cast<size_t>(__stop_pc_state - __start_pc_state));
    }
    Machine* previous = currentMachine;
    currentMachine = this;
    programRunning_ = true;
    interruptsEnabled_ = true;
    haltRequested_ = false;
    timerDepth_ = 0;
    handlerDepth_ = 0;
    RunResult result{RunResult::End::returned, 0, {}};
    consoleWrite(kCommandLine, sizeof kCommandLine - 1);
    try {
        entry();
    } catch (const ProgramExit& e) {
        result = {RunResult::End::exited, e.code, {}};
        consoleWrite(kPrompt, sizeof kPrompt - 1);
    } catch (const MachineHalt&) {
        result = {RunResult::End::halted, 0, {}};
    } catch (const MachineFault& f) {
        result = {RunResult::End::faulted, 0, f.what};
    }
    programRunning_ = false;
    currentMachine = previous;
    return result;
}

}  // namespace emu
