// The platform on a real-mode PC with DOS: port I/O, the interrupt flag, DOS
// and BIOS services, and memory outside the program's segment.
//
// The code runs in one 64 KiB segment with CS = DS = ES = SS, compiled as
// 32-bit code with size prefixes. Memory elsewhere is reached only here,
// through a segment register loaded for one instruction sequence: FS for
// single bytes (the compiler never uses FS), DS and ES for string moves,
// pushed and popped around them. String moves use 16-bit addressing (SI, DI,
// CX), so an offset wraps inside its segment as the CPU forms it and can
// never run past a segment's end.
#include "pc/pc.h"

extern "C" {
// The interrupt entry slots of start.S and the handlers they call.
void dosInterruptSlot0();
void dosInterruptSlot1();
void dosInterruptSlot2();
void dosInterruptSlot3();
extern pc::InterruptHandler dosInterruptHandlers[4];
// Paragraphs from the start of the far data to the start of our segment
// (an absolute symbol of dos.ld).
extern char __far_paragraphs[];
}

namespace {

constexpr uint8_t kDosGetVector = 0x35;
constexpr uint8_t kDosSetVector = 0x25;
constexpr uint8_t kDosWrite = 0x40;
constexpr uint8_t kDosAllocate = 0x48;
constexpr uint8_t kDosFree = 0x49;
constexpr uint8_t kDosExit = 0x4C;
constexpr uint16_t kStandardOutput = 1;

uint16_t codeSegment() {
    uint16_t segment;
    asm("movw %%cs, %0" : "=r"(segment));
    return segment;
}

// 16-bit offsets and segments travel in 32-bit registers, zero-extended.
inline uint32_t wide(uint16_t value) {
    return value;
}

}  // namespace

namespace pc {

// ---- I/O ports (the instructions are inline, in ports.h) --------------------

PC_STATE uint8_t busReadSink[256];

// ---- interrupt flag -------------------------------------------------------

void cli() {
    asm volatile("cli" : : : "memory");
}
void sti() {
    asm volatile("sti" : : : "memory");
}

// ---- interrupt vectors ----------------------------------------------------

// A register the compiler hands to a service call is declared "+" whenever the
// service may change it (the documented results, and AX, which some versions
// and BIOSes return changed): with -mregparm=3 the compiler keeps arguments in
// EAX and would trust a value that an input-only operand says survives.
FarPtr dosGetVector(uint8_t vector) {
    uint16_t segment, offset;
    uint16_t ax = static_cast<uint16_t>(kDosGetVector << 8 | vector);
    asm volatile(
        "pushw %%es\n\t"
        "int $0x21\n\t"
        "movw %%es, %0\n\t"
        "popw %%es"
        : "=r"(segment), "=b"(offset), "+a"(ax)
        :
        : "cc");
    return FarPtr{offset, segment};
}

void dosSetVector(uint8_t vector, FarPtr handler) {
    uint16_t ax = static_cast<uint16_t>(kDosSetVector << 8 | vector);
    asm volatile(
        "pushw %%ds\n\t"
        "movw %w2, %%ds\n\t"
        "int $0x21\n\t"
        "popw %%ds"
        : "+a"(ax)
        : "d"(wide(handler.offset)), "r"(wide(handler.segment))
        : "memory", "cc");
}

// A slot already running `handler` is handed out again, so that hooking,
// unhooking and hooking again does not use up the slots. Null when all four
// slots run other handlers.
FarPtr interruptEntry(InterruptHandler handler) {
    static void (*const slots[4])() = {dosInterruptSlot0, dosInterruptSlot1, dosInterruptSlot2,
                                       dosInterruptSlot3};
    for (uint16_t i = 0; i < 4; ++i) {
        if (dosInterruptHandlers[i] == nullptr || dosInterruptHandlers[i] == handler) {
            dosInterruptHandlers[i] = handler;
            return FarPtr{static_cast<uint16_t>(reinterpret_cast<uintptr_t>(slots[i])),
                          codeSegment()};
        }
    }
    return FarPtr{0, 0};
}

// ---- video BIOS -----------------------------------------------------------

// Some video BIOSes do not preserve BP, SI and DI across INT 10h, and many
// return a value in AL from function 00h.
void biosSetVideoMode(uint8_t mode) {
    uint16_t ax = mode;
    asm volatile(
        "pushl %%ebp\n\t"
        "int $0x10\n\t"
        "popl %%ebp"
        : "+a"(ax)
        :
        : "ebx", "ecx", "edx", "esi", "edi", "memory", "cc");
}

// ---- DOS process services -------------------------------------------------

uint16_t dosWrite(const char* text, uint16_t length) {
    uint16_t result;
    uint8_t failed;
    asm volatile(
        "int $0x21\n\t"
        "setc %1"
        : "=a"(result), "=qm"(failed)
        : "a"(static_cast<uint16_t>(kDosWrite << 8)), "b"(kStandardOutput), "c"(wide(length)),
          "d"(reinterpret_cast<uintptr_t>(text))
        : "memory", "cc");
    return failed ? 0 : result;
}

void dosExit(uint8_t code) {
    // Does not return: what it would change is never looked at.
    asm volatile("int $0x21" : : "a"(static_cast<uint16_t>(kDosExit << 8 | code)) : "memory");
    __builtin_unreachable();
}

// ---- DOS memory blocks ----------------------------------------------------

FarPtr farAlloc(uint16_t bytes) {
    uint16_t paragraphs = static_cast<uint16_t>((wide(bytes) + 15) >> 4);
    uint16_t segment;
    uint8_t failed;
    asm volatile(
        "int $0x21\n\t"
        "setc %1"
        : "=a"(segment), "=qm"(failed), "+b"(paragraphs)
        : "a"(static_cast<uint16_t>(kDosAllocate << 8))
        : "memory", "cc");
    if (failed) return FarPtr{0, 0};
    return FarPtr{0, segment};
}

void farFree(FarPtr block) {
    if (isNull(block)) return;
    uint16_t ax = kDosFree << 8;
    asm volatile(
        "pushw %%es\n\t"
        "movw %w1, %%es\n\t"
        "int $0x21\n\t"
        "popw %%es"
        : "+a"(ax)
        : "r"(wide(block.segment))
        : "memory", "cc");
}

// ---- the program's data area ------------------------------------------------

// dos.ld puts the area at the end of the file's image, with room up to the
// bss; the MZ header's minimum allocation covers that room.
extern "C" const uint8_t __data_area[];
extern "C" const uint8_t __data_area_room[];

const uint8_t* dataArea(uint16_t& bytes) {
    bytes = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(__data_area_room));
    return __data_area;
}

// ---- memory outside the data segment ---------------------------------------

// The far data lies in front of our segment, starting at a paragraph: an
// object linked at far address a is at (our segment - paragraphs + a / 16):
// (a % 16). The program needs no relocation for this.
FarPtr farAddress(const void* farObject, uint16_t) {
    const uint32_t linear = reinterpret_cast<uintptr_t>(farObject);
    const uint16_t base = static_cast<uint16_t>(
        codeSegment() - static_cast<uint16_t>(reinterpret_cast<uintptr_t>(__far_paragraphs)));
    return FarPtr{static_cast<uint16_t>(linear & 15), static_cast<uint16_t>(base + (linear >> 4))};
}

// Block moves go four bytes at a time, then the last 0-3 bytes one at a time.
// A dword that would straddle offset FFFFh faults on a 386, where a byte move
// wraps: a block that reaches the end of its segment moves byte by byte, and
// so do all the rows of a call when one of them does.
namespace {
bool endsInsideSegment(uint16_t offset, uint16_t bytes) {
    return wide(offset) + bytes <= 0x10000;
}

bool rowsInsideSegment(uint16_t offset, uint16_t width, uint16_t rows, uint16_t stride) {
    return wide(offset) + uint32_t(rows - 1) * stride + width <= 0x10000;
}

// A row's moves for the row loops below, in EBX: the dwords in the low half,
// the bytes after them in the high half.
uint32_t rowMoves(bool dwords, uint16_t width) {
    return dwords ? (width >> 2 | wide(width & 3) << 16) : wide(width) << 16;
}
}  // namespace

void farCopy(FarPtr destination, FarPtr source, uint16_t bytes) {
    const bool dwords =
        endsInsideSegment(destination.offset, bytes) && endsInsideSegment(source.offset, bytes);
    uint32_t di = destination.offset, si = source.offset;
    uint32_t cx = dwords ? bytes >> 2 : 0;
    const uint32_t rest = dwords ? bytes & 3 : bytes;
    asm volatile(
        "pushw %%ds\n\t"
        "pushw %%es\n\t"
        "movw %w3, %%es\n\t"
        "movw %w4, %%ds\n\t"
        "rep movsl\n\t"
        "movl %5, %%ecx\n\t"
        "rep movsb\n\t"
        "popw %%es\n\t"
        "popw %%ds"
        : "+D"(di), "+S"(si), "+c"(cx)
        : "r"(wide(destination.segment)), "r"(wide(source.segment)), "r"(rest)
        : "memory");
}

void farCopyFromNear(FarPtr destination, const void* source, uint16_t bytes) {
    uint32_t di = destination.offset, si = reinterpret_cast<uintptr_t>(source), cx = bytes;
    asm volatile(
        "pushw %%es\n\t"
        "movw %w3, %%es\n\t"
        "rep movsb\n\t"
        "popw %%es"
        : "+D"(di), "+S"(si), "+c"(cx)
        : "r"(wide(destination.segment))
        : "memory");
}

void farFill(FarPtr destination, uint8_t value, uint16_t bytes) {
    const bool dwords = endsInsideSegment(destination.offset, bytes);
    uint32_t di = destination.offset;
    uint32_t cx = dwords ? bytes >> 2 : 0;
    const uint32_t rest = dwords ? bytes & 3 : bytes;
    asm volatile(
        "pushw %%es\n\t"
        "movw %w3, %%es\n\t"
        "rep stosl\n\t"
        "movl %4, %%ecx\n\t"
        "rep stosb\n\t"
        "popw %%es"
        : "+D"(di), "+c"(cx)
        : "a"(value * 0x01010101u), "r"(wide(destination.segment)), "r"(rest)
        : "memory");
}

// Row by row (a glyph cell's rows are 16 bytes). The segments travel in the
// low halves of EAX and EDX, the skip to the next row and the row count in
// their high halves.
void farCopyRows(FarPtr destination, FarPtr source, uint16_t width, uint16_t rows,
                 uint16_t stride) {
    if (rows == 0) return;
    const bool dwords = rowsInsideSegment(destination.offset, width, rows, stride) &&
                        rowsInsideSegment(source.offset, width, rows, stride);
    uint32_t di = destination.offset, si = source.offset, cx;
    uint32_t ax = wide(source.segment) | wide(static_cast<uint16_t>(stride - width)) << 16;
    uint32_t dx = wide(destination.segment) | wide(rows) << 16;
    asm volatile(
        "pushw %%ds\n\t"
        "pushw %%es\n\t"
        "movw %%dx, %%es\n\t"
        "movw %%ax, %%ds\n\t"
        "shrl $16, %%eax\n\t"
        "shrl $16, %%edx\n"
        "1:\n\t"
        "movzwl %%bx, %%ecx\n\t"
        "rep movsl\n\t"
        "movl %%ebx, %%ecx\n\t"
        "shrl $16, %%ecx\n\t"
        "rep movsb\n\t"
        "addw %%ax, %%si\n\t"
        "addw %%ax, %%di\n\t"
        "decw %%dx\n\t"
        "jnz 1b\n\t"
        "popw %%es\n\t"
        "popw %%ds"
        : "+D"(di), "+S"(si), "+a"(ax), "+d"(dx), "=&c"(cx)
        : "b"(rowMoves(dwords, width))
        : "memory", "cc");
}

void farFillRows(FarPtr destination, uint8_t value, uint16_t width, uint16_t rows,
                 uint16_t stride) {
    if (rows == 0) return;
    const bool dwords = rowsInsideSegment(destination.offset, width, rows, stride);
    uint32_t di = destination.offset, cx;
    uint32_t dx = wide(destination.segment) | wide(rows) << 16;
    asm volatile(
        "pushw %%es\n\t"
        "movw %%dx, %%es\n\t"
        "shrl $16, %%edx\n"
        "1:\n\t"
        "movzwl %%bx, %%ecx\n\t"
        "rep stosl\n\t"
        "movl %%ebx, %%ecx\n\t"
        "shrl $16, %%ecx\n\t"
        "rep stosb\n\t"
        "addw %%si, %%di\n\t"
        "decw %%dx\n\t"
        "jnz 1b\n\t"
        "popw %%es"
        : "+D"(di), "+d"(dx), "=&c"(cx)
        : "a"(value * 0x01010101u), "b"(rowMoves(dwords, width)),
          "S"(wide(static_cast<uint16_t>(stride - width)))
        : "memory", "cc");
}

uint8_t farPeek(FarPtr address) {
    uint8_t value;
    asm volatile(
        "movw %w2, %%fs\n\t"
        "movb %%fs:(%w1), %0"
        : "=q"(value)
        : "b"(wide(address.offset)), "r"(wide(address.segment))
        : "memory");
    return value;
}

void farPoke(FarPtr address, uint8_t value) {
    asm volatile(
        "movw %w2, %%fs\n\t"
        "movb %0, %%fs:(%w1)"
        :
        : "q"(value), "b"(wide(address.offset)), "r"(wide(address.segment))
        : "memory");
}

// ---- BIOS time of day -----------------------------------------------------

// Function 00h returns the ticks in CX:DX and the midnight flag in AL.
uint32_t biosTimeOfDay() {
    uint16_t high, low;
    uint16_t ax = 0;
    asm volatile("int $0x1A" : "=c"(high), "=d"(low), "+a"(ax) : : "cc");
    return static_cast<uint32_t>(high) << 16 | low;
}

}  // namespace pc
