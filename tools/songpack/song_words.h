// The pieces of a source line, as the song source parser reads them:
// comments, words, numbers, hex bytes and the cells of a row.
#pragma once

#include <stdint.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/songpack/module.h"

namespace songtext {

// One cell of a row: empty, or an event.
struct Cell {
    bool empty = true;
    songfile::Event event;
    bool operator==(const Cell&) const = default;
};

// The cell as the notation writes it.
std::string cellText(const Cell& c);

// `s` without blanks (spaces, tabs, carriage returns) at either end.
std::string trim(std::string_view s);
// The line without its comment (from ';' outside a quoted string), trimmed.
std::string stripComment(std::string_view line);
// Words separated by blanks; a quoted string is one word, quotes kept.
std::vector<std::string> words(std::string_view s);
// A decimal number of at most six digits, 0 to `most`.
std::optional<int> decimal(const std::string& s, int most);
// A hex digit's value, or -1.
int hexDigit(char c);
// Two hex digits.
std::optional<uint8_t> hexByte(const std::string& s);
// Hex bytes w[from..] into `out`, where "HH*N" stands for N bytes HH.
bool hexBytes(const std::vector<std::string>& w, size_t from, std::vector<uint8_t>& out);
// Parses one cell "C#4 01 8 20"; on failure returns the rule broken.
std::string parseCell(const std::string& text, Cell& cell);

}  // namespace songtext
