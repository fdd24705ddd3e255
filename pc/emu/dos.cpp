// The DOS services the intro calls: vectors, standard output, exit and memory
// (its blocks in dos_memory.h).
#include <algorithm>

#include "pc/emu/bios_data.h"
#include "pc/emu/machine.h"

namespace emu {

pc::FarPtr Machine::getVectorRaw(uint8_t vector) const {
    return pc::FarPtr{memory_.read16(bios::vectorAddress(vector)),
                      memory_.read16(bios::vectorAddress(vector) + 2)};
}

pc::FarPtr Machine::getVector(uint8_t vector) {
    platformCall();
    return getVectorRaw(vector);
}

void Machine::setVector(uint8_t vector, pc::FarPtr handler) {
    platformCall();
    // DOS writes the two words with interrupts disabled.
    memory_.write16(bios::vectorAddress(vector), handler.offset);
    memory_.write16(bios::vectorAddress(vector) + 2, handler.segment);
    if (onVectorSet) onVectorSet(vector, handler);
}

uint16_t Machine::dosWrite(const char* text, uint16_t length) {
    platformCall();
    uint16_t accepted = length;
    if (options_.stdoutCapacity >= 0) {
        const int64_t room =
            std::max<int64_t>(0, options_.stdoutCapacity - int64_t(stdout_.size()));
        accepted = static_cast<uint16_t>(std::min<int64_t>(room, length));
    }
    stdout_.append(text, accepted);
    // Standard output is the console, unless it stands for a file that fills up.
    if (options_.stdoutCapacity < 0) consoleWrite(text, accepted);
    return accepted;
}

void Machine::dosExit(uint8_t code) {
    ++calls_;
    throw ProgramExit{code};
}

void* Machine::nearAlloc(uint16_t bytes) {
    platformCall();
    return dos_.nearAlloc(bytes);
}

void Machine::nearFree(void* block) {
    platformCall();
    dos_.nearFree(block);
}

pc::FarPtr Machine::farAlloc(uint16_t bytes) {
    platformCall();
    return dos_.farAlloc(bytes);
}

void Machine::farFree(pc::FarPtr block) {
    platformCall();
    dos_.farFree(block);
}

pc::FarPtr Machine::farAddress(const void* object, uint16_t bytes) {
    ++calls_;
    return dos_.farAddress(object, bytes);
}

}  // namespace emu

namespace emu {

// The area stays where the options put it: the program reads it with plain
// loads, as INTRO.EXE reads the end of its own image.
const uint8_t* Machine::dataArea(uint16_t& bytes) {
    ++calls_;
    const size_t held = options_.dataArea.size();
    bytes = static_cast<uint16_t>(held > 0xFFFF ? 0xFFFF : held);
    return held ? options_.dataArea.data() : nullptr;
}

}  // namespace emu
