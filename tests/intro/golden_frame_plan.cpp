// Works out which frames the golden pictures and the README pictures show:
// the seeds (power-on time of day, introcap's --seed) whose first show slides
// or drops, and the retraces at which introcap finds the intro in the waits
// the design names. Waits are counted from the design's rules; the retrace of
// each comes from running the intro, since a long timer tick can make a wait
// last two retraces.
//
//   golden_frame_plan --manifest   the list tests/fixtures/golden-frames.txt
//   golden_frame_plan --animation  "SEED FIRST LAST": the retraces of the
//                                  first pass of a run whose first show
//                                  slides, for the README
#include <stdio.h>
#include <string.h>

#include <map>
#include <optional>

#include "pc/emu/vga.h"
#include "tests/support/intro_harness.h"

namespace {

constexpr uint8_t kSlide = 0, kDrop = 2;

std::optional<uint32_t> seedWhoseFirstShowIs(uint8_t style) {
    for (uint32_t seed = 0; seed < 1000; ++seed) {
        if (test::stylesDrawn(test::timeOfDayAtSeeding(seed), 1)[0] == style) return seed;
    }
    return std::nullopt;
}

// The retrace at whose start the intro is in each of `waits`: the one whose
// end the wait returns at. With `escapeAtRetrace`, Escape goes down at the
// start of that retrace and stays down, as introcap's "at retrace N press".
std::map<uint64_t, uint64_t> retracesOf(uint32_t seed, std::vector<uint64_t> waits,
                                        uint64_t escapeAtRetrace = 0) {
    emu::MachineOptions options = test::IntroRun::defaultOptions();
    options.timeOfDay = seed;
    test::IntroRun run(options);
    if (escapeAtRetrace) run.press(test::kEscape, emu::Vga::retraceStart(escapeAtRetrace - 1));
    std::map<uint64_t, uint64_t> retraces;
    uint64_t last = 0;
    for (uint64_t w : waits) last = std::max(last, w);
    run.onWait = [&](uint64_t n) {
        for (uint64_t w : waits) {
            if (w == n) retraces[w] = run.machine().retraces();
        }
    };
    run.stopAfterWait(last);
    run.run();
    return retraces;
}

}  // namespace

int main(int argc, char** argv) {
    const bool manifest = argc == 2 && strcmp(argv[1], "--manifest") == 0;
    const bool animation = argc == 2 && strcmp(argv[1], "--animation") == 0;
    if (!manifest && !animation) {
        fprintf(stderr, "usage: golden_frame_plan --manifest | --animation\n");
        return 2;
    }
    const auto slideSeed = seedWhoseFirstShowIs(kSlide);
    const auto dropSeed = seedWhoseFirstShowIs(kDrop);
    if (!slideSeed || !dropSeed) {
        fprintf(stderr, "golden_frame_plan: no seed below 1000 gives a slide and a drop first\n");
        return 1;
    }
    const test::Pass slide = test::passesFor(*slideSeed, 1)[0];
    const test::Pass drop = test::passesFor(*dropSeed, 1)[0];

    if (animation) {
        const auto r = retracesOf(*slideSeed, {slide.showStart, slide.end});
        printf("%u %llu %llu\n", *slideSeed, (unsigned long long)r.at(slide.showStart),
               (unsigned long long)r.at(slide.end));
        return 0;
    }

    // Line 1 at rest and line 2 half-way in: show frame 93; a letter of line
    // 1 cut at the band's top edge: show frame 62 (the 7th letter at y = 80).
    const uint64_t midSlide = slide.showStart + 92;
    const uint64_t atRest = slide.standStart + 15;
    const uint64_t midDrop = drop.showStart + 61;
    const auto s =
        retracesOf(*slideSeed, {test::kStartUpFrames - 48, midSlide, atRest, slide.standStart + 2});
    const auto d = retracesOf(*dropSeed, {midDrop});
    // Escape down while the pair stands and held: the exit begins after the
    // stand's last frame. Frame 246 of the exit: the top band rolled half up.
    const uint64_t escape = s.at(slide.standStart + 2);
    const uint64_t exitBegins = slide.hideStart - 1;
    const uint64_t rollingUp = exitBegins + 246, exitDone = exitBegins + test::kExitFrames;
    const auto e = retracesOf(*slideSeed, {rollingUp, exitDone}, escape);

    printf(
        "# Golden frames: <name> <seed> <retrace> [<key script line>]. Written by\n"
        "# tools/capture/regenerate-fixtures.sh; the pictures are <name>.png beside it.\n");
    printf("logo-and-bars %u %llu\n", *slideSeed,
           (unsigned long long)s.at(test::kStartUpFrames - 48));
    printf("mid-slide %u %llu\n", *slideSeed, (unsigned long long)s.at(midSlide));
    printf("pair-at-rest %u %llu\n", *slideSeed, (unsigned long long)s.at(atRest));
    printf("mid-drop %u %llu\n", *dropSeed, (unsigned long long)d.at(midDrop));
    printf("exit-rolling-up %u %llu at retrace %llu press Escape\n", *slideSeed,
           (unsigned long long)e.at(rollingUp), (unsigned long long)escape);
    printf("exit-done %u %llu at retrace %llu press Escape\n", *slideSeed,
           (unsigned long long)e.at(exitDone), (unsigned long long)escape);
    // The DOS screen the intro leaves, in the first frame after its end that
    // shows the cursor (8 frames lit, 8 dark).
    const uint64_t creditsScreen = (e.at(exitDone) / 16 + 1) * 16;
    printf("credits-screen %u %llu at retrace %llu press Escape\n", *slideSeed,
           (unsigned long long)creditsScreen, (unsigned long long)escape);
    return 0;
}
