// The intro in a web page. The emulated PC runs on the page's main thread: the
// intro's main loop never returns, so the machine gives the thread back to the
// browser (Asyncify unwinds the stack) whenever its virtual time has reached
// the target the page set from the sound card's clock, and carries on when the
// page sets the next one. page.js holds the other side of every call here.
#include <emscripten.h>
#include <stdint.h>
#include <string.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/capture/key_script.h"
#include "host/program.h"
#include "host/web/dom_keys.h"
#include "intro/main.h"
#include "pc/emu/machine.h"

namespace {

// Frames kept for the page, which shows the one whose time is being heard: the
// machine runs up to a tenth of a second ahead, 7 retraces.
constexpr int kFrameSlots = 16;
constexpr size_t kSlotPixels = emu::Vga::kFrameBytes;
// How often the page's key presses are looked at, in virtual time.
constexpr emu::Time kKeyPollStep = emu::fromMilliseconds(1);

struct Session {
    emu::MachineOptions options;
    host::KeyScript script;
    std::string output;
    std::vector<uint32_t> frames = std::vector<uint32_t>(kFrameSlots * kSlotPixels);
    std::vector<uint8_t> rgb = std::vector<uint8_t>(emu::Vga::kFrameBytes * 3);
};

Session session;

// Sleeps until the page wants the machine to run on; the new target time in
// seconds since power-on, or a negative number when the page stops the run.
EM_ASYNC_JS(double, pageWait, (double nowSeconds), {
    return await Module.introPage.waitForTarget(nowSeconds);
});
EM_JS(void, pageFrame, (int slot, double retrace, double seconds, int changed), {
    Module.introPage.frame(slot, retrace, seconds, changed !== 0);
});
EM_JS(void, pageSound, (const int16_t* samples, int count, double seconds), {
    Module.introPage.sound(samples, count, seconds);
});
// The next key change the page holds: (pressed << 16) | (extended << 8) | code,
// or -1.
EM_JS(int, pageNextKey, (), { return Module.introPage.nextKey(); });

void applyKey(emu::Machine& machine, int packed) {
    const emu::Key key{static_cast<uint8_t>(packed & 0xFF), (packed & 0x100) != 0};
    if (packed & 0x10000) {
        machine.keyboard().press(key, machine.now());
    } else {
        machine.keyboard().release(key, machine.now());
    }
}

void scheduleScripted(emu::Machine& machine, const host::KeyEvent& e, emu::Time at) {
    machine.schedule(at, [&machine, e] {
        if (e.action == host::KeyEvent::Action::press) {
            machine.keyboard().press(e.key, machine.now());
        } else {
            machine.keyboard().release(e.key, machine.now());
        }
    });
}

// Turns the frame just completed into the page's RGBA and says whether it
// differs from the one before (most frames of a standing pair do not).
bool storeFrame(emu::Machine& machine, uint64_t retrace) {
    machine.vga().renderRgb(session.rgb.data());
    uint32_t* slot = &session.frames[(retrace % kFrameSlots) * kSlotPixels];
    const uint32_t* before = &session.frames[((retrace + kFrameSlots - 1) % kFrameSlots) * kSlotPixels];
    const uint8_t* c = session.rgb.data();
    for (size_t i = 0; i < kSlotPixels; ++i, c += 3) {
        slot[i] = 0xFF000000u | uint32_t(c[2]) << 16 | uint32_t(c[1]) << 8 | c[0];
    }
    return retrace == 1 || memcmp(slot, before, kSlotPixels * 4) != 0;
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
    session.options.timeOfDay = timeOfDay % 0x1800B0;
    session.script = host::KeyScript{};
    std::string text = keyScript ? keyScript : "";
    for (char& c : text) {
        if (c == ';') c = '\n';
    }
    if (!host::parseKeyScript(text, "keys", session.script, error) && error.empty()) {
        error = "bad key script";
    }
    return error.c_str();
}

// Runs the intro to its end, sleeping whenever it is ahead of the page.
// Returns its exit code, 256 when the page stopped it, 257 for a machine fault
// (the fault is then the output).
EMSCRIPTEN_KEEPALIVE int webIntroRun(int sound) {
    emu::Machine machine(session.options, host::makeOplChip());
    machine.adlib().logWrites(false);
    machine.adlib().keepSamples(sound != 0);

    std::multimap<uint64_t, host::KeyEvent> byRetrace;
    for (const auto& e : session.script.events) {
        if (e.atRetrace) {
            byRetrace.emplace(e.retrace, e);
        } else {
            scheduleScripted(machine, e, e.time + e.delay);
        }
    }

    std::vector<int16_t> samples;
    emu::Time target = 0;
    emu::Time lastKeyPoll = 0;
    machine.onRetrace = [&](uint64_t n) {
        auto [first, last] = byRetrace.equal_range(n);
        for (auto it = first; it != last; ++it) {
            scheduleScripted(machine, it->second, machine.now() + it->second.delay);
        }
        const bool changed = storeFrame(machine, n);
        pageFrame(int(n % kFrameSlots), double(n), emu::toSeconds(machine.now()), changed);
    };
    machine.onTimePassed = [&](emu::Time now) {
        if (now - lastKeyPoll >= kKeyPollStep) {
            lastKeyPoll = now;
            for (int k = pageNextKey(); k >= 0; k = pageNextKey()) applyKey(machine, k);
        }
        if (now < target) return;
        if (sound) {
            samples.clear();
            machine.adlib().takeSamples(now, samples);
            pageSound(samples.data(), int(samples.size()), emu::toSeconds(now));
        }
        const double next = pageWait(emu::toSeconds(now));
        if (next < 0) {
            machine.requestHalt();
            target = emu::kNever;
            return;
        }
        target = static_cast<emu::Time>(next * emu::kCrystalHz);
    };

    const auto result = machine.run([] { introMain(); });
    session.output = machine.standardOutput();
    switch (result.end) {
        case emu::Machine::RunResult::End::exited:
            return result.exitCode;
        case emu::Machine::RunResult::End::faulted:
            session.output = result.fault;
            return 257;
        default:
            return 256;
    }
}

// The standard output of the last run.
EMSCRIPTEN_KEEPALIVE const char* webIntroOutput() { return session.output.c_str(); }

// A KeyboardEvent's code as (extended << 8) | make code, or -1.
EMSCRIPTEN_KEEPALIVE int webKeyOf(const char* code) {
    const auto key = host::keyOfDomCode(code ? code : "");
    return key ? (key->extended ? 0x100 : 0) | key->code : -1;
}

// Where the RGBA pixels of a frame slot are.
EMSCRIPTEN_KEEPALIVE uintptr_t webFrameSlot(int slot) {
    return reinterpret_cast<uintptr_t>(&session.frames[(slot % kFrameSlots) * kSlotPixels]);
}

}  // extern "C"
