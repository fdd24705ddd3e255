// SPEEDPRO.EXE: the intro's own start-up, transitions and exit, timed in DOS.
//
// It runs what introMain runs (the music plays), but in a fixed order: the
// unpacking, the logo and bars with the band's fade-in, then each of the three
// transition styles in and out on five message pairs, then the take-down, and
// prints one line per stage. PIT channel 2 (gated on, speaker off) is the
// clock: 1193182 Hz, read at every retrace wait, so its 16-bit count never
// wraps unseen. The link wraps waitRetrace and waitRetraces, to count and time
// the screen layer's waits (waitRetraces calls waitRetrace inside the screen
// layer's own object, where a wrap does not reach, so it is wrapped too: each
// of its waits is counted and timed as one); pc::interruptEntry, to time the player's timer
// handler; and drawGlyph and eraseGlyph, to time each slide step against the beam. The unpacking is
// also timed apart, before the music starts.
//
// Lines: "<stage> waits <n> ticks <pit counts> busy <longest draw between two
// waits, in pit counts> late <draws that outlasted the beam's way to the text
// band> torn <slide steps whose line the beam met half changed>", "unpack
// first-frame <pit counts for the song and the logo's first row> rest <for
// the rest of both pictures> longest-row <for the slowest row of it>", "tick
// max <n> count <n> total <pit counts in all ticks>".
#include "assets/data_area.h"
#include "assets/unpack.h"
#include "intro/logo.h"
#include "intro/main.h"
#include "player/music.h"
#include "screen/pictures.h"
#include "screen/screen.h"
#include "text/glyphs.h"
#include "text/transitions.h"

extern "C" {
void __real__Z11waitRetracev();
void __real__Z9drawGlyphssh(int16_t x, int16_t y, uint8_t c);
void __real__Z10eraseGlyphssh(int16_t x, int16_t y, uint8_t c);
pc::FarPtr __real__ZN2pc14interruptEntryEPFvvE(pc::InterruptHandler handler);
}

namespace {

constexpr uint16_t kPitChannel2 = 0x42;
constexpr uint16_t kPitCommand = 0x43;  // channel 2 latch and read: see readCount
constexpr uint16_t kSpeakerControl = 0x61;
// Each style in and out over this many message pairs: a miss is a matter of
// where a tick falls, so one pair's hundred-odd waits give a noisy average.
constexpr int kTransitionRounds = 5;
// From the end of a vertical retrace to the text band's first row: 35 blank
// lines and 168 scan lines (row 84, each row scanned twice) of 31.78 us, in
// PIT counts. A step still drawing then may show a line part drawn.
constexpr uint32_t kBeamAtTextBand = 1193182ull * (35 + 168) / 31469;

// The same for screen row y.
constexpr uint32_t beamAt(int16_t y) {
    return 1193182u * static_cast<uint32_t>(35 + 2 * y) / 31469;  // below 2^32 on screen
}

PC_STATE uint32_t clockNow;  // PIT counts since the probe started
PC_STATE uint16_t lastCount;
PC_STATE uint32_t waits;
PC_STATE uint32_t lastWaitEnd;
PC_STATE uint32_t longestBusy;
PC_STATE uint32_t lateDraws;
PC_STATE uint32_t tornSteps;
PC_STATE bool stepErases;         // this step began erasing a row of glyphs
PC_STATE int16_t erasedRow;       // its top screen row
PC_STATE uint32_t eraseStart;     // after the step's start, in pit counts
PC_STATE uint32_t lastDrawAtRow;  // the end of the step's last glyph drawn there
PC_STATE pc::InterruptHandler timedHandler;
PC_STATE uint32_t longestTick;
PC_STATE uint32_t tickTotal;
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
    tickTotal += spent;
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
    uint32_t late;
    uint32_t torn;
};
PC_STATE Stage stages[8];
PC_STATE uint8_t stageCount;

// Times body() and adds it to the stage of that name (a stage run again adds
// up, for an average over more waits).
template <typename Body>
void stage(const char* name, Body body) {
    const uint32_t waitsBefore = waits;
    longestBusy = 0;
    lateDraws = 0;
    tornSteps = 0;
    const uint32_t start = now();
    lastWaitEnd = start;
    body();
    uint8_t i = 0;
    while (i < stageCount && stages[i].name != name) ++i;
    if (i == stageCount) stages[stageCount++] = Stage{name, 0, 0, 0, 0, 0};
    stages[i].waits += waits - waitsBefore;
    stages[i].ticks += now() - start;
    if (longestBusy > stages[i].busy) stages[i].busy = longestBusy;
    stages[i].late += lateDraws;
    stages[i].torn += tornSteps;
}

}  // namespace

extern "C" void __wrap__Z11waitRetracev() {
    if (stepErases && eraseStart < beamAt(erasedRow + kGlyphHeight) &&
        lastDrawAtRow > beamAt(erasedRow)) {
        ++tornSteps;
    }
    stepErases = false;
    const uint32_t busy = now() - lastWaitEnd;
    if (busy > longestBusy) longestBusy = busy;
    if (busy > kBeamAtTextBand) ++lateDraws;
    __real__Z11waitRetracev();
    ++waits;
    lastWaitEnd = now();
}

extern "C" void __wrap__Z12waitRetracesi(int n) {
    while (n-- > 0) __wrap__Z11waitRetracev();
}

// A slide step erases its line and draws it again a step on. If the beam
// scans the line's rows between the start of the erase and the end of the
// draw, that frame may show the line part drawn.
extern "C" void __wrap__Z10eraseGlyphssh(int16_t x, int16_t y, uint8_t c) {
    if (!stepErases) {
        stepErases = true;
        erasedRow = y;
        eraseStart = now() - lastWaitEnd;
        lastDrawAtRow = eraseStart;
    }
    __real__Z10eraseGlyphssh(x, y, c);
}

extern "C" void __wrap__Z9drawGlyphssh(int16_t x, int16_t y, uint8_t c) {
    __real__Z9drawGlyphssh(x, y, c);
    if (stepErases && y == erasedRow) lastDrawAtRow = now() - lastWaitEnd;
}

extern "C" pc::FarPtr __wrap__ZN2pc14interruptEntryEPFvvE(pc::InterruptHandler handler) {
    timedHandler = handler;
    return __real__ZN2pc14interruptEntryEPFvvE(timedTick);
}

void introMain() {
    if (!openDataArea()) pc::dosExit(1);
    const area::Contents& data = introData;
    startClock();
    lastCount = readCount();
    enterGraphicsMode();

    logoBuffer = pc::farAlloc(data.logo.bytes);
    fontBuffer = pc::farAlloc(data.font.bytes);
    uint8_t* song = static_cast<uint8_t*>(pc::nearAlloc(data.song.bytes));
    if (pc::isNull(logoBuffer) || pc::isNull(fontBuffer) || !song) pc::dosExit(1);

    // What the intro unpacks before its first frame (the song, the logo's
    // first row), then the rest of both pictures a row at a time, as the
    // unroll does it (one row's time never lets the 16-bit clock wrap).
    lastCount = readCount();
    uint32_t start = now();
    bool unpacked = unpackNear(song, data.song.bytes, data.song.packed, data.song.packedBytes);
    FarUnpacking logo =
        startFarUnpacking(logoBuffer, data.logo.bytes, data.logo.packed, data.logo.packedBytes);
    unpackFarUntil(logo, kScreenWidth);
    const uint32_t firstFrameShare = now() - start;
    uint32_t rest = 0, longestRow = 0;
    FarUnpacking font =
        startFarUnpacking(fontBuffer, data.font.bytes, data.font.packed, data.font.packedBytes);
    FarUnpacking* const pictures[] = {&logo, &font};
    for (FarUnpacking* u : pictures) {
        for (uint32_t bytes = kScreenWidth;
             !unpackedWhole(*u) && u->at.state != pack::Cursor::kBroken; bytes += kScreenWidth) {
            start = now();
            unpackFarUntil(*u, static_cast<uint16_t>(bytes < u->outBytes ? bytes : u->outBytes));
            const uint32_t spent = now() - start;
            rest += spent;
            if (spent > longestRow) longestRow = spent;
        }
        unpacked = unpacked && unpackedWhole(*u);
    }
    pc::nearFree(song);
    if (startMusic() != MusicStart::started) pc::dosExit(1);

    startUnpackingPictures();
    stage("startup", [] {
        revealLogoAndBars();
        finishUnpackingPictures();
        openTextBand();
    });
    buildGlyphTables();
    static const char* const names[3][2] = {
        {"slide-in", "slide-out"}, {"letters-in", "letters-out"}, {"drop-in", "drop-out"}};
    for (int round = 0; round < kTransitionRounds; ++round) {
        for (uint8_t style = 0; style < 3; ++style) {
            const Line& first = data.messageLines[2 * round % data.messageCount];
            const Line& second = data.messageLines[(2 * round + 1) % data.messageCount];
            stage(names[style][0], [&] { showPair(style, first, second); });
            for (int i = 0; i < 10; ++i) waitRetrace();
            stage(names[style][1], [&] { hidePair(style, first, second); });
            for (int i = 0; i < 10; ++i) waitRetrace();
        }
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
        put(" late ");
        putNumber(stages[i].late);
        put(" torn ");
        putNumber(stages[i].torn);
        put("\r\n");
    }
    put(unpacked ? "unpack first-frame " : "unpack FAILED first-frame ");
    putNumber(firstFrameShare);
    put(" rest ");
    putNumber(rest);
    put(" longest-row ");
    putNumber(longestRow);
    put("\r\ntick max ");
    putNumber(longestTick);
    put(" count ");
    putNumber(ticks);
    put(" total ");
    putNumber(tickTotal);
    put("\r\n");
    pc::farFree(logoBuffer);
    pc::farFree(fontBuffer);
    pc::dosExit(0);
}
