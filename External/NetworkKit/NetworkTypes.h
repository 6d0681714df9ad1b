// The network kit's addresses, peer identities, clock and message numbers.
//
// SystemAddress: an IPv4 address (host order, a.b.c.d is a<<24 | ... | d)
// and a port; all ones in both is the unassigned address. On the wire the
// address goes as the bitwise complement of its 32 bits, then the port.
// RakNetGUID: a 64-bit random identity of a peer and the 16-bit index the
// peer gave the connection; the text form is 16 hex digits of the identity.
#pragma once

#include <cstdint>
#include <string>

namespace NetworkKit
{
class BitStream;

struct SystemAddress
{
    uint32_t binaryAddress = 0xFFFFFFFFu;
    uint16_t port = 0xFFFF;

    SystemAddress() = default;
    SystemAddress(uint32_t address, uint16_t p) : binaryAddress(address), port(p) {}

    bool operator==(const SystemAddress& other) const
    {
        return binaryAddress == other.binaryAddress && port == other.port;
    }
    bool operator!=(const SystemAddress& other) const { return !(*this == other); }
    bool operator<(const SystemAddress& other) const
    {
        return binaryAddress != other.binaryAddress ? binaryAddress < other.binaryAddress : port < other.port;
    }
    bool IsUnassigned() const { return binaryAddress == 0xFFFFFFFFu && port == 0xFFFF; }

    // "a.b.c.d:port", or "a.b.c.d" without the port.
    std::string ToString(bool withPort = true) const;
    // Reads "a.b.c.d" with an optional ":port"; false (nothing changed) for
    // any other text. Without a port the port stays as it was.
    bool FromString(const std::string& text);

    void Write(BitStream& stream) const;
    bool Read(BitStream& stream);
};

extern const SystemAddress UNASSIGNED_SYSTEM_ADDRESS;

struct RakNetGUID
{
    uint64_t g = 0xFFFFFFFFFFFFFFFFull;
    uint16_t systemIndex = 0xFFFF;

    bool operator==(const RakNetGUID& other) const { return g == other.g; }
    bool operator!=(const RakNetGUID& other) const { return g != other.g; }
    bool IsUnassigned() const { return g == 0xFFFFFFFFFFFFFFFFull; }
    std::string ToString() const;

    void Write(BitStream& stream) const;
    bool Read(BitStream& stream);

    // A new identity: 64 bits from getrandom (the clock and address mixed in
    // should the call fail).
    static RakNetGUID Generate();
};

extern const RakNetGUID UNASSIGNED_RAKNET_GUID;

// Milliseconds of a monotonic clock, from an arbitrary origin.
uint64_t GetTimeMS();

// Message identifiers that the kit raises or frames (first byte of a packet).
enum DefaultMessageIDTypes : uint8_t
{
    ID_INTERNAL_PING = 1,
    ID_RPC = 11,
    ID_CONNECTION_REQUEST_ACCEPTED = 14,
    ID_CONNECTION_ATTEMPT_FAILED = 15,
    ID_ALREADY_CONNECTED = 16,
    ID_NEW_INCOMING_CONNECTION = 17,
    ID_NO_FREE_INCOMING_CONNECTIONS = 18,
    ID_DISCONNECTION_NOTIFICATION = 19,
    ID_CONNECTION_LOST = 20,
    ID_RSA_PUBLIC_KEY_MISMATCH = 21,
    ID_CONNECTION_BANNED = 22,
    ID_INVALID_PASSWORD = 23,
    ID_MODIFIED_PACKET = 26,
    ID_TIMESTAMP = 27,
    ID_PONG = 28,
    // NAT punch-through (NatPunchthroughClient and a facilitator): the
    // client's request for a path to a GUID, the facilitator's answer to
    // both sides, and the outcomes raised to the program.
    ID_NAT_PUNCHTHROUGH_REQUEST = 66,
    ID_NAT_CONNECT_TO_PEER = 67,
    ID_NAT_TARGET_NOT_CONNECTED = 69,
    ID_NAT_CONNECTION_TO_TARGET_LOST = 71,
    ID_NAT_PUNCHTHROUGH_FAILED = 73,
    ID_NAT_PUNCHTHROUGH_SUCCEEDED = 74,
    // The lightweight database (LightweightDatabaseClient and a server).
    ID_DATABASE_QUERY_REQUEST = 75,
    ID_DATABASE_UPDATE_ROW = 76,
    ID_DATABASE_REMOVE_ROW = 77,
    ID_DATABASE_QUERY_REPLY = 78,
    ID_DATABASE_UNKNOWN_TABLE = 79,
    ID_DATABASE_INCORRECT_PASSWORD = 80,
    // NAT-type detection (NatTypeDetectionClient and a tester): the request,
    // and the answer whose byte 1 is the tester's NAT code.
    ID_NAT_TYPE_DETECTION_REQUEST = 106,
    ID_NAT_TYPE_DETECTION_RESULT = 108,
    // The first number free for the program's own messages.
    ID_USER_PACKET_ENUM = 127,
};

// A timestamped message: ID_TIMESTAMP, the 64-bit time, then the message.
const size_t kTimestampHeaderBytes = 9;
// Largest packet the kit sends or accepts.
const size_t kMaxPacketBytes = 64 * 1024;
// Packets waiting to be taken from one sender; more are dropped.
const size_t kMaxQueuedPacketsPerPeer = 256;

// The identifiers the kit (and its plug-ins) raise themselves for local
// events: connection outcomes, losses and refusals, pongs of unconnected
// pings and punch-through outcomes. A remote system never sends them, so
// received data that starts with one (after a timestamp header or not) is
// dropped before it is queued.
bool IsLocalEventID(uint8_t id);
} // namespace NetworkKit
