// The interrupt path: from a request at the controller to the handler the
// vector points at, with the flags an INT and an IRET save and restore.
#include <stdio.h>

#include <algorithm>

#include "pc/emu/bios_data.h"
#include "pc/emu/machine.h"

namespace emu {

namespace {

// Where the program's interrupt entries live in its code segment.
constexpr uint16_t kEntryOffsetBase = 0xE000;
constexpr uint16_t kEntryStride = 16;

}  // namespace

void Machine::deliverPending() {
    while (interruptsEnabled_) {
        const int irq = pic_.pending();
        if (irq < 0) return;
        pic_.acknowledge(irq);
        deliver(static_cast<uint8_t>(bios::kFirstIrqVector + irq));
    }
}

void Machine::deliver(uint8_t vector) {
    const pc::FarPtr handler = getVectorRaw(vector);
    const bool wasEnabled = interruptsEnabled_;
    interruptsEnabled_ = false;  // INT clears IF; IRET restores the flags
    const bool timer = vector == bios::kTimerVector;
    if (timer) {
        ++timerInterrupts_;
        if (timerDepth_++ == 0) timerAccesses_ = 0;
    }
    if (vector == bios::kKeyboardVector) ++keyboardInterrupts_;
    ++handlerDepth_;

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

    --handlerDepth_;
    if (timer && --timerDepth_ == 0)
        maxTimerAccesses_ = std::max(maxTimerAccesses_, timerAccesses_);
    interruptsEnabled_ = wasEnabled;
}

void Machine::sti() {
    platformCall();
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
        return programRunning_ ? "a handler of the program"
                               : "a handler of a program that has ended";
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

}  // namespace emu
