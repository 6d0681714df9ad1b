/*
 * Builds call parameters field by field into bit streams and delivers them by one of two routes:
 * through the sender's peer, or framed and handed straight to the receiving peer's call handler.
 * Whatever travels by peer needs pumping, so every wait comes down to PumpUntil, which gives each
 * manager its turn as the global network manager entry. That entry is shared state, and
 * ManagerScope swaps it in and puts the former value back. The peer has to be started before it
 * can serve or connect.
 */
#include "tests/Runtime/Network/NetworkSenders.h"

#include "Runtime/BaseClasses/GameManager.h"

#include "External/NetworkKit/BitStream.h"
#include "External/NetworkKit/RakPeerInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

using namespace NetworkKit;

namespace nettest
{
// The former entry, possibly null, is read in the initializer, before the body overwrites it.
// Nested scopes have to end in reverse order, or an outer manager's entry comes back at the wrong
// time.
ManagerScope::ManagerScope(NetworkManager& manager) : m_Previous(GetManagerByIndexOrNull(kNetworkManager))
{
    SetManagerByIndex(kNetworkManager, &manager);
}

ManagerScope::~ManagerScope() { SetManagerByIndex(kNetworkManager, m_Previous); }

BitStream CallParameters(const NetworkViewID& view, int mode, const BitStream& arguments, int relayTarget)
{
    BitStream stream;
    view.Write(stream);
    stream.WriteBits(uint32_t(mode), 3);
    // Three bits carry the mode but only the lower two are tested here, so modes 3 and 7 both
    // carry the relay flag, while mode 6 (6 & 3 = 2) goes straight on to the arguments.
    if ((mode & 3) == 3)
    {
        stream.Write(relayTarget != -1);
        if (relayTarget != -1)
            stream.WriteInt32(relayTarget);
    }
    stream.WriteStream(arguments);
    return stream;
}

BitStream InstantiateParameters(int32_t group, const AssetGUID& guid, uint8_t componentIndex, const Vector3f& position,
                                const Quaternionf& rotation, const std::vector<NetworkViewID>& ids)
{
    BitStream stream;
    stream.WriteInt32(group);
    for (uint32_t word : guid.data)
        stream.WriteUInt32(word);
    stream.WriteUInt8(componentIndex);
    for (float value : {position.x, position.y, position.z, rotation.x, rotation.y, rotation.z, rotation.w})
        stream.WriteFloat(value);
    // The count goes ahead of the IDs, since nothing else in the stream marks where the list ends.
    stream.WriteInt32(int32_t(ids.size()));
    for (const NetworkViewID& id : ids)
        id.Write(stream);
    return stream;
}

BitStream DestroyParameters(const NetworkViewID& view)
{
    BitStream stream;
    view.Write(stream);
    return stream;
}

bool SendCall(NetworkManager& from, const char* name, const BitStream& parameters, const SystemAddress& target)
{
    const uint64_t now = GetTimeMS();
    return from.GetPeer().RPC(name, parameters, HIGH_PRIORITY, RELIABLE_ORDERED, 0, target, false, &now);
}

std::string ArriveCall(NetworkManager& at, const char* name, const BitStream& parameters, const SystemAddress& caller)
{
    BitStream frame;
    const uint64_t now = GetTimeMS();
    WriteRPCFrame(frame, name, parameters, &now);
    // Runs the handler before returning, so no pumping is needed, and passes its string back
    // unchanged. The length counts whole bytes, not bits.
    return at.GetPeer().HandleRPCPacket(frame.GetData(), frame.GetNumberOfBytesUsed(), caller);
}

std::vector<uint8_t> Bytes(const BitStream& stream)
{
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

Packet MakePacket(std::vector<uint8_t> bytes, SystemAddress from)
{
    Packet packet;
    packet.systemAddress = from;
    packet.storage = std::move(bytes);
    // Points into the packet's own storage, so the bytes have to be moved in first and storage
    // must not be resized afterwards. Five bytes give length 5 and bitSize 40.
    packet.data = packet.storage.data();
    packet.length = uint32_t(packet.storage.size());
    packet.bitSize = packet.storage.size() * 8;
    return packet;
}

void RegisterClientFrom(NetworkManager& server, const SystemAddress& address)
{
    Packet hello = MakePacket({131, 0, 0, 0, 1}, address);
    server.DispatchPacket(hello);
}

bool MessageRecorder::OnReceive(RakPeerInterface&, Packet& packet)
{
    if (packet.length == 0)
        return false;
    int id = packet.data[0];
    // The strict comparison keeps the index in range: a packet holding nothing beyond the
    // timestamp header is recorded under ID_TIMESTAMP itself.
    if (id == ID_TIMESTAMP && packet.length > kTimestampHeaderBytes)
        id = packet.data[kTimestampHeaderBytes];
    // Stores a copy of the whole storage, timestamp header included, so the entry outlives the
    // packet.
    entries.push_back({id, packet.reliable, packet.storage});
    return false;
}

int MessageRecorder::Count(int id) const
{
    return int(std::count_if(entries.begin(), entries.end(), [id](const Entry& e) { return e.id == id; }));
}

bool PumpUntil(const std::vector<NetworkManager*>& managers, const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The condition is tested before the deadline, so one that already holds returns true without
    // a single pump. The time limit is looked at between rounds only.
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        for (NetworkManager* manager : managers)
        {
            ManagerScope scope(*manager);
            manager->PumpNetwork();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void PumpFor(const std::vector<NetworkManager*>& managers, int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // The clock serves as the condition and the result is dropped. PumpUntil's own cap still
    // applies, so milliseconds should stay below 10000.
    PumpUntil(managers, [&] { return std::chrono::steady_clock::now() > end; });
}

uint16_t StartServer(NetworkManager& manager, int maxConnections)
{
    RakPeerInterface& peer = manager.GetPeer();
    EXPECT_TRUE(peer.Startup(unsigned(maxConnections), 0, "127.0.0.1"));
    manager.BeginServer(maxConnections);
    // Port 0 at startup leaves the choice to the system, so the real port can be read only after
    // Startup.
    return peer.GetBoundPort();
}

void ConnectClient(NetworkManager& manager, uint16_t port)
{
    RakPeerInterface& peer = manager.GetPeer();
    EXPECT_TRUE(peer.Startup(1, 0, "127.0.0.1"));
    // Nothing here waits for the connection; the caller has to pump both ends until it is up.
    EXPECT_TRUE(peer.Connect("127.0.0.1", port, nullptr, 0));
}
} // namespace nettest
