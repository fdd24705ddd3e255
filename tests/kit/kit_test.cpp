// The kit's core: the data area it packs (read back by the intro's own
// reader), the EXE writer against the stock the build linked, and the
// refusals, one table.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "assets/data.h"
#include "assets/data_area.h"
#include "assets/shipped_area.h"
#include "kit/data_area.h"
#include "kit/exe_writer.h"
#include "kit/sources.h"
#include "kit/stock.h"
#include "tools/introkit/folder.h"

namespace {

using Bytes = std::vector<uint8_t>;

const std::string kAssets = INTRO_ASSETS_DIR;

kit::CheckedSources shippedChecked() {
    return introkit::checkFolder(kAssets);
}

kit::AreaAssets shippedAssets() {
    const kit::CheckedSources checked = shippedChecked();
    EXPECT_TRUE(checked.refusals.empty()) << checked.refusals.front();
    return checked.assets;
}

bool readBack(const Bytes& area, area::Contents& contents) {
    return area.size() <= 0xFFFF &&
           area::read(area.data(), static_cast<uint16_t>(area.size()), contents);
}

TEST(DataArea, TheShippedSourcesComeBackThroughTheIntrosReader) {
    const kit::AreaResult made = kit::makeDataArea(shippedAssets());
    ASSERT_TRUE(made.error.empty()) << made.error;
    const std::span<const uint8_t> shipped = area::shippedArea();
    EXPECT_EQ(made.area, Bytes(shipped.begin(), shipped.end()));
    area::Contents c{};
    ASSERT_TRUE(readBack(made.area, c));
    EXPECT_EQ(std::memcmp(c.palette, palette, sizeof palette), 0);
    EXPECT_EQ(c.logo.bytes, sizeof logoImage);
    EXPECT_EQ(c.font.bytes, sizeof fontSheet);
    EXPECT_EQ(c.song.bytes, sizeof songImage);
    ASSERT_EQ(c.messageCount, 26);
    EXPECT_EQ(std::memcmp(c.messageLines, messageLines, sizeof messageLines), 0);
    EXPECT_STREQ(c.creditLines[0], creditLine1);
    EXPECT_STREQ(c.creditLines[1], creditLine2);
    EXPECT_STREQ(c.name, "BROVEN");
}

TEST(DataArea, EveryEvenCountOfLinesFromTwoTo254IsKept) {
    for (const size_t count : {size_t{2}, size_t{28}, size_t{254}}) {
        kit::AreaAssets assets = shippedAssets();
        assets.messageLines.assign(count, "HI");
        assets.messageLines.back() = "THE LAST";
        const kit::AreaResult made = kit::makeDataArea(assets);
        ASSERT_TRUE(made.error.empty()) << made.error;
        area::Contents c{};
        ASSERT_TRUE(readBack(made.area, c)) << count;
        ASSERT_EQ(c.messageCount, count);
        EXPECT_EQ(std::string(c.messageLines[count - 1].text, c.messageLines[count - 1].length),
                  "THE LAST");
    }
}

// Every cut of the area short of its end, and damage to each field the
// reader checks, is refused.
TEST(DataArea, TheReaderRefusesADamagedArea) {
    const std::span<const uint8_t> shipped = area::shippedArea();
    const Bytes good(shipped.begin(), shipped.end());
    area::Contents c{};
    for (size_t n = 0; n < good.size(); ++n) {
        Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        // The header still claims every byte: the reader must not trust it.
        EXPECT_FALSE(readBack(cut, c)) << "cut to " << n;
    }
    const size_t messagesAt = good.size() - 7 - 75 - 469;
    struct Damage {
        const char* what;
        std::function<void(Bytes&)> apply;
    } damages[] = {
        {"magic", [](Bytes& a) { a[0] ^= 1; }},
        {"a claim past the end", [](Bytes& a) { a[area::kBytesAt] += 1; }},
        {"a claim short of the header",
         [](Bytes& a) { a[area::kBytesAt] = 5, a[area::kBytesAt + 1] = 0; }},
        {"an odd message count", [&](Bytes& a) { a[messagesAt] = 25; }},
        {"no message lines", [&](Bytes& a) { a[messagesAt] = 0; }},
        {"a line of 18 characters", [&](Bytes& a) { a[messagesAt + 1] = 18; }},
        {"a name without its end", [](Bytes& a) { a.back() = 'X'; }},
    };
    for (const Damage& d : damages) {
        Bytes bad = good;
        d.apply(bad);
        EXPECT_FALSE(readBack(bad, c)) << d.what;
    }
    ASSERT_TRUE(readBack(good, c));
}

TEST(ExeWriter, TheStocksOwnEmptyAreaGivesTheStockBack) {
    const std::span<const uint8_t> stock = kit::stockIntroExe();
    ASSERT_FALSE(stock.empty());
    const Bytes empty(stock.end() - area::kHeaderBytes, stock.end());
    const kit::ExeResult again = kit::writeExe(stock, empty);
    ASSERT_TRUE(again.error.empty()) << again.error;
    EXPECT_EQ(again.exe, Bytes(stock.begin(), stock.end()));
}

TEST(ExeWriter, TheFileGrowsWithTheAreaAndNothingElseMoves) {
    const std::span<const uint8_t> stock = kit::stockIntroExe();
    kit::AreaAssets assets = shippedAssets();
    const kit::ExeResult small = kit::writeExe(stock, kit::makeDataArea(assets).area);
    assets.messageLines.assign(254, "GREETINGS TO ALL!");
    const kit::ExeResult large = kit::writeExe(stock, kit::makeDataArea(assets).area);
    ASSERT_TRUE(small.error.empty() && large.error.empty());
    const size_t codeEnd = small.layout.areaAt;
    EXPECT_EQ(large.exe.size() - small.exe.size(), 4572u - 468u);
    // The code, and in the header all but the length and the allocation.
    EXPECT_TRUE(std::equal(small.exe.begin() + 32,
                           small.exe.begin() + static_cast<std::ptrdiff_t>(codeEnd),
                           large.exe.begin() + 32));
    for (const size_t at :
         {size_t{0}, size_t{6}, size_t{8}, size_t{14}, size_t{16}, size_t{20}, size_t{22}}) {
        EXPECT_EQ(small.exe[at], large.exe[at]) << "header byte " << at;
        EXPECT_EQ(small.exe[at + 1], large.exe[at + 1]) << "header byte " << at + 1;
    }
    // Paragraphs loaded + allocated stay the same.
    auto word = [](const Bytes& e, size_t at) { return e[at] | e[at + 1] << 8; };
    auto loadedParagraphs = [&](const Bytes& e) { return (e.size() - 32 + 15) / 16 + word(e, 10); };
    EXPECT_EQ(loadedParagraphs(small.exe), loadedParagraphs(large.exe));
}

// The refusals of the kit's core, each with what its one line says.
TEST(KitRefusals, EachSaysWhatIsWrong) {
    const std::span<const uint8_t> stock = kit::stockIntroExe();
    struct Case {
        const char* what;
        std::function<std::string()> refusal;
        const char* says;
    } cases[] = {
        {"an area over the segment's room",
         [&] {
             kit::StockLayout layout;
             std::string error;
             kit::readStock(stock, layout, error);
             return kit::writeExe(stock, Bytes(layout.areaRoom + 100u, 0)).error;
         },
         "100 more than the"},
        {"a broken stock file",
         [&] {
             Bytes broken(stock.begin(), stock.end());
             if (!broken.empty()) broken[broken.size() - 1] ^= 1;
             return kit::writeExe(broken, Bytes(6, 0)).error;
         },
         "not a DOS program with an empty data area"},
        {"an odd number of message lines",
         [] {
             kit::AreaAssets a = shippedAssets();
             a.messageLines.pop_back();
             return kit::makeDataArea(a).error;
         },
         "25 lines; the intro shows an even number from 2 to 254"},
        {"a name too long",
         [] {
             kit::Refusals r;
             kit::parseSettings("settings.txt", "name = " + std::string(41, 'N') + "\n", r);
             return r.empty() ? std::string() : r.front();
         },
         "settings.txt:1: the name is 1 to 40 printable ASCII characters"},
        {"a setting the kit does not know",
         [] {
             kit::Refusals r;
             kit::parseSettings("settings.txt", "name = X\ncolour = red\n", r);
             return r.empty() ? std::string() : r.front();
         },
         "settings.txt:2: unknown setting 'colour'"},
        {"a song over the player's limit",
         [] {
             kit::AreaAssets a = shippedAssets();
             a.song.assign(70000, 0);
             return kit::makeDataArea(a).error;
         },
         "song: size 70000 is not 1..65535 bytes"},
    };
    for (const Case& c : cases) {
        const std::string line = c.refusal();
        EXPECT_NE(line.find(c.says), std::string::npos) << c.what << ": " << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << c.what;
    }
}

TEST(KitSources, ShortLinesAreCentredOnlyWhenTheFolderAsks) {
    kit::Refusals unread;
    kit::Sources s = introkit::readFolder(kAssets, unread);
    ASSERT_TRUE(unread.empty());
    s.messages = "\"HI\"\n\" HELLO THERE\"\n";
    const kit::CheckedSources asWritten = kit::checkSources(s);
    ASSERT_TRUE(asWritten.refusals.empty()) << asWritten.refusals.front();
    EXPECT_EQ(asWritten.assets.messageLines, (std::vector<std::string>{"HI", " HELLO THERE"}));
    s.settings += "centre = yes\n";
    const kit::CheckedSources centred = kit::checkSources(s);
    ASSERT_TRUE(centred.refusals.empty()) << centred.refusals.front();
    EXPECT_EQ(centred.assets.messageLines,
              (std::vector<std::string>{"       HI", "   HELLO THERE"}));
}

TEST(KitSources, EveryBrokenSourceIsReportedAtOnce) {
    kit::Refusals unread;
    kit::Sources s = introkit::readFolder(kAssets, unread);
    s.messages = "\"lower\"\n";
    s.credits = "\"one\"\n";
    s.song = "speed\n";
    s.settings = "tagline = X\n";
    const kit::CheckedSources checked = kit::checkSources(s);
    ASSERT_GE(checked.refusals.size(), 4u);
    for (const char* file : {"settings.txt", "messages.txt:1:2", "credits.txt", "song.txt:1"}) {
        bool found = false;
        for (const std::string& r : checked.refusals)
            found = found || r.find(file) != std::string::npos;
        EXPECT_TRUE(found) << file;
    }
}

}  // namespace
