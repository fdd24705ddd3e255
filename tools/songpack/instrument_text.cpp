#include "tools/songpack/instrument_text.h"

#include <set>

namespace songtext {

namespace {

// Where a field lives: byte `at` of the operator (0..4: its 20h, 40h, 60h, 80h
// and E0h registers; the carrier's bytes are the modulator's plus 5) or, for a
// channel field, byte 10 (C0h); `width` bits from bit `shift`.
struct Field {
    const char* name;
    const char* longName;
    bool channel;
    int at;
    int shift;
    int width;
};

// In the order the named form is written.
constexpr Field kFields[] = {
    {"mult", "multiplier", false, 0, 0, 4}, {"tl", "level", false, 1, 0, 6},
    {"ksl", "keyscale", false, 1, 6, 2},    {"ar", "attack", false, 2, 4, 4},
    {"dr", "decay", false, 2, 0, 4},        {"sl", "sustain", false, 3, 4, 4},
    {"rr", "release", false, 3, 0, 4},      {"wave", "waveform", false, 4, 0, 2},
    {"am", "tremolo", false, 0, 7, 1},      {"vib", "vibrato", false, 0, 6, 1},
    {"sus", "hold", false, 0, 5, 1},        {"ksr", "keyrate", false, 0, 4, 1},
    {"fb", "feedback", true, 10, 1, 3},     {"con", "connection", true, 10, 0, 1},
};

constexpr int kCarrierBytes = 5;
constexpr uint8_t kUnusedWaveBits = 0xFC;
constexpr uint8_t kUnusedChannelBits = 0xF0;

const Field* findField(const std::string& name) {
    for (const Field& f : kFields) {
        if (name == f.name || name == f.longName) return &f;
    }
    return nullptr;
}

std::optional<int> fieldValue(const Field& f, const std::string& text) {
    if (std::string(f.name) == "con") {
        if (text == "fm") return 0;
        if (text == "add") return 1;
    }
    if (text.empty() || text.size() > 3) return std::nullopt;
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    if (v >= 1 << f.width) return std::nullopt;
    return v;
}

std::string rangeOf(const Field& f) {
    if (std::string(f.name) == "con") return "fm (0) or add (1)";
    return "0 to " + std::to_string((1 << f.width) - 1);
}

int byteOf(const Field& f, int op) {
    return f.channel ? f.at : f.at + op * kCarrierBytes;
}

std::string fieldText(const Field& f, int value) {
    if (std::string(f.name) == "con") return std::string("con=") + (value ? "add" : "fm");
    return std::string(f.name) + "=" + std::to_string(value);
}

}  // namespace

bool isNamedInstrument(const std::vector<std::string>& words, size_t from) {
    if (from >= words.size()) return false;
    const std::string& w = words[from];
    return w == "mod" || w == "car" || w.find('=') != std::string::npos;
}

std::string parseNamedInstrument(const std::vector<std::string>& words, size_t from,
                                 InstrumentBytes& out) {
    out.fill(0);
    int op = -1;  // 0 modulator, 1 carrier
    std::set<std::string> given;
    for (size_t i = from; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (w == "mod" || w == "car") {
            op = w == "mod" ? 0 : 1;
            continue;
        }
        const size_t eq = w.find('=');
        const Field* f = eq == std::string::npos ? nullptr : findField(w.substr(0, eq));
        if (!f) {
            return "'" + w +
                   "': an instrument field is mod or car, then name=value (mult tl ksl ar dr sl "
                   "rr wave am vib sus ksr), and fb=value con=fm|add for the channel";
        }
        if (!f->channel && op < 0) return "'" + w + "' comes before 'mod' or 'car'";
        const std::string key = (f->channel ? "" : op ? "car " : "mod ") + std::string(f->name);
        if (!given.insert(key).second) return "'" + key + "' is given twice";
        const auto v = fieldValue(*f, w.substr(eq + 1));
        if (!v) return "'" + w + "': " + key + " is " + rangeOf(*f);
        out[byteOf(*f, op)] |= static_cast<uint8_t>(*v << f->shift);
    }
    return {};
}

std::optional<std::string> namedInstrument(const InstrumentBytes& bytes) {
    if ((bytes[4] | bytes[4 + kCarrierBytes]) & kUnusedWaveBits) return std::nullopt;
    if (bytes[10] & kUnusedChannelBits) return std::nullopt;
    std::string out;
    for (int op = 0; op < 2; ++op) {
        out += op ? "  car" : "mod";
        for (const Field& f : kFields) {
            if (f.channel) continue;
            out += ' ';
            out += fieldText(f, (bytes[byteOf(f, op)] >> f.shift) & ((1 << f.width) - 1));
        }
    }
    out += " ";
    for (const Field& f : kFields) {
        if (!f.channel) continue;
        out += ' ';
        out += fieldText(f, (bytes[f.at] >> f.shift) & ((1 << f.width) - 1));
    }
    return out;
}

}  // namespace songtext
