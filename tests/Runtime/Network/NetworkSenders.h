// The calling side of the network tests: the parameter streams of script
// calls, instantiations and destructions in the formats the handlers read
// (the program has no senders of its own), ways to send or hand them in, a
// peer plug-in that records the messages a peer takes in, and the pump loop
// every wait goes through. Shared by the native and the script tests.
#pragma once

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Network/AssetGUID.h"
#include "Runtime/Network/NetworkManager.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace nettest
{
// Entry 15 is manager while this lives, so the network views made
// meanwhile join it.
class ManagerScope
{
public:
    explicit ManagerScope(NetworkManager& manager);
    ~ManagerScope();
    ManagerScope(const ManagerScope&) = delete;
    ManagerScope& operator=(const ManagerScope&) = delete;

private:
    Object* m_Previous;
};

// A script call: the view, the mode bits, in mode 3 the relay flag (set
// when relayTarget is not -1) and the target, then the arguments.
NetworkKit::BitStream CallParameters(const NetworkViewID& view, int mode, const NetworkKit::BitStream& arguments,
                                     int relayTarget = -1);
NetworkKit::BitStream InstantiateParameters(int32_t group, const AssetGUID& guid, uint8_t componentIndex,
                                            const Vector3f& position, const Quaternionf& rotation,
                                            const std::vector<NetworkViewID>& ids);
NetworkKit::BitStream DestroyParameters(const NetworkViewID& view);

// Sends the call over the manager's peer to target, stamped with the kit's
// clock.
bool SendCall(NetworkManager& from, const char* name, const NetworkKit::BitStream& parameters,
              const NetworkKit::SystemAddress& target);
// Runs the call in the manager as if it had arrived from caller (framed as
// the kit frames it and handed to the peer's call handler).
std::string ArriveCall(NetworkManager& at, const char* name, const NetworkKit::BitStream& parameters,
                       const NetworkKit::SystemAddress& caller);

std::vector<uint8_t> Bytes(const NetworkKit::BitStream& stream);
NetworkKit::Packet MakePacket(std::vector<uint8_t> bytes, NetworkKit::SystemAddress from);
// Hands the manager a hello from a client at that address: a server then
// registers it as the next player and grants it two batches.
void RegisterClientFrom(NetworkManager& server, const NetworkKit::SystemAddress& address);

// The engine messages (first byte after a timestamp header) a peer takes
// in, with the channel they came on.
class MessageRecorder : public NetworkKit::PluginInterface
{
public:
    struct Entry
    {
        int id;
        bool reliable;
        std::vector<uint8_t> bytes;
    };
    bool OnReceive(NetworkKit::RakPeerInterface&, NetworkKit::Packet& packet) override;
    int Count(int id) const;
    std::vector<Entry> entries;
};

// Pumps every manager in turn until done() holds or 10 s have passed;
// returns done(). Entry 15 names the manager being pumped.
bool PumpUntil(const std::vector<NetworkManager*>& managers, const std::function<bool()>& done);
// Pumps for a while (at least the given time), to let nothing happen.
void PumpFor(const std::vector<NetworkManager*>& managers, int milliseconds);
// Starts a server peer on 127.0.0.1 (port from the system), or a client
// connected to port; both through the manager's own members.
uint16_t StartServer(NetworkManager& manager, int maxConnections);
void ConnectClient(NetworkManager& manager, uint16_t port);
} // namespace nettest
