// pc/pc.h on the emulated PC: every call goes to the machine of this thread.
#include "pc/emu/machine.h"
#include "pc/pc.h"

namespace pc {

namespace {
emu::Machine& machine() {
    return emu::Machine::current();
}
}  // namespace

uint8_t inb(uint16_t port) {
    return machine().in(port);
}
void outb(uint16_t port, uint8_t value) {
    machine().out(port, value);
}
void inbRepeated(uint16_t port, uint8_t count) {
    while (count-- != 0) machine().in(port);
}
void cli() {
    machine().cli();
}
void sti() {
    machine().sti();
}

FarPtr dosGetVector(uint8_t vector) {
    return machine().getVector(vector);
}
void dosSetVector(uint8_t vector, FarPtr handler) {
    machine().setVector(vector, handler);
}
FarPtr interruptEntry(InterruptHandler handler) {
    return machine().interruptEntry(handler);
}

void biosSetVideoMode(uint8_t mode) {
    machine().setVideoMode(mode);
}
uint32_t biosTimeOfDay() {
    return machine().biosTimeOfDay();
}

uint16_t dosWrite(const char* text, uint16_t length) {
    return machine().dosWrite(text, length);
}
void dosExit(uint8_t code) {
    machine().dosExit(code);
}

void* nearAlloc(uint16_t bytes) {
    return machine().nearAlloc(bytes);
}
void nearFree(void* block) {
    machine().nearFree(block);
}
FarPtr farAlloc(uint16_t bytes) {
    return machine().farAlloc(bytes);
}
void farFree(FarPtr block) {
    machine().farFree(block);
}

const uint8_t* farBytes(FarPtr address) {
    return machine().memory().data() + emu::Memory::linear(address);
}

const uint8_t* dataArea(uint16_t& bytes) {
    return machine().dataArea(bytes);
}

FarPtr farAddress(const void* object, uint16_t bytes) {
    return machine().farAddress(object, bytes);
}

void farCopy(FarPtr destination, FarPtr source, uint16_t bytes) {
    auto& m = machine();
    m.touchMemory();
    m.memory().copy(destination, source, bytes);
}

void farCopyFromNear(FarPtr destination, const void* source, uint16_t bytes) {
    auto& m = machine();
    m.touchMemory();
    const auto* from = static_cast<const uint8_t*>(source);
    for (uint16_t i = 0; i < bytes; ++i) {
        m.memory().write8(emu::Memory::linear(farOffset(destination, i)), from[i]);
    }
}

void farFill(FarPtr destination, uint8_t value, uint16_t bytes) {
    auto& m = machine();
    m.touchMemory();
    m.memory().fill(destination, value, bytes);
}

void farCopyRows(FarPtr destination, FarPtr source, uint16_t width, uint16_t rows,
                 uint16_t stride) {
    auto& m = machine();
    m.touchMemory();
    for (; rows != 0; --rows) {
        m.memory().copy(destination, source, width);
        destination = farOffset(destination, stride);
        source = farOffset(source, stride);
    }
}

void farFillRows(FarPtr destination, uint8_t value, uint16_t width, uint16_t rows,
                 uint16_t stride) {
    auto& m = machine();
    m.touchMemory();
    for (; rows != 0; --rows) {
        m.memory().fill(destination, value, width);
        destination = farOffset(destination, stride);
    }
}

uint8_t farPeek(FarPtr address) {
    auto& m = machine();
    m.touchMemory();
    return m.memory().read8(emu::Memory::linear(address));
}

void farPoke(FarPtr address, uint8_t value) {
    auto& m = machine();
    m.touchMemory();
    m.memory().write8(emu::Memory::linear(address), value);
}

}  // namespace pc
