/*
 * Rebuilds the engine's class and message tables for each test and turns network messages into
 * text that tests can count. One receiver object carries a recorder component, which appends each
 * message it gets to a global log. Since all managers report to that one receiver, the side name
 * set just before a manager is pumped is what tells their entries apart. TearDown deletes the
 * managers, then the remaining objects, then the class tables.
 */
#include "tests/Runtime/Network/NetworkTestSupport.h"

#include "Classes/RegisterAllClasses.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/GameCode/GameObjectUtility.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace
{
// Prefix of each log entry; it stays in force until the next SetNetworkMessageSide.
std::string g_Side = "-";

// A component that writes every network message it receives into the log.
class NetworkMessageRecorder : public Component
{
public:
    enum
    {
        kClassID = 219
    };
    NetworkMessageRecorder(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}
    int GetClassID() const override { return kClassID; }
    static void RegisterClass()
    {
        Object::RegisterClass(kClassID, Component::kClassID, "NetworkMessageRecorder",
                              sizeof(NetworkMessageRecorder), ProduceObject<NetworkMessageRecorder>, false);
    }
    // An entry is the side, a space and the message name, with the number added for integer
    // parameters only: side "client" and value 2 give "client <name> 2". Other parameter types
    // leave no trace in the entry.
    static void Record(Object*, int messageID, MessageData& data)
    {
        const MessageRecord& message = GetEngineMessageHandler().GetMessage(messageID);
        std::string entry = g_Side + " " + message.name;
        if (data.type == kMessageParameterInt)
            entry += " " + std::to_string(int(data.data));
        NetworkMessageLog().push_back(entry);
    }
    static void InitializeClass()
    {
        using namespace EngineMessages;
        // Only messages listed here reach the log; one that is missing would count as 0 however
        // often it was sent.
        for (const MessageIdentifier* message :
             {&kOnServerInitialized, &kOnPlayerConnected, &kOnConnectedToServer, &kOnPlayerDisconnected,
              &kOnDisconnectedFromServer, &kOnFailedToConnect, &kOnFailedToConnectToMasterServer,
              &kOnDisconnectedFromMasterServer, &kOnMasterServerEvent})
            GetEngineMessageHandler().RegisterMessageCallback(kClassID, *message, Record, 0);
    }
};
} // namespace

std::vector<std::string>& NetworkMessageLog()
{
    // Lives as long as the process and is handed out by reference, so SetUp has to clear it
    // between tests.
    static std::vector<std::string> log;
    return log;
}

void SetNetworkMessageSide(const std::string& side) { g_Side = side; }

int CountNetworkMessages(const std::string& entry)
{
    const std::vector<std::string>& log = NetworkMessageLog();
    // Matches whole entries: the side and any number must be part of the text searched for.
    return int(std::count(log.begin(), log.end(), entry));
}

void NetworkTest::SetUp()
{
    // Starts from an empty registry, whatever an earlier test left behind.
    Object::CleanupAllClasses();
    RegisterAllClasses();
    RegisterClassCallbacks(NetworkMessageRecorder::kClassID, NetworkMessageRecorder::RegisterClass,
                           NetworkMessageRecorder::InitializeClass, nullptr);
    Object::InitializeAllClasses();
    InitializeEngineMessages();
    // Runs the recorder's InitializeClass, which registers its message callbacks. It therefore
    // comes after the messages are initialized and before the message tables are built.
    Object::CallInitializeClassCallbacks();
    BuildEngineMessageTables();
    RegisterDefaultTagsAndLayers();
    NetworkMessageLog().clear();
    g_Side = "-";
    m_Receiver = CreateGameObject("Receiver", "Transform", nullptr);
    ProduceComponentAndAttach(*m_Receiver, NetworkMessageRecorder::kClassID, nullptr, nullptr);
}

void NetworkTest::TearDown()
{
    // Managers go first and the list is emptied. The sweep below collects its pointers afterwards,
    // so it does not meet them again.
    for (NetworkManager* manager : m_Managers)
        DeleteObjectWithLabel(manager);
    m_Managers.clear();
    std::vector<Object*> objects;
    Object::FindAllDerivedObjectPointers(0, objects);
    for (Object* object : objects)
        DeleteObjectWithLabel(object);
    GameObject::ClearActiveLists();
    // The classes go last, once the objects made from them are gone.
    Object::CleanupAllClasses();
}

NetworkManager& NetworkTest::NewManager()
{
    Object* object = Object::Produce(NetworkManager::kClassID, 0, kMemNetwork, kCreateObjectDefault);
    NetworkManager* manager = static_cast<NetworkManager*>(object);
    // The fixture owns the manager: the returned reference is good until TearDown, and the test
    // must not delete it.
    m_Managers.push_back(manager);
    return *manager;
}

uint16_t NetworkTest::StartServer(NetworkManager& manager, int maxConnections, const std::string& password)
{
    NetworkKit::RakPeerInterface& peer = manager.GetPeer();
    EXPECT_TRUE(peer.Startup(unsigned(maxConnections), 0, "127.0.0.1"));
    // Set before BeginServer and before the port is returned, so no client learns the port while
    // the password is missing.
    peer.SetIncomingPassword(password.data(), int(password.size()));
    manager.BeginServer(maxConnections);
    return peer.GetBoundPort();
}

void NetworkTest::ConnectClient(NetworkManager& manager, uint16_t port, const std::string& password)
{
    NetworkKit::RakPeerInterface& peer = manager.GetPeer();
    EXPECT_TRUE(peer.Startup(1, 0, "127.0.0.1"));
    // The password goes to both the manager and the peer's connect call, and both have to receive
    // the same one.
    manager.SetConnectPassword(password);
    EXPECT_TRUE(peer.Connect("127.0.0.1", port, password.data(), int(password.size())));
}

bool NetworkTest::PumpUntil(const std::vector<std::pair<NetworkManager*, std::string>>& managers,
                            const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        for (const auto& [manager, side] : managers)
        {
            // Set anew for each manager, so what it sends while being pumped is logged under its
            // own name. After the loop the last side stays set.
            SetNetworkMessageSide(side);
            manager->PumpNetwork();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
