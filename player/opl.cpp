// The OPL2 register interface.
#include "player/opl.h"

#include "pc/pc.h"

PC_STATE uint8_t oplPresent;
PC_STATE uint8_t rhythmShadow;

const uint8_t operatorBase[9] = {0x20, 0x21, 0x22, 0x28, 0x29, 0x2A, 0x30, 0x31, 0x32};

namespace {

// The chip needs about 3.3 us after an index write and 23 us after a data
// write before it takes the next access. A status read is one ISA bus cycle
// of about 1 us, and the instructions around the 22 reads after the data make
// up the last microsecond: 22, not 23. No timer, no counted loop, no test of
// the status bits: the reads are the wait, made back to back (inbRepeated) so
// that on a slow machine the tick spends little but the bus cycles.
constexpr uint8_t kStatusReadsAfterIndex = 6;
constexpr uint8_t kStatusReadsAfterData = 22;

// The timer-1 flag: set on an empty bus (FFh), clear on a chip whose timers
// have not run.
constexpr uint8_t kTimer1Flag = 0x40;

constexpr uint8_t kFirstLevelRegister = 0x40;
constexpr uint8_t kLastLevelRegister = 0x5F;
constexpr uint8_t kSilentLevel = 0x3F;
constexpr uint8_t kWaveformSelectEnable = 0x20;

}  // namespace

void oplWrite(uint8_t reg, uint8_t value) {
    pc::outb(kOplIndexPort, reg);
    pc::inbRepeated(kOplStatusPort, kStatusReadsAfterIndex);
    pc::outb(kOplDataPort, value);
    pc::inbRepeated(kOplStatusPort, kStatusReadsAfterData);
}

void oplReset() {
    // The presence test goes round oplWrite: no status reads around it.
    pc::outb(kOplIndexPort, kOplTimer1Preset);
    pc::outb(kOplDataPort, 1);
    if (pc::inb(kOplStatusPort) & kTimer1Flag) return;
    oplPresent = 1;

    uint8_t reg = 1;
    do {
        const bool level = reg >= kFirstLevelRegister && reg <= kLastLevelRegister;
        oplWrite(reg, level ? kSilentLevel : 0);
    } while (++reg != 0);
    oplWrite(kOplWaveformSelect, kWaveformSelectEnable);
}
