// SPEEDPRO.EXE: the intro's own start-up, transitions and exit, timed in DOS.
//
// It runs what introMain runs (the music plays), but in a fixed order: the
// unpacking, the logo and bars with the band's fade-in, then each of the three
// transition styles in and out, then the take-down, and prints one line per
// stage. PIT channel 2 (gated on, speaker off) is the clock: 1193182 Hz,
// read at every retrace wait, so its 16-bit count never wraps unseen. The
// link wraps waitRetrace, to count and time the screen layer's waits, and
// pc::interruptEntry, to time the player's timer handler. The unpacking is
// timed apart, before the music starts, ten times over by the BIOS clock.
//
// Lines: "<stage> waits <n> ticks <pit counts> busy <longest draw between
// two waits, in pit counts>", "unpack10 bios <18.2 Hz ticks for ten
// unpackings of both pictures>", "tick max <n> count <n>".
#include "assets/data.h"
#include "assets/unpack.h"
#include "intro/logo.h"
#include "intro/main.h"
#include "intro/screen.h"
#include "player/music.h"
#include "text/glyphs.h"
#include "text/transitions.h"

PC_STATE pc::FarPtr logoBuffer;

extern "C" {
void __real__Z11waitRetracev();
pc::FarPtr __real__ZN2pc14interruptEntryEPFvvE(pc::InterruptHandler handler);
}

namespace {

constexpr uint16_t kPitChannel2 = 0x42;
constexpr uint16_t kPitCommand = 0x43;  // channel 2 latch and read: see readCount
constexpr uint16_t kSpeakerControl = 0x61;
constexpr int kUnpackRounds = 10;

PC_STATE uint32_t clockNow;  // PIT counts since the probe started
PC_STATE uint16_t lastCount;
PC_STATE uint32_t waits;
PC_STATE uint32_t lastWaitEnd;
PC_STATE uint32_t longestBusy;
PC_STATE pc::InterruptHandler timedHandler;
PC_STATE uint32_t longestTick;
PC_STATE uint32_t ticks;

// Channel 2 in mode 2 counts down from 65536 and reloads; the speaker stays off.
void startClock() {
    pc::outb(kSpeakerControl, static_cast<uint8_t>((pc::inb(kSpeakerControl) & 0xFC) | 0x01));
    pc::outb(kPitCommand, 0xB4);
    pc::outb(kPitChannel2, 0);
    pc::outb(kPitChannel2, 0);
}

// Latches and reads channel 2 with interrupts off, leaving the flag as found
// (the tick reads it too).
uint16_t readCount() {
    uint16_t count;
    asm volatile(
        "pushfl\n\t"
        "cli\n\t"
        "movb $0x80, %%al\n\t"
        "outb %%al, $0x43\n\t"
        "inb $0x42, %%al\n\t"
        "movb %%al, %%ah\n\t"
        "inb $0x42, %%al\n\t"
        "xchgb %%al, %%ah\n\t"
        "popfl"
        : "=a"(count)
        :
        : "memory", "cc");
    return count;
}

// Main path only: the tick measures with raw counts.
uint32_t now() {
    const uint16_t count = readCount();
    clockNow += static_cast<uint16_t>(lastCount - count);
    lastCount = count;
    return clockNow;
}

void timedTick() {
    const uint16_t start = readCount();
    timedHandler();
    const uint16_t spent = static_cast<uint16_t>(start - readCount());
    if (spent > longestTick) longestTick = spent;
    ++ticks;
}

void put(const char* text) {
    uint16_t n = 0;
    while (text[n]) ++n;
    pc::dosWrite(text, n);
}

void putNumber(uint32_t v) {
    char digits[11];
    int i = 10;
    digits[i] = 0;
    do {
        digits[--i] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    put(digits + i);
}

struct Stage {
    const char* name;
    uint32_t waits;
    uint32_t ticks;
    uint32_t busy;
};
PC_STATE Stage stages[8];
PC_STATE uint8_t stageCount;

template <typename Body>
void stage(const char* name, Body body) {
    const uint32_t waitsBefore = waits;
    longestBusy = 0;
    const uint32_t start = now();
    lastWaitEnd = start;
    body();
    stages[stageCount++] = Stage{name, waits - waitsBefore, now() - start, longestBusy};
}

}  // namespace

extern "C" void __wrap__Z11waitRetracev() {
    const uint32_t busy = now() - lastWaitEnd;
    if (busy > longestBusy) longestBusy = busy;
    __real__Z11waitRetracev();
    ++waits;
    lastWaitEnd = now();
}

extern "C" pc::FarPtr __wrap__ZN2pc14interruptEntryEPFvvE(pc::InterruptHandler handler) {
    timedHandler = handler;
    return __real__ZN2pc14interruptEntryEPFvvE(timedTick);
}

void introMain() {
    startClock();
    lastCount = readCount();
    enterGraphicsMode();

    logoBuffer = pc::farAlloc(sizeof logoImage);
    fontBuffer = pc::farAlloc(sizeof fontSheet);
    if (pc::isNull(logoBuffer) || pc::isNull(fontBuffer)) pc::dosExit(1);
    bool unpacked = true;
    const uint32_t unpackStart = pc::biosTimeOfDay();
    for (int round = 0; round < kUnpackRounds; ++round) {
        unpacked = unpackFar(logoBuffer, sizeof logoImage, logoPacked, logoPackedBytes) &&
                   unpackFar(fontBuffer, sizeof fontSheet, fontPacked, fontPackedBytes) && unpacked;
    }
    const uint32_t unpackTicks = pc::biosTimeOfDay() - unpackStart;
    lastCount = readCount();
    if (!startMusic()) pc::dosExit(1);

    stage("startup", [] {
        revealLogoAndBars();
        openTextBand();
    });
    buildGlyphTables();
    static const char* const names[3][2] = {
        {"slide-in", "slide-out"}, {"letters-in", "letters-out"}, {"drop-in", "drop-out"}};
    for (uint8_t style = 0; style < 3; ++style) {
        stage(names[style][0], [style] { showPair(style, messageLines[0], messageLines[1]); });
        for (int i = 0; i < 10; ++i) waitRetrace();
        stage(names[style][1], [style] { hidePair(style, messageLines[0], messageLines[1]); });
        for (int i = 0; i < 10; ++i) waitRetrace();
    }
    stage("exit", [] { takeDownScreen(); });
    stopMusic();
    setVideoMode(0x03);

    for (uint8_t i = 0; i < stageCount; ++i) {
        put(stages[i].name);
        put(" waits ");
        putNumber(stages[i].waits);
        put(" ticks ");
        putNumber(stages[i].ticks);
        put(" busy ");
        putNumber(stages[i].busy);
        put("\r\n");
    }
    put(unpacked ? "unpack10 bios " : "unpack10 FAILED bios ");
    putNumber(unpackTicks);
    put("\r\ntick max ");
    putNumber(longestTick);
    put(" count ");
    putNumber(ticks);
    put("\r\n");
    pc::farFree(logoBuffer);
    pc::farFree(fontBuffer);
    pc::dosExit(0);
}
