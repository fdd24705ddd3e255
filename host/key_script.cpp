#include "host/key_script.h"

#include <ctype.h>
#include <math.h>
#include <stdlib.h>

#include "common/text.h"
#include "host/keys.h"

namespace host {

namespace {

constexpr emu::Time kTapLength = emu::fromMilliseconds(100);
// Retrace counts beyond this are days of virtual time past any run's limit
// (86400 s at 70 retraces a second is about six million).
constexpr uint64_t kMostRetraces = 999999999;

// "2.5s", "1500ms", "2s" -> crystal periods.
bool parseDuration(const std::string& word, emu::Time& out) {
    double scale = 0;
    std::string number;
    if (word.size() > 2 && word.compare(word.size() - 2, 2, "ms") == 0) {
        scale = 1e-3;
        number = word.substr(0, word.size() - 2);
    } else if (word.size() > 1 && word.back() == 's') {
        scale = 1;
        number = word.substr(0, word.size() - 1);
    } else {
        return false;
    }
    char* end = nullptr;
    const double value = strtod(number.c_str(), &end);
    if (number.empty() || *end != '\0' || !(value >= 0) || value > 1e6) return false;
    out = static_cast<emu::Time>(llround(value * scale * emu::kCrystalHz));
    return true;
}

// The words of each line, split as by whitespace, less its comment: '#' starts
// one, on a line of its own or after an event. (No string streams: they would
// bring the whole of iostreams into the web page.)
std::vector<std::vector<std::string>> wordsOfLines(const std::string& text) {
    std::vector<std::vector<std::string>> lines(1);
    std::string word;
    bool inComment = false;
    for (const char c : text) {
        if (c == '#') inComment = true;
        if (inComment && c != '\n') continue;
        inComment = false;
        if (!isspace(static_cast<unsigned char>(c))) {
            word += c;
            continue;
        }
        if (!word.empty()) lines.back().push_back(std::move(word));
        word.clear();
        if (c == '\n') lines.emplace_back();
    }
    if (!word.empty()) lines.back().push_back(std::move(word));
    return lines;
}

}  // namespace

namespace {

// One line's words after "at"; each returns "" or what is wrong.
struct LineParser {
    const std::vector<std::string>& w;
    size_t i = 1;

    bool more() const { return i < w.size(); }

    std::string when(KeyEvent& event) {
        if (more() && w[i] == "retrace") {
            ++i;
            const std::string digits = more() ? w[i] : "";
            // Digits only: strtoull alone would take "-1" as 2^64 - 1.
            const bool allDigits = !digits.empty() && digits.size() <= 9 &&
                                   digits.find_first_not_of("0123456789") == std::string::npos;
            const uint64_t n = allDigits ? strtoull(digits.c_str(), nullptr, 10) : 0;
            if (n == 0 || n > kMostRetraces) {
                return "'retrace' wants a retrace count from 1 to " + std::to_string(kMostRetraces);
            }
            event.atRetrace = true;
            event.retrace = n;
            ++i;
            return "";
        }
        if (more() && parseDuration(w[i], event.time)) {
            ++i;
            return "";
        }
        return "expected a time such as '2.5s' or '1500ms', or 'retrace <count>'";
    }

    // The action and the key; `holdFor` how long a tap or a hold keeps it down.
    std::string what(KeyEvent& event, std::string& action, emu::Time& holdFor) {
        if (i + 1 >= w.size()) return "expected an action (press, release, tap, hold) and a key";
        action = w[i++];
        const auto key = keyByName(w[i]);
        if (!key) return "unknown key '" + common::printable(w[i]) + "'";
        ++i;
        event.key = *key;
        holdFor = kTapLength;
        if (action == "hold") {
            if (!more() || !parseDuration(w[i], holdFor)) {
                return "'hold' wants a duration, e.g. 'hold Escape 2s'";
            }
            ++i;
        } else if (action != "press" && action != "release" && action != "tap") {
            return "unknown action '" + common::printable(action) +
                   "' (press, release, tap or hold)";
        }
        if (more()) return "unexpected '" + common::printable(w[i]) + "' at the end of the line";
        return "";
    }
};

// The events of one line of words into `script`; "" or what is wrong.
std::string parseLine(const std::vector<std::string>& w, int number, KeyScript& script) {
    if (w[0] != "at") return "an event starts with 'at', e.g. 'at 5s press Escape'";
    KeyEvent event{};
    event.line = number;
    LineParser line{w};
    std::string action;
    emu::Time holdFor = 0;
    std::string wrong = line.when(event);
    if (wrong.empty()) wrong = line.what(event, action, holdFor);
    if (!wrong.empty()) return wrong;
    event.action = action == "release" ? KeyEvent::Action::release : KeyEvent::Action::press;
    script.events.push_back(event);
    if (action == "tap" || action == "hold") {
        KeyEvent up = event;
        up.action = KeyEvent::Action::release;
        up.delay = holdFor;
        script.events.push_back(up);
    }
    return "";
}

}  // namespace

bool parseKeyScript(const std::string& text, const std::string& source, KeyScript& script,
                    std::string& error) {
    int number = 0;
    for (const auto& words : wordsOfLines(std::string(common::withoutByteOrderMark(text)))) {
        ++number;
        if (words.empty()) continue;
        const std::string wrong = parseLine(words, number, script);
        if (!wrong.empty()) {
            error = source;
            error += ":" + std::to_string(number) + ": " + wrong;
            return false;
        }
    }
    return true;
}

}  // namespace host
