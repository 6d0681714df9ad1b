// Private to the T-11 core: the hot helpers shared by the execute loop and the
// instruction handlers (little-endian word access, mirror stepping, fetch,
// push and pop).
#pragma once

#include "Assets/Cabinets/Code/T11/T11Core.h"

namespace t11
{
inline uint16_t LoadWord(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

inline void StoreWord(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// The word a mirror stands for; bit 0 of its address is ignored, so the two
// bytes always lie inside the block.
inline uint8_t* MirrorWord(const T11Mirror& m) { return m.block + (m.address & (T11Core::kPageSize - 2)); }

// Moves a mirror by a signed number of bytes. It keeps its block while it stays
// in its page and is derived again from the page table when it leaves it.
inline void MoveMirror(T11Core& c, T11Mirror& m, int delta)
{
    const uint16_t old = m.address;
    m.address = static_cast<uint16_t>(old + delta);
    if ((old ^ m.address) & 0xE000)
        m.block = c.pageTable[m.address >> 13];
}

// The next word at pcHost; R7 and pcHost step over it.
inline uint16_t FetchWord(T11Core& c)
{
    const uint16_t w = LoadWord(MirrorWord(c.pcHost));
    c.r[7] = (c.r[7] + 2) & 0xFFFF;
    MoveMirror(c, c.pcHost, 2);
    return w;
}

inline void Push(T11Core& c, uint16_t value)
{
    c.r[6] = (c.r[6] - 2) & 0xFFFF;
    MoveMirror(c, c.spHost, -2);
    StoreWord(MirrorWord(c.spHost), value);
}

inline uint16_t Pop(T11Core& c)
{
    const uint16_t v = LoadWord(MirrorWord(c.spHost));
    c.r[6] = (c.r[6] + 2) & 0xFFFF;
    MoveMirror(c, c.spHost, 2);
    return v;
}
} // namespace t11
