// A key script played on a machine, the same way in every host: events at a
// time are scheduled at once, those at a retrace count when that retrace
// begins (the host calls atRetrace from its onRetrace).
#pragma once

#include <stdint.h>

#include <map>

#include "host/key_script.h"
#include "pc/emu/machine.h"

namespace host {

class ScriptedKeys {
  public:
    ScriptedKeys(emu::Machine& machine, const KeyScript& script);

    void atRetrace(uint64_t n);

  private:
    void schedule(const KeyEvent& e, emu::Time at);

    emu::Machine& machine_;
    std::multimap<uint64_t, KeyEvent> byRetrace_;
};

}  // namespace host
