// The intro in a web page. The emulated PC runs on the page's main thread: the
// intro's main loop never returns, so the machine gives the thread back to the
// browser (Asyncify unwinds the stack) whenever its virtual time has reached
// the target the page set from the sound card's clock, and carries on when the
// page sets the next one. page.js holds the other side of every call here.
//
// Not a Web Worker: a worker cannot block either without SharedArrayBuffer,
// which needs headers a plain static server does not send, so it would need
// the same unwinding and would copy every frame across as well. A wake here
// costs the page's thread one to two milliseconds, some thirty times a second.
#include <emscripten.h>
#include <math.h>
#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "assets/data.h"
#include "assets/data_area.h"
#include "assets/lz_block.h"
#include "assets/shipped_area.h"
#include "host/group_name.h"
#include "host/key_script.h"
#include "host/run_end.h"
#include "host/scripted_keys.h"
#include "host/time_of_day.h"
#include "host/web/dom_keys.h"
#include "host/window/picture.h"
#include "intro/main.h"
#include "pc/emu/machine.h"
#include "pc/emu/opl2_chip.h"

namespace {

// Pictures kept for the page, which shows the one whose time is being heard:
// the machine runs up to a tenth of a second ahead, 7 retraces. A slot holds
// DAC indices and the colours they stand for; the page has the one it shows
// turned into RGBA (webShowSlot).
constexpr int kFrameSlots = 16;
// How often the page's key presses are looked at, in virtual time.
constexpr emu::Time kKeyPollStep = emu::fromMilliseconds(1);
constexpr size_t kKeyNameBytes = 32;

struct Slot {
    int width = emu::Vga::kWidth;
    int height = emu::Vga::kHeight;
    std::vector<uint8_t> pixels;
    host::ColourTable table{};
};

// How long the page holds Escape after a jump to the exit sequence: the intro
// takes itself apart while the key is down.
constexpr emu::Time kExitHold = emu::fromMilliseconds(2000);
constexpr emu::Key kEscapeKey{0x01, false};

struct Session {
    emu::MachineOptions options;
    host::KeyScript script;
    // A jump: the machine runs as fast as it can, showing and sounding
    // nothing, until the intro is about to show the pair whose first line is
    // jumpToLine (1-based; 0 = no jump); then Escape goes down if asked.
    int jumpToLine = 0;
    bool escapeAfterJump = false;
    // A group's data area that the page handed over (webIntroArea), run
    // instead of ours from then on; empty: ours.
    std::vector<uint8_t> area;
    std::string output;
    Slot slots[kFrameSlots];
    std::vector<uint32_t> shown = std::vector<uint32_t>(emu::Vga::kMaxFrameBytes);  // RGBA
};

Session session;
int shownWidth = emu::Vga::kWidth, shownHeight = emu::Vga::kHeight;
// The logo's rows that show at the top of the screen.
constexpr size_t kLogoTopRows = 81;

// The fields of the group's data area, when one was handed over and reads.
bool groupsArea(area::Contents& contents) {
    return !session.area.empty() &&
           area::read(session.area.data(), static_cast<uint16_t>(session.area.size()), contents);
}

// Sleeps until the page wants the machine to run on; returns the new target
// time in seconds since power-on.
EM_ASYNC_JS(double, pageWait, (double nowSeconds),
            { return await Module.introPage.waitForTarget(nowSeconds); });
// Picture number `picture` (1, 2, ...) is in slot (picture - 1) % kFrameSlots.
EM_JS(void, pageFrame, (double picture, double retrace, double seconds),
      { Module.introPage.frame(picture, retrace, seconds); });
EM_JS(void, pageSound, (const int16_t* samples, int count),
      { Module.introPage.sound(samples, count); });
// A jump has ended at `seconds`: the sound from now on starts there.
EM_JS(void, pageJumped, (double seconds), { Module.introPage.jumped(seconds); });
// The next key change the page holds: (pressed << 16) | (extended << 8) | code,
// or -1.
EM_JS(int, pageNextKey, (), { return Module.introPage.nextKey(); });
// The intro has ended with `code` (its exit code, or 257 for a fault); the
// machine waits at DOS's prompt until the page's next target is negative.
EM_JS(void, pageEnded, (int code), { Module.introPage.ended(code); });

void applyKey(emu::Machine& machine, int packed) {
    const emu::Key key{static_cast<uint8_t>(packed & 0xFF), (packed & 0x100) != 0};
    machine.keyboard().change(key, (packed & 0x10000) != 0, machine.now());
}

// The canvas's pixels: R, G, B, A in memory order.
constexpr host::PixelLayout kCanvasLayout{0, 8, 16, 0xFF000000u};

// Stores the frame just completed in the next slot when the monitor shows a
// new picture (most frames of a standing pair are the frame before); returns
// the count of pictures so far, which names the slot.
uint64_t storeFrame(const emu::Machine& machine, host::Frame& last, uint64_t pictures) {
    const bool changed = last.capture(machine.vga(), machine.memory(), machine.retraces());
    if (pictures > 0 && !changed) return pictures;
    Slot& slot = session.slots[pictures % kFrameSlots];
    slot.width = last.width;
    slot.height = last.height;
    slot.pixels = last.pixels;
    slot.table = host::colourTable(last, kCanvasLayout);
    return pictures + 1;
}

// The run's end as the page sees it.
int endOf(const emu::Machine& machine, const emu::Machine::RunResult& result) {
    session.output = machine.standardOutput();
    if (result.end == emu::Machine::RunResult::End::exited) return result.exitCode;
    if (result.end == emu::Machine::RunResult::End::faulted) session.output = result.fault;
    return 256 + host::runEnding(result, INFINITY).status;
}

// The sound is kept again from the jump's end on, and Escape goes down if the
// jump was to the exit sequence.
void endJump(emu::Machine& machine, bool sound) {
    // What the chip made before now is not kept: rendered here, unkept.
    std::vector<int16_t> unheard;
    machine.adlib().takeSamples(machine.now(), unheard);
    machine.adlib().keepSamples(sound);
    pageJumped(emu::toSeconds(machine.now()));
    if (!session.escapeAfterJump) return;
    machine.keyboard().press(kEscapeKey, machine.now());
    machine.schedule(machine.now() + kExitHold,
                     [&machine] { machine.keyboard().release(kEscapeKey, machine.now()); });
}

}  // namespace

extern "C" {

// Sets up the next run: the BIOS time of day that seeds the intro, and a key
// script (introcap's notation, lines split by ';' or newlines). Returns "" or
// why the script was refused.
EMSCRIPTEN_KEEPALIVE const char* webIntroPrepare(uint32_t timeOfDay, const char* keyScript) {
    static std::string error;
    error.clear();
    session.options = emu::MachineOptions{};
    session.options.dataArea = session.area.empty() ? area::shippedAreaCopy() : session.area;
    session.options.timeOfDay = timeOfDay % emu::bios::kTicksPerDay;
    session.script = host::KeyScript{};
    session.jumpToLine = 0;
    session.escapeAfterJump = false;
    std::string text = keyScript ? keyScript : "";
    for (char& c : text) {
        if (c == ';') c = '\n';
    }
    if (!host::parseKeyScript(text, "keys", session.script, error) && error.empty()) {
        error = "bad key script";
    }
    return error.c_str();
}

// Where the page writes a group's data area of `bytes` bytes, which every run
// from the next webIntroPrepare on runs (0 bytes: ours again). The intro
// checks the area itself and refuses a damaged one.
EMSCRIPTEN_KEEPALIVE uint8_t* webIntroArea(size_t bytes) {
    session.area.assign(bytes, 0);
    return session.area.data();
}

// Makes the next run (after webIntroPrepare) jump to the pair whose first line
// is `firstLine`, and then hold Escape when `escape` is set.
EMSCRIPTEN_KEEPALIVE void webIntroJump(int firstLine, int escape) {
    session.jumpToLine = firstLine;
    session.escapeAfterJump = escape != 0;
}

// Runs the intro to its end, sleeping whenever it is ahead of the page, tells
// the page how it ended (pageEnded), and after an exit waits at DOS's prompt
// until the page has seen enough. Returns what pageEnded was told: the exit
// code, or 256 + the exit status a host gives any other end
// (host/run_end.h); after a fault the output is the fault. The page ends a run
// (one it replaces, or the wait at the prompt) by answering a wait with a
// negative target.
EMSCRIPTEN_KEEPALIVE int webIntroRun(int sound) {
    emu::Machine machine(session.options, emu::makeOpl2Chip());
    machine.adlib().logWrites(false);
    bool jumping = session.jumpToLine > 0;
    machine.adlib().keepSamples(sound != 0 && !jumping);
    host::ScriptedKeys keys(machine, session.script);

    std::vector<int16_t> samples;
    emu::Time target = 0;
    emu::Time lastKeyPoll = 0;
    const auto picture = std::make_unique<host::Frame>();  // not on the stack
    uint64_t pictures = 0;
    machine.onRetrace = [&](uint64_t n) {
        keys.atRetrace(n);
        if (jumping) {
            if (messageIndex != session.jumpToLine) return;
            jumping = false;
            endJump(machine, sound != 0);
        }
        pictures = storeFrame(machine, *picture, pictures);
        pageFrame(double(pictures), double(n), emu::toSeconds(machine.now()));
    };
    machine.onTimePassed = [&](emu::Time now) {
        if (jumping) return;
        if (now - lastKeyPoll >= kKeyPollStep) {
            lastKeyPoll = now;
            for (int k = pageNextKey(); k >= 0; k = pageNextKey()) applyKey(machine, k);
        }
        if (now < target) return;
        if (sound) {
            samples.clear();
            machine.adlib().takeSamples(now, samples);
            pageSound(samples.data(), int(samples.size()));
        }
        const double next = pageWait(emu::toSeconds(now));
        // A target before power-on: the page is done with this run.
        if (next < 0) machine.requestHalt();
        target = next < 0 ? emu::kNever : static_cast<emu::Time>(next * emu::kCrystalHz);
    };

    const int code = endOf(machine, machine.run([] { introMain(); }));
    pageEnded(code);
    // What the intro leaves on the screen stays, the cursor blinking and the
    // sound card settling, until the page starts another run.
    if (code < 256) machine.waitAtPrompt(emu::kNever);
    if (sound) {
        samples.clear();
        machine.adlib().takeFadeOut(machine.now(), samples);
        pageSound(samples.data(), int(samples.size()));
    }
    return code;
}

// The group's name in the data area the next run runs (a group's, handed
// over with webIntroArea, or ours): the page's title and its cover's.
EMSCRIPTEN_KEEPALIVE const char* webIntroName() {
    static std::string name;
    name = host::groupName(session.area.empty() ? area::shippedAreaCopy() : session.area);
    return name.c_str();
}

// The standard output of the last run.
EMSCRIPTEN_KEEPALIVE const char* webIntroOutput() {
    return session.output.c_str();
}

// Where the page writes a KeyboardEvent's code for webKeyOf: it asks while the
// machine sleeps, when a call cannot take the stack for its argument.
EMSCRIPTEN_KEEPALIVE char* webKeyName() {
    static char name[kKeyNameBytes];
    return name;
}

// The key named in webKeyName() as (extended << 8) | make code, or -1.
EMSCRIPTEN_KEEPALIVE int webKeyOf() {
    const char* name = webKeyName();
    const auto key = host::keyOfDomCode(std::string(name, strnlen(name, kKeyNameBytes)));
    return key ? (key->extended ? 0x100 : 0) | key->code : -1;
}

// The picture of a frame slot as RGBA for the canvas; its size is
// webShownWidth() x webShownHeight().
EMSCRIPTEN_KEEPALIVE uintptr_t webShowSlot(int slot) {
    const Slot& from = session.slots[slot % kFrameSlots];
    const size_t count = from.pixels.size();
    for (size_t i = 0; i < count; ++i) session.shown[i] = from.table.colour[from.pixels[i]];
    shownWidth = from.width;
    shownHeight = from.height;
    return reinterpret_cast<uintptr_t>(session.shown.data());
}
EMSCRIPTEN_KEEPALIVE int webShownWidth() {
    return shownWidth;
}
EMSCRIPTEN_KEEPALIVE int webShownHeight() {
    return shownHeight;
}

// The logo's top band (320x81) as RGBA in the intro's palette, for the
// cover: the group's when a data area was handed over, else ours.
EMSCRIPTEN_KEEPALIVE uintptr_t webLogo() {
    static std::vector<uint32_t> logo(emu::Vga::kWidth * kLogoTopRows);
    static std::vector<uint8_t> unpacked(sizeof logoImage);
    const uint8_t* colours = palette;
    const uint8_t* pixels = logoImage;
    area::Contents contents{};
    if (groupsArea(contents) &&
        pack::unpack(unpacked.data(), static_cast<uint16_t>(unpacked.size()), contents.logo.packed,
                     contents.logo.packedBytes)) {
        colours = contents.palette;
        pixels = unpacked.data();
    }
    for (size_t i = 0; i < logo.size(); ++i) {
        const uint8_t* c = &colours[pixels[i] * 3];
        logo[i] = kCanvasLayout.opaque | uint32_t{emu::dacTo8Bit(c[0])} |
                  uint32_t{emu::dacTo8Bit(c[1])} << 8 | uint32_t{emu::dacTo8Bit(c[2])} << 16;
    }
    return reinterpret_cast<uintptr_t>(logo.data());
}

}  // extern "C"
