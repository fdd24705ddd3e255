// pc/pc.h's port calls on the real machine, inline (pc.h includes this).
#pragma once

#include <stdint.h>

namespace pc {

inline uint8_t inb(uint16_t port) {
    uint8_t value;
    asm volatile("inb %w1, %0" : "=a"(value) : "Nd"(port));
    return value;
}

inline void outb(uint16_t port, uint8_t value) {
    asm volatile("outb %0, %w1" : : "a"(value), "Nd"(port));
}

// Where inbRepeated's bytes land: in our segment, which ES addresses.
extern uint8_t busReadSink[256];

// One REP INSB for all the reads: nothing but the bus cycles (the wait
// itself) between them. Interrupt entries clear the direction flag.
inline void inbRepeated(uint16_t port, uint8_t count) {
    uint32_t di = reinterpret_cast<uintptr_t>(busReadSink);
    uint32_t cx = count;
    asm volatile("rep insb" : "+D"(di), "+c"(cx) : "d"(port) : "memory");
}

}  // namespace pc
