// The pieces of a source line.
#include "tools/songpack/song_words.h"

namespace songtext {

using songfile::Event;

std::string cellText(const Cell& c) {
    return c.empty ? songfile::emptyCell() : songfile::formatEvent(c.event);
}

// Carriage returns count as blanks, so a source with CRLF line ends reads like one with LF. For a
// string of blanks only, the first loop brings a up to b and the result is empty.
std::string trim(std::string_view s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
    return std::string(s.substr(a, b - a));
}

// The line without its comment (from ';' outside a quoted string).
std::string stripComment(std::string_view line) {
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        // In 'title "a;b" ; c' the first semicolon is inside quotes and stays, and the second
        // starts the comment. After a quote that is not closed, a semicolon no longer starts one.
        if (line[i] == '"') quoted = !quoted;
        if (line[i] == ';' && !quoted) return trim(line.substr(0, i));
    }
    return trim(line);
}

// Words separated by blanks; a quoted string is one word, quotes kept.
std::vector<std::string> words(std::string_view s) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        if (i >= s.size()) break;
        size_t j = i;
        // A quote opens a string only at the start of a word: 'ab"c d"' gives two words. Without a
        // closing quote the word runs to the end of the line, for the caller to refuse.
        if (s[i] == '"') {
            j = s.find('"', i + 1);
            j = j == std::string_view::npos ? s.size() : j + 1;
        } else {
            while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
        }
        out.emplace_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

std::optional<int> decimal(const std::string& s, int most) {
    // Six digits keep v at 999999 or less, so the sum below cannot overflow an int. Leading zeros
    // count as digits: '007' is 7, but '0000007' is refused.
    if (s.empty() || s.size() > 6) return std::nullopt;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    if (v > most) return std::nullopt;
    return v;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::optional<uint8_t> hexByte(const std::string& s) {
    if (s.size() != 2 || hexDigit(s[0]) < 0 || hexDigit(s[1]) < 0) return std::nullopt;
    return static_cast<uint8_t>(hexDigit(s[0]) * 16 + hexDigit(s[1]));
}

// Hex bytes, where "HH*N" stands for N bytes HH.
bool hexBytes(const std::vector<std::string>& w, size_t from, std::vector<uint8_t>& out) {
    // On failure `out` keeps the bytes of the words before the bad one. With no words from `from`
    // on, the result is true and nothing is added, so callers check the number of bytes
    // themselves.
    for (size_t i = from; i < w.size(); ++i) {
        const size_t star = w[i].find('*');
        // Without a star, find() gives npos and substr() takes the whole word. '00*20' splits into
        // the byte 00 and the count 20.
        const auto b = hexByte(w[i].substr(0, star));
        if (!b) return false;
        int count = 1;
        if (star != std::string::npos) {
            const auto n = decimal(w[i].substr(star + 1), 1000);
            if (!n || *n == 0) return false;
            count = *n;
        }
        out.insert(out.end(), count, *b);
    }
    return true;
}

namespace {

// The note field: "C#4", "---" for none, or "--4", no note but an octave,
// which the event word keeps.
std::string parseNote(const std::string& note, Event& e) {
    // Only the octave is set here. '---' does not match, as its third character is no digit, and
    // is handled next.
    if (note.size() == 3 && note.compare(0, 2, "--") == 0 && note[2] >= '0' && note[2] <= '7') {
        e.octave = static_cast<uint8_t>(note[2] - '0');
        return {};
    }
    if (note == "---") return {};
    static const char* const kNames[12] = {"C-", "C#", "D-", "D#", "E-", "F-",
                                           "F#", "G-", "G#", "A-", "A#", "B-"};
    // Notes are numbered from 1, so 0 can mean that no name matched: 'C#4' matches entry 1 and
    // gives note 2, octave 4.
    int found = 0;
    for (int n = 0; n < 12 && note.size() == 3; ++n) {
        if (note.compare(0, 2, kNames[n]) == 0) found = n + 1;
    }
    // The loop finds a name only in a three-character note, so note[2] is read only when it
    // exists.
    if (!found || note[2] < '0' || note[2] > '7') {
        return "note '" + note +
               "': a note is C-, C#, D-, D#, E-, F-, F#, G-, G#, A-, A# or B- and an octave "
               "0 to 7, like 'C#4', or '---' for none";
    }
    e.note = static_cast<uint8_t>(found);
    e.octave = static_cast<uint8_t>(note[2] - '0');
    return {};
}

std::string parseInstrumentField(const std::string& instrument, Event& e) {
    if (instrument == "..") return {};
    // Exactly two digits are wanted: '01' is instrument 1, while '1' and '00' are refused.
    const auto v =
        instrument.size() == 2 ? decimal(instrument, songfile::kInstrumentCount) : std::nullopt;
    if (!v || *v == 0)
        return "instrument '" + instrument + "': instruments are 01 to 26, or '..' for none";
    e.instrument = static_cast<uint8_t>(*v);
    return {};
}

std::string parseCommand(const std::string& command, Event& e) {
    if (command == ".") return {};
    if (command.size() != 1 || hexDigit(command[0]) < 0) {
        return "command '" + command + "': a command is one hex digit 0 to F, or '.' for none";
    }
    e.command = static_cast<uint8_t>(hexDigit(command[0]));
    return {};
}

std::string parseParam(const std::string& param, Event& e) {
    if (param == "..") return {};
    // One to three digits, so '20' and '020' are the same parameter.
    const auto v = param.size() <= 3 ? decimal(param, songfile::kHighestParam) : std::nullopt;
    if (!v) return "parameter '" + param + "': parameters are 0 to 127, or '..' for none";
    e.param = static_cast<uint8_t>(*v);
    return {};
}

}  // namespace

// Parses one cell "C#4 01 8 20"; on failure returns the rule broken.
std::string parseCell(const std::string& text, Cell& cell) {
    const auto w = words(text);
    if (w.size() != 4) {
        return "a cell is four fields, note instrument command parameter, like 'C#4 01 8 20' or "
               "'--- .. . ..'; this one is '" +
               trim(text) + "'";
    }
    // Clears what the caller's cell held before. A text without four fields returns above this and
    // leaves the cell as it was.
    cell = Cell{};
    // Only all four placeholders make an empty cell; '--- .. 0 ..' is an event, since its command
    // is written out.
    if (w[0] == "---" && w[1] == ".." && w[2] == "." && w[3] == "..") return {};
    cell.empty = false;
    Event& e = cell.event;
    using Field = std::string (*)(const std::string&, Event&);
    // In the order of the words of a cell. 'C#4 01 8 20' sets note 2, octave 4, instrument 1,
    // command 8 and parameter 20. The first field that fails ends the parse, so a cell reports one
    // rule, and the fields before it stay set.
    static constexpr Field kFields[4] = {parseNote, parseInstrumentField, parseCommand, parseParam};
    for (size_t i = 0; i < 4; ++i) {
        std::string why = kFields[i](w[i], e);
        if (!why.empty()) return why;
    }
    // Waits until the fields are parsed, since it weighs three of them together: 'C#4 .. 8 20'
    // passes, 'C#4 .. . ..' does not.
    if (e.note && !e.instrument && e.command != 8) {
        return "the note " + w[0] +
               " has no instrument; the player starts no note without one (only a tone "
               "portamento, command 8, takes a bare note as its target)";
    }
    return {};
}

}  // namespace songtext
