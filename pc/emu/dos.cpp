// The DOS services the intro calls: vectors, standard output, exit and memory.
#include <stdlib.h>
#include <string.h>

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
    if (options_.nearHeapBytes && nearBytesInUse_ + bytes > options_.nearHeapBytes) return nullptr;
    void* block = malloc(bytes ? bytes : 1);
    if (!block) return nullptr;
    // Fresh blocks hold whatever the allocator left there, not zeros.
    memset(block, 0xA5, bytes);
    nearBlocks_[block] = bytes;
    nearBytesInUse_ += bytes;
    return block;
}

void Machine::nearFree(void* block) {
    platformCall();
    auto it = nearBlocks_.find(block);
    if (it == nearBlocks_.end()) throw MachineFault{"a near block freed that was not allocated"};
    nearBytesInUse_ -= it->second;
    memset(block, 0xDD, it->second);
    free(block);
    nearBlocks_.erase(it);
}

pc::FarPtr Machine::farAlloc(uint16_t bytes) {
    platformCall();
    const uint32_t paragraphs = (uint32_t(bytes) + 15) / 16;
    uint32_t candidate = kHeapFirstSegment;
    for (const auto& [segment, size] : farBlocks_) {
        if (candidate + paragraphs <= segment) break;
        candidate = std::max<uint32_t>(candidate, segment + size);
    }
    if (candidate + paragraphs > kHeapEndSegment) return pc::FarPtr{0, 0};
    const uint16_t segment = static_cast<uint16_t>(candidate);
    farBlocks_[segment] = static_cast<uint16_t>(paragraphs);
    memset(memory_.data() + uint32_t(segment) * 16, 0xA5, paragraphs * 16);
    return pc::FarPtr{0, segment};
}

void Machine::farFree(pc::FarPtr block) {
    platformCall();
    auto it = farBlocks_.find(block.segment);
    if (block.offset != 0 || it == farBlocks_.end()) {
        throw MachineFault{"a DOS memory block freed that was not allocated"};
    }
    memset(memory_.data() + uint32_t(block.segment) * 16, 0xDD, uint32_t(it->second) * 16);
    farBlocks_.erase(it);
}

// Far data is part of the program's image: it is placed in memory the first
// time the program asks for its address.
pc::FarPtr Machine::farAddress(const void* object, uint16_t bytes) {
    ++calls_;
    auto it = farObjects_.find(object);
    if (it != farObjects_.end()) return it->second;
    const uint32_t paragraphs = (uint32_t(bytes) + 15) / 16;
    if (nextFarDataSegment_ + paragraphs > kHeapFirstSegment) {
        throw MachineFault{"the program's far data does not fit its load area"};
    }
    const pc::FarPtr at{0, nextFarDataSegment_};
    nextFarDataSegment_ = static_cast<uint16_t>(nextFarDataSegment_ + paragraphs);
    memcpy(memory_.data() + Memory::linear(at), object, bytes);
    farObjects_[object] = at;
    return at;
}

}  // namespace emu
