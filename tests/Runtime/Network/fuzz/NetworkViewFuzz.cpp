// The network views' inputs over arbitrary bytes: state messages reaching a
// server (from a client that owns one of its views) and a client (from its
// server), and the parameter streams of script calls, instantiations and
// destructions. The first byte picks the road, the rest is the input.
#include "Classes/RegisterAllClasses.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Utilities/Log.h"

#include "External/NetworkKit/BitStream.h"
#include "External/NetworkKit/RakPeerInterface.h"

#include <cstdint>
#include <cstdio>
#include <set>

using namespace NetworkKit;

namespace
{
const SystemAddress kServer(0x7F000001u, 4000);
const SystemAddress kClient(0x7F000001u, 5001);

// Makes a game object with a network view that belongs to the given manager. A classID of 0 leaves
// the view observing nothing; another value adds a component of that class and observes it.
NetworkView* AddView(NetworkManager& manager, const char* name, const NetworkViewID& id, int classID)
{
    // The global manager slot holds this manager just while the view is being made and is emptied
    // before returning. That lets a server and a client, each with its own views, live in one
    // process.
    SetManagerByIndex(kNetworkManager, &manager);
    GameObject* go = CreateGameObject(name, "Transform", nullptr);
    NetworkView* view = static_cast<NetworkView*>(AddComponent(*go, NetworkView::kClassID));
    if (classID != 0)
        view->SetObserved(AddComponent(*go, classID));
    view->AssignViewID(id);
    SetManagerByIndex(kNetworkManager, nullptr);
    return view;
}

// Copies the bytes into the packet's own storage and points data at that copy, so the caller's
// buffer isn't needed afterwards. The length is kept both in bytes and in bits: 5 bytes give a
// bitSize of 40.
Packet MakePacket(const uint8_t* data, size_t size, const SystemAddress& from)
{
    Packet packet;
    packet.systemAddress = from;
    packet.storage.assign(data, data + size);
    packet.data = packet.storage.data();
    packet.length = uint32_t(size);
    packet.bitSize = size * 8;
    return packet;
}

struct Setup
{
    NetworkManager* server = nullptr;
    NetworkManager* client = nullptr;
    // Instance IDs of the server's views at the end of the setup. A server view whose ID isn't in
    // here was spawned by an input and is destroyed after it.
    std::set<int> baseline;
};

// Builds the two managers and their views on the first call and returns the same setup later, with
// a non-null server as the mark that it is built. Changes an input makes to the managers therefore
// carry over to the next input.
Setup& Get()
{
    static Setup setup;
    if (setup.server != nullptr)
        return setup;
    SetConsoleStream(std::tmpfile());
    RegisterAllClasses();
    Object::InitializeAllClasses();
    InitializeEngineMessages();
    Object::CallInitializeClassCallbacks();
    BuildEngineMessageTables();
    RegisterDefaultTagsAndLayers();
    for (NetworkManager** manager : {&setup.server, &setup.client})
    {
        *manager = static_cast<NetworkManager*>(
            Object::Produce(NetworkManager::kClassID, 0, kMemNetwork, kCreateObjectDefault));
        (*manager)->SetDebugLevel(2);
    }
    setup.server->BeginServer(8);
    // The length is given by hand because the message contains zero bytes, at which a string
    // length would stop after the first byte.
    Packet hello = MakePacket(reinterpret_cast<const uint8_t*>("\x83\0\0\0\1"), 5, kClient);
    setup.server->DispatchPacket(hello);
    const uint8_t accepted[] = {ID_CONNECTION_REQUEST_ACCEPTED};
    Packet accept = MakePacket(accepted, 1, kServer);
    // The acceptance has to arrive before the welcome: it makes kServer this client's server, and
    // the welcome is read from that sender.
    setup.client->DispatchPacket(accept);
    BitStream welcome;
    welcome.WriteUInt8(129);
    for (int32_t value : {1, 0, 1, 50, 2, 0, 1})
        welcome.WriteInt32(value);
    Packet welcomed = MakePacket(welcome.GetData(), welcome.GetNumberOfBytesUsed(), kServer);
    setup.client->DispatchPacket(welcomed);

    // Both sides get the same names and view identifiers, so one identifier in an input finds a
    // view whether it goes to the server or to the client.
    for (NetworkManager* manager : {setup.server, setup.client})
    {
        AddView(*manager, "Box", NetworkViewID::Scene(3, 0), 0);
        AddView(*manager, "Ship", NetworkViewID::Allocated(5), 0);
        AddView(*manager, "Dancer", NetworkViewID::Scene(4, 0), 111);
        AddView(*manager, "Ball", NetworkViewID::Scene(6, 0), 54)->SetStateSynchronization(2);
    }
    // The network prefab (its own identifier none).
    NetworkView* prefab = AddView(*setup.server, "Prefab", NetworkViewID(), 0);
    AssetGUID guid;
    guid.data[0] = 11;
    setup.server->SetNetworkPrefab(guid, prefab->GetGameObject().GetInstanceID());
    // Taken last, after the prefab, so that neither the fixed views nor the prefab's own view is
    // mistaken for a spawned one.
    for (const NetworkView* view : setup.server->GetAllViews())
        setup.baseline.insert(view->GetInstanceID());
    return setup;
}

// Wraps the raw bytes as the parameters of a well-formed, timestamped frame and hands it straight
// to the peer's call handling. The input thus always reaches the named call's parameter reading
// instead of failing in the framing.
void ArriveCall(NetworkManager& at, const char* name, const uint8_t* data, size_t size, const SystemAddress& from)
{
    BitStream parameters(data, size);
    BitStream frame;
    const uint64_t now = GetTimeMS();
    WriteRPCFrame(frame, name, parameters, &now);
    at.GetPeer().HandleRPCPacket(frame.GetData(), frame.GetNumberOfBytesUsed(), from);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Setup& setup = Get();
    if (size == 0)
        return 0;
    // For example, a first byte of 9 gives road 3, a destroy call. The empty input was turned away
    // above, since there would be no byte to read.
    const uint8_t road = data[0] % 6;
    ++data;
    --size;
    switch (road)
    {
    case 0:
    {
        Packet packet = MakePacket(data, size, kClient);
        setup.server->DispatchPacket(packet);
        break;
    }
    case 1:
    {
        Packet packet = MakePacket(data, size, kServer);
        setup.client->DispatchPacket(packet);
        break;
    }
    case 2:
        ArriveCall(*setup.server, "__RPCNetworkInstantiate", data, size, kClient);
        break;
    case 3:
        ArriveCall(*setup.server, "__RPCNetworkDestroy", data, size, kClient);
        break;
    default:
    {
        // A script call's parameter stream, straight into the handler.
        NetworkManager& manager = road == 4 ? *setup.server : *setup.client;
        // Road 4 is a call reaching the server from the client, road 5 one reaching the client
        // from the server. The handler takes its length in bits, hence size * 8.
        NetworkView::OnCallArrived(manager, data, size * 8, road == 4 ? kClient : kServer, nullptr, "Foo");
        break;
    }
    }
    // Instantiated objects go again, so the scene does not grow.
    std::vector<int> spawned;
    // The IDs are gathered before anything is destroyed, so the manager's views aren't being
    // walked while objects disappear.
    for (NetworkView* view : setup.server->GetAllViews())
        if (setup.baseline.count(view->GetInstanceID()) == 0)
            spawned.push_back(view->GetGameObject().GetInstanceID());
    // Each ID is looked up again because its object may be gone by now: a game object with two
    // spawned views is listed twice, and the second lookup must find nothing.
    for (int id : spawned)
        if (Object* go = Object::IDToPointer(id))
            DestroyObjectImmediate(go);
    return 0;
}
