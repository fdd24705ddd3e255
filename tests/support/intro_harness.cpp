#include "tests/support/intro_harness.h"

#include <stdio.h>

#include <algorithm>
#include <stdexcept>

#include "assets/data_area.h"
#include "assets/shipped_area.h"
#include "intro/exit.h"
#include "intro/keyboard.h"
#include "intro/main.h"
#include "pc/emu/vga.h"
#include "pc/pc.h"
#include "player/music.h"
#include "screen/pictures.h"
#include "screen/screen.h"
#include "tests/support/test_chip.h"
#include "text/glyphs.h"

namespace test {

namespace {

constexpr uint16_t kLogoBytes = 35200;
constexpr uint16_t kFontBytes = sizeof fontSheet;
constexpr uint32_t kBiosTimeOfDay = 0x46C;

void setDac(uint8_t index, uint8_t r, uint8_t g, uint8_t b) {
    pc::outb(0x3C8, index);
    pc::outb(0x3C9, r);
    pc::outb(0x3C9, g);
    pc::outb(0x3C9, b);
}

// Polls the input status register through the end of the next retrace.
void waitForRetraceEnd() {
    while (!(pc::inb(0x3DA) & 0x08)) {
    }
    while (pc::inb(0x3DA) & 0x08) {
    }
}

}  // namespace

// ---- the screen ----------------------------------------------------------------

Screen screenOf(const emu::Machine& m) {
    const uint8_t* fb = m.memory().data() + kFrameBufferAddress;
    return Screen(fb, fb + kWidth * kHeight);
}

uint8_t pixelOf(const emu::Machine& m, int x, int y) {
    return m.memory().read8(kFrameBufferAddress + kWidth * y + x);
}

Rgb dacOf(const emu::Machine& m, uint8_t index) {
    const auto& dac = m.vga().dac();
    return Rgb{dac[3 * index], dac[3 * index + 1], dac[3 * index + 2]};
}

Rgb paletteEntry(uint8_t index) {
    return Rgb{palette[3 * index], palette[3 * index + 1], palette[3 * index + 2]};
}

::testing::AssertionResult sameScreen(const Screen& actual, const Screen& expected, int firstRow,
                                      int lastRow) {
    if (actual.size() != expected.size()) {
        return ::testing::AssertionFailure()
               << "a screen of " << actual.size() << " pixels, expected " << expected.size();
    }
    int differences = 0;
    std::string first;
    for (int y = firstRow; y <= lastRow; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t a = actual[kWidth * y + x];
            const uint8_t e = expected[kWidth * y + x];
            if (a == e) continue;
            if (++differences <= 5) {
                char text[80];
                snprintf(text, sizeof text, " (%d,%d) is %d, expected %d;", x, y, a, e);
                first += text;
            }
        }
    }
    if (differences == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differences << " pixels of rows " << firstRow << "-"
                                         << lastRow << " differ:" << first;
}

::testing::AssertionResult rowsAre(const Screen& s, int firstRow, int lastRow, uint8_t colour) {
    if (s.size() != size_t(kWidth * kHeight)) return ::testing::AssertionFailure() << "no screen";
    Screen expected = s;
    std::fill(expected.begin() + kWidth * firstRow, expected.begin() + kWidth * (lastRow + 1),
              colour);
    return sameScreen(s, expected, firstRow, lastRow);
}

// ---- pictures and rules --------------------------------------------------------

std::vector<uint8_t> pictureRow(int p) {
    return std::vector<uint8_t>(logoImage + kWidth * p, logoImage + kWidth * (p + 1));
}

std::vector<uint8_t> screenRow(const Screen& s, int y) {
    return std::vector<uint8_t>(s.begin() + kWidth * y, s.begin() + kWidth * (y + 1));
}

Screen startUpPicture() {
    Screen s(kWidth * kHeight, 0);
    for (int p = 0; p <= 80; ++p) std::copy_n(logoImage + kWidth * p, kWidth, &s[kWidth * p]);
    for (int p = 81; p <= 109; ++p) {
        std::copy_n(logoImage + kWidth * p, kWidth, &s[kWidth * (p + 90)]);
    }
    const uint8_t topBar[3] = {255, 249, 241};
    const uint8_t bottomBar[3] = {241, 249, 255};
    for (int i = 0; i < 3; ++i) {
        std::fill_n(&s[kWidth * (81 + i)], kWidth, topBar[i]);
        std::fill_n(&s[kWidth * (168 + i)], kWidth, bottomBar[i]);
    }
    std::fill(s.begin() + kWidth * kBandFirstRow, s.begin() + kWidth * (kBandLastRow + 1), kBand);
    return s;
}

CellOrigin cellOf(char c) {
    if (c >= 'A' && c <= 'S') return {16 * (c - 'A'), 0};
    if (c >= 'T' && c <= 'Z') return {16 * (c - 'T'), 17};
    if (c >= '0' && c <= '9') return {160 + 16 * (c - '0'), 17};
    if (c == '!') return {112, 17};
    if (c == '\'') return {128, 17};
    if (c == '.') return {304, 0};
    if (c == ',') return {0, 34};
    return {0, 0};
}

uint8_t sheetPixel(int x, int row) {
    return fontSheet[kWidth * row + x];
}

void drawCell(Screen& s, int x, int y, char c, int firstColumn, int firstRow, int lastRow) {
    if (c == ' ') return;
    const CellOrigin cell = cellOf(c);
    for (int col = 0; col < 16; ++col) {
        const int sx = x + col;
        if (sx < firstColumn || sx >= kWidth) continue;
        for (int i = 0; i < 17; ++i) {
            const int sy = y + i;
            if (sy < firstRow || sy > lastRow) continue;
            s[kWidth * sy + sx] = sheetPixel(cell.x + col, cell.row + i);
        }
    }
}

Line makeLine(const std::string& text) {
    Line line{};
    line.length = static_cast<uint8_t>(text.size());
    std::copy_n(text.begin(), std::min<size_t>(text.size(), sizeof line.text), line.text);
    return line;
}

std::string textOf(const Line& line) {
    return std::string(line.text, line.length);
}

const Line& message(int n) {
    return messageLines[n - 1];
}

void drawLineAt(Screen& s, int x, int y, const Line& line) {
    for (int k = 1; k <= line.length; ++k) {
        drawCellClippedToColumns(s, x + 16 * k, y, line.text[k - 1]);
    }
}

Screen restPicture(const Screen& base, const Line& line1, const Line& line2) {
    Screen s = base;
    drawLineAt(s, -6, kLine1Y, line1);
    drawLineAt(s, -6, kLine2Y, line2);
    return s;
}

uint64_t transitionFrames(uint8_t style, const Line& line1, const Line& line2) {
    if (style == 1) return 3 * (uint64_t(line1.length) + line2.length + 1);
    if (style == 2) {
        uint64_t frames = 0;
        for (const Line* line : {&line1, &line2}) {
            for (int k = 0; k < line->length; ++k) frames += line->text[k] == ' ' ? 1 : 11;
        }
        return frames;
    }
    return 59 + 68;
}

// ---- counting waits -------------------------------------------------------------

WaitCounter::WaitCounter(emu::Machine& m) : m_(m) {
    m_.onTimePassed = [this](emu::Time) { afterPortAccess(); };
}

// Every port access moves the clock by kPortAccessTime, right after the value
// is read: a new status read saw the register as it stood that long ago.
void WaitCounter::afterPortAccess() {
    if (onPortAccess) onPortAccess();
    const auto& counts = m_.portCounts();
    const auto it = counts.find(0x3DA);
    if (it == counts.end() || it->second.reads == statusReads_) return;
    statusReads_ = it->second.reads;
    const bool retrace = m_.vga().status(m_.now() - emu::kPortAccessTime) & 0x08;
    const bool waitEnds = sawRetrace_ && !retrace;
    sawRetrace_ = retrace;
    if (!waitEnds) return;
    ends_.push_back(m_.now());
    ++waits_;
    for (auto& [n, send] : keys_) {
        if (n == waits_ + 1 && send) {
            send();
            send = nullptr;
        }
    }
    if (onWaitEnd) onWaitEnd(waits_);
}

void WaitCounter::keyDuring(uint64_t n, emu::Key key, bool press) {
    emu::Machine& m = m_;
    auto send = [&m, key, press] {
        m.schedule(m.now() + emu::fromMilliseconds(1), [&m, key, press] {
            press ? m.keyboard().press(key, m.now()) : m.keyboard().release(key, m.now());
        });
    };
    if (n <= waits_ + 1) {
        send();
    } else {
        keys_.emplace_back(n, send);
    }
}

void WaitCounter::pressDuring(uint64_t n, emu::Key key) {
    keyDuring(n, key, true);
}
void WaitCounter::releaseDuring(uint64_t n, emu::Key key) {
    keyDuring(n, key, false);
}

// ---- a piece on a prepared screen ------------------------------------------------

namespace {
// A piece that never ends stops here instead of hanging the test.
// A machine given no data area runs the shipped one, as the host programs do.
emu::MachineOptions withShippedArea(emu::MachineOptions options) {
    if (options.dataArea.empty()) options.dataArea = area::shippedAreaCopy();
    return options;
}

emu::MachineOptions limited(emu::MachineOptions options) {
    if (options.timeLimit == emu::kNever) options.timeLimit = 300 * emu::kCrystalHz;
    return withShippedArea(options);
}
}  // namespace

IntroHarness::IntroHarness(SetUp setUp, emu::MachineOptions options)
    : setUp_(setUp),
      machine_(std::make_unique<emu::Machine>(limited(options), std::make_unique<QuietChip>())),
      waits_(*machine_) {
    waits_.onWaitEnd = [this](uint64_t n) {
        if (inPiece_ && onFrame && n > base_) onFrame(n - base_);
    };
}

IntroHarness::~IntroHarness() = default;

void IntroHarness::prepare() {
    // The pieces read the messages and the song from the area, as the intro does.
    if (!openDataArea()) throw std::runtime_error("the shipped data area is refused");
    savedKeyboardVector = pc::dosGetVector(0x09);
    pc::dosSetVector(0x09, pc::interruptEntry(keyboardHandler));
    pc::biosSetVideoMode(0x13);
    for (int i = 0; i < 256; ++i) {
        setDac(static_cast<uint8_t>(i), palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]);
    }
    for (int y = 0; y < kHeight; ++y) rowOffset[y] = static_cast<uint16_t>(kWidth * y);
    if (setUp_.music) startMusic();
    logoBuffer = pc::farAlloc(kLogoBytes);
    pc::farCopy(logoBuffer, pc::farAddress(logoImage, kLogoBytes), kLogoBytes);
    fontBuffer = pc::farAlloc(kFontBytes);
    pc::farCopy(fontBuffer, pc::farAddress(fontSheet, kFontBytes), kFontBytes);
    buildGlyphTables();
    glyphBreakCheck = endIfEscapePressed;

    const Screen picture = startUpPicture();
    auto& memory = machine_->memory();
    for (int y = 0; y < kHeight; ++y) {
        const bool band = y >= kBandFirstRow && y <= kBandLastRow;
        if (band ? !setUp_.textBand : !setUp_.logoAndBars) continue;
        for (int x = 0; x < kWidth; ++x) {
            memory.write8(kFrameBufferAddress + kWidth * y + x, picture[kWidth * y + x]);
        }
    }
    if (setUp_.textBand) setDac(kBand, 23, 23, 23);
    waitForRetraceEnd();
}

emu::Machine::RunResult IntroHarness::run(const std::function<void()>& piece) {
    return machine_->run([&] {
        prepare();
        base_ = waits_.waits();
        for (const auto& [n, key] : presses_) waits_.pressDuring(base_ + n, key);
        prepared_ = screen();
        inPiece_ = true;
        piece();
        inPiece_ = false;
    });
}

uint64_t IntroHarness::frames() const {
    return waits_.waits() - base_;
}

void IntroHarness::pressDuringFrame(uint64_t n, emu::Key key) {
    presses_.emplace_back(n, key);
}

// ---- the whole program ---------------------------------------------------------------

emu::MachineOptions IntroRun::defaultOptions() {
    emu::MachineOptions options;
    options.timeLimit = 120 * emu::kCrystalHz;
    return options;
}

IntroRun::IntroRun(emu::MachineOptions options)
    : machine_(
          std::make_unique<emu::Machine>(withShippedArea(options), std::make_unique<QuietChip>())),
      waits_(*machine_) {
    waits_.onWaitEnd = [this](uint64_t n) {
        if (onWait) onWait(n);
        if (stopAfter_ && n >= stopAfter_) machine_->requestHalt();
    };
}

void IntroRun::press(emu::Key key, emu::Time at) {
    emu::Machine& m = *machine_;
    m.schedule(at, [&m, key] { m.keyboard().press(key, m.now()); });
}

emu::Machine::RunResult IntroRun::run(const std::function<void()>& before) {
    return machine_->run([&] {
        if (before) before();
        introMain();
    });
}

uint32_t timeOfDayAtSeeding(uint32_t seed) {
    emu::MachineOptions options = IntroRun::defaultOptions();
    options.timeOfDay = seed;
    IntroRun run(options);
    uint32_t ticks = 0;
    emu::Machine& m = run.machine();
    // Nothing runs between the end of the start-up's last wait and the seeding.
    run.onWait = [&](uint64_t n) {
        if (n == kStartUpFrames) ticks = m.memory().read32(kBiosTimeOfDay);
    };
    run.stopAfterWait(kStartUpFrames);
    run.run();
    return ticks;
}

std::vector<uint8_t> stylesDrawn(uint32_t timeOfDay, size_t count) {
    emu::MachineOptions options;
    options.timeOfDay = timeOfDay;
    emu::Machine m(options);
    std::vector<uint8_t> styles;
    m.run([&] {
        pc::randomize();
        while (styles.size() < count) styles.push_back(static_cast<uint8_t>(pc::random(3)));
    });
    return styles;
}

std::vector<Pass> passesFor(uint32_t seed, size_t count) {
    const std::vector<uint8_t> styles = stylesDrawn(timeOfDayAtSeeding(seed), 2 * count);
    std::vector<Pass> passes;
    uint64_t last = kStartUpFrames;
    for (size_t i = 0; i < count; ++i) {
        Pass p{};
        p.firstLine = 1 + 2 * static_cast<int>(i % 13);
        p.showStyle = styles[2 * i];
        p.hideStyle = styles[2 * i + 1];
        const Line& line1 = message(p.firstLine);
        const Line& line2 = message(p.firstLine + 1);
        p.showStart = last + 1;
        p.standStart = p.showStart + transitionFrames(p.showStyle, line1, line2);
        p.hideStart = p.standStart + kStandFrames;
        p.emptyStart = p.hideStart + transitionFrames(p.hideStyle, line1, line2);
        p.end = p.emptyStart + kEmptyFrames - 1;
        last = p.end;
        passes.push_back(p);
    }
    return passes;
}

}  // namespace test
