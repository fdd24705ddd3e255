// Scripts of key events for headless runs. One event a line:
//
//   at <when> press <key>            the key goes down (and repeats while held)
//   at <when> release <key>          the key comes up
//   at <when> tap <key>              down, and up again 100 ms later
//   at <when> hold <key> <duration>  down, held (repeating), up after the duration
//
// <when> is a time since power-on ("2.5s", "1500ms") or a retrace count
// ("retrace 400": at the start of the 400th vertical retrace). '#' starts a
// comment that runs to the end of the line; blank lines are ignored.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "pc/emu/clock.h"
#include "pc/emu/keyboard.h"

namespace host {

struct KeyEvent {
    enum class Action { press, release };
    Action action;
    emu::Key key;
    bool atRetrace = false;  // `retrace` holds the count, else `time` the moment
    uint64_t retrace = 0;
    emu::Time time = 0;
    emu::Time delay = 0;  // after that moment
    int line = 0;
};

struct KeyScript {
    std::vector<KeyEvent> events;
};

// Parses a script. On a bad line returns false and sets `error` to
// "<source>:<line>: <what is wrong>".
bool parseKeyScript(const std::string& text, const std::string& source, KeyScript& script,
                    std::string& error);

}  // namespace host
