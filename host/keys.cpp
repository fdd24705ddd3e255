#include "host/keys.h"

#include <stdio.h>
#include <stdlib.h>
#include <strings.h>

#include "pc/emu/key_table.h"

namespace host {

std::optional<emu::Key> keyByName(const std::string& name) {
    for (const auto& k : emu::kKeyTable) {
        if (strcasecmp(k.name, name.c_str()) == 0) return k.key;
    }
    // A raw make code: "1C", or "E0:48" for an extended key.
    std::string code = name;
    bool extended = false;
    if (code.size() > 3 && strncasecmp(code.c_str(), "E0:", 3) == 0) {
        extended = true;
        code = code.substr(3);
    }
    if (code.size() > 2 && (code.compare(0, 2, "0x") == 0 || code.compare(0, 2, "0X") == 0)) {
        code = code.substr(2);
    }
    if (code.empty() || code.size() > 2) return std::nullopt;
    char* end = nullptr;
    const long value = strtol(code.c_str(), &end, 16);
    if (*end != '\0' || value < 1 || value > 0x7F) return std::nullopt;
    return emu::Key{static_cast<uint8_t>(value), extended};
}

std::string keyName(emu::Key key) {
    for (const auto& k : emu::kKeyTable) {
        if (k.key == key) return k.name;
    }
    char text[16];
    snprintf(text, sizeof text, "%s0x%02X", key.extended ? "E0:" : "", key.code);
    return text;
}

}  // namespace host
