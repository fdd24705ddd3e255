// The artwork library: the shipped pictures and a table of names drawn byte
// for byte as committed, every glyph its own shape in every cut, the tagline's
// lookalike letters told apart, the words of its refusals, and the colour
// schemes.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "artwork.h"
#include "tagline_letters.h"
#include "text/font_cells.h"

namespace {

std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ArtworkPictures, TheShippedLogoAndFontAreTheShippedFilesByteForByte) {
    // Compared whole; a difference would print thousands of bytes.
    EXPECT_TRUE(artwork::encodeIndexedPng(artwork::drawLogo("BROVEN", "CRACKTRO")) ==
                fileBytes(ASSETS_DIR "/logo.png"));
    EXPECT_TRUE(artwork::encodeIndexedPng(artwork::drawFont()) ==
                fileBytes(ASSETS_DIR "/font.png"));
}

TEST(ArtworkPictures, TheFontsFirstTwoGlyphRowsAreTheSheetOf28GlyphsWhereNoNewCellLies) {
    // fixtures/font-28-glyphs.png is the sheet before the digits, the full
    // stop and the comma, as the generator's Python form drew it.
    artwork::IndexedPicture sheet = artwork::drawFont();
    ASSERT_EQ(sheet.height, 51);
    sheet.height = 34;
    sheet.pixels.resize(320 * 34);
    for (char c : std::string("0123456789.")) {
        const FontCell cell = fontCell(c);
        ASSERT_TRUE(cell.row >= 0 && cell.row < 34) << c;
        int body = 0;
        for (int y = cell.row; y < cell.row + kGlyphHeight; ++y) {
            for (int x = cell.x; x < cell.x + kGlyphWidth; ++x) {
                body += sheet.pixels[320 * y + x] == 255;
                sheet.pixels[320 * y + x] = 2;  // the band's colour, as the cell was
            }
        }
        EXPECT_GT(body, 0) << c;
    }
    EXPECT_TRUE(artwork::encodeIndexedPng(sheet) == fileBytes(FIXTURES_DIR "/font-28-glyphs.png"));
}

TEST(ArtworkPictures, EveryCellOfTheSheetHoldsItsCharactersGlyph) {
    const artwork::IndexedPicture sheet = artwork::drawFont();
    // A cell of fixed size: GCC 12 at -O3 takes the compare of two vectors of
    // unknown length for an overread (-Wstringop-overread), wrongly.
    using Cell = std::array<uint8_t, size_t{kGlyphWidth} * kGlyphHeight>;
    std::set<Cell> seen;
    for (const FontCell& cell : allFontCells()) {
        Cell pixels{};
        size_t at = 0;
        for (int y = cell.row; y < cell.row + kGlyphHeight; ++y) {
            for (int x = cell.x; x < cell.x + kGlyphWidth; ++x) pixels[at++] = sheet.at(x, y);
        }
        EXPECT_NE(std::count(pixels.begin(), pixels.end(), 255), 0) << cell.c;
        EXPECT_TRUE(seen.insert(pixels).second) << cell.c << " repeats a cell";
    }
}

// Together these draw every character of both alphabets, in the full size and
// in narrower cuts down to the narrowest.
struct DrawnName {
    const char* name;
    const char* tagline;
    const char* fixture;
};
constexpr DrawnName kDrawnNames[] = {
    {"NIGHTFALL", "PRESENTS", "nightfall-logo.png"},
    {"ABCDEFGHIJKLM", "NOPQRSTUVWXYZ", "logo-a-to-m.png"},
    {"NOPQRSTUVWXYZ", "0123456789 -.!", "logo-n-to-z.png"},
    {"0123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "logo-digits.png"},
    {"X-RAY.42!", "", "logo-marks-no-tagline.png"},
    {"I", "A", "logo-one-letter.png"},
    {"WWWWWWWWWWW", "WWWWWWWWWWWWWWWWWWWWWWWWW", "logo-widest.png"},
    {" MMM ", "SINCE 1991", "logo-spaces.png"},
};

TEST(ArtworkPictures, EachNameDrawsItsCommittedLogoByteForByte) {
    for (const DrawnName& d : kDrawnNames) {
        SCOPED_TRACE(d.name);
        const artwork::IndexedPicture logo = artwork::drawLogo(d.name, d.tagline);
        // Compared whole; a difference would print thousands of bytes.
        EXPECT_TRUE(artwork::encodeIndexedPng(logo) ==
                    fileBytes(std::string(FIXTURES_DIR "/") + d.fixture))
            << d.fixture;
        // The letters stay clear of the screen's edges.
        std::set<int> columns;
        for (int y = 0; y < 81; ++y) {
            for (int x = 0; x < logo.width; ++x) {
                if (logo.at(x, y) == artwork::kLogoOutline) columns.insert(x);
            }
        }
        ASSERT_FALSE(columns.empty());
        EXPECT_GE(*columns.begin(), 2);
        EXPECT_LE(*columns.rbegin(), 317);
    }
}

TEST(ArtworkAlphabet, EveryGlyphIsItsOwnShapeInsideItsColumnsInEveryCut) {
    for (int unit : {artwork::kRegularCut.unit, 31, artwork::kNarrowestUnit}) {
        const artwork::Cut cut = artwork::cutFor(unit);
        std::map<artwork::Shape, char> seen;
        for (char c : artwork::chromeCharacters()) {
            SCOPED_TRACE(std::string("unit ") + std::to_string(unit) + ", '" + c + "'");
            const artwork::Shape shape = artwork::chromeGlyph(c, cut);
            EXPECT_EQ(shape.empty(), c == ' ');
            if (shape.empty()) continue;
            const int width = artwork::chromeWidth(c, cut);
            int right = 0;
            for (const artwork::Point& p : shape) {
                // R's leg and Q's tail kick two rows past the baseline.
                EXPECT_TRUE(p.x >= 0 && p.x < width && p.y >= 0 && p.y < artwork::kFaceHeight + 2);
                right = std::max(right, p.x);
            }
            EXPECT_EQ(right, width - 1) << "width unused";
            const auto [at, added] = seen.emplace(shape, c);
            EXPECT_TRUE(added) << "same as '" << at->second << "'";
        }
    }
}

// The share of pixels in which two glyphs differ, of the smaller one.
double difference(char a, char b, const artwork::Cut& cut) {
    const artwork::Shape one = artwork::chromeGlyph(a, cut), other = artwork::chromeGlyph(b, cut);
    size_t differ = 0;
    for (const artwork::Point& p : one) differ += !other.contains(p);
    for (const artwork::Point& p : other) differ += !one.contains(p);
    return double(differ) / double(std::min(one.size(), other.size()));
}

TEST(ArtworkAlphabet, NarrowCutsKeepLookalikesApart) {
    // Before the letters were mended: Q and O 0.06-0.09 apart, U and V 0.29-0.34.
    struct Pair {
        char a, b;
        double least;
    };
    const Pair pairs[] = {{'Q', 'O', 0.11}, {'U', 'V', 0.45}, {'U', 'W', 0.6}, {'V', 'W', 0.8}};
    for (int unit : {31, 24, 21, artwork::kNarrowestUnit}) {
        for (const Pair& p : pairs) {
            EXPECT_GE(difference(p.a, p.b, artwork::cutFor(unit)), p.least)
                << p.a << " and " << p.b << " in unit " << unit;
        }
    }
}

TEST(ArtworkAlphabet, YsArmsAreMirrorImages) {
    // Before: 0.07-0.12 of Y's pixels had no mirror image.
    for (int unit : {artwork::kRegularCut.unit, 31, 24, artwork::kNarrowestUnit}) {
        const artwork::Cut cut = artwork::cutFor(unit);
        const artwork::Shape y = artwork::chromeGlyph('Y', cut);
        const int w = artwork::chromeWidth('Y', cut);
        size_t unmatched = 0;
        for (const artwork::Point& p : y) unmatched += !y.contains({w - 1 - p.x, p.y});
        EXPECT_LE(double(unmatched) / double(y.size()), 0.08) << "unit " << unit;
    }
}

// The widest run of columns between two words that holds nothing but the
// background and stars (letters, extrusion, outline and shadow all count).
int wordGap(const artwork::IndexedPicture& logo) {
    int widest = 0, run = 0;
    bool inWord = false;
    for (int x = 0; x < logo.width; ++x) {
        bool empty = true;
        for (int y = 5; y < 68; ++y) {
            const uint8_t c = logo.at(x, y);
            if (c != artwork::kBackground && (c < artwork::kStars[0] || c > artwork::kStars[2])) {
                empty = false;
            }
        }
        if (!empty && inWord) widest = std::max(widest, run);
        inWord = inWord || !empty;
        run = empty ? run + 1 : 0;
    }
    return widest;
}

TEST(ArtworkPictures, WordsStandApartInEveryCut) {
    // Before: 6 columns between the words of ABCDEF GHIJKL.
    for (const char* name : {"AB CD", "ABCD EFGH", "ABCDE FGHIJ", "ABCDEF GHIJKL", "NO WAY BACK"}) {
        SCOPED_TRACE(name);
        EXPECT_GE(wordGap(artwork::drawLogo(name, "")), 12);
    }
}

TEST(ArtworkAlphabet, TheTaglineHasTheLogosCharacters) {
    for (char c : artwork::chromeCharacters()) EXPECT_NE(artwork::taglineGlyph(c), nullptr) << c;
    for (char c : {'a', '?', '\'', ',', '\0'}) {
        EXPECT_FALSE(artwork::hasChromeGlyph(c)) << c;
        EXPECT_EQ(artwork::taglineGlyph(c), nullptr) << c;
    }
}

// A glyph's pixels as (column, row) from its own top-left corner.
using Ink = std::set<std::pair<int, int>>;

Ink glyphInk(char c) {
    Ink ink;
    const std::string_view* rows = artwork::taglineGlyph(c);
    for (int y = 0; y < artwork::kTaglineRows; ++y) {
        for (int x = 0; x < static_cast<int>(rows[y].size()); ++x) {
            if (rows[y][x] == '#') ink.insert({x, y});
        }
    }
    return ink;
}

// The tagline's letters as the logo shows them, split at the columns between
// glyphs (no glyph here has an empty column of its own).
std::vector<Ink> drawnTaglineInk(std::string_view tagline) {
    const artwork::IndexedPicture logo = artwork::drawLogo("I", tagline);
    const auto isLetter = [](uint8_t i) {
        return i >= artwork::kTag.first && i < artwork::kTagLow.first + artwork::kTagLow.count;
    };
    int top = logo.height;
    std::map<int, std::vector<int>> rowsOfColumn;
    for (int y = 0; y < logo.height; ++y) {
        for (int x = 0; x < logo.width; ++x) {
            if (!isLetter(logo.at(x, y))) continue;
            rowsOfColumn[x].push_back(y);
            top = std::min(top, y);
        }
    }
    std::vector<Ink> glyphs;
    int left = -2;
    int last = -2;
    for (const auto& [x, rows] : rowsOfColumn) {
        if (x > last + 1) {
            glyphs.emplace_back();
            left = x;
        }
        for (int y : rows) glyphs.back().insert({x - left, y - top});
        last = x;
    }
    return glyphs;
}

// The share of two glyphs' pixels that only one of them has, at the sideways
// shift that makes them most alike.
double unlikeShare(const Ink& a, const Ink& b) {
    double least = 1;
    for (int shift = -8; shift <= 8; ++shift) {
        Ink moved;
        for (const auto& [x, y] : b) moved.insert({x + shift, y});
        Ink both = a;
        both.insert(moved.begin(), moved.end());
        size_t shared = 0;
        for (const auto& p : a) shared += moved.count(p);
        least = std::min(least, double(both.size() - shared) / double(both.size()));
    }
    return least;
}

int rowsAlike(const Ink& a, const Ink& b) {
    int most = 0;
    for (int shift = -8; shift <= 8; ++shift) {
        int alike = 0;
        for (int y = 0; y < artwork::kTaglineRows; ++y) {
            std::set<int> ra, rb;
            for (const auto& [x, py] : a) {
                if (py == y) ra.insert(x);
            }
            for (const auto& [x, py] : b) {
                if (py == y) rb.insert(x + shift);
            }
            alike += ra == rb;
        }
        most = std::max(most, alike);
    }
    return most;
}

TEST(ArtworkAlphabet, TheTaglinesOQUVWAreToldApart) {
    // O and Q differ in Q's tail, O and U in U's open top and square foot:
    // fewer pixels than the pairs whose strokes slant.
    struct Pair {
        char a, b;
        double unlike;
    };
    constexpr Pair kPairs[] = {
        {'O', 'Q', 0.2},  {'O', 'U', 0.15}, {'O', 'V', 0.45}, {'O', 'W', 0.45}, {'Q', 'U', 0.25},
        {'Q', 'V', 0.45}, {'Q', 'W', 0.45}, {'U', 'V', 0.45}, {'U', 'W', 0.45}, {'V', 'W', 0.45},
    };
    const std::string letters = "OQUVW";
    const std::vector<Ink> drawn = drawnTaglineInk(letters);
    ASSERT_EQ(drawn.size(), letters.size());
    for (const Pair& p : kPairs) {
        SCOPED_TRACE(std::string(1, p.a) + p.b);
        const Ink& a = drawn[letters.find(p.a)];
        const Ink& b = drawn[letters.find(p.b)];
        EXPECT_EQ(a, glyphInk(p.a));
        EXPECT_GE(unlikeShare(a, b), p.unlike);
        EXPECT_LE(rowsAlike(glyphInk(p.a), glyphInk(p.b)), 5);
    }
}

struct Refused {
    bool name;  // else the tagline
    std::string text;
    const char* words;
};

TEST(ArtworkRefusals, SayWhatIsWrongAndHowMuchFits) {
    const Refused cases[] = {
        {true, "", "'' has no character to draw"},
        {true, "   ", "'   ' has no character to draw"},
        {true, "Nightfall", "'Nightfall': character 2, 'i', is not in the alphabet (A-Z, 0-9"},
        {true, "NIGHT?FALL", "character 6, '?', is not in the alphabet"},
        {true, "NACHTF\xc3\x84LLE", "character 7, '\xc3\x84', is not in the alphabet"},
        {true, "NIGHT\xff", "character 6, '\\xff', is not in the alphabet"},
        {true, "NIGHT\tFALL", "'NIGHT\\tFALL': character 6, '\\t', is not"},
        {true, "IT'S", "'IT\\'S': character 3, '\\'', is not"},
        {true, std::string("A\0B", 3), "'A\\x00B': character 2, '\\x00'"},
        {true, "NIGHTFALL BROTHERHOOD",
         "'NIGHTFALL BROTHERHOOD' is too long: 415 columns in the narrowest letters, the band "
         "has 308; its first 15 characters fit"},
        {false, "presents", "'presents': character 1, 'p'"},
        {false, " ", "' ' has no character to draw"},
        {false, std::string(40, 'Y'), "is too long: 435 columns, the band has 308; its first 28"},
    };
    for (const Refused& r : cases) {
        SCOPED_TRACE(r.text);
        const std::string fault =
            r.name ? artwork::nameFault(r.text) : artwork::taglineFault(r.text);
        EXPECT_NE(fault.find(r.words), std::string::npos) << fault;
        try {
            artwork::drawLogo(r.name ? r.text : "BROVEN", r.name ? "CRACKTRO" : r.text);
            ADD_FAILURE() << "drawn";
        } catch (const artwork::Refusal& refusal) {
            EXPECT_EQ(refusal.subject(), r.name ? "name" : "tagline");
            EXPECT_EQ(refusal.detail(), fault);
        }
    }
    EXPECT_EQ(artwork::taglineFault(""), "");  // no tagline
}

TEST(ArtworkRefusals, TheCharactersThatFitAreExactlyThoseThatFit) {
    for (bool name : {true, false}) {
        const std::string text = name ? "NIGHTFALL BROTHERHOOD" : std::string(40, 'Y');
        const auto fault = [name](const std::string& t) {
            return name ? artwork::nameFault(t) : artwork::taglineFault(t);
        };
        const std::string words = fault(text);
        const size_t fit = std::stoul(words.substr(words.find("its first ") + 10));
        EXPECT_EQ(fault(text.substr(0, fit)), "");
        EXPECT_NE(fault(text.substr(0, fit + 1)), "");
    }
}

TEST(ArtworkSchemes, EachKeepsTheFixedRolesAndChangesOnlyItsOwnColours) {
    const artwork::Palette classic = artwork::buildPalette(artwork::defaultScheme());
    std::set<std::string_view> names;
    for (const artwork::ColourScheme& s : artwork::schemes()) {
        SCOPED_TRACE(s.name);
        EXPECT_TRUE(names.insert(s.name).second);
        EXPECT_EQ(artwork::findScheme(s.name), &s);
        const artwork::Palette p = artwork::buildPalette(s);
        EXPECT_EQ(p[artwork::kBarDarkCopy], p[artwork::kBarDark]);
        for (int i = 0; i < artwork::kPaletteEntries; ++i) {
            const bool own = (i >= 16 && i < 112) || (i >= 128 && i < 152) ||
                             (i >= 241 && i <= 249) || i == artwork::kBarDarkCopy ||
                             i == artwork::kBarLight;
            if (!own) {
                EXPECT_EQ(p[i], classic[i]) << "entry " << i;
            }
        }
        if (&s != &artwork::defaultScheme()) {
            EXPECT_NE(p, classic);
        }
    }
    EXPECT_EQ(artwork::schemes().front().name, "classic");
    EXPECT_EQ(artwork::findScheme("Classic"), nullptr);
    EXPECT_EQ(artwork::findScheme(""), nullptr);
}

TEST(ArtworkSchemes, APictureCarriesItsSchemesWholePalette) {
    for (const artwork::ColourScheme& s : artwork::schemes()) {
        SCOPED_TRACE(s.name);
        const std::vector<artwork::Rgb8> colours =
            artwork::pictureColours(artwork::buildPalette(s));
        const artwork::IndexedPicture logo = artwork::drawLogo("BROVEN", "CRACKTRO", s);
        EXPECT_EQ(logo.palette, colours);
        EXPECT_EQ(artwork::drawFont(s).palette, colours);
        // The pixels are the same in every scheme: only the colours change.
        EXPECT_EQ(logo.pixels, artwork::drawLogo("BROVEN", "CRACKTRO").pixels);
    }
}

}  // namespace
