// The patterns of a song source: a pattern line, its 64 rows, the tracks two
// patterns share (their cells must agree), and the numbering of the whole.
#pragma once

#include <string>
#include <vector>

#include "tools/songpack/song_source.h"

namespace songtext {

class PatternReader {
  public:
    PatternReader(SongSource& song, ErrorLog& errors) : song_(song), errors_(errors) {}

    // 'pattern N tracks t0 ... t8', split into words.
    void startPattern(const std::vector<std::string>& w);
    // A line that starts with a digit.
    void addRow(const std::string& text);
    // Any other line ends the pattern being read, and the rows of a broken
    // pattern line that were passed over.
    void otherLine();
    // After the last line: the last pattern ends; the patterns and the order
    // list are checked as a whole.
    void finish();

  private:
    void endPattern();
    void keepOrCompareTrack(const Pattern& p, int channel);
    void checkNumbering();

    SongSource& song_;
    ErrorLog& errors_;
    bool inPattern_ = false;
    bool skippingRows_ = false;  // the rows of a broken pattern line
};

}  // namespace songtext
