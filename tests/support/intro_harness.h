// Shared set-up for the tests that drive the intro on the emulated PC.
//
// Two ways in:
//  - IntroHarness runs one piece of the intro (a transition, a glyph call, an
//    animation) on a fresh program whose screen stands as start-up leaves it,
//    and numbers the frames the piece waits for.
//  - IntroRun runs the whole program from its entry, with key events at
//    chosen waits, and numbers the program's waits.
//
// Frame numbering, in both: "frame n" is the n-th waitRetrace of the piece (or
// of the program), counted from the input status reads the program makes: a
// wait ends where a read finds the retrace bit clear after one that found it
// set. The callback for frame n runs right then, so it sees exactly what was
// on the screen while the intro waited. While the music plays a timer tick
// can hide a whole retrace from the poll, so waits and retraces part company;
// counting waits keeps the tests on the intro's own pacing.
//
// And the rules the design gives for what the band should show and how many
// frames a transition lasts, so that tests compute their expectations from the
// pictures and the message table instead of copying them from a run.
#pragma once

#include <gtest/gtest.h>
#include <stdint.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "assets/data.h"
#include "pc/emu/machine.h"

namespace test {

// ---- the screen as the tests see it -----------------------------------------

constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr int kBandFirstRow = 84;
constexpr int kBandLastRow = 167;
constexpr uint8_t kBand = 2;
constexpr uint32_t kFrameBufferAddress = 0xA0000;

// 64000 palette indices, row after row.
using Screen = std::vector<uint8_t>;

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

Screen screenOf(const emu::Machine& m);
uint8_t pixelOf(const emu::Machine& m, int x, int y);
Rgb dacOf(const emu::Machine& m, uint8_t index);
Rgb paletteEntry(uint8_t index);

// Equal screens, or which pixels differ (how many, and the first few).
::testing::AssertionResult sameScreen(const Screen& actual, const Screen& expected,
                                      int firstRow = 0, int lastRow = kHeight - 1);
// Every pixel of rows firstRow..lastRow holds `colour`.
::testing::AssertionResult rowsAre(const Screen& s, int firstRow, int lastRow, uint8_t colour);

// ---- the pictures and the rules ---------------------------------------------

// Picture row p (0-109) of the logo, 320 bytes.
std::vector<uint8_t> pictureRow(int p);
// Screen row y (320 bytes).
std::vector<uint8_t> screenRow(const Screen& s, int y);

// The screen once the logo and the bars are up and the band is filled:
// picture rows 0-80 at rows 0-80, the bars, colour 2 at rows 84-167, picture
// rows 81-109 at rows 171-199.
Screen startUpPicture();

// A glyph cell as the design places it in the font sheet: sheet column and
// row of its top-left corner ('A'-'S' and '.' in glyph row 0, 'T'-'Z', '!',
// the apostrophe and '0'-'9' in glyph row 1, ',' in glyph row 2).
struct CellOrigin {
    int x, row;
};
CellOrigin cellOf(char c);
uint8_t sheetPixel(int x, int row);

// Copies the cell of c to (x, y) on `s`, background included, writing only
// screen columns firstColumn..319 and rows firstRow..lastRow: drawGlyph is
// (1, 0, 199), drawGlyphBanded (0, 84, 167) as the callers use them.
void drawCell(Screen& s, int x, int y, char c, int firstColumn, int firstRow, int lastRow);
inline void drawCellClippedToColumns(Screen& s, int x, int y, char c) {
    drawCell(s, x, y, c, 1, 0, kHeight - 1);
}
inline void drawCellClippedToBand(Screen& s, int x, int y, char c) {
    drawCell(s, x, y, c, 0, kBandFirstRow, kBandLastRow);
}

// Letter k of a line stands at x = 16k - 6; line 1 at y = 100, line 2 at 135.
constexpr int kLine1Y = 100;
constexpr int kLine2Y = 135;
inline int restX(int k) {
    return 16 * k - 6;
}

Line makeLine(const std::string& text);
std::string textOf(const Line& line);
const Line& message(int n);  // 1-based, as the design numbers them

// `base` with a whole line drawn with its letters from x + 16k, as drawLine
// puts them (columns 1-319 only).
void drawLineAt(Screen& s, int x, int y, const Line& line);
// `base` with both lines standing at rest.
Screen restPicture(const Screen& base, const Line& line1, const Line& line2);

// Frames of a show or a hide of the given style for these two lines: slide
// 127; letter by letter 3 per character and 3 between the lines; drop 11 per
// letter and 1 per space. Any style other than 1 and 2 slides.
uint64_t transitionFrames(uint8_t style, const Line& line1, const Line& line2);

// ---- counting the program's waits ---------------------------------------------

// Watches the input status reads of a machine and numbers the program's waits.
class WaitCounter {
  public:
    explicit WaitCounter(emu::Machine& m);
    // Called as wait n ends (n from 1).
    std::function<void(uint64_t n)> onWaitEnd;
    // Called after every port access of the program, when the clock has moved.
    std::function<void()> onPortAccess;
    uint64_t waits() const { return waits_; }
    // When wait n ended (0 for n = 0: power-on).
    emu::Time endOf(uint64_t n) const { return n == 0 ? 0 : ends_.at(n - 1); }
    // Key events whose first byte lands during wait n: sent 1 ms after wait
    // n - 1 ended (or now, for a wait that has begun).
    void pressDuring(uint64_t n, emu::Key key);
    void releaseDuring(uint64_t n, emu::Key key);

  private:
    void afterPortAccess();
    void keyDuring(uint64_t n, emu::Key key, bool press);

    emu::Machine& m_;
    uint64_t statusReads_ = 0;
    bool sawRetrace_ = false;
    uint64_t waits_ = 0;
    std::vector<emu::Time> ends_;
    std::vector<std::pair<uint64_t, std::function<void()>>> keys_;
};

// ---- a piece of the intro on a prepared screen ------------------------------

struct SetUp {
    // Both logo bands and both bars drawn, as revealLogoAndBars leaves them.
    bool logoAndBars = true;
    // The band filled with colour 2 and DAC entry 2 at (23, 23, 23), as
    // openTextBand leaves it; otherwise the band is black and entry 2 holds
    // the palette's value.
    bool textBand = true;
    // The music started as start-up starts it; wanted by anything that may end
    // in the exit sequence, which stops it.
    bool music = false;
};

class IntroHarness {
  public:
    explicit IntroHarness(SetUp setUp = {}, emu::MachineOptions options = {});
    ~IntroHarness();

    // Runs `piece` on a fresh program: INT 9 on keyboardHandler, mode 13h, the
    // palette in the DAC, rowOffset built, logoBuffer and fontBuffer taken and
    // filled, the glyph tables built, then the set-up's screen. The piece
    // begins just after the end of a retrace.
    emu::Machine::RunResult run(const std::function<void()>& piece);

    // Called for each frame of the piece (n from 1), while the piece waits.
    std::function<void(uint64_t n)> onFrame;

    // Frames the piece has waited so far (inside the piece, or after it).
    uint64_t frames() const;
    // Escape (or another key) whose byte lands during frame n of the piece.
    void pressDuringFrame(uint64_t n, emu::Key key);

    emu::Machine& machine() { return *machine_; }
    Screen screen() const { return screenOf(*machine_); }
    // The screen as the set-up left it, before the piece ran.
    const Screen& preparedScreen() const { return prepared_; }

  private:
    void prepare();

    SetUp setUp_;
    std::unique_ptr<emu::Machine> machine_;
    WaitCounter waits_;
    uint64_t base_ = 0;
    bool inPiece_ = false;
    std::vector<std::pair<uint64_t, emu::Key>> presses_;
    Screen prepared_;
};

// ---- the whole program -------------------------------------------------------

// Start-up waits: revealLogoAndBars (238) and openTextBand (48).
constexpr uint64_t kStartUpFrames = 238 + 48;
constexpr uint64_t kStandFrames = 31;
constexpr uint64_t kEmptyFrames = 11;
constexpr uint64_t kExitFrames = 287;

constexpr emu::Key kEscape{0x01};
constexpr emu::Key kKeyA{0x1E};

class IntroRun {
  public:
    explicit IntroRun(emu::MachineOptions options = defaultOptions());
    static emu::MachineOptions defaultOptions();

    // Called as the intro's n-th wait ends (n from 1): the screen is what it
    // showed during that wait.
    std::function<void(uint64_t n)> onWait;
    // Stops the run once wait n has ended.
    void stopAfterWait(uint64_t n) { stopAfter_ = n; }
    // Called after every port access of the program.
    void onPortAccess(std::function<void()> f) { waits_.onPortAccess = std::move(f); }

    // A key event at a moment, or one whose first byte lands during wait n.
    void press(emu::Key key, emu::Time at);
    void pressDuringWait(uint64_t n, emu::Key key) { waits_.pressDuring(n, key); }
    void releaseDuringWait(uint64_t n, emu::Key key) { waits_.releaseDuring(n, key); }

    // Runs introMain, optionally after `before` has run as part of the same
    // program (to take memory away from it, say).
    emu::Machine::RunResult run(const std::function<void()>& before = {});

    uint64_t waits() const { return waits_.waits(); }
    const WaitCounter& waitCounter() const { return waits_; }
    emu::Machine& machine() { return *machine_; }

  private:
    std::unique_ptr<emu::Machine> machine_;
    WaitCounter waits_;
    uint64_t stopAfter_ = 0;
};

// The BIOS time of day at the moment the intro seeds its generator (the end
// of start-up), for a power-on time of day `seed`.
uint32_t timeOfDayAtSeeding(uint32_t seed);
// The styles the intro draws after seeding from `timeOfDay`: show, hide,
// show, hide, ... (the same generator, replayed).
std::vector<uint8_t> stylesDrawn(uint32_t timeOfDay, size_t count);

// One pass of the main loop as the design paces it, in the intro's waits.
struct Pass {
    int firstLine;  // 1, 3, ..., 25
    uint8_t showStyle;
    uint8_t hideStyle;
    uint64_t showStart;   // first wait of showPair
    uint64_t standStart;  // first of the 31 waits with the pair at rest
    uint64_t hideStart;   // first wait of hidePair
    uint64_t emptyStart;  // first of the 11 waits with the band empty
    uint64_t end;         // last wait of the pass
};
// The first `count` passes for a power-on time of day `seed`.
std::vector<Pass> passesFor(uint32_t seed, size_t count);

}  // namespace test
