// The browser's key codes to the PC's set-1 keys.
#include "host/web/dom_keys.h"

#include <gtest/gtest.h>

namespace {

TEST(DomKeys, PlacesOnTheKeyboardBecomeSetOneKeys) {
    struct Case {
        const char* code;
        int make;  // -1: no PC key
        bool extended;
    };
    const Case cases[] = {
        {"Escape", 0x01, false},
        {"KeyA", 0x1E, false},
        {"KeyZ", 0x2C, false},
        {"Digit1", 0x02, false},
        {"Digit0", 0x0B, false},
        {"Space", 0x39, false},
        {"Enter", 0x1C, false},
        {"NumpadEnter", 0x1C, false},
        {"Equal", 0x0D, false},
        {"ShiftLeft", 0x2A, false},
        {"ShiftRight", 0x36, false},
        {"ControlRight", 0x1D, true},
        {"AltRight", 0x38, true},
        {"ArrowUp", 0x48, true},
        {"ArrowLeft", 0x4B, true},
        {"F1", 0x3B, false},
        {"F12", 0x58, false},
        // Not keys of the browser, or not of the PC's table: nothing.
        {"", -1, false},
        {"1C", -1, false},
        {"E0:48", -1, false},
        {"escape", -1, false},
        {"KeyAB", -1, false},
        {"Key", -1, false},
        {"MetaLeft", -1, false},
        {"Digit", -1, false},
    };
    for (const auto& c : cases) {
        const auto key = host::keyOfDomCode(c.code);
        if (c.make < 0) {
            EXPECT_FALSE(key.has_value()) << c.code;
            continue;
        }
        ASSERT_TRUE(key.has_value()) << c.code;
        EXPECT_EQ(key->code, c.make) << c.code;
        EXPECT_EQ(key->extended, c.extended) << c.code;
    }
}

}  // namespace
