// PCTEST.EXE: checks the DOS platform layer from inside DOS. Prints one line
// "PASS name" or "FAIL name" per check and ends with exit code 0 when all
// passed, 1 otherwise.
//
// The entry stubs are driven the hard way: the timer handler is hooked
// through pc::interruptEntry, then stackProbe (stack_probe.S) waits for ticks
// with a foreign stack segment, or with our own segment and garbage in the
// upper half of ESP, and with every register holding a pattern; a software
// INT 61h whose handler enables interrupts and waits for a tick checks one
// level of nesting on the private stack.
#include "pc/pc.h"

extern "C" {
void stackProbe(uint32_t stackSegment, uint32_t esp, uint32_t options);
extern uint32_t probeAfter[11];  // 8 general registers, then 6 words
volatile uint16_t probeTicks;
extern char dosInterruptStackTop[];
}

namespace {

constexpr uint16_t kPrivateStackBytes = 1024;
constexpr uint8_t kTimerVector = 8;
constexpr uint8_t kNestingVector = 0x61;

// What the timer handler saw on its last run.
struct HandlerView {
    uint16_t ss, ds, es, cs;
    uint32_t esp;
    uint16_t flags;
};
PC_STATE volatile HandlerView tickView;
PC_STATE volatile HandlerView outerView;
PC_STATE uint16_t failures;

template <typename View>
void look(View& view) {
    uint16_t ss, ds, es, cs, flags;
    uint32_t esp;
    asm volatile(
        "movw %%ss, %0\n\tmovw %%ds, %1\n\tmovw %%es, %2\n\tmovw %%cs, %3\n\t"
        "movl %%esp, %4\n\tpushfw\n\tpopw %5"
        : "=r"(ss), "=r"(ds), "=r"(es), "=r"(cs), "=r"(esp), "=r"(flags));
    view.ss = ss;
    view.ds = ds;
    view.es = es;
    view.cs = cs;
    view.esp = esp;
    view.flags = flags;
}

void timerTick() {
    look(tickView);
    probeTicks = static_cast<uint16_t>(probeTicks + 1);
    pc::outb(0x20, 0x20);
}

// Like the keyboard handler: enables interrupts and lets a tick run inside.
void nestingHandler() {
    look(outerView);
    const uint16_t start = probeTicks;
    pc::sti();
    while (probeTicks == start) asm volatile("hlt");
    pc::cli();
}

void otherHandler() {}
void yetAnotherHandler() {}
void oneHandlerTooMany() {}

uint16_t length(const char* text) {
    uint16_t n = 0;
    while (text[n] != 0) ++n;
    return n;
}

void print(const char* text) {
    pc::dosWrite(text, length(text));
}

void check(bool ok, const char* name) {
    print(ok ? "PASS " : "FAIL ");
    print(name);
    print("\r\n");
    if (!ok) ++failures;
}

uint16_t ourSegment() {
    uint16_t cs;
    asm("movw %%cs, %0" : "=r"(cs));
    return cs;
}

uint32_t linear(pc::FarPtr p) {
    return (static_cast<uint32_t>(p.segment) << 4) + p.offset;
}

// ---- far data: linked in front of our segment, found from CS ----------------

constexpr uint8_t patternByte(uint16_t i, uint8_t seed) {
    return static_cast<uint8_t>(i * 7 + seed + (i >> 8));
}

struct Pattern {
    uint8_t bytes[3000];
    constexpr Pattern(uint8_t seed) : bytes() {
        for (uint16_t i = 0; i < sizeof bytes; ++i) bytes[i] = patternByte(i, seed);
    }
};
PC_FAR_DATA constexpr Pattern farFirst{3};
PC_FAR_DATA constexpr Pattern farSecond{101};

bool matchesPattern(pc::FarPtr at, uint8_t seed) {
    for (uint16_t i = 0; i < sizeof(Pattern); ++i) {
        if (pc::farPeek(pc::farOffset(at, i)) != patternByte(i, seed)) return false;
    }
    return true;
}

void testFarData() {
    const pc::FarPtr first = pc::farAddress(&farFirst, sizeof farFirst);
    const pc::FarPtr second = pc::farAddress(&farSecond, sizeof farSecond);
    check(first.offset < 16 && second.offset < 16, "far data: addresses are normalised");
    check(matchesPattern(first, 3) && matchesPattern(second, 101),
          "far data: contents found through farAddress");
    const uint32_t segmentStart = static_cast<uint32_t>(ourSegment()) << 4;
    check(linear(second) + sizeof farSecond <= segmentStart &&
              linear(first) + sizeof farFirst <= segmentStart,
          "far data: outside the program's segment");
}

// ---- the program's segment: constants and initialised data where the code
// expects them, whatever their alignment ----------------------------------------

alignas(64) const char alignedConstant[] = "aligned constant";
alignas(32) uint32_t initialisedWord = 0x13572468;

void testImage() {
    const volatile char* text = alignedConstant;
    const char expected[] = {'a', 'l', 'i', 'g', 'n', 'e', 'd', ' ', 'c',
                             'o', 'n', 's', 't', 'a', 'n', 't', 0};
    bool same = true;
    for (uint16_t i = 0; i < sizeof expected; ++i) same = same && text[i] == expected[i];
    check(same && *static_cast<volatile uint32_t*>(&initialisedWord) == 0x13572468,
          "image: aligned constants and initialised data as linked");
}

// ---- DOS memory blocks and the block operations -----------------------------

void testFarMemory() {
    const pc::FarPtr a = pc::farAlloc(40000);
    const pc::FarPtr b = pc::farAlloc(65535);
    check(!pc::isNull(a) && !pc::isNull(b) && a.offset == 0 && b.offset == 0 &&
              a.segment != b.segment,
          "farAlloc: two blocks");
    pc::farFill(a, 0x5A, 40000);
    pc::farPoke(pc::farOffset(a, 39999), 0xC3);
    check(pc::farPeek(a) == 0x5A && pc::farPeek(pc::farOffset(a, 20000)) == 0x5A &&
              pc::farPeek(pc::farOffset(a, 39999)) == 0xC3,
          "farFill, farPoke, farPeek");

    // A copy from the far data to an odd offset, then from block to block.
    pc::farCopy(pc::farOffset(a, 1001), pc::farAddress(&farFirst, sizeof farFirst),
                sizeof farFirst);
    check(pc::farPeek(pc::farOffset(a, 1000)) == 0x5A &&
              matchesPattern(pc::farOffset(a, 1001), 3) &&
              pc::farPeek(pc::farOffset(a, 1001 + sizeof farFirst)) == 0x5A,
          "farCopy from far data: exact extent");
    pc::farCopy(pc::farOffset(b, 65535 - sizeof farFirst), pc::farOffset(a, 1001), sizeof farFirst);
    check(matchesPattern(pc::farOffset(b, 65535 - sizeof farFirst), 3),
          "farCopy between blocks, up to offset FFFFh");

    // Blocks of every length 0-9 (dword moves and a 0-3 byte tail) keep their
    // extent; a copy and a fill that reach past offset FFFFh wrap to offset 0.
    bool exact = true;
    for (uint16_t n = 0; n < 10; ++n) {
        pc::farFill(pc::farOffset(b, 100), 0x11, 12);
        pc::farFill(pc::farOffset(b, 101), 0x22, n);
        pc::farCopy(pc::farOffset(b, 200), pc::farOffset(b, 100), 12);
        for (uint16_t i = 0; i < 12; ++i) {
            const uint8_t want = i >= 1 && i <= n ? 0x22 : 0x11;
            exact = exact && pc::farPeek(pc::farOffset(b, 100 + i)) == want &&
                    pc::farPeek(pc::farOffset(b, 200 + i)) == want;
        }
    }
    check(exact, "farFill and farCopy of 0-9 bytes: exact extent");
    // Three rows of five bytes, 320 apart: nothing between or around them.
    pc::farFill(pc::farOffset(b, 1000), 0, 2000);
    pc::farFillRows(pc::farOffset(b, 1001), 0x55, 5, 3, 320);
    pc::farCopyRows(pc::farOffset(b, 1500), pc::farOffset(b, 1000), 7, 3, 320);
    bool rowsExact = true;
    for (uint16_t row = 0; row < 3; ++row) {
        for (uint16_t i = 0; i < 7; ++i) {
            const uint8_t want = i >= 1 && i <= 5 ? 0x55 : 0;
            rowsExact = rowsExact && pc::farPeek(pc::farOffset(b, 1000 + 320 * row + i)) == want &&
                        pc::farPeek(pc::farOffset(b, 1500 + 320 * row + i)) == want;
        }
    }
    rowsExact = rowsExact && pc::farPeek(pc::farOffset(b, 1000 + 960 + 1)) == 0 &&
                pc::farPeek(pc::farOffset(b, 1500 + 320 * 3 + 1)) == 0;
    check(rowsExact, "farFillRows and farCopyRows: exact extent");
    // Rows of every width 0-9 and 16 (dwords and a 0-3 byte tail) keep theirs.
    bool widthsExact = true;
    static const uint16_t widths[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 16};
    for (uint16_t w : widths) {
        pc::farFill(pc::farOffset(b, 1000), 0, 2000);
        pc::farFillRows(pc::farOffset(b, 1001), 0x66, w, 2, 320);
        pc::farCopyRows(pc::farOffset(b, 1501), pc::farOffset(b, 1001), w, 2, 320);
        for (uint16_t row = 0; row < 2; ++row) {
            for (uint16_t i = 0; i < 18; ++i) {
                const uint8_t want = i >= 1 && i <= w ? 0x66 : 0;
                widthsExact = widthsExact &&
                              pc::farPeek(pc::farOffset(b, 1000 + 320 * row + i)) == want &&
                              pc::farPeek(pc::farOffset(b, 1500 + 320 * row + i)) == want;
            }
        }
    }
    check(widthsExact, "farFillRows and farCopyRows of 0-9 and 16 bytes a row: exact extent");
    // A last row that reaches past offset FFFFh wraps to offset 0.
    pc::farFill(b, 0, 8);
    pc::farFillRows(pc::farOffset(b, 65533 - 320), 0x77, 6, 2, 320);
    const bool rowFillWrapped = pc::farPeek(pc::farOffset(b, 65533 - 320)) == 0x77 &&
                                pc::farPeek(pc::farOffset(b, 65535)) == 0x77 &&
                                pc::farPeek(pc::farOffset(b, 2)) == 0x77 &&
                                pc::farPeek(pc::farOffset(b, 3)) == 0;
    pc::farFill(pc::farOffset(b, 400), 0x78, 6);
    pc::farCopyRows(pc::farOffset(b, 65533), pc::farOffset(b, 400), 6, 1, 320);
    check(rowFillWrapped && pc::farPeek(pc::farOffset(b, 65535)) == 0x78 &&
              pc::farPeek(pc::farOffset(b, 2)) == 0x78 && pc::farPeek(pc::farOffset(b, 3)) == 0,
          "farFillRows and farCopyRows wrap at offset FFFFh");

    pc::farFill(b, 0, 8);
    pc::farFill(pc::farOffset(b, 65533), 0x33, 6);
    const bool fillWrapped = pc::farPeek(pc::farOffset(b, 65533)) == 0x33 &&
                             pc::farPeek(pc::farOffset(b, 2)) == 0x33 &&
                             pc::farPeek(pc::farOffset(b, 3)) == 0;
    pc::farFill(pc::farOffset(b, 300), 0x44, 8);
    pc::farCopy(pc::farOffset(b, 65532), pc::farOffset(b, 300), 8);
    check(fillWrapped && pc::farPeek(pc::farOffset(b, 65532)) == 0x44 &&
              pc::farPeek(pc::farOffset(b, 3)) == 0x44 && pc::farPeek(pc::farOffset(b, 4)) == 0,
          "farFill and farCopy wrap at offset FFFFh");

    // The frame buffer is memory outside our segment like any other.
    pc::biosSetVideoMode(0x13);
    pc::farFill(pc::frameBuffer(), 9, 64000);
    pc::farPoke(pc::farOffset(pc::frameBuffer(), 63999), 10);
    check(pc::farPeek(pc::farOffset(pc::frameBuffer(), 32000)) == 9 &&
              pc::farPeek(pc::farOffset(pc::frameBuffer(), 63999)) == 10,
          "frame buffer at A000h in mode 13h");
    pc::biosSetVideoMode(0x03);

    pc::farFree(a);
    pc::farFree(b);
    // Take DOS memory in 64 KiB blocks until there is none left: farAlloc
    // must then say so, and everything must be usable again once freed.
    pc::FarPtr blocks[16];
    uint16_t taken = 0;
    while (taken < 16 && !pc::isNull(blocks[taken] = pc::farAlloc(65535))) ++taken;
    check(taken >= 2 && taken < 16, "farAlloc: null when DOS memory runs out");
    while (taken > 0) pc::farFree(blocks[--taken]);
    const pc::FarPtr again = pc::farAlloc(65535);
    check(!pc::isNull(again), "farFree gives the memory back");
    pc::farFree(again);
}

// ---- the entry stubs -------------------------------------------------------

bool registersIntact(uint16_t stackSegment, uint32_t esp) {
    static const uint32_t expected[8] = {0x1111AAA1, 0x2222BBB2, 0x3333CCC3, 0x4444DDD4,
                                         0,          0x6666FFF6, 0x77771117, 0x88882228};
    for (uint16_t i = 0; i < 8; ++i) {
        if (i != 4 && probeAfter[i] != expected[i]) return false;
    }
    const uint16_t* words = reinterpret_cast<const uint16_t*>(&probeAfter[8]);
    constexpr uint16_t kDirectionFlag = 0x400;
    return probeAfter[4] == esp && words[0] == 0x1111 && words[1] == 0x2222 && words[2] == 0x3333 &&
           words[3] == 0x4444 && words[4] == stackSegment && (words[5] & kDirectionFlag) != 0;
}

bool sawOurSegments(const volatile HandlerView& view) {
    constexpr uint16_t kDirectionFlag = 0x400;
    const uint16_t cs = ourSegment();
    return view.ss == cs && view.ds == cs && view.es == cs && view.cs == cs &&
           (view.esp >> 16) == 0 && (view.flags & kDirectionFlag) == 0;
}

bool onPrivateStack(uint32_t esp) {
    const uint32_t top = reinterpret_cast<uintptr_t>(dosInterruptStackTop);
    return esp < top && esp >= top - kPrivateStackBytes;
}

// 0x1234 in the upper half of ESP: the stub must give it back whole.
constexpr uint32_t kForeignEspHigh = 0x12340000;

void testForeignStack(pc::FarPtr block) {
    const uint32_t esp = kForeignEspHigh | 0x0FF0;
    stackProbe(block.segment, esp, static_cast<uint16_t>(probeTicks + 2));
    check(registersIntact(block.segment, esp),
          "foreign stack: registers, segments, ESP and flags intact");
    check(sawOurSegments(tickView),
          "foreign stack: handler ran with our segments, ESP < 64 KiB, DF clear");
    check(onPrivateStack(tickView.esp), "foreign stack: handler ran on the private stack");
}

void testNesting(pc::FarPtr block) {
    const uint32_t esp = kForeignEspHigh | 0x0800;
    stackProbe(block.segment, esp,
               static_cast<uint32_t>(1) << 16 | static_cast<uint16_t>(probeTicks + 1));
    check(registersIntact(block.segment, esp),
          "nested entry: registers of the interrupted code intact");
    check(sawOurSegments(outerView) && onPrivateStack(outerView.esp),
          "nested entry: outer handler on the private stack");
    check(sawOurSegments(tickView) && onPrivateStack(tickView.esp) && tickView.esp < outerView.esp,
          "nested entry: inner handler below the outer one on the private stack");
}

alignas(4) uint8_t ownStack[512];

void testOwnStack() {
    const uint16_t top =
        static_cast<uint16_t>(reinterpret_cast<uintptr_t>(ownStack + sizeof ownStack));
    const uint32_t esp = 0x5A5A0000 | top;
    stackProbe(ourSegment(), esp, static_cast<uint16_t>(probeTicks + 2));
    check(registersIntact(ourSegment(), esp),
          "own stack, garbage in ESP's upper half: registers intact");
    check(sawOurSegments(tickView) && tickView.esp < top && tickView.esp >= top - sizeof ownStack,
          "own stack: handler ran on it with SP zero-extended");
}

void testEntries() {
    const pc::FarPtr savedTimer = pc::dosGetVector(kTimerVector);
    const pc::FarPtr savedNesting = pc::dosGetVector(kNestingVector);
    const pc::FarPtr tick = pc::interruptEntry(timerTick);
    const pc::FarPtr nesting = pc::interruptEntry(nestingHandler);
    check(tick.segment == ourSegment() && nesting.segment == ourSegment() &&
              tick.offset != nesting.offset && pc::interruptEntry(timerTick).offset == tick.offset,
          "interruptEntry: one slot per handler");
    pc::dosSetVector(kNestingVector, nesting);
    const pc::FarPtr readBack = pc::dosGetVector(kNestingVector);
    check(readBack == nesting, "dosSetVector, dosGetVector");

    const pc::FarPtr block = pc::farAlloc(4096);
    pc::cli();
    pc::dosSetVector(kTimerVector, tick);
    pc::sti();
    testForeignStack(block);
    testNesting(block);
    testOwnStack();
    pc::cli();
    pc::dosSetVector(kTimerVector, savedTimer);
    pc::sti();
    pc::dosSetVector(kNestingVector, savedNesting);
    pc::farFree(block);

    const pc::FarPtr third = pc::interruptEntry(otherHandler);
    const pc::FarPtr fourth = pc::interruptEntry(yetAnotherHandler);
    check(!pc::isNull(third) && !pc::isNull(fourth) && third.offset != fourth.offset &&
              pc::isNull(pc::interruptEntry(oneHandlerTooMany)),
          "interruptEntry: four slots, then null");
}

void testTimeOfDay() {
    const uint32_t start = pc::biosTimeOfDay();
    uint16_t waits = 0;
    while (pc::biosTimeOfDay() == start && waits < 100) {
        asm volatile("hlt");
        ++waits;
    }
    check(pc::biosTimeOfDay() != start, "biosTimeOfDay advances with the system timer");
}

}  // namespace

// The DOS start-up calls the program's entry by this name.
[[noreturn]] void introMain() {
    check(pc::dosWrite("dosWrite\r\n", 10) == 10, "dosWrite returns the bytes written");
    testImage();
    testFarData();
    testFarMemory();
    testTimeOfDay();
    testEntries();
    print(failures == 0 ? "ALL PASSED\r\n" : "SOME FAILED\r\n");
    pc::dosExit(failures == 0 ? 0 : 1);
}
