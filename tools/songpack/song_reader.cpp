// The song source's lines: the header lines, instruments and the order list
// here, patterns and rows in song_patterns.cpp. The notation is documented
// for the musician in docs/song-notation.md; the rules below are the ones
// the errors name.
#include "tools/songpack/song_reader.h"

#include <optional>

#include "common/text.h"
#include "tools/songpack/instrument_text.h"
#include "tools/songpack/song_patterns.h"

namespace songtext {

namespace {

using Words = std::vector<std::string>;

// One reader serves one source: read() cuts the source into lines, readLine() sends each to the
// pattern reader or through kDirectives to its parser, and the parsers fill song_ until read()
// moves it out. A parser that finds a broken rule logs it and returns, and reading goes on with
// the next line, so one pass can report many errors. Patterns are gathered by patterns_, which
// writes into the same song_ and the same error log.
class SourceReader {
  public:
    explicit SourceReader(ErrorLog& errors) : errors_(errors), patterns_(song_, errors) {}

    SongSource read(std::string_view source) {
        source = common::withoutByteOrderMark(source);
        int lineNumber = 0;
        size_t start = 0;
        // The break below ends this loop. An empty source still counts as one line, "a\n" as one
        // and "a\n\n" as two, so the numbers match what an editor shows for the text lines.
        while (start <= source.size()) {
            size_t end = source.find('\n', start);
            if (end == std::string_view::npos) end = source.size();
            // Set before anything is parsed, since errors added without a line, sizeLine,
            // orderLines and the duplicate checks take their line from here.
            errors_.line = ++lineNumber;
            // The length counts the comment and a carriage return too. A line over the limit is
            // logged and not parsed, so it neither adds a row nor ends the pattern being read.
            if (end - start > kLongestLine) {
                errors_.add("the line is " + std::to_string(end - start) +
                            " characters long; a line holds at most " +
                            std::to_string(kLongestLine));
            } else {
                const std::string text = stripComment(source.substr(start, end - start));
                // Blank lines and lines with only a comment stop here, so they may stand between a
                // pattern's rows without ending it.
                if (!text.empty()) readLine(text);
            }
            // A final newline ends the last line; it does not start another.
            if (end + 1 >= source.size()) break;
            start = end + 1;
        }
        song_.lastLine = lineNumber;
        errors_.line = lineNumber;
        // No later line has ended the last pattern, so this must run before the song is moved out.
        patterns_.finish();
        return std::move(song_);
    }

  private:
    using Parse = void (SourceReader::*)(const Words&);
    struct Directive {
        std::string_view word;
        bool once;  // may be given once only
        Parse parse;
    };
    static const Directive kDirectives[7];

    // Needs trimmed text that is not empty, as read() passes it: words() then gives at least one
    // word, and w[0] exists.
    void readLine(const std::string& text) {
        if (text[0] >= '0' && text[0] <= '9') return patterns_.addRow(text);
        const Words w = words(text);
        if (w[0] == "pattern") return patterns_.startPattern(w);
        // Comes before the lookup, so even an unknown word or a broken header line ends the
        // pattern being read.
        patterns_.otherLine();
        for (const Directive& d : kDirectives) {
            if (w[0] != d.word) continue;
            // The word is marked as seen before its line is parsed. A first 'size' line that
            // breaks a rule still counts, and a second one is reported as given twice.
            if (d.once && !firstTime(w[0])) return;
            return (this->*d.parse)(w);
        }
        errors_.add("unknown word '" + w[0] +
                    "': a line is a header line (title, author, version, size, namebytes), an "
                    "instrument, an order line, a pattern line or a row");
    }

    bool firstTime(const std::string& word) {
        // emplace leaves an entry that is already there, so a third use also names the line of the
        // first.
        auto [it, fresh] = seen_.emplace(word, errors_.line);
        if (!fresh) {
            errors_.add("'" + word + "' is given twice (first at line " +
                        std::to_string(it->second) + ")");
        }
        return fresh;
    }

    void readTitle(const Words& w) { readText(w, song_.title); }
    void readAuthor(const Words& w) { readText(w, song_.author); }

    void readText(const Words& w, std::array<uint8_t, songfile::kTextBytes>& to) {
        // The length test refuses a lone quote mark, which is both front and back of its word. A
        // text with no closing quote arrives as one word to the end of the line and fails the test
        // of its last character.
        if (w.size() != 2 || w[1].size() < 2 || w[1].front() != '"' || w[1].back() != '"') {
            return errors_.add(w[0] + " wants one quoted text, like " + w[0] + " \"name\"");
        }
        const std::string text = w[1].substr(1, w[1].size() - 2);
        if (text.size() > songfile::kTextBytes) {
            return errors_.add(w[0] + " is " + std::to_string(text.size()) +
                               " bytes long; the field holds 24");
        }
        for (char c : text) {
            // Bytes from 0x80 up are refused whether char is signed or not: they are negative and
            // below 0x20, or else above 0x7E.
            if (c < 0x20 || c > 0x7E)
                return errors_.add(w[0] + " holds a byte that is not printable ASCII");
        }
        // A shorter text is padded with zeros; one that fills the field has no zero after it.
        to.fill(0);
        for (size_t i = 0; i < text.size(); ++i) to[i] = static_cast<uint8_t>(text[i]);
    }

    void readVersion(const Words& w) {
        const auto v = w.size() == 2 ? hexByte(w[1]) : std::nullopt;
        if (!v) return errors_.add("version wants one byte in hex, like 'version 11'");
        song_.version = *v;
    }

    void readSize(const Words& w) {
        const auto v = w.size() == 2 ? decimal(w[1], int(songfile::kLargestModule)) : std::nullopt;
        // Zero is refused because a size of 0 in SongSource means that no length was asked for.
        if (!v || *v == 0) {
            return errors_.add("size wants the packed module's length in bytes, 1 to " +
                               std::to_string(songfile::kLargestModule));
        }
        song_.size = *v;
        song_.sizeLine = errors_.line;
    }

    void readNameBytes(const Words& w) {
        std::vector<uint8_t> bytes;
        // hexBytes() takes any number of bytes, so the count is checked here: '00*20' and three
        // more bytes make the 23.
        if (!hexBytes(w, 1, bytes) || bytes.size() != songfile::kNameBytes) {
            return errors_.add(
                "namebytes wants the 23 name bytes of an instrument record in hex "
                "('00*20' is twenty bytes 00)");
        }
        std::copy(bytes.begin(), bytes.end(), song_.nameBytes.begin());
    }

    void readInstrument(const Words& w) {
        const auto n = w.size() >= 2 ? decimal(w[1], songfile::kInstrumentCount) : std::nullopt;
        if (!n || *n == 0)
            return errors_.add("instrument wants a number 1 to 26, then its 11 data bytes");
        const std::string which = "instrument " + std::to_string(*n);
        std::vector<uint8_t> bytes;
        // Both notations, named fields and plain hex, end as the same data bytes in `bytes`, so
        // the steps after this need not know which was used.
        if (isNamedInstrument(w, 2)) {
            InstrumentBytes named;
            const std::string why = parseNamedInstrument(w, 2, named);
            if (!why.empty()) return errors_.add(which + ": " + why);
            bytes.assign(named.begin(), named.end());
        } else if (!hexBytes(w, 2, bytes) || bytes.size() != songfile::kDataBytes) {
            return errors_.add(which +
                               " wants 11 data bytes in hex (modulator 20 40 60 80 E0, carrier "
                               "20 40 60 80 E0, then C0), or its named fields ('mod mult=1 "
                               "tl=16 ...')");
        }
        // Unlike the once-only words, a number is claimed only after its line has parsed, so a
        // broken instrument line does not make a later good one a duplicate.
        auto [it, fresh] = instrumentLines_.emplace(*n, errors_.line);
        if (!fresh) {
            return errors_.add(which + " is given twice (first at line " +
                               std::to_string(it->second) + ")");
        }
        // Instruments are numbered from 1 and stored from 0: instrument 1 goes to index 0.
        std::copy(bytes.begin(), bytes.end(), song_.instruments[*n - 1].begin());
    }

    // Several order lines add up to one list. A bad entry ends its line, but the entries before it
    // stay: 'order 0 1 x 2' appends 0 and 1.
    void readOrder(const Words& w) {
        if (w.size() < 2) return errors_.add("order wants one or more pattern numbers");
        for (size_t i = 1; i < w.size(); ++i) {
            const auto p = decimal(w[i], songfile::kHighestLastPattern);
            if (!p) {
                return errors_.add("order entry '" + w[i] + "': a pattern number is 0 to 254");
            }
            // Tested before the push, so entry 128 is taken and entry 129 is refused.
            if (song_.orders.size() == size_t(songfile::kOrderEntries)) {
                return errors_.add("the order list holds at most 128 entries");
            }
            song_.orders.push_back(*p);
            // Pushed together with the entry, so orderLines[i] is the line of orders[i].
            song_.orderLines.push_back(errors_.line);
        }
    }

    ErrorLog& errors_;
    SongSource song_;
    // Holds references to song_ and the error log, so a copied SourceReader would go on writing
    // patterns into the song of the one it was copied from.
    PatternReader patterns_;
    std::map<std::string, int> seen_;  // the line of each directive given once
    std::map<int, int> instrumentLines_;
};

// 'instrument' and 'order' may repeat: readInstrument() checks duplicates by number, and
// readOrder() appends. 'pattern' is missing because readLine() handles it before the lookup.
const SourceReader::Directive SourceReader::kDirectives[7] = {
    {"title", true, &SourceReader::readTitle},
    {"author", true, &SourceReader::readAuthor},
    {"version", true, &SourceReader::readVersion},
    {"size", true, &SourceReader::readSize},
    {"namebytes", true, &SourceReader::readNameBytes},
    {"instrument", false, &SourceReader::readInstrument},
    {"order", false, &SourceReader::readOrder},
};

}  // namespace

// A new reader for each call, so no seen words or instrument lines carry over from an earlier
// source.
SongSource readSong(std::string_view source, ErrorLog& errors) {
    return SourceReader(errors).read(source);
}

}  // namespace songtext
