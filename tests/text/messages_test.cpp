// The message table as built into the program.
#include <gtest/gtest.h>

#include "assets/data.h"
#include "tests/support/intro_harness.h"

namespace {

// The 26 lines, in order, as the intro ships them.
const char* const kLines[26] = {
    "HERE IS BROVEN'S",  " FIRST CRACKTRO! ", " OUR UNSTOPPABLE ", " CRACKERS CRACKED",
    " SOFT BY ANYSOFT ", "   SUPPLIED BY   ", "    CRACKED BY   ", "   PACKAGED BY   ",
    "    HAVE FUN!    ", "   BLA BLA BLA   ", " ADDITIONAL INFO!", "AND NOW IT'S TIME",
    "  FOR THE GREETS ", " THEY FLY OUT TO ", " FOLLOWING GROUPS", "GROUP GROUP GROUP",
    " GROUP AND TILMA ", " CREDITS FOR THIS", "OLDSKEWL PIECE GO", "    LIKE THIS    ",
    " CODE BY DWANSET ", "BACKGROUND GFX BY", "  MORVANTHELISK  ", "  MUSIC BY PRUX  ",
    " OK ALL FOR NOW! ", "   RESTARTING!   ",
};

TEST(MessageTable, HoldsTwentySixRecordsOfEighteenBytes) {
    EXPECT_EQ(sizeof messageLines, 26u * 18);
    EXPECT_EQ(sizeof messageLines / sizeof messageLines[0], 26u)
        << "an even number: the pairs end on (25, 26)";
}

TEST(MessageTable, HoldsTheShippedLinesWithZerosAfterTheText) {
    for (int n = 1; n <= 26; ++n) {
        SCOPED_TRACE("line " + std::to_string(n));
        const Line& line = test::message(n);
        EXPECT_EQ(line.length, n == 1 ? 16 : 17) << "only line 1 is shorter than 17";
        EXPECT_EQ(test::textOf(line), kLines[n - 1]);
        for (int i = line.length; i < 17; ++i) {
            EXPECT_EQ(line.text[i], 0) << "character byte " << i + 1;
        }
    }
}

TEST(MessageTable, UsesOnlyCharactersWithACellOrTheSpace) {
    for (int n = 1; n <= 26; ++n) {
        const Line& line = test::message(n);
        for (int k = 0; k < line.length && k < 17; ++k) {
            const char c = line.text[k];
            const bool hasCell = (c >= 'A' && c <= 'Z') || c == '!' || c == '\'';
            EXPECT_TRUE(hasCell || c == ' ')
                << "line " << n << " character " << k + 1 << " is code " << int(c);
        }
    }
}

}  // namespace
