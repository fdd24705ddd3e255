// The first megabyte of the emulated PC's address space.
#pragma once

#include <stdint.h>
#include <string.h>

#include <vector>

#include "pc/pc.h"

namespace emu {

class Memory {
  public:
    static constexpr uint32_t kSize = 1u << 20;

    Memory() : bytes_(kSize, 0) {}

    static uint32_t linear(pc::FarPtr p) {
        return ((static_cast<uint32_t>(p.segment) << 4) + p.offset) & (kSize - 1);
    }

    uint8_t read8(uint32_t address) const { return bytes_[address & (kSize - 1)]; }
    void write8(uint32_t address, uint8_t v) { bytes_[address & (kSize - 1)] = v; }
    uint16_t read16(uint32_t a) const { return read8(a) | (read8(a + 1) << 8); }
    void write16(uint32_t a, uint16_t v) {
        write8(a, v & 0xFF);
        write8(a + 1, v >> 8);
    }
    uint32_t read32(uint32_t a) const { return read16(a) | (uint32_t(read16(a + 2)) << 16); }
    void write32(uint32_t a, uint32_t v) {
        write16(a, v & 0xFFFF);
        write16(a + 2, v >> 16);
    }

    // Block access within one segment: the offset wraps at 64 KiB as the CPU's
    // 16-bit offset arithmetic does.
    void copy(pc::FarPtr to, pc::FarPtr from, uint16_t n) {
        if (contiguous(to, n) && contiguous(from, n)) {
            memmove(&bytes_[linear(to)], &bytes_[linear(from)], n);
            return;
        }
        for (uint16_t i = 0; i < n; ++i) {
            write8(linear(pc::farOffset(to, i)), read8(linear(pc::farOffset(from, i))));
        }
    }
    void fill(pc::FarPtr to, uint8_t v, uint16_t n) {
        if (contiguous(to, n)) {
            memset(&bytes_[linear(to)], v, n);
            return;
        }
        for (uint16_t i = 0; i < n; ++i) write8(linear(pc::farOffset(to, i)), v);
    }

    const uint8_t* data() const { return bytes_.data(); }
    uint8_t* data() { return bytes_.data(); }

  private:
    static bool contiguous(pc::FarPtr p, uint16_t n) {
        return uint32_t(p.offset) + n <= 0x10000 && linear(p) + n <= kSize;
    }

    std::vector<uint8_t> bytes_;
};

}  // namespace emu
