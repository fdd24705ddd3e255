/*
 * Near blocks come from the host's heap and far blocks from the machine's memory, each kind
 * recorded in a map with its size. Far blocks carry no header: their map, ordered by segment, is
 * what allocation searches for a gap and what a free is checked against. Far objects are copied
 * into an area below those blocks that only grows.
 */
#include "pc/emu/dos_memory.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "pc/emu/fault.h"

namespace emu {

namespace {

constexpr uint8_t kFreshByte = 0xA5;
constexpr uint8_t kFreedByte = 0xDD;

}  // namespace

DosMemory::DosMemory(Memory& memory, uint32_t nearHeapBytes)
    : memory_(memory), nearHeapBytes_(nearHeapBytes) {}

DosMemory::~DosMemory() {
    for (auto& [block, bytes] : nearBlocks_) free(block);
}

void* DosMemory::nearAlloc(uint16_t bytes) {
    if (nearHeapBytes_ && nearBytesInUse_ + bytes > nearHeapBytes_) return nullptr;
    // At least one byte, so that a zero-byte request gets a pointer of its own and null still
    // means failure.
    void* block = malloc(bytes ? bytes : 1);
    if (!block) return nullptr;
    memset(block, kFreshByte, bytes);
    nearBlocks_[block] = bytes;
    nearBytesInUse_ += bytes;
    return block;
}

void DosMemory::nearFree(void* block) {
    auto it = nearBlocks_.find(block);
    if (it == nearBlocks_.end()) throw MachineFault{"a near block freed that was not allocated"};
    nearBytesInUse_ -= it->second;
    memset(block, kFreedByte, it->second);
    free(block);
    nearBlocks_.erase(it);
}

pc::FarPtr DosMemory::farAlloc(uint16_t bytes) {
    // Whole 16-byte paragraphs, rounded up: 100 bytes take 115 / 16 = 7.
    const uint32_t paragraphs = (uint32_t(bytes) + 15) / 16;
    uint32_t candidate = kHeapFirstSegment;
    for (const auto& [segment, size] : farBlocks_) {
        // The first gap that fits wins: after 7 paragraphs at 3000h with the next block at 3010h,
        // 9 fit at 3007h and 10 do not.
        if (candidate + paragraphs <= segment) break;
        candidate = std::max<uint32_t>(candidate, segment + size);
    }
    if (candidate + paragraphs > kHeapEndSegment) return pc::FarPtr{0, 0};
    const uint16_t segment = static_cast<uint16_t>(candidate);
    farBlocks_[segment] = static_cast<uint16_t>(paragraphs);
    memset(memory_.data() + uint32_t(segment) * 16, kFreshByte, paragraphs * 16);
    return pc::FarPtr{0, segment};
}

void DosMemory::farFree(pc::FarPtr block) {
    auto it = farBlocks_.find(block.segment);
    if (block.offset != 0 || it == farBlocks_.end()) {
        throw MachineFault{"a DOS memory block freed that was not allocated"};
    }
    memset(memory_.data() + uint32_t(block.segment) * 16, kFreedByte, uint32_t(it->second) * 16);
    farBlocks_.erase(it);
}

pc::FarPtr DosMemory::farAddress(const void* object, uint16_t bytes) {
    auto it = farObjects_.find(object);
    // Later calls get the first copy, so changes made to the object since do not show in it.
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
