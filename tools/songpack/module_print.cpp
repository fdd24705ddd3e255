// The structure printer and the cell notation shared with the song source.
#include <stdio.h>

#include <string>

#include "tools/songpack/module.h"

namespace songfile {

namespace {

const char* const kNoteNames[12] = {"C-", "C#", "D-", "D#", "E-", "F-",
                                    "F#", "G-", "G#", "A-", "A#", "B-"};

std::string hexByte(uint8_t b) {
    char text[4];
    snprintf(text, sizeof text, "%02X", b);
    return text;
}

template <size_t N>
bool allZero(const std::array<uint8_t, N>& bytes) {
    for (uint8_t b : bytes) {
        if (b) return false;
    }
    return true;
}

// A text field: quoted when it is printable text padded with zeros, else hex.
template <size_t N>
std::string textField(const std::array<uint8_t, N>& bytes) {
    if (allZero(bytes)) return "(" + std::to_string(N) + " zero bytes)";
    size_t end = N;
    while (end > 0 && bytes[end - 1] == 0) --end;
    std::string text;
    for (size_t i = 0; i < end; ++i) {
        if (bytes[i] < 0x20 || bytes[i] > 0x7E) {
            std::string hex;
            for (uint8_t b : bytes) hex += (hex.empty() ? "" : " ") + hexByte(b);
            return hex;
        }
        text += static_cast<char>(bytes[i]);
    }
    return "\"" + text + "\"";
}

// Bytes in hex, runs of four or more equal bytes as "00*20".
std::string hexRuns(std::span<const uint8_t> bytes) {
    const size_t N = bytes.size();
    std::string out;
    for (size_t i = 0; i < N;) {
        size_t j = i;
        while (j < N && bytes[j] == bytes[i]) ++j;
        const size_t run = j - i;
        if (!out.empty()) out += ' ';
        if (run >= 4) {
            out += hexByte(bytes[i]) + "*" + std::to_string(run);
        } else {
            for (size_t k = 0; k < run; ++k) out += (k ? " " : "") + hexByte(bytes[i]);
        }
        i = j;
    }
    return out;
}

std::string paramText(int param) {
    char text[8];
    snprintf(text, sizeof text, "%02d", param);
    return text;
}

}  // namespace

const char* noteName(int note) {
    return note >= 1 && note <= 12 ? kNoteNames[note - 1] : "??";
}

std::string emptyCell() {
    return "--- .. . ..";
}

std::string formatEvent(const Event& e) {
    std::string cell;
    if (e.note) {
        cell = std::string(noteName(e.note)) + char('0' + e.octave);
    } else {
        // An octave without a note is kept by the format; show it.
        cell = e.octave ? std::string("--") + char('0' + e.octave) : "---";
    }
    cell += ' ';
    cell += e.instrument ? paramText(e.instrument) : "..";
    cell += ' ';
    if (e.command == 0 && e.param == 0) {
        cell += e.note || e.instrument ? ". .." : "0 ..";
    } else {
        cell += "0123456789ABCDEF"[e.command & 15];
        cell += ' ';
        cell += paramText(e.param);
    }
    return cell;
}

namespace {

void printHeader(const Module& m, std::ostream& out) {
    out << "module: " << m.size << " bytes\n";
    out << "title: " << textField(m.title) << "\n";
    out << "author: " << textField(m.author) << "\n";
    out << "version: " << hexByte(m.version) << "h\n";
    out << "reserved bytes 1062-1070: " << hexRuns(m.reserved) << "\n";
    out << "songLength: " << int(m.songLength) << "\n";
    out << "lastPattern: " << int(m.lastPattern) << " (" << m.patterns.size() << " patterns)\n";
    out << "trackCount: " << m.trackCount << " (at offset " << m.trackCountOffset << ")\n";
    if (m.trailingBytes) {
        out << "after the last track record: " << m.trailingBytes << " bytes (never read)\n";
    }
}

void printInstruments(const Module& m, std::ostream& out) {
    out << "\ninstruments (data: modulator 20 40 60 80 E0, carrier 20 40 60 80 E0, C0):\n";
    std::string emptyOnes;
    for (int i = 0; i < kInstrumentCount; ++i) {
        const Instrument& in = m.instruments[i];
        if (allZero(in.data)) {
            emptyOnes += (emptyOnes.empty() ? "" : " ") + std::to_string(i + 1);
            continue;
        }
        std::string data;
        for (size_t k = 0; k < kDataBytes; ++k) {
            data += hexByte(in.data[k]);
            data += k == 4 || k == 9 ? "  " : (k + 1 < kDataBytes ? " " : "");
        }
        out << "  " << paramText(i + 1) << "  " << data << "  "
            << (in.data[10] & 1 ? "additive" : "fm") << "  name " << hexRuns(in.name) << "\n";
    }
    if (!emptyOnes.empty()) out << "  no data: " << emptyOnes << "\n";
}

void printOrdersAndPatterns(const Module& m, std::ostream& out) {
    out << "\norder list (" << int(m.songLength) << " played):";
    for (int i = 0; i < m.songLength; ++i) out << (i % 16 ? " " : "\n  ") << int(m.orders[i]);
    out << "\n";
    if (m.songLength < kOrderEntries) {
        out << "  not played, entries " << int(m.songLength)
            << "-127: " << hexRuns(std::span(m.orders).subspan(m.songLength)) << "\n";
    }

    out << "\npatterns (tracks of channels 0-8):\n";
    for (size_t p = 0; p < m.patterns.size(); ++p) {
        out << "  " << p << ":";
        for (uint16_t t : m.patterns[p]) out << " " << t;
        out << "\n";
    }
}

// A track's items, a row a line: a stretch as its first row, marked, and
// the rows it covers.
void printTrack(const TrackRecord& t, std::ostream& out) {
    out << "track " << t.number << " at offset " << t.offset << ", items from " << t.dataOffset
        << ", " << (t.endOffset - t.dataOffset) << " bytes, " << t.rows << " rows\n";
    int row = 0;
    for (const Item& item : t.items) {
        char head[32];
        snprintf(head, sizeof head, "  %02d  @%-5zu  ", row, item.offset);
        if (item.stretch) {
            out << head << emptyCell() << "   empty x" << int(item.rows) << "\n";
            for (int r = 1; r < item.rows && row + r < kRows; ++r) {
                snprintf(head, sizeof head, "  %02d          ", row + r);
                out << head << emptyCell() << "\n";
            }
        } else {
            out << head << formatEvent(item.event) << "\n";
        }
        row += item.rows;
    }
}

}  // namespace

void printModule(const Module& m, std::ostream& out) {
    printHeader(m, out);
    printInstruments(m, out);
    printOrdersAndPatterns(m, out);
    out << "\ntracks:\n";
    for (const TrackRecord& t : m.tracks) printTrack(t, out);
}

}  // namespace songfile
