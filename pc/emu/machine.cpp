#include "pc/emu/machine.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

// The program's globals, gathered by the linker from PC_STATE.
extern "C" {
extern char __start_pc_state[] __attribute__((weak));
extern char __stop_pc_state[] __attribute__((weak));
}

namespace emu {

namespace {

thread_local Machine* currentMachine = nullptr;

constexpr uint32_t kVectorTable = 0x00000;
// The BIOS data area.
constexpr uint32_t kKeyBufferHead = 0x41A;
constexpr uint32_t kKeyBufferTail = 0x41C;
constexpr uint16_t kKeyBufferStart = 0x1E;  // offsets in segment 40h
constexpr uint16_t kKeyBufferEnd = 0x3E;
constexpr uint32_t kKeyBufferStartPointer = 0x480;
constexpr uint32_t kKeyBufferEndPointer = 0x482;
constexpr uint32_t kShiftFlags = 0x417;
constexpr uint32_t kVideoMode = 0x449;
constexpr uint32_t kTimeOfDay = 0x46C;
constexpr uint32_t kMidnightFlag = 0x470;
// BIOS ticks in a day: 1800B0h.
constexpr uint32_t kTicksPerDay = 0x1800B0;

constexpr uint16_t kEntryOffsetBase = 0xE000;
constexpr uint16_t kEntryStride = 16;


// Set-1 make codes to the characters the BIOS puts in its buffer (US layout).
char asciiOf(uint8_t code, bool shift) {
    static const char kPlain[] =
        "\0\x1b"
        "1234567890-=\b\tqwertyuiop[]\r\0asdfghjkl;'`\0\\zxcvbnm,./\0*\0 ";
    static const char kShifted[] =
        "\0\x1b"
        "!@#$%^&*()_+\b\tQWERTYUIOP{}\r\0ASDFGHJKL:\"~\0|ZXCVBNM<>?\0*\0 ";
    if (code >= sizeof(kPlain) - 1) return 0;
    return shift ? kShifted[code] : kPlain[code];
}

}  // namespace

Machine::Machine(MachineOptions options, std::unique_ptr<OplChip> chip)
    : options_(options),
      vga_(memory_),
      adlib_(options.oplPresent ? std::move(chip) : nullptr) {
    powerOn();
}

Machine::~Machine() {
    for (auto& [block, bytes] : nearBlocks_) free(block);
    if (currentMachine == this) currentMachine = nullptr;
}

Machine& Machine::current() {
    if (!currentMachine) {
        fprintf(stderr, "platform call outside a running machine\n");
        abort();
    }
    return *currentMachine;
}

void Machine::powerOn() {
    for (int v = 0; v < 256; ++v) {
        pc::FarPtr handler = kBiosIret;
        if (v == 0x08) handler = kBiosTimerHandler;
        if (v == 0x09) handler = kBiosKeyboardHandler;
        memory_.write16(kVectorTable + 4 * v, handler.offset);
        memory_.write16(kVectorTable + 4 * v + 2, handler.segment);
        systemVectors_[v] = handler;
    }
    memory_.write16(kKeyBufferHead, kKeyBufferStart);
    memory_.write16(kKeyBufferTail, kKeyBufferStart);
    memory_.write16(kKeyBufferStartPointer, kKeyBufferStart);
    memory_.write16(kKeyBufferEndPointer, kKeyBufferEnd);
    memory_.write32(kTimeOfDay, options_.timeOfDay % kTicksPerDay);
    vga_.setMode(0x03);
    memory_.write8(kVideoMode, 0x03);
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
    RunResult result{RunResult::End::returned, 0, {}};
    try {
        entry();
    } catch (const ProgramExit& e) {
        result = {RunResult::End::exited, e.code, {}};
    } catch (const MachineHalt&) {
        result = {RunResult::End::halted, 0, {}};
    } catch (const MachineFault& f) {
        result = {RunResult::End::faulted, 0, f.what};
    }
    programRunning_ = false;
    currentMachine = previous;
    return result;
}

// ---- the clock and its events ----------------------------------------------

void Machine::schedule(Time at, std::function<void()> action) {
    scheduled_.push_back(Scheduled{std::max(at, now_), scheduleOrder_++, std::move(action)});
}

Time Machine::nextEventTime() const {
    Time next = std::min({pit_.nextIrq(), keyboard_.nextEvent(), Vga::retraceStart(retraces_)});
    for (const auto& s : scheduled_) next = std::min(next, s.at);
    return next;
}

void Machine::runEventsTo(Time t) {
    for (;;) {
        const Time pitAt = pit_.nextIrq();
        const Time keyAt = keyboard_.nextEvent();
        const Time retraceAt = Vga::retraceStart(retraces_);
        auto firstScheduled = scheduled_.end();
        for (auto it = scheduled_.begin(); it != scheduled_.end(); ++it) {
            if (firstScheduled == scheduled_.end() || it->at < firstScheduled->at ||
                (it->at == firstScheduled->at && it->order < firstScheduled->order)) {
                firstScheduled = it;
            }
        }
        const Time scheduledAt = firstScheduled == scheduled_.end() ? kNever : firstScheduled->at;
        const Time next = std::min({pitAt, keyAt, retraceAt, scheduledAt});
        if (next > t) break;
        now_ = std::max(now_, next);
        if (next == scheduledAt) {
            auto action = std::move(firstScheduled->action);
            scheduled_.erase(firstScheduled);
            action();
        } else if (next == pitAt) {
            if (pic_.requested() & 1) ++lostTimerInterrupts_;
            pic_.raise(0);
            pit_.irqHappened();
        } else if (next == keyAt) {
            if (keyboard_.update(next)) pic_.raise(1);
        } else {
            ++retraces_;
            if (onRetrace) onRetrace(retraces_);
        }
    }
    now_ = std::max(now_, t);
}

void Machine::advance(Time cost) {
    runEventsTo(now_ + cost);
    if (onTimePassed) onTimePassed(now_);
}

void Machine::checkHalt() {
    if (!programRunning_) return;
    if (haltRequested_ || now_ >= options_.timeLimit) throw MachineHalt{};
}

// ---- interrupts -------------------------------------------------------------

void Machine::serviceInterrupts() {
    while (interruptsEnabled_) {
        const int irq = pic_.pending();
        if (irq < 0) return;
        pic_.acknowledge(irq);
        deliver(static_cast<uint8_t>(8 + irq));
    }
}

void Machine::deliver(uint8_t vector) {
    const pc::FarPtr handler = getVectorRaw(vector);
    const bool wasEnabled = interruptsEnabled_;
    interruptsEnabled_ = false;  // INT clears IF; IRET restores the flags
    const bool timer = vector == 0x08;
    if (timer) {
        ++timerInterrupts_;
        if (timerDepth_++ == 0) timerAccesses_ = 0;
    }
    if (vector == 0x09) ++keyboardInterrupts_;

    if (handler == kBiosTimerHandler) {
        biosTimerTick();
    } else if (handler == kBiosKeyboardHandler) {
        biosKeyboard();
    } else if (handler == kBiosIret) {
        // A bare IRET: no end-of-interrupt is sent.
    } else if (pointsIntoProgram(handler) && programRunning_) {
        entries_[(handler.offset - kEntryOffsetBase) / kEntryStride]();
    } else {
        char text[96];
        snprintf(text, sizeof text, "interrupt %02Xh taken with its vector at %04X:%04X (%s)",
                 vector, handler.segment, handler.offset, describeVector(handler).c_str());
        throw MachineFault{text};
    }

    if (timer && --timerDepth_ == 0) maxTimerAccesses_ = std::max(maxTimerAccesses_, timerAccesses_);
    interruptsEnabled_ = wasEnabled;
}

void Machine::sti() {
    ++calls_;
    checkHalt();
    interruptsEnabled_ = true;
    serviceInterrupts();
}

bool Machine::pointsIntoProgram(pc::FarPtr v) const {
    if (v.segment != kProgramSegment || v.offset < kEntryOffsetBase) return false;
    const size_t index = (v.offset - kEntryOffsetBase) / kEntryStride;
    return (v.offset - kEntryOffsetBase) % kEntryStride == 0 && index < entries_.size();
}

std::string Machine::describeVector(pc::FarPtr v) const {
    if (v == kBiosTimerHandler) return "the system's timer handler";
    if (v == kBiosKeyboardHandler) return "the system's keyboard handler";
    if (v == kBiosIret) return "the system's default handler";
    if (pointsIntoProgram(v)) {
        return programRunning_ ? "a handler of the program" : "a handler of a program that has ended";
    }
    return "no known code";
}

pc::FarPtr Machine::interruptEntry(pc::InterruptHandler handler) {
    ++calls_;
    size_t index = 0;
    while (index < entries_.size() && entries_[index] != handler) ++index;
    if (index == entries_.size()) entries_.push_back(handler);
    return pc::FarPtr{static_cast<uint16_t>(kEntryOffsetBase + index * kEntryStride),
                      kProgramSegment};
}

// ---- ports --------------------------------------------------------------------

void Machine::countPort(uint16_t port, bool write) {
    auto& c = portCounts_[port];
    (write ? c.writes : c.reads)++;
    if (timerDepth_ > 0) ++timerAccesses_;
}

uint8_t Machine::in(uint16_t port) {
    ++calls_;
    checkHalt();
    serviceInterrupts();
    if (port == 0x3DA && calls_ == lastStatusCall_ + 1 && vga_.status(now_) == lastStatus_) {
        // The program is polling the status register and nothing else happens
        // until the next event: skip the clock there instead of spinning.
        const Time next = std::min({Vga::nextStatusChange(now_), nextEventTime(), options_.timeLimit});
        if (next > now_) {
            runEventsTo(next);
            if (onTimePassed) onTimePassed(now_);
            checkHalt();
            serviceInterrupts();
        }
    }
    uint8_t value = 0xFF;
    switch (port) {
        case 0x20:
        case 0x21: value = pic_.read(port); break;
        case 0x40:
        case 0x41:
        case 0x42:
        case 0x43: value = pit_.read(port, now_); break;
        case 0x60:
        case 0x64: value = keyboard_.read(port, now_); break;
        case 0x388:
        case 0x389: value = adlib_.read(port, now_); break;
        case 0x3C7:
        case 0x3C8:
        case 0x3C9:
        case 0x3DA: value = vga_.read(port, now_); break;
        default: break;
    }
    countPort(port, false);
    advance(kPortAccessTime);
    if (port == 0x3DA) {
        lastStatusCall_ = calls_;
        lastStatus_ = value;
    }
    return value;
}

void Machine::out(uint16_t port, uint8_t value) {
    ++calls_;
    checkHalt();
    serviceInterrupts();
    switch (port) {
        case 0x20:
        case 0x21: pic_.write(port, value); break;
        case 0x40:
        case 0x41:
        case 0x42:
        case 0x43: pit_.write(port, value, now_); break;
        case 0x388:
        case 0x389: adlib_.write(port, value, now_); break;
        case 0x3C7:
        case 0x3C8:
        case 0x3C9: vga_.write(port, value); break;
        default: break;
    }
    countPort(port, true);
    advance(kPortAccessTime);
}

// ---- BIOS ---------------------------------------------------------------------

// The system timer handler: counts the time of day, runs the user hook, ends
// the interrupt.
void Machine::biosTimerTick() {
    uint32_t ticks = memory_.read32(kTimeOfDay) + 1;
    if (ticks >= kTicksPerDay) {
        ticks = 0;
        memory_.write8(kMidnightFlag, 1);
    }
    memory_.write32(kTimeOfDay, ticks);
    deliver(0x1C);
    out(0x20, 0x20);
}

// The system keyboard handler: follows the shift keys and puts each key's
// scancode and character in the key buffer.
void Machine::biosKeyboard() {
    const uint8_t code = in(0x60);
    uint8_t flags = memory_.read8(kShiftFlags);
    const bool released = code & 0x80;
    const uint8_t make = code & 0x7F;
    uint8_t bit = 0;
    if (make == 0x2A) bit = 0x02;  // left shift
    if (make == 0x36) bit = 0x01;  // right shift
    if (make == 0x1D) bit = 0x04;  // ctrl
    if (make == 0x38) bit = 0x08;  // alt
    if (bit) {
        flags = released ? uint8_t(flags & ~bit) : uint8_t(flags | bit);
        memory_.write8(kShiftFlags, flags);
    } else if (!released && code != 0xE0 && code != 0xE1) {
        const char ascii = asciiOf(make, flags & 0x03);
        const uint16_t head = memory_.read16(kKeyBufferHead);
        const uint16_t tail = memory_.read16(kKeyBufferTail);
        uint16_t next = static_cast<uint16_t>(tail + 2);
        if (next >= kKeyBufferEnd) next = kKeyBufferStart;
        if (next != head) {
            memory_.write16(0x400 + tail, static_cast<uint16_t>((make << 8) | uint8_t(ascii)));
            memory_.write16(kKeyBufferTail, next);
        }
    }
    out(0x20, 0x20);
}

std::vector<uint16_t> Machine::biosKeyBuffer() const {
    std::vector<uint16_t> keys;
    uint16_t at = memory_.read16(kKeyBufferHead);
    const uint16_t tail = memory_.read16(kKeyBufferTail);
    while (at != tail) {
        keys.push_back(memory_.read16(0x400 + at));
        at = static_cast<uint16_t>(at + 2);
        if (at >= kKeyBufferEnd) at = kKeyBufferStart;
    }
    return keys;
}

void Machine::setVideoMode(uint8_t mode) {
    ++calls_;
    checkHalt();
    vga_.setMode(mode);
    memory_.write8(kVideoMode, mode);
}

uint32_t Machine::biosTimeOfDay() {
    ++calls_;
    checkHalt();
    memory_.write8(kMidnightFlag, 0);
    return memory_.read32(kTimeOfDay);
}

// ---- DOS ----------------------------------------------------------------------

pc::FarPtr Machine::getVectorRaw(uint8_t vector) const {
    return pc::FarPtr{memory_.read16(kVectorTable + 4 * vector),
                      memory_.read16(kVectorTable + 4 * vector + 2)};
}

pc::FarPtr Machine::getVector(uint8_t vector) {
    ++calls_;
    checkHalt();
    return getVectorRaw(vector);
}

void Machine::setVector(uint8_t vector, pc::FarPtr handler) {
    ++calls_;
    checkHalt();
    // DOS writes the two words with interrupts disabled.
    memory_.write16(kVectorTable + 4 * vector, handler.offset);
    memory_.write16(kVectorTable + 4 * vector + 2, handler.segment);
}

uint16_t Machine::dosWrite(const char* text, uint16_t length) {
    ++calls_;
    checkHalt();
    uint16_t accepted = length;
    if (options_.stdoutCapacity >= 0) {
        const int64_t room = std::max<int64_t>(0, options_.stdoutCapacity - int64_t(stdout_.size()));
        accepted = static_cast<uint16_t>(std::min<int64_t>(room, length));
    }
    stdout_.append(text, accepted);
    return accepted;
}

void Machine::dosExit(uint8_t code) {
    ++calls_;
    throw ProgramExit{code};
}

void* Machine::nearAlloc(uint16_t bytes) {
    ++calls_;
    checkHalt();
    if (options_.nearHeapBytes && nearBytesInUse_ + bytes > options_.nearHeapBytes) return nullptr;
    void* block = malloc(bytes ? bytes : 1);
    if (!block) return nullptr;
    // Fresh blocks hold whatever the allocator left there, not zeros.
    memset(block, 0xA5, bytes);
    nearBlocks_[block] = bytes;
    nearBytesInUse_ += bytes;
    return block;
}

void Machine::nearFree(void* block) {
    ++calls_;
    checkHalt();
    auto it = nearBlocks_.find(block);
    if (it == nearBlocks_.end()) throw MachineFault{"a near block freed that was not allocated"};
    nearBytesInUse_ -= it->second;
    memset(block, 0xDD, it->second);
    free(block);
    nearBlocks_.erase(it);
}

pc::FarPtr Machine::farAlloc(uint16_t bytes) {
    ++calls_;
    checkHalt();
    const uint32_t paragraphs = (uint32_t(bytes) + 15) / 16;
    uint32_t candidate = kHeapFirstSegment;
    for (const auto& [segment, size] : farBlocks_) {
        if (candidate + paragraphs <= segment) break;
        candidate = std::max<uint32_t>(candidate, segment + size);
    }
    if (candidate + paragraphs > kHeapEndSegment) return pc::FarPtr{0, 0};
    const uint16_t segment = static_cast<uint16_t>(candidate);
    farBlocks_[segment] = static_cast<uint16_t>(paragraphs);
    memset(memory_.data() + uint32_t(segment) * 16, 0xA5, paragraphs * 16);
    return pc::FarPtr{0, segment};
}

void Machine::farFree(pc::FarPtr block) {
    ++calls_;
    checkHalt();
    auto it = farBlocks_.find(block.segment);
    if (block.offset != 0 || it == farBlocks_.end()) {
        throw MachineFault{"a DOS memory block freed that was not allocated"};
    }
    memset(memory_.data() + uint32_t(block.segment) * 16, 0xDD, uint32_t(it->second) * 16);
    farBlocks_.erase(it);
}

// Far data is part of the program's image: it is placed in memory the first
// time the program asks for its address.
pc::FarPtr Machine::farAddress(const void* object, uint16_t bytes) {
    ++calls_;
    auto it = farObjects_.find(object);
    if (it != farObjects_.end()) return it->second;
    const uint32_t paragraphs = (uint32_t(bytes) + 15) / 16;
    if (nextFarDataSegment_ + paragraphs > kHeapFirstSegment) {
        throw MachineFault{"the program's far data does not fit its load area"};
    }
    const pc::FarPtr at{0, nextFarDataSegment_};
    nextFarDataSegment_ = static_cast<uint16_t>(nextFarDataSegment_ + paragraphs);
    memcpy(memory_.data() + Memory::linear(at), object, bytes);
    farObjects_[object] = at;
    return at;
}

}  // namespace emu
