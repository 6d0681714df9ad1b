// The network kit against hostile input on 127.0.0.1: half-open and
// flooding peers (a flooding sender runs as its own process, see
// ConnectFlood.cpp), remote data that carries the kit's local event
// identifiers, pongs that answer no ping, and the rate limit of the lines
// that report all this.
#include "External/NetworkKit/BitStream.h"
#include "External/NetworkKit/NetworkTypes.h"
#include "External/NetworkKit/RakPeerInterface.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <netinet/in.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

using namespace NetworkKit;

namespace
{
std::vector<std::string>& KitLines()
{
    static std::vector<std::string> lines;
    return lines;
}

void CaptureKitLine(const char* line)
{
    KitLines().push_back(line);
}

// Lines that contain text.
int CountLines(const std::string& text)
{
    int count = 0;
    for (const std::string& line : KitLines())
        count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
}

// How many drops the lines containing text report: one for a plain line, N
// for a line that ends in "(N more times)".
long CountReported(const std::string& text)
{
    long count = 0;
    for (const std::string& line : KitLines())
    {
        if (line.find(text) == std::string::npos)
            continue;
        const size_t repeated = line.rfind(" (");
        const long more = repeated == std::string::npos ? 0 : std::atol(line.c_str() + repeated + 2);
        count += more > 0 && line.find(" more time", repeated) != std::string::npos ? more : 1;
    }
    return count;
}

using Clock = std::chrono::steady_clock;

// The first bytes of the packets each pumped peer handed out.
struct Received
{
    RakPeerInterface* peer;
    std::vector<std::vector<uint8_t>> packets;
    int Count(uint8_t id) const
    {
        int count = 0;
        for (const auto& bytes : packets)
            count += !bytes.empty() && bytes[0] == id ? 1 : 0;
        return count;
    }
};

// Takes every packet of every peer in turn until done() holds or the time
// is over; returns done().
bool PumpUntil(std::vector<Received*> peers, const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    const auto end = Clock::now() + limit;
    while (!done())
    {
        if (Clock::now() > end)
            return false;
        for (Received* received : peers)
            while (Packet* packet = received->peer->Receive())
            {
                received->packets.emplace_back(packet->data, packet->data + packet->length);
                received->peer->DeallocatePacket(packet);
            }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::string Loopback(uint16_t port)
{
    return "127.0.0.1:" + std::to_string(port);
}

// The flooding sender as a child process, its output on a pipe.
class Flooder
{
public:
    Flooder(uint16_t port, long count, long milliseconds, int sockets = 1, const char* source = "127.0.0.1")
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const std::string portText = std::to_string(port), countText = std::to_string(count),
                          timeText = std::to_string(milliseconds), socketText = std::to_string(sockets);
        char* argv[] = {const_cast<char*>(NETWORK_CONNECT_FLOOD), const_cast<char*>(portText.c_str()),
                        const_cast<char*>(countText.c_str()),     const_cast<char*>(timeText.c_str()),
                        const_cast<char*>(socketText.c_str()),    const_cast<char*>(source),
                        nullptr};
        if (posix_spawn(&m_Pid, NETWORK_CONNECT_FLOOD, &actions, nullptr, argv, environ) != 0)
            m_Pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        m_Output = fdopen(fds[0], "r");
    }
    ~Flooder()
    {
        if (m_Pid > 0 && Running())
        {
            kill(m_Pid, SIGKILL);
            waitpid(m_Pid, nullptr, 0);
        }
        if (m_Output != nullptr)
            fclose(m_Output);
    }
    bool Started() const { return m_Pid > 0 && m_Output != nullptr; }
    // The next line the flooder printed (blocks until it comes).
    std::string ReadLine()
    {
        char line[128] = {};
        if (m_Output == nullptr || std::fgets(line, sizeof line, m_Output) == nullptr)
            return std::string();
        std::string text(line);
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text;
    }
    bool Running()
    {
        if (m_Pid <= 0 || m_Exited)
            return false;
        int status = 0;
        if (waitpid(m_Pid, &status, WNOHANG) == 0)
            return true;
        m_Exited = true;
        m_Status = status;
        return false;
    }
    int Wait()
    {
        if (m_Pid > 0 && !m_Exited)
        {
            waitpid(m_Pid, &m_Status, 0);
            m_Exited = true;
        }
        return WIFEXITED(m_Status) ? WEXITSTATUS(m_Status) : -1;
    }

private:
    pid_t m_Pid = -1;
    FILE* m_Output = nullptr;
    bool m_Exited = false;
    int m_Status = 0;
};

// A plain UDP socket on 127.0.0.1 that plays a remote system.
class RawSocket
{
public:
    RawSocket()
    {
        m_Fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof local;
        if (m_Fd >= 0 && bind(m_Fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
            getsockname(m_Fd, reinterpret_cast<sockaddr*>(&local), &length) == 0)
            m_Port = ntohs(local.sin_port);
    }
    ~RawSocket()
    {
        if (m_Fd >= 0)
            close(m_Fd);
    }
    uint16_t Port() const { return m_Port; }
    void SendTo(uint16_t port, const std::vector<uint8_t>& bytes) const
    {
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        target.sin_port = htons(port);
        sendto(m_Fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&target), sizeof target);
    }
    // Waits up to a second for a datagram.
    std::vector<uint8_t> Receive() const
    {
        timeval timeout{1, 0};
        setsockopt(m_Fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        uint8_t buffer[2048];
        const ssize_t length = recv(m_Fd, buffer, sizeof buffer, 0);
        return length > 0 ? std::vector<uint8_t>(buffer, buffer + length) : std::vector<uint8_t>();
    }

private:
    int m_Fd = -1;
    uint16_t m_Port = 0;
};

class KitDefenceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KitLines().clear();
        SetKitLogFunction(CaptureKitLine);
    }
    void TearDown() override { SetKitLogFunction(nullptr); }

    // A server for maxConnections on 127.0.0.1; returns its port.
    static uint16_t StartServer(RakPeerInterface& server, unsigned maxConnections)
    {
        EXPECT_TRUE(server.Startup(maxConnections, 0, "127.0.0.1"));
        return server.GetBoundPort();
    }
    static void StartClient(RakPeerInterface& client, uint16_t port)
    {
        EXPECT_TRUE(client.Startup(1, 0, "127.0.0.1"));
        EXPECT_TRUE(client.Connect("127.0.0.1", port, nullptr, 0));
    }
};
} // namespace

TEST_F(KitDefenceTest, RepeatedLinesGoOnceAtFirstThenAsOneCountedLine)
{
    RepeatedLog log;
    log.Report("a", "line a", 0);
    for (uint64_t t : {100, 200, 300})
        log.Report("a", "line a", t);
    log.Report("b", "line b", 200);
    EXPECT_EQ(KitLines(), (std::vector<std::string>{"line a", "line b"}));

    // Not before a second has passed since the key's last line.
    log.Flush(999);
    EXPECT_EQ(KitLines().size(), 2u);
    log.Flush(1000);
    ASSERT_EQ(KitLines().size(), 3u);
    EXPECT_EQ(KitLines()[2], "line a (3 more times)");
    // b had no repeats: it is forgotten after its second, and so is a after a
    // quiet second; their next lines go at once.
    log.Flush(2000);
    EXPECT_EQ(KitLines().size(), 3u);
    log.Report("a", "line a", 2100);
    log.Report("b", "line b", 2100);
    EXPECT_EQ(KitLines().size(), 5u);

    // Keys beyond the limit share one line.
    KitLines().clear();
    RepeatedLog many;
    for (size_t i = 0; i < RepeatedLog::kMaxKeys + 50; ++i)
        many.Report("k" + std::to_string(i), "line " + std::to_string(i), 3000);
    EXPECT_EQ(KitLines().size(), RepeatedLog::kMaxKeys + 1);
    EXPECT_EQ(KitLines().back(), "Dropped input from more addresses");
    many.Flush(3001, true);
    EXPECT_EQ(KitLines().back(), "Dropped input from more addresses (49 more times)");
    EXPECT_EQ(KitLines().size(), RepeatedLog::kMaxKeys + 2);
}

// Twelve CONNECTs from one socket that never answers: two get a slot and
// are reset when their handshake time is over, the other ten are dropped.
// A client that stops after ENet's handshake, before answering the kit's
// challenge, is reset the same way.
TEST_F(KitDefenceTest, HalfOpenPeersAreLimitedPerAddressAndTimeOut)
{
    RakPeerInterface server;
    const uint16_t port = StartServer(server, 4);
    Received fromServer{&server, {}};
    Flooder flooder(port, 12, 0);
    ASSERT_TRUE(flooder.Started());
    EXPECT_EQ(flooder.ReadLine(), "flooding");
    EXPECT_EQ(flooder.Wait(), 0);
    const auto start = Clock::now();
    ASSERT_TRUE(
        PumpUntil({&fromServer}, [&] { return CountReported("Dropped a half-open connection") == 2; }));
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(kHandshakeTimeoutMs - 500));
    server.Shutdown(0);
    EXPECT_EQ(CountReported("too many of its connections are in their handshake"), 10);
    EXPECT_LE(CountLines("too many of its connections are in their handshake"), 2);

    KitLines().clear();
    const uint16_t again = StartServer(server, 4);
    RakPeerInterface stalled;
    ASSERT_TRUE(stalled.Startup(1, 0, "127.0.0.1"));
    ASSERT_TRUE(stalled.Connect("127.0.0.1", again, nullptr, 0));
    // The client takes ENet's answer and acknowledges it, then is never
    // serviced again: the server's challenge stays unanswered.
    // CONNECT out, its answer in and acknowledged, the acknowledgement in:
    // the server has sent its challenge.
    for (RakPeerInterface* side : {&stalled, &server, &stalled, &server})
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        side->Service();
    }
    ASSERT_TRUE(PumpUntil({&fromServer}, [&] { return CountLines("Dropped a half-open connection") == 1; }));
    EXPECT_EQ(CountLines("Dropped a half-open connection from " + Loopback(stalled.GetBoundPort()) +
                         ": no answer to its challenge within 3000 ms"),
              1);
    EXPECT_EQ(fromServer.Count(ID_NEW_INCOMING_CONNECTION), 0);
}

// A flood of 10,000 CONNECTs from another process over six seconds, from
// one socket beside the clients or from 16 sockets of another host: a real
// client connects, and with the server then full another one is refused,
// each within one handshake time and while the flood goes on. The drops
// are reported in a few counted lines.
TEST_F(KitDefenceTest, ARealClientConnectsAndAFullServerRefusesDuringAFlood)
{
    struct Shape
    {
        int sockets;
        const char* source;
    };
    for (const Shape& shape : {Shape{1, "127.0.0.1"}, Shape{16, "127.0.0.2"}})
    {
        const std::string row = std::to_string(shape.sockets) + " from " + shape.source;
        KitLines().clear();
        RakPeerInterface server;
        const uint16_t port = StartServer(server, 1);
        Received fromServer{&server, {}};
        Flooder flooder(port, 10000, 6000, shape.sockets, shape.source);
        ASSERT_TRUE(flooder.Started()) << row;
        ASSERT_EQ(flooder.ReadLine(), "flooding") << row;
        // The flood has reached its limit when the server drops from it.
        const std::string dropped = std::string("Dropped a connection attempt from ") + shape.source + ":";
        ASSERT_TRUE(PumpUntil({&fromServer}, [&] { return CountLines(dropped) > 0; })) << row;

        RakPeerInterface first;
        Received fromFirst{&first, {}};
        auto start = Clock::now();
        StartClient(first, port);
        ASSERT_TRUE(PumpUntil({&fromServer, &fromFirst},
                              [&] { return fromFirst.Count(ID_CONNECTION_REQUEST_ACCEPTED) == 1; },
                              std::chrono::milliseconds(kHandshakeTimeoutMs)))
            << row;
        EXPECT_TRUE(flooder.Running()) << row << ": the client connected after the flood";
        EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(kHandshakeTimeoutMs)) << row;

        RakPeerInterface second;
        Received fromSecond{&second, {}};
        start = Clock::now();
        StartClient(second, port);
        ASSERT_TRUE(PumpUntil({&fromServer, &fromFirst, &fromSecond},
                              [&] { return fromSecond.Count(ID_NO_FREE_INCOMING_CONNECTIONS) == 1; },
                              std::chrono::milliseconds(kHandshakeTimeoutMs)))
            << row;
        EXPECT_TRUE(flooder.Running()) << row << ": the refusal came after the flood";
        EXPECT_EQ(server.NumberOfConnections(), 1u) << row;

        // Until the flood ends, then the counts of what was dropped.
        PumpUntil({&fromServer, &fromFirst}, [&] { return !flooder.Running(); });
        EXPECT_EQ(flooder.Wait(), 0) << row;
        EXPECT_EQ(server.NumberOfConnections(), 1u) << row;
        EXPECT_EQ(fromServer.Count(ID_NEW_INCOMING_CONNECTION), 1) << row;
        server.Shutdown(0);
        EXPECT_GE(CountReported(dropped), 9900) << row;
        // One line at once and about one a second after.
        EXPECT_LE(CountLines(dropped), 12) << row << ::testing::PrintToString(KitLines());
    }
}

// Remote data whose first byte (or first after a timestamp header) is one
// of the kit's local events is dropped and reported; the program's own
// messages pass, timestamped or not.
TEST_F(KitDefenceTest, RemoteDataCannotCarryLocalEvents)
{
    RakPeerInterface server, client;
    const uint16_t port = StartServer(server, 2);
    Received fromServer{&server, {}}, fromClient{&client, {}};
    StartClient(client, port);
    ASSERT_TRUE(PumpUntil({&fromServer, &fromClient},
                          [&] { return fromServer.Count(ID_NEW_INCOMING_CONNECTION) == 1; }));
    const std::vector<uint8_t> stamp = {ID_TIMESTAMP, 0, 0, 0, 0, 0, 0, 0, 1};
    auto stamped = [&](std::vector<uint8_t> message)
    {
        message.insert(message.begin(), stamp.begin(), stamp.end());
        return message;
    };
    struct Case
    {
        std::vector<uint8_t> bytes;
        int dropsAs; // the identifier in the log line, or -1 when it passes
    };
    const Case cases[] = {
        {{ID_DISCONNECTION_NOTIFICATION}, ID_DISCONNECTION_NOTIFICATION},
        {{ID_CONNECTION_LOST, 1, 2}, ID_CONNECTION_LOST},
        {{ID_CONNECTION_ATTEMPT_FAILED}, ID_CONNECTION_ATTEMPT_FAILED},
        {{ID_CONNECTION_REQUEST_ACCEPTED}, ID_CONNECTION_REQUEST_ACCEPTED},
        {{ID_NEW_INCOMING_CONNECTION}, ID_NEW_INCOMING_CONNECTION},
        {{ID_NO_FREE_INCOMING_CONNECTIONS}, ID_NO_FREE_INCOMING_CONNECTIONS},
        {{ID_CONNECTION_BANNED}, ID_CONNECTION_BANNED},
        {{ID_INVALID_PASSWORD}, ID_INVALID_PASSWORD},
        {{ID_ALREADY_CONNECTED}, ID_ALREADY_CONNECTED},
        {{ID_PONG, 0, 0, 0, 0, 0, 0, 0, 7}, ID_PONG},
        {{ID_NAT_PUNCHTHROUGH_SUCCEEDED, 1}, ID_NAT_PUNCHTHROUGH_SUCCEEDED},
        {{ID_NAT_PUNCHTHROUGH_FAILED, 0x80}, ID_NAT_PUNCHTHROUGH_FAILED},
        {stamped({ID_DISCONNECTION_NOTIFICATION}), ID_DISCONNECTION_NOTIFICATION},
        {stamped({ID_CONNECTION_ATTEMPT_FAILED}), ID_CONNECTION_ATTEMPT_FAILED},
        {{ID_USER_PACKET_ENUM, 5}, -1},
        {stamped({ID_USER_PACKET_ENUM, 6}), -1},
        {stamp, -1},
        {{ID_NAT_TARGET_NOT_CONNECTED, 0}, -1},
    };
    for (const Case& c : cases)
    {
        const std::string row = std::to_string(c.bytes[0]) + " of " + std::to_string(c.bytes.size());
        fromServer.packets.clear();
        ASSERT_TRUE(client.Send(c.bytes.data(), c.bytes.size(), HIGH_PRIORITY, RELIABLE_ORDERED, 0,
                                SystemAddress(0x7F000001u, port), false))
            << row;
        // A marker after it on the same ordered channel: once the marker is
        // in, the row has been taken or dropped.
        const std::vector<uint8_t> marker = {ID_USER_PACKET_ENUM + 1};
        ASSERT_TRUE(client.Send(marker.data(), marker.size(), HIGH_PRIORITY, RELIABLE_ORDERED, 0,
                                SystemAddress(0x7F000001u, port), false));
        ASSERT_TRUE(PumpUntil({&fromServer, &fromClient},
                              [&] { return fromServer.Count(ID_USER_PACKET_ENUM + 1) == 1; }))
            << row;
        if (c.dropsAs >= 0)
            EXPECT_EQ(fromServer.packets.size(), 1u) << row;
        else
        {
            ASSERT_EQ(fromServer.packets.size(), 2u) << row;
            EXPECT_EQ(fromServer.packets[0].size(), c.bytes.size()) << row;
            EXPECT_EQ(fromServer.packets[0][0], c.bytes[0]) << row;
        }
    }
    // The connection outlived every row.
    EXPECT_TRUE(server.IsConnected(SystemAddress(0x7F000001u, client.GetBoundPort())));
    // Every drop reported under its identifier (a repeat of one within a
    // second in the count of a later line), nothing else.
    server.Shutdown(0);
    const std::string from = "Dropped a packet from " + Loopback(client.GetBoundPort()) +
                             ": it carries the local event identifier ";
    long reported = 0;
    for (const Case& c : cases)
        if (c.dropsAs >= 0)
        {
            long expected = 0;
            for (const Case& other : cases)
                expected += other.dropsAs == c.dropsAs ? 1 : 0;
            EXPECT_EQ(CountReported(from + std::to_string(c.dropsAs)), expected) << c.dropsAs;
            ++reported;
        }
    EXPECT_EQ(CountReported("Dropped"), reported);
}

// A pong counts only from the pinged address and with the ping's time, and
// once; spoofed ones are reported in counted lines.
TEST_F(KitDefenceTest, APongCountsOnlyFromThePingedAddressWithItsToken)
{
    RakPeerInterface peer;
    ASSERT_TRUE(peer.Startup(2, 0, "127.0.0.1"));
    const uint16_t port = peer.GetBoundPort();
    Received received{&peer, {}};
    RawSocket pinged, stranger;
    ASSERT_NE(pinged.Port(), 0);
    ASSERT_TRUE(peer.Ping("127.0.0.1", pinged.Port()));
    const std::vector<uint8_t> ping = pinged.Receive();
    ASSERT_EQ(ping.size(), 12u);
    ASSERT_EQ(std::string(ping.begin(), ping.begin() + 4), "NKPI");
    std::vector<uint8_t> pong = ping;
    pong[3] = 'O';
    std::vector<uint8_t> wrongToken = pong;
    wrongToken[11] ^= 1;

    struct Case
    {
        const char* name;
        const RawSocket* sender;
        std::vector<uint8_t> bytes;
        bool counts;
    };
    const Case cases[] = {
        {"another token", &pinged, wrongToken, false},
        {"another address", &stranger, pong, false},
        {"the answer", &pinged, pong, true},
        {"the same answer again", &pinged, pong, false},
    };
    for (const Case& c : cases)
    {
        KitLines().clear();
        received.packets.clear();
        c.sender->SendTo(port, c.bytes);
        ASSERT_TRUE(PumpUntil({&received}, [&] { return !received.packets.empty() || !KitLines().empty(); }))
            << c.name;
        if (c.counts)
        {
            ASSERT_EQ(received.packets.size(), 1u) << c.name;
            std::vector<uint8_t> raised = {ID_PONG};
            raised.insert(raised.end(), ping.begin() + 4, ping.end());
            EXPECT_EQ(received.packets[0], raised) << c.name;
            EXPECT_TRUE(KitLines().empty()) << c.name;
        }
        else
        {
            EXPECT_TRUE(received.packets.empty()) << c.name;
            EXPECT_EQ(CountLines("Dropped a pong from " + Loopback(c.sender->Port()) +
                                 ": it answers no ping sent there"),
                      1)
                << c.name;
        }
    }

    // 200 spoofed pongs: one line at once, the rest counted.
    KitLines().clear();
    for (int i = 0; i < 200; ++i)
        stranger.SendTo(port, pong);
    PumpUntil(
        {&received}, [] { return false; }, std::chrono::milliseconds(300));
    peer.Shutdown(0);
    EXPECT_TRUE(received.packets.empty());
    EXPECT_EQ(CountReported("Dropped a pong from " + Loopback(stranger.Port())), 200);
    EXPECT_LE(CountLines("Dropped a pong from"), 3);
}

// A sender whose packets nobody takes: the queue keeps its limit and the
// overflow is one line at once and one with the count.
TEST_F(KitDefenceTest, AFullQueueReportsItsDropsInACountedLine)
{
    RakPeerInterface server, client;
    const uint16_t port = StartServer(server, 2);
    Received fromServer{&server, {}}, fromClient{&client, {}};
    StartClient(client, port);
    ASSERT_TRUE(PumpUntil({&fromServer, &fromClient},
                          [&]
                          {
                              return fromServer.Count(ID_NEW_INCOMING_CONNECTION) == 1 &&
                                     fromClient.Count(ID_CONNECTION_REQUEST_ACCEPTED) == 1;
                          }));
    const long sent = long(kMaxQueuedPacketsPerPeer) + 44;
    for (long i = 0; i < sent; ++i)
    {
        const uint8_t message[2] = {ID_USER_PACKET_ENUM, uint8_t(i)};
        ASSERT_TRUE(client.Send(message, 2, HIGH_PRIORITY, RELIABLE_ORDERED, 0,
                                SystemAddress(0x7F000001u, port), false));
    }
    // Only serviced, never read, until everything has come in.
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (CountLines("too many packets waiting") == 0 && Clock::now() < end)
    {
        client.Service();
        server.Service();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (int i = 0; i < 300; ++i)
    {
        client.Service();
        server.Service();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    int queued = 0;
    while (Packet* packet = server.Receive())
    {
        queued += packet->data[0] == ID_USER_PACKET_ENUM ? 1 : 0;
        server.DeallocatePacket(packet);
    }
    EXPECT_EQ(queued, int(kMaxQueuedPacketsPerPeer));
    server.Shutdown(0);
    const std::string line =
        "Dropped a packet from " + Loopback(client.GetBoundPort()) + ": too many packets waiting";
    EXPECT_EQ(CountReported(line), 44);
    EXPECT_LE(CountLines(line), 3);
}
