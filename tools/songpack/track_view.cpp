/*
 * Turns a module and a playing position into lines of text for a terminal. patternCells unrolls
 * the packed tracks into a grid once, and trackView then draws from that grid on each call: it
 * chooses a layout by width, finds the pattern through the order list, and cuts the result to
 * size. Nothing is kept between calls, so the caller holds the grid and must rebuild it when the
 * module changes.
 */
#include "tools/songpack/track_view.h"

#include <stdio.h>

#include <algorithm>

namespace songplay {

namespace {

// Gutter plus nine channels of cell and separator: 3 + 9 * 12 = 111 and 3 + 9 * 8 = 75. The 12 and
// 8 are the cell widths 11 and 7 in layoutFor plus one, and must change with them.
constexpr int kFullWidth = 3 + 9 * 12, kCompactWidth = 3 + 9 * 8;
constexpr int kGutter = 3;  // "12 " or "12>"
constexpr int kHeaderLines = 2;

enum class CellStyle { full, compact, notes };

struct Layout {
    CellStyle style;
    int cellWidth;  // without the separator
    int channels;   // shown, from channel 0
};

// A notes cell takes 4 columns with its separator, so width 30 fits (30 - 3) / 4 = 6 channels. At
// least one channel stays, however narrow the terminal; trackView cuts the overhang.
Layout layoutFor(int width) {
    if (width >= kFullWidth) return {CellStyle::full, 11, songfile::kChannels};
    if (width >= kCompactWidth) return {CellStyle::compact, 7, songfile::kChannels};
    const int fit = std::max(1, (width - kGutter) / 4);
    return {CellStyle::notes, 3, std::min(fit, int(songfile::kChannels))};
}

std::string noteText(const songfile::Event& e) {
    if (e.note == 0) return "---";
    return std::string(songfile::noteName(e.note)) + char('0' + e.octave);
}

std::string cellText(const std::optional<songfile::Event>& e, CellStyle style) {
    if (style == CellStyle::full) return e ? songfile::formatEvent(*e) : songfile::emptyCell();
    if (!e) return style == CellStyle::notes ? "---" : "--- .. ";
    if (style == CellStyle::notes) return noteText(*e);
    char text[16];
    // Command 0 with a parameter still shows as 0; the dot needs both to be zero. The command must
    // be below 16 to index the digits.
    const char command = e->command == 0 && e->param == 0 ? '.' : "0123456789ABCDEF"[e->command];
    if (e->instrument) {
        snprintf(text, sizeof text, "%s %02d%c", noteText(*e).c_str(), e->instrument, command);
    } else {
        snprintf(text, sizeof text, "%s ..%c", noteText(*e).c_str(), command);
    }
    return text;
}

std::string statusLine(const songfile::Module& m, const ViewState& v) {
    char line[160];
    const int pattern = v.order < songfile::kOrderEntries ? m.orders[v.order] : 0;
    snprintf(line, sizeof line, "order %3d/%-3d pattern %3d  row %2d  speed %2d  %5.1f Hz%s",
             v.order, m.songLength, pattern, v.row, v.speed, v.tempoHz,
             v.paused ? "  (paused)" : "");
    return line;
}

std::string headerLine(const Layout& l, ChannelSet heard) {
    std::string out(kGutter, ' ');
    for (int c = 0; c < l.channels; ++c) {
        // Padded or cut to the cell: "3 muted" just fills a compact cell of 7 and becomes "3 m" in
        // a notes cell.
        std::string h = std::to_string(c + 1) + (heard & (1u << c) ? "" : " muted");
        h.resize(size_t(l.cellWidth), ' ');
        out += h + "|";
    }
    return out;
}

std::string rowLine(const PatternCells& p, int row, bool playing, const Layout& l) {
    char number[16];  // room for any int, as the compiler asks
    snprintf(number, sizeof number, "%02d%c", row, playing ? '>' : ' ');
    std::string out = number;
    for (int c = 0; c < l.channels; ++c) out += cellText(p[row][c], l.style) + "|";
    return out;
}

}  // namespace

std::vector<PatternCells> patternCells(const songfile::Module& m) {
    std::vector<PatternCells> out(m.patterns.size());
    for (size_t p = 0; p < m.patterns.size(); ++p) {
        for (int c = 0; c < songfile::kChannels; ++c) {
            const songfile::TrackRecord* t = m.track(m.patterns[p][c]);
            if (!t) continue;
            int row = 0;
            for (const songfile::Item& item : t->items) {
                // A stretch only moves the row on: one of 4 rows at the top leaves rows 0 to 3
                // empty, and the next event lands on row 4. Events past the last row are dropped.
                if (!item.stretch && row < songfile::kRows) out[p][row][c] = item.event;
                row += item.rows;
            }
        }
    }
    return out;
}

std::vector<std::string> trackView(const songfile::Module& m,
                                   const std::vector<PatternCells>& cells, const ViewState& v,
                                   int width, int height) {
    const Layout layout = layoutFor(width);
    std::vector<std::string> lines = {statusLine(m, v), headerLine(layout, v.heard)};
    const int noteLines = v.note.empty() ? 0 : 1;
    // At least one row is drawn even if the height has no room for it; the final resize settles
    // that.
    const int rows = std::max(1, height - kHeaderLines - noteLines);
    const size_t pattern = v.order < songfile::kOrderEntries ? m.orders[v.order] : 0;
    if (pattern < cells.size()) {
        // The playing row a third of the way down, as the rows to come matter most.
        const int first = std::clamp(v.row - rows / 3, 0, std::max(0, songfile::kRows - rows));
        // With height 24 and no note, 22 rows fit, and playing row 30 puts row 30 - 7 = 23 at the
        // top, unless the pattern's end is reached first.
        for (int r = first; r < std::min(songfile::kRows, first + rows); ++r)
            lines.push_back(rowLine(cells[pattern], r, r == v.row, layout));
    }
    if (noteLines) lines.push_back(v.note);
    for (std::string& l : lines) {
        if (int(l.size()) > width) l.resize(size_t(std::max(0, width)));
    }
    // Cuts from the bottom, so the note goes first, then the rows; the status line stays.
    if (int(lines.size()) > height) lines.resize(size_t(std::max(1, height)));
    return lines;
}

}  // namespace songplay
