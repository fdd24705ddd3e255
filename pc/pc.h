// The platform the intro is written against: a real-mode IBM PC with DOS.
//
// Everything the intro's code (intro/, text/, player/) does to the machine goes
// through these calls. pc/dos/ implements them on real hardware with in/out,
// cli/sti and software interrupts; pc/emu/ implements them on an emulated PC.
// Nothing here may allocate, throw or use the hosted standard library, so that
// the same header serves the freestanding 16-bit build.
#pragma once

#include <stdint.h>

// Mutable globals of the intro's code are declared with PC_STATE. A process
// starts with all of them zero; the emulated PC zeroes them again each time it
// starts the program, so that one host process can run the intro many times.
// Constant data needs no marking. Data too large for the one 64 KiB segment of
// the DOS build (the pictures) is declared with PC_FAR_DATA and reached only
// through farAddress().
#if defined(PC_DOS)
#define PC_STATE __attribute__((section(".bss.state")))
#define PC_FAR_DATA __attribute__((section(".fardata"), aligned(16)))
#else
#define PC_STATE __attribute__((section("pc_state")))
#define PC_FAR_DATA
#endif

namespace pc {

// A real-mode address: segment * 16 + offset.
struct FarPtr {
    uint16_t offset;
    uint16_t segment;
};

inline bool operator==(FarPtr a, FarPtr b) {
    return a.segment == b.segment && a.offset == b.offset;
}

inline bool isNull(FarPtr p) {
    return p.segment == 0 && p.offset == 0;
}

// The same segment, `delta` bytes further on (16-bit offset arithmetic, as the
// CPU forms it).
inline FarPtr farOffset(FarPtr p, uint16_t delta) {
    return FarPtr{static_cast<uint16_t>(p.offset + delta), p.segment};
}

// ---- I/O ports ------------------------------------------------------------

uint8_t inb(uint16_t port);
void outb(uint16_t port, uint8_t value);
// `count` reads of a port, the values dropped: a wait counted in bus cycles,
// the same accesses as `count` calls of inb with as little as possible
// between them.
void inbRepeated(uint16_t port, uint8_t count);

// ---- the PC's interrupt wiring ------------------------------------------------

// IRQ 0 (the timer) and IRQ 1 (the keyboard) arrive as INT 8 and INT 9. A
// handler ends by sending the non-specific end-of-interrupt command to the
// interrupt controller's command port.
constexpr uint8_t kTimerVector = 0x08;
constexpr uint8_t kKeyboardVector = 0x09;
constexpr uint16_t kPicCommandPort = 0x20;
constexpr uint8_t kEndOfInterrupt = 0x20;

// ---- interrupt flag -------------------------------------------------------

void cli();
void sti();

// ---- interrupt vectors (DOS INT 21h functions 35h and 25h) ----------------

using InterruptHandler = void (*)();

FarPtr dosGetVector(uint8_t vector);
void dosSetVector(uint8_t vector, FarPtr handler);

// The far address that runs `handler` as an interrupt service routine. The
// platform's entry saves every register of the interrupted code, addresses the
// program's data, calls the handler and returns from the interrupt; the handler
// itself sends its end-of-interrupt and may enable interrupts. The same
// handler always gets the same entry. A null FarPtr when the platform has no
// entry left (the DOS build has four).
FarPtr interruptEntry(InterruptHandler handler);

// ---- video BIOS (INT 10h function 00h) ------------------------------------

void biosSetVideoMode(uint8_t mode);

// ---- DOS process services -------------------------------------------------

// Writes to standard output (INT 21h function 40h, handle 1). Returns the
// number of bytes written; fewer than `length` means the write failed.
uint16_t dosWrite(const char* text, uint16_t length);

// Ends the process with an exit code (INT 21h function 4Ch).
[[noreturn]] void dosExit(uint8_t code);

// ---- heap blocks ----------------------------------------------------------

// Blocks inside the program's data segment, addressed by ordinary pointers.
// Null when the block cannot be had.
void* nearAlloc(uint16_t bytes);
void nearFree(void* block);

// DOS memory blocks (INT 21h functions 48h and 49h), outside the data
// segment: a null FarPtr when the block cannot be had. The block starts at
// offset 0 of its segment.
FarPtr farAlloc(uint16_t bytes);
void farFree(FarPtr block);

// ---- the program's data area ------------------------------------------------

// The data area the program was given (assets/data_area.h): its first byte,
// and in `bytes` how many the platform holds for it, of which the area's own
// header says how many are in use. Null when there is none.
const uint8_t* dataArea(uint16_t& bytes);

// ---- memory outside the data segment ---------------------------------------

// The far address of an object declared PC_FAR_DATA, `bytes` long.
FarPtr farAddress(const void* farObject, uint16_t bytes);

// The mode-13h frame buffer, A000:0000.
inline FarPtr frameBuffer() {
    return FarPtr{0, 0xA000};
}

// Block copy between far addresses (the areas do not overlap) and block fill.
void farCopy(FarPtr destination, FarPtr source, uint16_t bytes);
void farFill(FarPtr destination, uint8_t value, uint16_t bytes);
// farCopy from an object of the program's own data segment.
void farCopyFromNear(FarPtr destination, const void* source, uint16_t bytes);

// farCopy and farFill of `rows` rows of `width` bytes, `stride` bytes apart
// (on both sides of a copy); every offset advances in 16-bit arithmetic, as
// farOffset's does. One call for a whole cell of a picture.
void farCopyRows(FarPtr destination, FarPtr source, uint16_t width, uint16_t rows, uint16_t stride);
void farFillRows(FarPtr destination, uint8_t value, uint16_t width, uint16_t rows, uint16_t stride);

uint8_t farPeek(FarPtr address);
void farPoke(FarPtr address, uint8_t value);

#if !defined(PC_DOS)
// The emulated PC's memory at a far address as ordinary bytes, up to the end
// of its segment: the song copy, which the player reads with plain loads
// there (and through FS on DOS).
const uint8_t* farBytes(FarPtr address);
#endif

// ---- BIOS time of day (INT 1Ah function 00h) -------------------------------

// Timer ticks since midnight, as the system timer handler counts them.
uint32_t biosTimeOfDay();

// ---- random integers (pc/random.cpp, the same on every platform) -----------

// Seeds the generator from the BIOS time of day.
void randomize();
// A random integer from 0 to range - 1, each value equally likely.
uint16_t random(uint16_t range);

}  // namespace pc

// On DOS the port calls are inline instructions: the player's timer tick is
// mostly port accesses, and a call around each would cost more than the
// access on a slow machine.
#if defined(PC_DOS)
#include "pc/dos/ports.h"
#endif
