// A network session between two processes on 127.0.0.1:
//   network_two_process drive <work folder>
//   network_two_process server <master port>
//   network_two_process client <master port>
// The driver runs a fake master server in its own process and starts this
// program twice, as a server and as a client, each writing its steps
// ("step ...") and the engine's log (debug level 2) to a file of the work
// folder. The server registers with the master server; the client finds it
// in the master server's host list and connects. Then: calls both ways,
// unbuffered and buffered; a network instantiation from the client and the
// state of the new view; the client taking over a scene view and moving
// it; the destruction of the instance and the removal of its buffered
// instantiation; the client leaving and coming back to get the buffered
// calls. The two sides wait for each other's messages (the server
// acknowledges its checks with a call of this program's own), never for
// fixed times; every wait gives up after 60 s.
// The driver checks that both processes ended with status 0 and that each
// log holds its steps, with the engine's lines that show them, in order.
// Exit status 0 when everything held, 1 otherwise, 2 on bad usage.
#include "tests/Runtime/Network/NetworkSenders.h"
#include "tests/Runtime/Network/NetworkServices.h"
#include "tests/Runtime/Network/NetworkTestSupport.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Utilities/Log.h"

#include "External/NetworkKit/BitStream.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace NetworkKit;

namespace
{
const char kUsage[] = "usage: network_two_process drive <work folder> | server <master port> | client <master port>\n";
const char kGameType[] = "arcade-two-process";
const int kWaitSeconds = 60;

// The game's script calls (no script takes them here: the engine finds the
// view and reports that no script has the method), on the mailbox view.
const char kClientSays[] = "ClientSays";
// Both "Keeps" calls are sent with mode 6 and end up in the server's buffer, so a client that
// joins later receives them again. The "Says" calls (modes 0 and 1) pass once.
const char kClientKeeps[] = "ClientKeeps";
const char kServerSays[] = "ServerSays";
const char kServerKeeps[] = "ServerKeeps";
// This program's own calls: the server's acknowledgement of a step, and
// the client's claim of the board view under a new identifier.
const char kAck[] = "TwoProcessAck";
const char kTakeOver[] = "TwoProcessTakeOver";

// Both processes build views with these same two identifiers, which is how a call or a state
// update from one side finds its counterpart on the other. The engine's log shows the board as
// 'SceneID: 1 Level Prefix: 0', and the step lists in Drive contain that text.
const NetworkViewID kBoardID = NetworkViewID::Scene(1, 0);
const NetworkViewID kMailboxID = NetworkViewID::Scene(2, 0);
// The instantiation's group: its buffered call is removed by this group.
const int32_t kShipGroup = 3;

// Stdout is a file here, so without the flush a line could sit in the buffer. The driver polls the
// server's log while the server runs and starts the client only once it reads "step registered".
void Step(const std::string& text)
{
    std::printf("step %s\n", text.c_str());
    std::fflush(stdout);
}

// Can be called from any depth, callbacks and lambdas included. _Exit runs no destructors and need
// not flush stdio, so the flush before it is what gets the reason into the log. The driver then
// sees status 1.
[[noreturn]] void Fail(const std::string& text)
{
    std::printf("FAILED: %s\n", text.c_str());
    std::fflush(stdout);
    std::_Exit(1);
}

// The engine's reports of this process, as the log callback sees them.
std::vector<std::string>& Reports()
{
    // Never cleared, so counts taken from it run over the whole life of the process, across the
    // client's two connections. As a function-local static it is constructed on first use, before
    // any report is stored.
    static std::vector<std::string> reports;
    return reports;
}

void RecordReport(const char* message, const char*, int) { Reports().push_back(message); }

// Compares the beginning only, because the engine's line goes on after the name: "Received RPC
// 'ServerKeeps'" also matches when "- mode 2" follows. The closing quote in the callers' texts
// keeps a longer name from matching.
int CountReportsStarting(const std::string& start)
{
    int count = 0;
    for (const std::string& report : Reports())
        if (report.compare(0, start.size(), start) == 0)
            ++count;
    return count;
}

// The engine set up as the network tests set it up, with the message
// recorder on a receiver object.
class Session : public NetworkTest
{
public:
    // Nothing runs this class as a test; it is created as a plain object for its set-up and
    // helpers.
    void TestBody() override {}
    // With no test runner here, the roles call these themselves: Begin first in BeginProcess, End
    // as the last act before returning. A process that ends through Fail skips End.
    void Begin() { SetUp(); }
    void End() { TearDown(); }
    using NetworkTest::NewManager;
};

// One process's end of the session: its manager, the master-server interface attached to it, and
// the label under which its messages are counted. It keeps a reference to the manager, which must
// therefore outlive it, and it deletes neither object.
class Side
{
public:
    Side(NetworkManager& manager, const char* label, uint16_t masterPort) : m_Manager(manager), m_Label(label)
    {
        Object* object = Object::Produce(MasterServerInterface::kClassID, 0, kMemNetwork, kCreateObjectDefault);
        m_Master = static_cast<MasterServerInterface*>(object);
        m_Master->SetNetworkManager(&manager);
        m_Master->SetQueryBindAddress("127.0.0.1");
        m_Master->SetMasterServerAddress(SystemAddress(0x7F000001u, masterPort));
        manager.SetMasterServerInterface(m_Master);
        manager.SetDebugLevel(2);
    }

    NetworkManager& Manager() { return m_Manager; }
    MasterServerInterface& Master() { return *m_Master; }

    // Pumps the manager and its master-server interface until done() holds;
    // gives up (the process fails) after kWaitSeconds.
    void WaitFor(const std::string& what, const std::function<bool()>& done)
    {
        // The steady clock keeps a change of the system time from shortening or stretching the
        // wait. The condition is tested before the first pump, so a wait whose condition already
        // holds returns without handling any traffic, and it is tested again after each pass, so
        // it must not change anything itself.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(kWaitSeconds);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > end)
                Fail("gave up waiting for " + what);
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // The roles handle incoming traffic by coming through here from WaitFor. Code between two
    // waits therefore runs without a pump in between, which lets several changes be made together
    // before the next pass. The label is set first so that messages raised by the pass are
    // recorded for this side.
    void Pump()
    {
        SetNetworkMessageSide(m_Label);
        m_Manager.PumpNetwork();
        m_Master->MasterUpdate();
    }
    // Builds the recorded form, for example "server OnPlayerConnected 1". The count is cumulative:
    // after the client's second connection its "OnConnectedToServer" stands at 2.
    int Count(const std::string& message) { return CountNetworkMessages(m_Label + " " + message); }

    // The view with that identifier, without the manager's look-up report.
    NetworkView* ViewWith(const NetworkViewID& id)
    {
        // A linear search that gives null when no view matches, so waits can use it both for a
        // view's arrival and for its disappearance. Callers look the ship up again each time
        // instead of keeping the pointer, because a pump can destroy it.
        for (NetworkView* view : m_Manager.GetAllViews())
            if (view->GetViewID() == id)
                return view;
        return nullptr;
    }

    // A game object with a network view observing its Transform.
    NetworkView& MakeView(const char* name, const NetworkViewID& id)
    {
        // Holds to the end of the function, so the object, its component and the identifier are
        // all set up within this manager's scope.
        nettest::ManagerScope scope(m_Manager);
        GameObject* go = CreateGameObject(name, "Transform", nullptr);
        NetworkView* view = static_cast<NetworkView*>(AddComponent(*go, NetworkView::kClassID));
        view->SetViewID(id);
        return *view;
    }

    // The ship prefab: its view stays out of the manager's lists (only its
    // instances take part).
    AssetGUID MakeShipPrefab()
    {
        // The prefab's view keeps the default identifier. Once it is out of the manager's lists,
        // ViewWith does not find it and only instances can answer a search.
        NetworkView& view = MakeView("Ship", NetworkViewID());
        view.RemoveFromManager();
        AssetGUID guid;
        // Both processes must build the same GUID: the client's instantiation message names the
        // prefab by it, while the instance ID registered below belongs to each process's own
        // object.
        guid.data[0] = 0x5eed;
        guid.data[3] = 2;
        m_Manager.SetNetworkPrefab(guid, view.GetGameObject().GetInstanceID());
        return guid;
    }

private:
    NetworkManager& m_Manager;
    std::string m_Label;
    MasterServerInterface* m_Master = nullptr;
};

// Each axis must differ by less than 0.0001: (1, 2, 3.00005) is near (1, 2, 3), (1, 2, 3.001) is
// not. A NaN coordinate makes the comparison false, so a wait on it goes on.
bool Near(const Vector3f& a, const Vector3f& b)
{
    return std::abs(a.x - b.x) < 1e-4f && std::abs(a.y - b.y) < 1e-4f && std::abs(a.z - b.z) < 1e-4f;
}

Vector3f PositionOf(NetworkView& view) { return view.GetGameObject().GetTransformPtr()->GetPosition(); }
void MoveTo(NetworkView& view, const Vector3f& position)
{
    view.GetGameObject().GetTransformPtr()->SetPosition(position);
}

BitStream OneInt(int32_t value)
{
    BitStream stream;
    stream.WriteInt32(value);
    return stream;
}

// Ends the process at once when a send is refused; otherwise the failure would show only as a wait
// on the other side running out, with a less telling message.
void SendOrFail(NetworkManager& from, const char* name, const BitStream& parameters, const SystemAddress& target)
{
    if (!nettest::SendCall(from, name, parameters, target))
        Fail(std::string("could not send ") + name);
}

// Registers just the four script calls. kAck and kTakeOver are registered on the peer instead,
// each with a handler and its user data, by the side that receives it.
int RegisterCalls()
{
    for (const char* name : {kClientSays, kClientKeeps, kServerSays, kServerKeeps})
        NetworkManager::RegisterScriptCall(name);
    return 0;
}

void BeginProcess(Session& session)
{
    session.Begin();
    SetLogCallback(RecordReport, false);
    // All four service addresses point to the loopback address, and they are set before either
    // role creates its manager.
    NetworkEndpointSettings settings;
    settings.masterServer = settings.facilitator = settings.connectionTester = settings.proxy = "127.0.0.1";
    SetNetworkEndpointSettings(&settings);
    RegisterCalls();
}

// ---- server ---------------------------------------------------------------

struct ServerState
{
    // Handed to OnTakeOver as user data. It lives on RunServer's stack, and both pointers are
    // filled in before the handler is registered.
    Side* side = nullptr;
    NetworkView* board = nullptr;
};

// Moves the server's board view to the identifier the client sent. RunServer learns of it by
// watching the board's identifier; after a refusal that identifier stays as it was and the wait
// there runs out.
void OnTakeOver(RPCParameters* parameters)
{
    ServerState& state = *static_cast<ServerState*>(parameters->userData);
    NetworkManager& manager = state.side->Manager();
    BitStream stream;
    stream.SetDataBits(parameters->input, parameters->numberOfBitsOfData);
    NetworkViewID id;
    // The player number comes from the sender's address, not from the message, so a player cannot
    // claim in another's name. The identifier must come from that player's own allocation: player
    // 1 claiming number 11 passes because the allocator gives 1 as its owner. The tests run left
    // to right, so an identifier that could not be read is never looked up, and an unknown sender
    // (-1) is turned away before the owner is compared.
    const int player = manager.GetPlayerIDByAddress(parameters->sender);
    if (!id.Read(stream) || player == -1 || manager.GetViewIDAllocator().OwnerOf(id) != player)
    {
        std::printf("refused a take-over from %s\n", parameters->sender.ToString().c_str());
        return;
    }
    state.board->AssignViewID(id);
}

// Runs in lockstep with RunClient: each wait here is met by something the client does, and the
// client holds at three points until an acknowledgement comes. Moving a step on one side means
// checking the matching wait on the other and the step lists in Drive.
int RunServer(uint16_t masterPort)
{
    Session session;
    BeginProcess(session);
    NetworkManager& manager = session.NewManager();
    Side side(manager, "server", masterPort);
    ServerState state;
    state.side = &side;
    state.board = &side.MakeView("Board", kBoardID);
    side.MakeView("Mailbox", kMailboxID);
    side.MakeShipPrefab();
    // Registered before the peer starts, so the handler is in place before a client can connect.
    manager.GetPeer().RegisterAsRemoteProcedureCall(kTakeOver, OnTakeOver, &state);

    // Port 0 leaves the choice to the system, so a run does not depend on a fixed port being free.
    // The number actually bound is read back below for the step line.
    if (!manager.GetPeer().Startup(4, 0, "127.0.0.1"))
        Fail("the server's peer did not start");
    manager.BeginServer(4);
    const uint16_t port = manager.GetPeer().GetBoundPort();
    side.Master().RegisterHost(kGameType, "Two processes", "loopback");
    side.WaitFor("the row identifier", [&] { return side.Count("OnMasterServerEvent 3") == 1; });
    // This line is the driver's signal to start the client. It is written only after the master
    // server has answered with the row identifier, so the client's single host query finds the
    // row.
    Step("registered on port " + std::to_string(port));

    int acks = 0;
    auto ack = [&] {
        // Acknowledgements are numbered 1, 2, 3 and the client waits for at least the number it
        // needs. They go to the first player in the list, the only client of the session, so this
        // must not be called while nobody is connected.
        SendOrFail(manager, kAck, OneInt(++acks), manager.GetPlayers().at(0).address);
    };

    side.WaitFor("player 1", [&] { return side.Count("OnPlayerConnected 1") == 1; });
    Step("player 1 connected");

    side.WaitFor("the client's calls", [&] {
        // Exactly one buffered call is expected: ClientSays (mode 0) is not kept and ClientKeeps
        // (mode 6) is. The size cannot grow past 1 meanwhile, since the client sends its
        // instantiation only after the server's calls, which are sent further down.
        return CountReportsStarting("Received RPC 'ClientSays'") == 1 && manager.GetBufferedCalls().size() == 1;
    });
    if (manager.GetBufferedCalls()[0].name != kClientKeeps)
        Fail("the buffer holds " + manager.GetBufferedCalls()[0].name);
    Step("calls from the client: one taken, one buffered");

    const SystemAddress client = manager.GetPlayers().at(0).address;
    SendOrFail(manager, kServerSays, nettest::CallParameters(kMailboxID, 1, OneInt(3)), client);
    // The same parameters are sent and buffered, so a later player gets the call that this one got
    // now. Here the server puts its own call into the buffer explicitly, under its own player
    // number and group 0; the client's later removal for group 3 leaves it there. The receiver
    // logs a mode 6 call as mode 2.
    const BitStream keeps = nettest::CallParameters(kMailboxID, 6, OneInt(4));
    manager.AddBufferedCall(kServerKeeps, manager.GetOwnNumber(), kMailboxID, 0, keeps);
    SendOrFail(manager, kServerKeeps, keeps, client);
    MoveTo(*state.board, Vector3f(1, 2, 3));
    Step("calls to the client sent, the board moved");

    // Must agree with the client's arithmetic: its first batch is 0, so 0 * 50 + 10 gives 10 here
    // and + 11 gives 11 for the board.
    const NetworkViewID shipID = NetworkViewID::Allocated(10);
    side.WaitFor("the ship", [&] { return side.ViewWith(shipID) != nullptr; });
    if (side.ViewWith(shipID)->GetOwnerAddress() != client)
        Fail("the ship's owner is " + side.ViewWith(shipID)->GetOwnerAddress().ToString());
    Step("ship instantiated, owned by " + client.ToString());
    // The instantiation places the ship at (0, 0, 0), so (4, 5, 6) can only have come in a state
    // update sent by its owner, not with the instantiation itself.
    side.WaitFor("the ship's state", [&] { return Near(PositionOf(*side.ViewWith(shipID)), Vector3f(4, 5, 6)); });
    Step("ship state from its owner");
    ack();

    const NetworkViewID boardByClient = NetworkViewID::Allocated(11);
    // The board is the same object throughout; OnTakeOver changes only its identifier. Its owner
    // follows from that identifier, which the next check confirms.
    side.WaitFor("the board's new owner", [&] { return state.board->GetViewID() == boardByClient; });
    if (state.board->GetOwnerAddress() != client)
        Fail("the board's owner is " + state.board->GetOwnerAddress().ToString());
    Step("board owned by the client");
    // The server itself had put the board at (1, 2, 3), so this position shows that state now
    // flows from the client to the server.
    side.WaitFor("the board's state", [&] { return Near(PositionOf(*state.board), Vector3f(7, 8, 9)); });
    Step("board state from its new owner");
    ack();

    side.WaitFor("the ship's destruction", [&] { return side.ViewWith(shipID) == nullptr; });
    Step("ship destroyed");
    // Destroying the ship and removing its buffered instantiation are two separate requests of the
    // client, hence two waits. The search goes by name because the buffer does not become empty:
    // ClientKeeps and ServerKeeps stay for player 2.
    side.WaitFor("the buffered instantiation's removal", [&] {
        for (const BufferedCall& call : manager.GetBufferedCalls())
            if (call.name == "__RPCNetworkInstantiate")
                return false;
        return true;
    });
    Step("buffered instantiation removed");
    ack();

    side.WaitFor("player 1 to leave", [&] { return side.Count("OnPlayerDisconnected 1") == 1; });
    Step("player 1 left");
    // The returning client is a new player to the server and gets the next number, 2, although it
    // is the same process.
    side.WaitFor("player 2", [&] { return side.Count("OnPlayerConnected 2") == 1; });
    Step("player 2 connected");
    side.WaitFor("player 2 to leave", [&] { return side.Count("OnPlayerDisconnected 2") == 1; });
    Step("player 2 left");
    manager.ShutdownPeer(100, true);
    Step("done");
    SetLogCallback(nullptr, false);
    session.End();
    return 0;
}

// ---- client ---------------------------------------------------------------

void OnAck(RPCParameters* parameters)
{
    // Points at the counter in RunClient. The number is stored, not added up, and a message too
    // short to hold one leaves the counter as it was.
    int& acks = *static_cast<int*>(parameters->userData);
    BitStream stream;
    stream.SetDataBits(parameters->input, parameters->numberOfBitsOfData);
    int32_t value = 0;
    if (stream.ReadInt32(value))
        acks = value;
}

// Makes the moves that RunServer waits for. The waits on the acknowledgement counter keep a new
// phase from starting before the server has checked the one before.
int RunClient(uint16_t masterPort)
{
    Session session;
    BeginProcess(session);
    NetworkManager& manager = session.NewManager();
    Side side(manager, "client", masterPort);
    NetworkView& board = side.MakeView("Board", kBoardID);
    side.MakeView("Mailbox", kMailboxID);
    const AssetGUID ship = side.MakeShipPrefab();
    int acks = 0;
    manager.GetPeer().RegisterAsRemoteProcedureCall(kAck, OnAck, &acks);

    side.Master().QueryHostList(kGameType);
    side.WaitFor("the host list", [&] { return !side.Master().GetHostList().empty(); });
    // A copy, because the record is needed again for the second connection, long after the list
    // was received.
    const HostRecord host = side.Master().GetHostList()[0];
    if (host.gameName != "Two processes" || host.comment != "loopback" || host.port <= 0)
        Fail("the host list holds '" + host.gameName + "' on port " + std::to_string(host.port));
    Step("host listed on port " + std::to_string(host.port));

    // Used for both connections: the shutdown in between ends the peer, so it has to be started
    // again each time. Success here only means that the attempt is under way; the caller then
    // waits for the welcome.
    auto connect = [&] {
        if (!manager.GetPeer().Startup(1, 0, "127.0.0.1") ||
            !manager.GetPeer().Connect("127.0.0.1", uint16_t(host.port), nullptr, 0))
            Fail("could not connect");
    };
    connect();
    side.WaitFor("the welcome", [&] { return manager.GetRole() == NetworkManager::kClient; });
    Step("connected as player " + std::to_string(manager.GetOwnNumber()));

    const SystemAddress server = manager.GetServerAddress();
    SendOrFail(manager, kClientSays, nettest::CallParameters(kMailboxID, 0, OneInt(1)), server);
    SendOrFail(manager, kClientKeeps, nettest::CallParameters(kMailboxID, 6, OneInt(2)), server);
    Step("calls to the server sent");
    side.WaitFor("the server's calls", [&] {
        return CountReportsStarting("Received RPC 'ServerSays'") == 1 &&
               CountReportsStarting("Received RPC 'ServerKeeps'") == 1;
    });
    Step("calls from the server");
    side.WaitFor("the board's state", [&] { return Near(PositionOf(board), Vector3f(1, 2, 3)); });
    Step("board state from the server");

    // The ship: instantiated here first, then at the server, with an
    // identifier of this client's first batch (the prefab's own view holds
    // the all-zero one, which is also allocated number 0).
    const int firstNumber = manager.GetViewIDAllocator().GetOwnBatches().at(0) * 50;
    // With first batch 0 this is 0 * 50 + 10 = 10, the number RunServer looks for. Any other batch
    // would leave the server waiting for a ship it does not recognise.
    const NetworkViewID shipID = NetworkViewID::Allocated(uint32_t(firstNumber + 10));
    const BitStream spawn = nettest::InstantiateParameters(kShipGroup, ship, 255, Vector3f(0, 0, 0), Quaternionf(),
                                                           {shipID});
    // Spawning reads from the stream it is given, so it gets a copy and the original stays unread
    // for the server.
    BitStream local = spawn;
    if (!manager.SpawnFromMessage(local, manager.GetPeer().GetExternalID(UNASSIGNED_SYSTEM_ADDRESS), nullptr) ||
        side.ViewWith(shipID) == nullptr)
        Fail("the ship was not instantiated here");
    // Sent before the ship is moved, so the server is told of the ship before updates of the new
    // position follow.
    SendOrFail(manager, "__RPCNetworkInstantiate", spawn, server);
    MoveTo(*side.ViewWith(shipID), Vector3f(4, 5, 6));
    Step("ship instantiated and moved");
    side.WaitFor("the server's check of the ship", [&] { return acks >= 1; });

    // The board changes hands: this client names it by one of its own
    // identifiers, tells the server and moves it.
    const NetworkViewID boardID = NetworkViewID::Allocated(uint32_t(firstNumber + 11));
    // No pump runs between the new identifier, the claim and the move, so the next pass already
    // finds the board under number 11 and at its new position.
    board.AssignViewID(boardID);
    BitStream claim;
    boardID.Write(claim);
    SendOrFail(manager, kTakeOver, claim, server);
    MoveTo(board, Vector3f(7, 8, 9));
    Step("board taken over and moved");
    side.WaitFor("the server's check of the board", [&] { return acks >= 2; });

    // The server is told first, then the local object goes; the look-up below needs the ship to be
    // still present here.
    SendOrFail(manager, "__RPCNetworkDestroy", nettest::DestroyParameters(shipID), server);
    DestroyObjectImmediate(&side.ViewWith(shipID)->GetGameObject());
    // The last argument is a mask of groups: 1 << 3 is 8, so only group 3 is named. ClientKeeps,
    // buffered for the same player, survives this and is expected back after the reconnection.
    manager.RemoveBufferedCalls(manager.GetOwnNumber(), NetworkViewID(), 1u << kShipGroup);
    Step("ship destroyed");
    // Leaving before this acknowledgement could let the client come back while the instantiation
    // is still buffered, and the ship would be created again.
    side.WaitFor("the server's check of the destruction", [&] { return acks >= 3; });

    manager.ShutdownPeer(100, true);
    // Checked without a pump in between, so both the message and the change of role must have come
    // from the shutdown call itself.
    if (side.Count("OnDisconnectedFromServer 19") != 1 || manager.GetRole() != NetworkManager::kDisconnected)
        Fail("the disconnection was not reported");
    Step("disconnected");
    connect();
    side.WaitFor("the second welcome", [&] { return side.Count("OnConnectedToServer") == 2; });
    Step("reconnected as player " + std::to_string(manager.GetOwnNumber()));
    // The buffer comes in order behind the welcome: the client's call, then
    // the server's; the removed instantiation stood between them.
    side.WaitFor("the buffered calls", [&] {
        // ClientKeeps went only to the server in the first session, so its count goes from 0 to 1.
        // ServerKeeps was already received once directly, and the buffered copy makes it 2.
        return CountReportsStarting("Received RPC 'ClientKeeps'") == 1 &&
               CountReportsStarting("Received RPC 'ServerKeeps'") == 2;
    });
    // Tested only now because the instantiation would have come between the two calls: with both
    // received, it can no longer be on its way.
    if (side.ViewWith(shipID) != nullptr)
        Fail("the destroyed ship came back");
    Step("buffered calls received, without the removed instantiation");
    manager.ShutdownPeer(100, true);
    Step("done");
    SetLogCallback(nullptr, false);
    session.End();
    return 0;
}

// ---- driver ---------------------------------------------------------------

std::string ReadFile(const std::string& path)
{
    // A file that does not exist yet gives an empty string. The driver relies on this, as it may
    // poll the server's log before the child has created it.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Returns the child's process number in the parent. The child never returns: it becomes this
// program in the given role, or ends with status 3 (log not opened) or 4 (program not started),
// which the driver then reports.
pid_t Start(const std::string& self, const char* role, uint16_t masterPort, const std::string& logPath)
{
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    const int fd = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        _exit(3);
    // Both streams share one open file and so one write position; lines from stdout and stderr
    // follow each other instead of overwriting.
    dup2(fd, STDOUT_FILENO);
    dup2(fd, STDERR_FILENO);
    close(fd);
    const std::string port = std::to_string(masterPort);
    execl(self.c_str(), self.c_str(), role, port.c_str(), static_cast<char*>(nullptr));
    // Reached only when execl failed. _exit, unlike exit, neither flushes the stdio buffers copied
    // from the driver nor runs its exit handlers.
    _exit(4);
}

// Each expected line, in order: a line that begins with it. A line marked
// with a leading '~' may stand anywhere (its order against the steps
// depends on how the packets fall into the pump passes).
bool HasInOrder(const std::string& log, const std::vector<std::string>& expected, std::string& missing)
{
    // The position just behind the last ordered match. As the search resumes there, an entry
    // listed twice needs two separate lines. Marked entries search from 0 and leave it unchanged.
    size_t at = 0;
    for (const std::string& entry : expected)
    {
        const bool anywhere = entry[0] == '~';
        const std::string line = anywhere ? entry.substr(1) : entry;
        size_t found = std::string::npos;
        // A hit in the middle of a line does not count. In "x step a\nstep a\n" the text "step a"
        // is found at 2, rejected because a space precedes it, and accepted at 9, after a newline;
        // the next ordered search starts at 9 + 6 = 15.
        for (size_t from = anywhere ? 0 : at; (from = log.find(line, from)) != std::string::npos; ++from)
            if (from == 0 || log[from - 1] == '\n')
            {
                found = from;
                break;
            }
        if (found == std::string::npos)
        {
            missing = line;
            return false;
        }
        if (!anywhere)
            at = found + line.size();
    }
    return true;
}

int Drive(const std::string& folder)
{
    // A folder that already exists is used as it is.
    mkdir(folder.c_str(), 0755);
    const std::string serverLog = folder + "/server.log", clientLog = folder + "/client.log";
    // An earlier run's logs must not be taken for this run's.
    unlink(serverLog.c_str());
    unlink(clientLog.c_str());
    // Started before the children because they are given its port. It answers only while this
    // process pumps it, so the loop below must keep running for either side to get on.
    FakeMasterServer master;
    if (!master.Start())
    {
        std::printf("the fake master server did not start\n");
        return 1;
    }
    char self[4096];
    // Gives the path of the running program whatever it was called as. readlink writes no
    // terminating zero, hence the byte held back here and the zero set below.
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return 1;
    self[length] = '\0';

    // 240 s for the whole session, well above the 60 s of a single wait, so a side that is stuck
    // in one wait normally gives up by itself and leaves its reason in the log.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(4 * kWaitSeconds);
    pid_t server = Start(self, "server", master.GetPort(), serverLog);
    // -1 means not started yet, a positive number running, 0 ended. The loop goes on while the
    // client is at -1, so that it does not stop before the client had its turn.
    pid_t client = -1;
    int serverStatus = -1, clientStatus = -1;
    bool timedOut = false;
    while (server > 0 || client > 0 || client == -1)
    {
        master.Pump();
        if (client == -1 && ReadFile(serverLog).find("step registered") != std::string::npos)
            client = Start(self, "client", master.GetPort(), clientLog);
        int status = 0;
        if (server > 0 && waitpid(server, &status, WNOHANG) == server)
        {
            // The exit status, or 128 plus the signal number as shells give it: a process killed
            // by signal 11 is reported as 139.
            serverStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            server = 0;
            // Without a server the client would have nothing to connect to. Its status stays -1,
            // so it is reported as a problem as well.
            if (client == -1)
                break;
        }
        if (client > 0 && waitpid(client, &status, WNOHANG) == client)
        {
            clientStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            client = 0;
        }
        if (std::chrono::steady_clock::now() > end)
        {
            timedOut = true;
            // Killed children are also waited for, so none is left as a zombie and both logs have
            // stopped growing when they are read. Their statuses stay at -1.
            for (pid_t pid : {server, client})
                if (pid > 0)
                {
                    kill(pid, SIGKILL);
                    waitpid(pid, nullptr, 0);
                }
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    const std::string serverText = ReadFile(serverLog), clientText = ReadFile(clientLog);
    std::vector<std::string> problems;
    if (timedOut)
        problems.push_back("the session did not end in time");
    if (serverStatus != 0)
        problems.push_back("the server ended with status " + std::to_string(serverStatus));
    if (clientStatus != 0)
        problems.push_back("the client ended with status " + std::to_string(clientStatus));
    // These texts must match the log character by character, with the engine's spelling and
    // spacing. Entries are beginnings of lines, so parts that change from run to run are left off:
    // the owner's address ends at the colon, before the port.
    const std::vector<std::string> serverSteps = {
        "Sent host registration to master server",
        "Received identifier ",
        "step registered on port ",
        "Sent initalization to player 1",
        "step player 1 connected",
        "Received RPC 'ClientSays'- mode 0",
        "RPC call failed because the function 'ClientSays' does not exist in any script attached to'Mailbox'",
        "Added RPC 'ClientKeeps' to buffer.",
        "step calls from the client: one taken, one buffered",
        "step calls to the client sent, the board moved",
        "~Sending generic initial state update, broadcast on, view ID 'SceneID: 1 Level Prefix: 0'",
        "Added RPC '__RPCNetworkInstantiate' to buffer.",
        "step ship instantiated, owned by 127.0.0.1:",
        "~Received state update for view ID AllocatedID: 10",
        "step ship state from its owner",
        "Assigning a view ID: old view ID 'SceneID: 1 Level Prefix: 0', new view ID 'AllocatedID: 11'",
        "step board owned by the client",
        "~Received state update for view ID AllocatedID: 11",
        "step board state from its new owner",
        "Network destroying view ID 'AllocatedID: 10'",
        "step ship destroyed",
        "~RPC __RPCNetworkInstantiate with AllocatedID: 0, player ID 1 and group 3, removed from RPC buffer.",
        "~1 RPC function were removed with RemoveRPC",
        "step buffered instantiation removed",
        "A client has disconnected from this server. Player ID 1",
        "step player 1 left",
        "Sent initalization to player 2",
        "step player 2 connected",
        "step player 2 left",
        "step done",
    };
    // 'ServerKeeps' is listed twice: the first entry is the direct call, the second the buffered
    // copy after the reconnection. As ordered entries they need two lines in the log.
    const std::vector<std::string> clientSteps = {
        "Incoming host list query response from master server.",
        "step host listed on port ",
        "Set player ID to 1",
        "step connected as player 1",
        "step calls to the server sent",
        "Received RPC 'ServerSays'- mode 1",
        "RPC call failed because the function 'ServerSays' does not exist in any script attached to'Mailbox'",
        "Received RPC 'ServerKeeps'- mode 2",
        "step calls from the server",
        "~Received state update for view ID SceneID: 1 Level Prefix: 0",
        "step board state from the server",
        "step ship instantiated and moved",
        "Sending generic initial state update, broadcast off, view ID 'AllocatedID: 10'",
        "step board taken over and moved",
        "Sending generic initial state update, broadcast off, view ID 'AllocatedID: 11'",
        "Sent remove RPCs player command to server",
        "step ship destroyed",
        "step disconnected",
        "Set player ID to 2",
        "~step reconnected as player 2",
        "Received RPC 'ClientKeeps'- mode 2",
        "Received RPC 'ServerKeeps'- mode 2",
        "step buffered calls received, without the removed instantiation",
        "step done",
    };
    std::string missing;
    if (!HasInOrder(serverText, serverSteps, missing))
        problems.push_back("the server's log lacks (in order) '" + missing + "'");
    if (!HasInOrder(clientText, clientSteps, missing))
        problems.push_back("the client's log lacks (in order) '" + missing + "'");
    // The registration and the query went to the master server, and the
    // server's leaving removed its row.
    // The removal may still be queued at the fake.
    const auto settled = std::chrono::steady_clock::now() + std::chrono::seconds(kWaitSeconds);
    // Both children are gone by now, but requests still queued are handled only when the fake is
    // pumped. If a row remains, this ends after 60 s and the check below reports it.
    while (!master.GetRows().empty() && std::chrono::steady_clock::now() < settled)
    {
        master.Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The server may update its row more than once, so one is the minimum. The client queries once
    // and the server leaves once, so those two counts must be exact.
    const int updates = master.CountRequests(ID_DATABASE_UPDATE_ROW);
    const int queries = master.CountRequests(ID_DATABASE_QUERY_REQUEST);
    const int removals = master.CountRequests(ID_DATABASE_REMOVE_ROW);
    if (updates < 1 || queries != 1 || removals != 1 || !master.GetRows().empty() || !problems.empty())
        for (const DatabaseRequest& request : master.GetRequests())
            std::printf("master server request %d for table '%s'\n", int(request.id), request.tableName.c_str());
    if (updates < 1 || queries != 1 || removals != 1 || !master.GetRows().empty())
        problems.push_back("the master server saw " + std::to_string(updates) + " updates, " +
                           std::to_string(queries) + " queries and " + std::to_string(removals) +
                           " removals, and keeps " + std::to_string(master.GetRows().size()) + " rows");
    if (problems.empty())
    {
        std::printf("two-process session: every step held on both sides\n");
        return 0;
    }
    for (const std::string& problem : problems)
        std::printf("%s\n", problem.c_str());
    // The complete logs follow the list of problems, so a failed run can be studied from this
    // output alone.
    std::printf("---- server log ----\n%s---- client log ----\n%s", serverText.c_str(), clientText.c_str());
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        // Asking for help is no error: "--help" alone prints to stdout and ends with 0. Any other
        // wrong number of arguments prints to stderr and ends with 2.
        std::fputs(kUsage, argc == 2 && std::strcmp(argv[1], "--help") == 0 ? stdout : stderr);
        return argc == 2 && std::strcmp(argv[1], "--help") == 0 ? 0 : 2;
    }
    const std::string mode = argv[1];
    if (mode == "drive")
        return Drive(argv[2]);
    // atoi gives 0 for text that is not a number, which the range check rejects. The upper limit
    // matters for the casts below: 70000 cut to 16 bits would silently become port 4464. The drive
    // mode is handled earlier because its argument is a folder.
    const int port = std::atoi(argv[2]);
    if (port <= 0 || port > 65535)
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (mode == "server")
        return RunServer(uint16_t(port));
    if (mode == "client")
        return RunClient(uint16_t(port));
    std::fputs(kUsage, stderr);
    return 2;
}
