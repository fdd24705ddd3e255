// The emulated PC: one clock, the devices the intro touches, the BIOS and DOS
// services it calls, and the interrupt path between them. Not a CPU emulator:
// the program's C++ runs natively, and every platform call (pc/pc.h) is a
// point where the clock moves and interrupts may be taken.
#pragma once

#include <stdint.h>

#include <algorithm>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pc/emu/adlib.h"
#include "pc/emu/bios_data_area.h"
#include "pc/emu/clock.h"
#include "pc/emu/dos_memory.h"
#include "pc/emu/fault.h"
#include "pc/emu/keyboard.h"
#include "pc/emu/memory.h"
#include "pc/emu/pic.h"
#include "pc/emu/pit.h"
#include "pc/emu/polling_leap.h"
#include "pc/emu/vga.h"
#include "pc/pc.h"

namespace emu {

// Thrown through the program's code when it ends (DOS function 4Ch) and caught
// by Machine::run; the program's code never sees it.
struct ProgramExit {
    uint8_t code;
};
// Thrown through the program's code when the machine is stopped from outside
// (a time limit, or the host giving up).
struct MachineHalt {};

struct PortCount {
    uint64_t reads = 0;
    uint64_t writes = 0;
};

struct MachineOptions {
    bool oplPresent = true;
    // Time of day at power-on, in BIOS ticks since midnight (seeds the program's
    // random generator).
    uint32_t timeOfDay = 0;
    // Bytes of near heap the program may take in all, as INTRO.EXE's arena
    // holds them; 0 = no limit.
    uint32_t nearHeapBytes = 8 * 1024;
    // Standard output accepts this many bytes and then reports a full disk;
    // -1 = no limit.
    int64_t stdoutCapacity = -1;
    // Stop the program (MachineHalt) once the clock passes this; kNever = never.
    Time timeLimit = kNever;
    // False when no one keeps the chip's sound: only its timers (what its
    // status shows) move on, and nothing is synthesized.
    bool soundKept = true;
    // The program's tight loops on the input status register wait for the
    // retrace bit, so the reads in between that differ only in the
    // display-enable bit need not be made one by one. False for a caller that
    // watches the clock between its reads instead.
    bool pollsWaitForRetrace = true;
    // The program's data area (assets/data_area.h), as INTRO.EXE carries it
    // at the end of its image; the machine keeps its own copy. Empty: none.
    std::vector<uint8_t> dataArea;
};

class Machine {
  public:
    // Where the system's handlers live, and where the program is loaded.
    static constexpr pc::FarPtr kBiosTimerHandler{0xFEA5, 0xF000};
    static constexpr pc::FarPtr kBiosKeyboardHandler{0xE987, 0xF000};
    static constexpr pc::FarPtr kBiosIret{0xFF53, 0xF000};
    static constexpr uint16_t kProgramSegment = 0x1000;

    // `chip` stands behind the AdLib ports when options.oplPresent is set.
    explicit Machine(const MachineOptions& options = {}, std::unique_ptr<OplChip> chip = nullptr);
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // The machine the platform calls of this thread act on.
    static Machine& current();

    // Runs a program from its entry to its end: DOS exit, a halt or a fault.
    // The program's globals (PC_STATE) are zeroed first, as at a process start.
    struct RunResult {
        enum class End { exited, halted, faulted, returned } end;
        uint8_t exitCode = 0;
        std::string fault;
    };
    RunResult run(const std::function<void()>& entry);
    // After the program: DOS at its prompt, waiting for the next command, as
    // the clock runs on to `until` (or until a halt is asked for). The
    // system's handlers serve the timer and the keyboard, the adapter goes on
    // scanning out the screen (onRetrace) and the chip on sounding
    // (onTimePassed). False when an interrupt met a fault.
    bool waitAtPrompt(Time until);

    // ---- what the platform calls do --------------------------------------
    uint8_t in(uint16_t port);
    void out(uint16_t port, uint8_t value);
    void cli() {
        ++calls_;
        interruptsEnabled_ = false;
    }
    void sti();
    pc::FarPtr getVector(uint8_t vector);
    void setVector(uint8_t vector, pc::FarPtr handler);
    pc::FarPtr interruptEntry(pc::InterruptHandler handler);
    void setVideoMode(uint8_t mode);
    uint16_t dosWrite(const char* text, uint16_t length);
    [[noreturn]] void dosExit(uint8_t code);
    void* nearAlloc(uint16_t bytes);
    void nearFree(void* block);
    pc::FarPtr farAlloc(uint16_t bytes);
    void farFree(pc::FarPtr block);
    pc::FarPtr farAddress(const void* object, uint16_t bytes);
    const uint8_t* dataArea(uint16_t& bytes);
    uint32_t biosTimeOfDay();
    void touchMemory() { ++calls_; }  // a memory call: a point where a halt is noticed

    // ---- the devices and what the host sees ------------------------------
    Time now() const { return now_; }
    Memory& memory() { return memory_; }
    Vga& vga() { return vga_; }
    Pit& pit() { return pit_; }
    Pic& pic() { return pic_; }
    Keyboard& keyboard() { return keyboard_; }
    Adlib& adlib() { return adlib_; }
    const Memory& memory() const { return memory_; }
    const Vga& vga() const { return vga_; }
    const Pit& pit() const { return pit_; }
    const Pic& pic() const { return pic_; }
    const Adlib& adlib() const { return adlib_; }
    bool interruptsEnabled() const { return interruptsEnabled_; }
    // The interrupt vector table's entry, as it stands.
    pc::FarPtr vectorAt(uint8_t vector) const { return getVectorRaw(vector); }

    // Retraces begun since power-on.
    uint64_t retraces() const { return retraces_; }
    // Called at the start of every vertical retrace (n counts from 1), on the
    // program's thread, when the frame just scanned out is complete.
    std::function<void(uint64_t n)> onRetrace;
    // Called whenever the clock has moved on; a real-time host sleeps here.
    std::function<void(Time now)> onTimePassed;
    // A host event at a given time (key presses of a script, ...). Events at
    // the same time run in the order they were scheduled.
    void schedule(Time at, std::function<void()> action);
    // Called when the program sets an interrupt vector (DOS function 25h),
    // after the vector table holds the new handler.
    std::function<void(uint8_t vector, pc::FarPtr handler)> onVectorSet;
    // Stops the program at its next platform call (from any thread).
    void requestHalt() { haltRequested_ = true; }

    const std::string& standardOutput() const { return stdout_; }
    const std::map<uint16_t, PortCount>& portCounts() const { return portCounts_; }
    PortCount portCount(uint16_t port) const {
        const PortCount* c = portSlots_[port];
        return c ? *c : PortCount{};
    }
    uint64_t maxPortAccessesInTimerInterrupt() const { return maxTimerAccesses_; }
    uint64_t timerInterrupts() const { return timerInterrupts_; }
    // True while a timer interrupt's handler runs.
    bool inTimerInterrupt() const { return timerDepth_ > 0; }
    uint64_t keyboardInterrupts() const { return keyboardInterrupts_; }
    uint64_t lostTimerInterrupts() const { return lostTimerInterrupts_; }
    const DosMemory& dosMemory() const { return dos_; }
    const BiosDataArea& bios() const { return bios_; }
    // The system's own vector at power-on, for comparison at exit.
    pc::FarPtr systemVector(uint8_t vector) const { return systemVectors_[vector]; }
    // A description of what a vector points at: "system", "the program", ...
    std::string describeVector(pc::FarPtr v) const;
    bool pointsIntoProgram(pc::FarPtr v) const;

  private:
    void advance(Time cost) {
        runEventsTo(now_ + cost);
        if (onTimePassed) onTimePassed(now_);
    }
    // The clock to t, with every event due by then.
    void runEventsTo(Time t) {
        if (t >= nextEventTime()) return runEventsDue(t);
        if (t > now_) now_ = t;
    }
    void runEventsDue(Time t);
    Time nextEventTime() const {
        Time next = std::min(pit_.nextIrq(), keyboard_.nextEvent());
        next = std::min(next, nextRetrace_);
        if (!scheduled_.empty()) next = std::min(next, scheduled_.begin()->first.at);
        return next;
    }
    void serviceInterrupts() {
        if (interruptsEnabled_ && pic_.deliverable()) deliverPending();
    }
    void deliverPending();
    uint64_t leapPolling();  // for a status read that repeats the last (polling_leap.h)
    void deliver(uint8_t vector);
    // What every platform call does first: count itself, notice a halt.
    void platformCall() {
        ++calls_;
        checkHalt();
    }
    void checkHalt() {
        if (programRunning_ && (haltRequested_ || now_ >= options_.timeLimit)) throw MachineHalt{};
    }
    void countPort(uint16_t port, bool write, uint64_t accesses = 1) {
        PortCount* c = portSlots_[port];
        if (!c) c = firstAccess(port);
        (write ? c->writes : c->reads) += accesses;
        if (timerDepth_ > 0) timerAccesses_ += accesses;
    }
    PortCount* firstAccess(uint16_t port);
    // DOS's console: standard output, the prompt and the command line typed at it.
    void consoleWrite(const char* text, size_t length);
    void biosTimerTick();
    void biosKeyboard();
    void powerOn();
    pc::FarPtr getVectorRaw(uint8_t vector) const;

    MachineOptions options_;
    Memory memory_;
    BiosDataArea bios_;
    DosMemory dos_;
    Vga vga_;
    Pit pit_;
    Pic pic_;
    Keyboard keyboard_;
    Adlib adlib_;

    Time now_ = 0;
    bool interruptsEnabled_ = true;
    bool haltRequested_ = false;
    bool programRunning_ = false;
    uint64_t retraces_ = 0;
    uint64_t calls_ = 0;
    PollingLeap polling_;
    Time nextRetrace_;

    struct When {
        Time at;
        uint64_t order;
        bool operator<(const When& o) const { return at != o.at ? at < o.at : order < o.order; }
    };
    std::map<When, std::function<void()>> scheduled_;
    uint64_t scheduleOrder_ = 0;

    std::vector<pc::InterruptHandler> entries_;
    pc::FarPtr systemVectors_[256];
    int timerDepth_ = 0;
    int handlerDepth_ = 0;  // interrupt handlers running, one inside another
    uint64_t timerAccesses_ = 0;
    uint64_t maxTimerAccesses_ = 0;
    uint64_t timerInterrupts_ = 0;
    uint64_t keyboardInterrupts_ = 0;
    uint64_t lostTimerInterrupts_ = 0;
    std::map<uint16_t, PortCount> portCounts_;
    std::unique_ptr<PortCount*[]> portSlots_;  // each port's entry in portCounts_, or null

    std::string stdout_;
};

}  // namespace emu
