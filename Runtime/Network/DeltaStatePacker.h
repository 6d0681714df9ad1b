// Packs values into a bit stream, or unpacks them, optionally against the
// state of the previous exchange.
//
// With a new-state buffer every value is compared with its entry in the
// previous state: a bool travels as its one bit; any other value travels
// as a change bit, followed by the value when it changed. The values in
// effect (for an unchanged float the old value, so a slow drift below
// maxDelta is never sent) are appended to newState, which becomes the
// previous state of the next exchange. Without a new-state buffer the plain
// values travel. Both sides must make the same sequence of calls.
//
// State buffer layout, one entry per value, no padding: bool and byte 1,
// int and float 4, NetworkViewID 12 (prefix, number, type), byte string an
// int32 length then the bytes, Vector3f 12, Quaternionf 16 (x, y, z, w).
// Entries beyond the end of previousState read as zero.
#pragma once

#include "Runtime/Network/NetworkViewID.h"

#include <cstdint>
#include <string>
#include <vector>

namespace NetworkKit
{
class BitStream;
}
struct Vector3f;
struct Quaternionf;

class DeltaStatePacker
{
public:
    DeltaStatePacker(NetworkKit::BitStream& stream, std::vector<uint8_t>* newState, const uint8_t* previousState,
                     size_t previousStateLength, bool reading);

    void Pack(bool& value);
    void Pack(uint8_t& value);
    void Pack(int32_t& value);
    void Pack(float& value, float maxDelta);
    void Pack(NetworkViewID& value);
    // A byte string of length bytes, a length both sides know (callers
    // pack it first); writing sends value padded or cut to it, reading fills
    // value with that many bytes. Compared by length and bytes.
    void Pack(std::string& value, int32_t length);
    void Pack(Vector3f& value, float maxDelta);
    void Pack(Quaternionf& value, float maxDelta);

    bool HasChanged() const { return m_Changed; }
    bool IsOk() const { return m_Ok; }
    bool IsReading() const { return m_Reading; }

private:
    // Previous-state entries (zero past the end; the read position advances
    // either way).
    void ReadOld(void* out, size_t bytes);
    std::string ReadOldString();
    void Append(const void* data, size_t bytes);
    void AppendString(const std::string& value);
    // The change bit: written, or read (false when the read fails).
    bool ChangeBit(bool changed);
    template <class T, class Same, class Write, class Read, class Stored, class Store>
    void PackValue(T& value, Same same, Write write, Read read, Stored stored, Store store);

    NetworkKit::BitStream& m_Stream;
    const uint8_t* m_PreviousState;
    size_t m_PreviousLength;
    size_t m_ReadPosition = 0;
    std::vector<uint8_t>* m_NewState;
    bool m_Changed = false;
    bool m_Reading;
    bool m_Ok = true;
};
