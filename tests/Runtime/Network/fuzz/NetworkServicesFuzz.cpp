// The messages of the outside services over arbitrary bytes. The first byte
// picks the reader (modulo 3), the rest is the packet:
//   0  the master-server interface's message handling (as a client that
//      has queried nothing, so no reply makes it connect anywhere)
//   1  the network manager's dispatch as a server behind a proxy, from the
//      proxy (the proxied messages and the proxy's answer)
//   2  the connection tester's message handling
#include "Classes/RegisterAllClasses.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Utilities/Log.h"

#include <cstdint>
#include <cstdio>
#include <memory>

namespace
{
const NetworkKit::SystemAddress kProxy(0x7F000001u, 10746);

struct Targets
{
    NetworkManager* client = nullptr;
    NetworkManager* server = nullptr;
    MasterServerInterface* master = nullptr;
    std::unique_ptr<ConnectionTester> tester;
};

Targets& GetTargets()
{
    static Targets targets;
    if (targets.client == nullptr)
    {
        SetConsoleStream(std::tmpfile());
        RegisterAllClasses();
        Object::InitializeAllClasses();
        InitializeEngineMessages();
        Object::CallInitializeClassCallbacks();
        BuildEngineMessageTables();
        auto produce = [](int classID) { return Object::Produce(classID, 0, kMemNetwork, kCreateObjectDefault); };
        targets.client = static_cast<NetworkManager*>(produce(NetworkManager::kClassID));
        targets.server = static_cast<NetworkManager*>(produce(NetworkManager::kClassID));
        targets.master = static_cast<MasterServerInterface*>(produce(MasterServerInterface::kClassID));
        targets.client->SetDebugLevel(2);
        targets.server->SetDebugLevel(2);
        targets.server->BeginServer(8);
        targets.server->SetProxyEnabled(true);
        targets.server->SetProxyAddress(kProxy);
        targets.master->SetNetworkManager(targets.client);
        targets.master->SetQueryBindAddress("127.0.0.1");
        // The tester's peer talks to the discard port of this machine only.
        targets.tester = std::make_unique<ConnectionTester>(*targets.client, NetworkKit::SystemAddress(0x7F000001u, 9),
                                                            ConnectionTester::kNatTypeDetectionStage, "127.0.0.1");
    }
    return targets;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    Targets& targets = GetTargets();
    NetworkKit::Packet packet;
    packet.systemAddress = kProxy;
    packet.Assign(std::vector<uint8_t>(data + 1, data + size));
    switch (data[0] % 3)
    {
    case 0:
        targets.master->HandleMessage(packet);
        break;
    case 1:
        targets.server->DispatchPacket(packet);
        if (targets.server->GetPlayers().size() > 32)
        {
            targets.server->ShutdownPeer(0, true);
            targets.server->BeginServer(8);
            targets.server->SetProxyEnabled(true);
        }
        break;
    default:
        targets.tester->HandlePacket(packet);
        break;
    }
    return 0;
}
