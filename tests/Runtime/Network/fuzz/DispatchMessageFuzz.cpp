// The network manager's dispatch over arbitrary packets, as a server and as
// a client whose server sent them.
#include "Classes/RegisterAllClasses.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Utilities/Log.h"

#include <cstdio>
#include <cstdint>

namespace
{
NetworkManager* Manager(bool server)
{
    static NetworkManager* managers[2] = {nullptr, nullptr};
    static bool initialized = false;
    if (!initialized)
    {
        initialized = true;
        SetConsoleStream(std::tmpfile());
        RegisterAllClasses();
        Object::InitializeAllClasses();
        InitializeEngineMessages();
        Object::CallInitializeClassCallbacks();
        BuildEngineMessageTables();
        for (int i = 0; i < 2; ++i)
        {
            managers[i] = static_cast<NetworkManager*>(
                Object::Produce(NetworkManager::kClassID, 0, kMemNetwork, kCreateObjectDefault));
            managers[i]->SetDebugLevel(2);
        }
        managers[1]->BeginServer(8);
    }
    return managers[server ? 1 : 0];
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const bool server = size > 0 && (data[0] & 1);
    NetworkManager& manager = *Manager(server);
    NetworkKit::Packet packet;
    packet.systemAddress = NetworkKit::SystemAddress(0x7F000001u, 4000);
    if (size > 1)
        packet.storage.assign(data + 1, data + size);
    packet.data = packet.storage.data();
    packet.length = uint32_t(packet.storage.size());
    packet.bitSize = packet.storage.size() * 8;
    if (!server)
    {
        // Make the sender this client's server first, so welcomes are read.
        NetworkKit::Packet accepted;
        accepted.systemAddress = packet.systemAddress;
        accepted.storage = {NetworkKit::ID_CONNECTION_REQUEST_ACCEPTED};
        accepted.data = accepted.storage.data();
        accepted.length = 1;
        manager.DispatchPacket(accepted);
    }
    manager.DispatchPacket(packet);
    // Keep the tables from growing without bound over a long run.
    if (manager.GetPlayers().size() > 32)
        manager.ShutdownPeer(0, true);
    return 0;
}
