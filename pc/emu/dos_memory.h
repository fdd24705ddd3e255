// DOS's memory as the program sees it: the near heap blocks it takes from the
// arena in its data segment (malloc'd here, so tools that watch the host's
// heap see each block), the memory blocks of conventional memory (INT 21h
// functions 48h and 49h) in the machine's memory, and the program's far data,
// placed in its load area the first time its address is asked for.
//
//   segment      contents
//   2000h-2FFFh  the program's far data
//   3000h-9FFFh  DOS memory blocks, first fit
//
// Fresh blocks hold A5h bytes and freed ones DDh, so that a program that
// trusts either to be zero shows it. Freeing what was not allocated is a fault.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <map>

#include "pc/emu/memory.h"
#include "pc/pc.h"

namespace emu {

class DosMemory {
  public:
    static constexpr uint16_t kFarDataSegment = 0x2000;
    static constexpr uint16_t kHeapFirstSegment = 0x3000;
    static constexpr uint16_t kHeapEndSegment = 0xA000;

    // `nearHeapBytes`: what the near blocks may hold in all; 0 = no limit.
    DosMemory(Memory& memory, uint32_t nearHeapBytes);
    ~DosMemory();
    DosMemory(const DosMemory&) = delete;
    DosMemory& operator=(const DosMemory&) = delete;

    // Null when the arena cannot hold `bytes` more.
    void* nearAlloc(uint16_t bytes);
    void nearFree(void* block);
    // Null (0:0) when conventional memory has no room.
    pc::FarPtr farAlloc(uint16_t bytes);
    void farFree(pc::FarPtr block);
    pc::FarPtr farAddress(const void* object, uint16_t bytes);

    size_t nearBlocksInUse() const { return nearBlocks_.size(); }
    size_t farBlocksInUse() const { return farBlocks_.size(); }

  private:
    Memory& memory_;
    uint32_t nearHeapBytes_;
    std::map<void*, uint16_t> nearBlocks_;
    uint32_t nearBytesInUse_ = 0;
    std::map<uint16_t, uint16_t> farBlocks_;  // segment -> paragraphs
    std::map<const void*, pc::FarPtr> farObjects_;
    uint16_t nextFarDataSegment_ = kFarDataSegment;
};

}  // namespace emu
