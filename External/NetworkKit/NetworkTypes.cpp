/*
 * Turns addresses and identities into text and wire form and back, and supplies the kit's clock
 * and the test for locally raised message numbers. Parsing text and reading a stream both check
 * the input before they touch the object, so a false result leaves it as it was. Each Write and
 * Read pair has to keep the same field order and widths: 48 bits for an address, 80 for an
 * identity.
 */
#include "External/NetworkKit/NetworkTypes.h"

#include "External/NetworkKit/BitStream.h"

#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <sys/random.h>

namespace NetworkKit
{
const SystemAddress UNASSIGNED_SYSTEM_ADDRESS;
const RakNetGUID UNASSIGNED_RAKNET_GUID;

std::string SystemAddress::ToString(bool withPort) const
{
    char text[32];
    if (withPort)
        std::snprintf(text, sizeof(text), "%u.%u.%u.%u:%u", binaryAddress >> 24, (binaryAddress >> 16) & 255,
                      (binaryAddress >> 8) & 255, binaryAddress & 255, unsigned(port));
    else
        std::snprintf(text, sizeof(text), "%u.%u.%u.%u", binaryAddress >> 24, (binaryAddress >> 16) & 255,
                      (binaryAddress >> 8) & 255, binaryAddress & 255);
    return text;
}

bool SystemAddress::FromString(const std::string& text)
{
    uint32_t address = 0;
    size_t i = 0;
    for (int part = 0; part < 4; ++part)
    {
        if (part > 0)
        {
            if (i >= text.size() || text[i] != '.')
                return false;
            ++i;
        }
        size_t digits = 0;
        uint32_t value = 0;
        // At most three digits are taken per part, so value stays below 1000 and cannot overflow.
        // In "1921.0.0.1" the scan stops after 192, and the next round finds a 1 where it needs a
        // dot and fails.
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 3)
        {
            value = value * 10 + uint32_t(text[i] - '0');
            ++i;
            ++digits;
        }
        if (digits == 0 || value > 255)
            return false;
        address = (address << 8) | value;
    }
    uint32_t newPort = port;
    if (i < text.size())
    {
        if (text[i] != ':' || i + 1 == text.size())
            return false;
        ++i;
        uint32_t value = 0;
        size_t digits = 0;
        // Five digits at most, so the value fits easily in 32 bits before the range check. "70000"
        // is read whole and then refused; a sixth digit or any trailing character leaves i short
        // of the end and is refused too.
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 5)
        {
            value = value * 10 + uint32_t(text[i] - '0');
            ++i;
            ++digits;
        }
        if (i != text.size() || value > 65535)
            return false;
        newPort = value;
    }
    binaryAddress = address;
    port = uint16_t(newPort);
    return true;
}

void SystemAddress::Write(BitStream& stream) const
{
    stream.WriteUInt32(~binaryAddress);
    stream.WriteUInt16(port);
}

bool SystemAddress::Read(BitStream& stream)
{
    if (stream.GetNumberOfUnreadBits() < 48)
        return false;
    uint32_t complemented = 0;
    uint16_t p = 0;
    stream.ReadUInt32(complemented);
    stream.ReadUInt16(p);
    binaryAddress = ~complemented;
    port = p;
    return true;
}

std::string RakNetGUID::ToString() const
{
    char text[20];
    std::snprintf(text, sizeof(text), "%016" PRIX64, g);
    return text;
}

void RakNetGUID::Write(BitStream& stream) const
{
    stream.WriteUInt64(g);
    stream.WriteUInt16(systemIndex);
}

bool RakNetGUID::Read(BitStream& stream)
{
    if (stream.GetNumberOfUnreadBits() < 80)
        return false;
    stream.ReadUInt64(g);
    stream.ReadUInt16(systemIndex);
    return true;
}

RakNetGUID RakNetGUID::Generate()
{
    RakNetGUID guid;
    uint64_t value = 0;
    if (getrandom(&value, sizeof(value), 0) != ssize_t(sizeof(value)))
    {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        value = uint64_t(now.tv_nsec) * 0x9E3779B97F4A7C15ull ^ uint64_t(now.tv_sec) ^ uintptr_t(&guid);
    }
    // All ones is the unassigned identity.
    if (value == 0xFFFFFFFFFFFFFFFFull)
        value = 0;
    guid.g = value;
    guid.systemIndex = 0;
    return guid;
}

// Both parts are cut to whole milliseconds: 12 s and 345678901 ns give 12345. Only differences
// between two readings mean anything.
uint64_t GetTimeMS()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u;
}

bool IsLocalEventID(uint8_t id)
{
    switch (id)
    {
    case ID_CONNECTION_REQUEST_ACCEPTED:
    case ID_CONNECTION_ATTEMPT_FAILED:
    case ID_ALREADY_CONNECTED:
    case ID_NEW_INCOMING_CONNECTION:
    case ID_NO_FREE_INCOMING_CONNECTIONS:
    case ID_DISCONNECTION_NOTIFICATION:
    case ID_CONNECTION_LOST:
    case ID_RSA_PUBLIC_KEY_MISMATCH:
    case ID_CONNECTION_BANNED:
    case ID_INVALID_PASSWORD:
    case ID_PONG:
    case ID_NAT_PUNCHTHROUGH_FAILED:
    case ID_NAT_PUNCHTHROUGH_SUCCEEDED:
        return true;
    default:
        return false;
    }
}
} // namespace NetworkKit
