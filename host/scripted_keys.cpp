/*
 * Turns script events into machine callbacks that change the keyboard; those tied to a retrace
 * wait in a multimap until atRetrace looks up their count.
 */
#include "host/scripted_keys.h"

namespace host {

ScriptedKeys::ScriptedKeys(emu::Machine& machine, const KeyScript& script) : machine_(machine) {
    for (const KeyEvent& e : script.events) {
        if (e.atRetrace) {
            byRetrace_.emplace(e.retrace, e);
        } else {
            schedule(e, machine_.now() + e.time + e.delay);
        }
    }
}

void ScriptedKeys::atRetrace(uint64_t n) {
    auto [first, last] = byRetrace_.equal_range(n);
    for (auto it = first; it != last; ++it) schedule(it->second, machine_.now() + it->second.delay);
}

void ScriptedKeys::schedule(const KeyEvent& e, emu::Time at) {
    emu::Machine& m = machine_;
    const bool pressed = e.action == KeyEvent::Action::press;
    // Captures the machine by reference and the key by value, so the callback needs the machine
    // alive but not this object or the event.
    m.schedule(at, [&m, key = e.key, pressed] { m.keyboard().change(key, pressed, m.now()); });
}

}  // namespace host
