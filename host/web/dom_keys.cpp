#include "host/web/dom_keys.h"

#include "host/keys.h"

namespace host {

namespace {

struct Renamed {
    const char* dom;
    const char* pc;
};

// Where the browser's name differs from the PC key's in host/keys.cpp.
constexpr Renamed kRenamed[] = {
    {"Equal", "Equals"},           {"ShiftLeft", "LeftShift"},
    {"ShiftRight", "RightShift"},  {"ControlLeft", "LeftCtrl"},
    {"ControlRight", "RightCtrl"}, {"AltLeft", "LeftAlt"},
    {"AltRight", "RightAlt"},      {"ArrowUp", "Up"},
    {"ArrowDown", "Down"},         {"ArrowLeft", "Left"},
    {"ArrowRight", "Right"},       {"NumpadEnter", "Enter"},
};

bool startsWith(const std::string& s, const char* prefix, size_t length) {
    return s.size() > length && s.compare(0, length, prefix) == 0;
}

}  // namespace

std::optional<emu::Key> keyOfDomCode(const std::string& code) {
    for (const auto& r : kRenamed) {
        if (code == r.dom) return keyByName(r.pc);
    }
    // "KeyA" and "Digit1": one letter or digit after the prefix.
    if (startsWith(code, "Key", 3) && code.size() == 4) return keyByName(code.substr(3));
    if (startsWith(code, "Digit", 5) && code.size() == 6) return keyByName(code.substr(5));
    // Everything else goes by the same name; the check on the way back refuses
    // the raw make codes keyByName also reads ("1C" is no browser key).
    const auto key = keyByName(code);
    if (!key || keyName(*key) != code) return std::nullopt;
    return key;
}

}  // namespace host
