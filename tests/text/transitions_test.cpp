// The line transitions, frame by frame: the screen during every wait of a
// show and a hide, worked out from the design's positions and the font sheet,
// against what the intro draws.
#include "text/transitions.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/support/intro_harness.h"

namespace {

using test::drawCellClippedToBand;
using test::drawLineAt;
using test::IntroHarness;
using test::restX;
using test::Screen;

constexpr uint8_t kSlide = 0, kLetterByLetter = 1, kDrop = 2;
const char* const kStyleNames[] = {"slide", "letter by letter", "drop"};

enum class Way { show, hide };

// The band area of one cell at rest, set back to the band colour.
void clearRestCell(Screen& s, int x, int y) {
    for (int i = 0; i < 17; ++i) {
        for (int col = 0; col < 16; ++col) s[320 * (y + i) + x + col] = test::kBand;
    }
}

// What every frame of a transition shows, from the design's tables: `from`
// is the screen before it (empty band for a show, the pair at rest for a hide).
std::vector<Screen> designFrames(uint8_t style, Way way, const Line& line1, const Line& line2,
                                 const Screen& from) {
    std::vector<Screen> frames;
    const bool show = way == Way::show;
    if (style == kLetterByLetter) {
        Screen s = from;
        auto visit = [&](const Line& line, int k, int y) {
            const char c = line.text[k - 1];
            if (show) {
                test::drawCellClippedToColumns(s, restX(k), y, c);
            } else if (c != ' ') {
                clearRestCell(s, restX(k), y);
            }
            for (int i = 0; i < 3; ++i) frames.push_back(s);
        };
        for (int k = 1; k <= line1.length; ++k) visit(line1, k, test::kLine1Y);
        for (int i = 0; i < 3; ++i) frames.push_back(s);
        for (int k = line2.length; k >= 1; --k) visit(line2, k, test::kLine2Y);
        return frames;
    }
    if (style == kDrop) {
        Screen s = from;
        auto dropLine = [&](const Line& line, int restY, int firstY, int step) {
            for (int k = 1; k <= line.length; ++k) {
                const char c = line.text[k - 1];
                if (c != ' ') {
                    if (!show) clearRestCell(s, restX(k), restY);
                    for (int j = 0; j < 10; ++j) {
                        Screen f = s;
                        drawCellClippedToBand(f, restX(k), firstY + step * j, c);
                        frames.push_back(f);
                    }
                    if (show) drawCellClippedToBand(s, restX(k), restY, c);
                }
                frames.push_back(s);
            }
        };
        if (show) {
            dropLine(line1, test::kLine1Y, 60, 4);
            dropLine(line2, test::kLine2Y, 175, -4);
        } else {
            dropLine(line1, test::kLine1Y, 100, -4);
            dropLine(line2, test::kLine2Y, 135, 4);
        }
        return frames;
    }
    // The slide: one whole line at a time, 5 columns a frame.
    Screen empty = from;
    if (!show) {
        for (int y = 84; y <= 167; ++y) std::fill_n(&empty[320 * y], 320, test::kBand);
    }
    for (int n = 0; n < 59; ++n) {
        Screen f = empty;
        drawLineAt(f, show ? -301 + 5 * n : -6 - 5 * n, test::kLine1Y, line1);
        if (!show) drawLineAt(f, -6, test::kLine2Y, line2);
        frames.push_back(f);
    }
    for (int n = 0; n < 68; ++n) {
        Screen f = empty;
        if (show) drawLineAt(f, -6, test::kLine1Y, line1);
        drawLineAt(f, show ? 334 - 5 * n : -6 + 5 * n, test::kLine2Y, line2);
        frames.push_back(f);
    }
    return frames;
}

// A show and a hide on the prepared screen, every frame compared with the
// design's; also what the band shows between and after.
struct Outcome {
    uint64_t showFrames = 0, hideFrames = 0;
    Screen afterShow, afterHide, prepared;
    std::vector<std::string> wrongFrames;
    int framesTouchingColumnZero = 0;
    int framesTouchingOutsideTheBand = 0;
};

Outcome showThenHide(uint8_t showStyle, uint8_t hideStyle, const Line& line1, const Line& line2) {
    IntroHarness h;
    Outcome o;
    std::vector<Screen> expected;
    bool hiding = false;
    uint64_t hideFrom = 0;
    h.onFrame = [&](uint64_t n) {
        const Screen s = h.screen();
        const uint64_t index = hiding ? n - hideFrom - 1 : n - 1;
        for (int y = 84; y <= 167; ++y) {
            if (s[320 * y] != test::kBand) {
                ++o.framesTouchingColumnZero;
                break;
            }
        }
        if (!test::sameScreen(s, h.preparedScreen(), 0, 83) ||
            !test::sameScreen(s, h.preparedScreen(), 168, 199)) {
            ++o.framesTouchingOutsideTheBand;
        }
        const auto same = index < expected.size()
                              ? test::sameScreen(s, expected[index])
                              : ::testing::AssertionFailure() << "a frame too many";
        if (!same && o.wrongFrames.size() < 4) {
            o.wrongFrames.push_back(std::string(hiding ? "hide" : "show") + " frame " +
                                    std::to_string(index + 1) + ": " + same.message());
        }
    };
    h.run([&] {
        const Screen empty = h.preparedScreen();
        expected = designFrames(showStyle, Way::show, line1, line2, empty);
        showPair(showStyle, line1, line2);
        o.showFrames = h.frames();
        o.afterShow = h.screen();
        expected = designFrames(hideStyle, Way::hide, line1, line2, o.afterShow);
        hiding = true;
        hideFrom = h.frames();
        hidePair(hideStyle, line1, line2);
        o.hideFrames = h.frames() - hideFrom;
        o.afterHide = h.screen();
    });
    o.prepared = h.preparedScreen();
    return o;
}

// ---- how long every transition lasts -------------------------------------------------

TEST(Transitions, EveryPairTakesTheFramesOfItsStyleShowAndHide) {
    for (int first = 1; first <= 25; first += 2) {
        const Line& line1 = test::message(first);
        const Line& line2 = test::message(first + 1);
        for (uint8_t style : {kSlide, kLetterByLetter, kDrop}) {
            SCOPED_TRACE("lines " + std::to_string(first) + " and " + std::to_string(first + 1) +
                         ", " + kStyleNames[style]);
            IntroHarness h;
            uint64_t shown = 0, hidden = 0;
            Screen atRest, afterHide;
            h.run([&] {
                showPair(style, line1, line2);
                shown = h.frames();
                atRest = h.screen();
                hidePair(style, line1, line2);
                hidden = h.frames() - shown;
                afterHide = h.screen();
            });
            const uint64_t expected = test::transitionFrames(style, line1, line2);
            EXPECT_EQ(shown, expected);
            EXPECT_EQ(hidden, expected);
            EXPECT_TRUE(
                test::sameScreen(atRest, test::restPicture(h.preparedScreen(), line1, line2)));
            EXPECT_TRUE(test::sameScreen(afterHide, h.preparedScreen()));
        }
    }
}

// ---- what every frame shows ----------------------------------------------------------

// All nine pairings of a show style with a hide style, on the first pair (16
// and 17 characters) and on a pair with an apostrophe and no spaces at the ends.
TEST(Transitions, EveryFrameOfAnyShowFollowedByAnyHideIsTheDesignsAndTheBandEndsEmpty) {
    for (int first : {1, 11}) {
        const Line& line1 = test::message(first);
        const Line& line2 = test::message(first + 1);
        for (uint8_t show : {kSlide, kLetterByLetter, kDrop}) {
            for (uint8_t hide : {kSlide, kLetterByLetter, kDrop}) {
                SCOPED_TRACE("lines " + std::to_string(first) + ", " + std::to_string(first + 1) +
                             ": show " + kStyleNames[show] + ", hide " + kStyleNames[hide]);
                const Outcome o = showThenHide(show, hide, line1, line2);
                for (const auto& f : o.wrongFrames) ADD_FAILURE() << f;
                EXPECT_TRUE(
                    test::sameScreen(o.afterShow, test::restPicture(o.prepared, line1, line2)));
                EXPECT_TRUE(test::rowsAre(o.afterHide, 84, 167, test::kBand))
                    << "a letter was left behind";
                EXPECT_EQ(o.framesTouchingColumnZero, 0) << "screen column 0 left the band colour";
                EXPECT_EQ(o.framesTouchingOutsideTheBand, 0) << "the bars or the logo changed";
            }
        }
    }
}

// The drop's first frames, cell row by cell row at the band's edges: a
// line-1 letter shows its bottom row first at y = 68, a line-2 letter its top
// row at y = 167.
TEST(Transitions, DropStyleCutsLettersAtTheBandEdge) {
    const Line line1 = test::makeLine("W");
    const Line line2 = test::makeLine("M");
    IntroHarness h;
    std::vector<Screen> frames;
    h.onFrame = [&](uint64_t) { frames.push_back(h.screen()); };
    h.run([&] { showPair(kDrop, line1, line2); });
    ASSERT_EQ(frames.size(), 22u);
    const Screen empty = h.preparedScreen();
    auto withRows = [&](char c, int x, int firstRow, int lastRow, int firstCellRow) {
        Screen s = empty;
        const test::CellOrigin cell = test::cellOf(c);
        for (int y = firstRow; y <= lastRow; ++y) {
            for (int col = 0; col < 16; ++col) {
                s[320 * y + x + col] =
                    test::sheetPixel(cell.x + col, cell.row + firstCellRow + y - firstRow);
            }
        }
        return s;
    };
    EXPECT_TRUE(test::sameScreen(frames[0], empty)) << "y = 60";
    EXPECT_TRUE(test::sameScreen(frames[1], empty)) << "y = 64";
    EXPECT_TRUE(test::sameScreen(frames[2], withRows('W', 10, 84, 84, 16))) << "y = 68";
    EXPECT_TRUE(test::sameScreen(frames[3], withRows('W', 10, 84, 88, 12))) << "y = 72";
    EXPECT_TRUE(test::sameScreen(frames[6], withRows('W', 10, 84, 100, 0))) << "y = 84";
    Screen line1AtRest = empty;
    test::drawCellClippedToColumns(line1AtRest, 10, 100, 'W');
    auto withLine1 = [&](Screen s) {
        for (int y = 100; y <= 116; ++y) std::copy_n(&line1AtRest[320 * y], 320, &s[320 * y]);
        return s;
    };
    EXPECT_TRUE(test::sameScreen(frames[10], line1AtRest)) << "line 1 at rest";
    EXPECT_TRUE(test::sameScreen(frames[11], line1AtRest)) << "y = 175";
    EXPECT_TRUE(test::sameScreen(frames[12], line1AtRest)) << "y = 171";
    EXPECT_TRUE(test::sameScreen(frames[13], withLine1(withRows('M', 10, 167, 167, 0))))
        << "y = 167";
    EXPECT_TRUE(test::sameScreen(frames[14], withLine1(withRows('M', 10, 163, 167, 0))))
        << "y = 163";
}

TEST(Transitions, AStyleOfThreeOrMoreSlides) {
    const Line& line1 = test::message(3);
    const Line& line2 = test::message(4);
    auto framesOf = [&](uint8_t style) {
        IntroHarness h;
        std::vector<Screen> frames;
        h.onFrame = [&](uint64_t) { frames.push_back(h.screen()); };
        h.run([&] {
            showPair(style, line1, line2);
            hidePair(style, line1, line2);
        });
        return frames;
    };
    const std::vector<Screen> slide = framesOf(kSlide);
    ASSERT_EQ(slide.size(), 2u * 127);
    for (uint8_t style : {3, 4, 128, 255}) {
        SCOPED_TRACE("style " + std::to_string(style));
        const std::vector<Screen> frames = framesOf(style);
        ASSERT_EQ(frames.size(), slide.size());
        for (size_t i = 0; i < frames.size(); ++i) {
            ASSERT_TRUE(test::sameScreen(frames[i], slide[i])) << "frame " << i + 1;
        }
    }
}

// ---- short, empty and blank lines ------------------------------------------------------

struct LineCase {
    uint8_t style;
    const char* line1;
    const char* line2;
    uint64_t frames;  // each way
};

TEST(Transitions, EmptyLinesAndLinesOfSpacesCostTheirFramesAndDrawNothing) {
    const LineCase cases[] = {
        {kSlide, "", "", 127},
        {kSlide, "     ", "", 127},
        {kLetterByLetter, "", "", 3},  // only the wait between the lines
        {kLetterByLetter, "", "   ", 12},
        {kLetterByLetter, "    ", "", 15},
        {kLetterByLetter, "                 ", "                 ", 105},
        {kDrop, "", "", 0},
        {kDrop, "   ", "", 3},
        {kDrop, "", "                 ", 17},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(kStyleNames[c.style]) + " of \"" + c.line1 + "\" and \"" +
                     c.line2 + "\"");
        const Line line1 = test::makeLine(c.line1);
        const Line line2 = test::makeLine(c.line2);
        IntroHarness h;
        int framesWithText = 0;
        h.onFrame = [&](uint64_t) {
            framesWithText += !test::sameScreen(h.screen(), h.preparedScreen());
        };
        uint64_t shown = 0, hidden = 0;
        h.run([&] {
            showPair(c.style, line1, line2);
            shown = h.frames();
            hidePair(c.style, line1, line2);
            hidden = h.frames() - shown;
        });
        EXPECT_EQ(shown, c.frames);
        EXPECT_EQ(hidden, c.frames);
        EXPECT_EQ(framesWithText, 0);
        EXPECT_TRUE(test::sameScreen(h.screen(), h.preparedScreen()));
    }
}

// Letter by letter, line 2 is visited from its last character: its trailing
// spaces pass, 3 frames each, before its first letter shows.
TEST(Transitions, LetterByLetterStartsLineTwoAtItsEndTrailingSpacesFirst) {
    const Line line1 = test::makeLine("AB");
    const Line line2 = test::makeLine("CD  ");
    IntroHarness h;
    uint64_t firstFrameWithLine2 = 0;
    Screen atThatFrame;
    h.onFrame = [&](uint64_t n) {
        if (firstFrameWithLine2) return;
        const Screen s = h.screen();
        if (!test::sameScreen(s, h.preparedScreen(), 135, 151)) {
            firstFrameWithLine2 = n;
            atThatFrame = s;
        }
    };
    h.run([&] { showPair(kLetterByLetter, line1, line2); });
    // 2 letters of line 1, the wait between the lines, 2 spaces.
    EXPECT_EQ(firstFrameWithLine2, 3u * 2 + 3 + 3 * 2 + 1);
    Screen expected = h.preparedScreen();
    test::drawCellClippedToColumns(expected, restX(1), test::kLine1Y, 'A');
    test::drawCellClippedToColumns(expected, restX(2), test::kLine1Y, 'B');
    test::drawCellClippedToColumns(expected, restX(2), test::kLine2Y, 'D');
    EXPECT_TRUE(test::sameScreen(atThatFrame, expected));
}

// ---- Escape in the middle of a transition ----------------------------------------------

// A byte lands in the third frame; every style calls a primitive right after
// it, which runs the exit sequence: the band is cleared at once.
TEST(Transitions, EscapeDuringAShowOrAHideLeavesThroughTheExitSequence) {
    const Line& line1 = test::message(1);
    const Line& line2 = test::message(2);
    for (Way way : {Way::show, Way::hide}) {
        for (uint8_t style : {kSlide, kLetterByLetter, kDrop}) {
            SCOPED_TRACE(std::string(way == Way::show ? "show " : "hide ") + kStyleNames[style]);
            IntroHarness h({true, true, true});
            // Before a hide, a slide show of 127 frames.
            const uint64_t escapeFrame = way == Way::show ? 3 : 127 + 3;
            h.pressDuringFrame(escapeFrame, test::kEscape);
            Screen exitFirstFrame;
            test::Rgb colourTwo{};
            h.onFrame = [&](uint64_t n) {
                if (n == escapeFrame + 1) {
                    exitFirstFrame = h.screen();
                    colourTwo = test::dacOf(h.machine(), 2);
                }
            };
            const auto result = h.run([&] {
                if (way == Way::hide) showPair(kSlide, line1, line2);
                way == Way::show ? showPair(style, line1, line2) : hidePair(style, line1, line2);
            });
            ASSERT_EQ(result.end, emu::Machine::RunResult::End::exited) << result.fault;
            EXPECT_EQ(result.exitCode, 0);
            EXPECT_EQ(h.frames(), escapeFrame + test::kExitFrames);
            ASSERT_FALSE(exitFirstFrame.empty());
            EXPECT_TRUE(test::rowsAre(exitFirstFrame, 84, 167, test::kBand));
            EXPECT_EQ(colourTwo, (test::Rgb{23, 23, 23}));
            EXPECT_EQ(h.machine().vga().mode(), 0x03);
        }
    }
}

}  // namespace
