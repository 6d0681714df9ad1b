// The helpers around the outside services: the Internet checksum and the
// echo request, endpoint resolution (numeric, "localhost" and a test
// resolver; no DNS query), the device's addresses, and the ping thread over
// the system's ICMP socket and over test socket calls.
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkUtility.h"

#include "Classes/RegisterAllClasses.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"

#include "tests/support/engine/LogCapture.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <netinet/in.h>
#include <set>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace NetworkKit;

namespace
{
// Waits (at most 10 s) for the record to be done.
bool WaitDone(PingRecord& record)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!record.IsDone())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Runs PingThreadMain on a thread of its own with a reference of its own.
void PingOnThread(PingRecord& record)
{
    // PingThreadMain gives back one reference when it ends, so the thread needs one of its own.
    // Without this the caller's reference would be the one dropped and the record could be gone
    // before the caller checks it.
    record.Retain();
    std::thread thread(PingThreadMain, &record);
    // After the join the caller reads the record with the thread's writes complete.
    thread.join();
}

// Socket calls over real UDP sockets on 127.0.0.1: the "echo" goes to a
// bound socket that never answers, so a receive waits for the timeout.
// sendResult, when not -1, is what Send reports instead of sending.
class LoopbackPingCalls : public PingSocketCalls
{
public:
    LoopbackPingCalls()
    {
        m_Silent = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address;
        // The zeroed port asks the system for a free one, which getsockname reads back below.
        std::memset(&address, 0, sizeof address);
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_Silent, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(m_Silent, reinterpret_cast<sockaddr*>(&address), &length);
        // Kept in network byte order, so Connect can copy it into an address without converting
        // it.
        m_SilentPort = address.sin_port;
    }
    ~LoopbackPingCalls() override { close(m_Silent); }

    int Open() override
    {
        const int fd = socket(AF_INET, SOCK_DGRAM, 0);
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Open.insert(fd);
        ++m_Opened;
        // Remembers the peak of sockets open at the same time. Two overlapping pings would raise
        // it to 2, even if both were closed again by the time a test looks.
        m_MostOpen = std::max(m_MostOpen, int(m_Open.size()));
        return fd;
    }
    int SetReceiveTimeout(int fd, int seconds) override
    {
        // Recorded as asked for, so a test can check the number of seconds apart from how long the
        // receive really took.
        m_Timeout = seconds;
        timeval timeout{seconds, 0};
        return setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    }
    int Connect(int fd, const sockaddr_in& target) override
    {
        // The target keeps its address but gets the silent socket's port, since a target meant for
        // an ICMP echo has no useful port. Connecting a UDP socket fixes its peer, which is why
        // Send and Receive need no address.
        sockaddr_in address = target;
        address.sin_port = m_SilentPort;
        return connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    ssize_t Send(int fd, const void* data, size_t length) override
    {
        // Because -1 stands for "really send", a test cannot use it to fake a failed send; the
        // tests return a count below the packet size instead.
        if (m_SendResult != -1)
            return m_SendResult;
        return send(fd, data, length, 0);
    }
    ssize_t Receive(int fd, void* buffer, size_t length) override
    {
        // Returns before recv, so this case ends at once and does not wait for the timeout.
        if (m_EmptyReceive)
            return 0;
        return recv(fd, buffer, length, 0);
    }
    int Close(int fd) override
    {
        {
            // The descriptor leaves the set before it is closed. Once closed, its number can be
            // handed out again by the next Open, and a late erase would then remove the new
            // socket's entry.
            std::lock_guard<std::mutex> lock(m_Lock);
            m_Open.erase(fd);
        }
        return close(fd);
    }

    // Set by the test and read on the ping thread, hence atomic; m_Timeout goes the other way.
    std::atomic<ssize_t> m_SendResult{-1};
    std::atomic<bool> m_EmptyReceive{false};
    std::atomic<int> m_Timeout{0};
    // Guards m_Open, m_Opened and m_MostOpen inside the calls. The tests read these three without
    // the lock, which is right only after the ping thread has been joined or waited for.
    std::mutex m_Lock;
    std::set<int> m_Open;
    int m_Opened = 0;
    int m_MostOpen = 0;

private:
    int m_Silent = -1;
    uint16_t m_SilentPort = 0;
};

// Installs test socket calls for the lifetime of a scope. It must be declared after the calls
// object it points to: locals are destroyed in reverse order, so the pointer is withdrawn before
// the object goes.
class ScopedPingCalls
{
public:
    explicit ScopedPingCalls(PingSocketCalls* calls) { SetPingSocketCalls(calls); }
    ~ScopedPingCalls() { SetPingSocketCalls(nullptr); }
};

bool g_ResolverCalled = false;
// Fails without writing the output text, and leaves a mark so a test can tell whether the resolver
// was asked at all.
bool FailingResolver(const std::string&, std::string&)
{
    g_ResolverCalled = true;
    return false;
}
} // namespace

TEST(InternetChecksum, MatchesTheKnownSums)
{
    // As 16-bit words: 0001 + F203 + F4F5 + F6F7 = 2DDF0; the carry folds back in as DDF0 + 2 =
    // DDF2, and its complement is 220D.
    const uint8_t rfcExample[] = {0x00, 0x01, 0xF2, 0x03, 0xF4, 0xF5, 0xF6, 0xF7};
    EXPECT_EQ(InternetChecksum(rfcExample, sizeof rfcExample), 0x220D);

    uint8_t echo[kEchoRequestBytes];
    BuildEchoRequest(echo);
    EXPECT_EQ(echo[0], 8);
    EXPECT_EQ(echo[1], 0);
    // The words are 0800, four zero bytes, 27 times 5858 and a last 5800. They add up to 9B148,
    // which folds to B151, and the complement is 4EAE.
    EXPECT_EQ(echo[2] << 8 | echo[3], 0x4EAE);
    for (int i = 4; i < 8; ++i)
        EXPECT_EQ(echo[i], 0) << "byte " << i;
    for (int i = 8; i < 63; ++i)
        EXPECT_EQ(echo[i], 'X') << "byte " << i;
    // The 55 letters end in a zero byte, which fills the packet to 64 bytes.
    EXPECT_EQ(echo[63], 0);
    // A packet with its checksum in place sums to zero.
    EXPECT_EQ(InternetChecksum(echo, sizeof echo), 0);
}

TEST(ResolveEndpoint, ResolvesLoopbackNamesAndKeepsASetAddress)
{
    struct Case
    {
        const char* text;
        uint16_t expectedPort;
    };
    for (const Case& c : {Case{"127.0.0.1:23466", 23466}, Case{"localhost", 10737}, Case{"127.0.0.1", 10737}})
    {
        // Address 0 means not resolved yet, while the port is a default: it stays 10737 unless the
        // text names one, as ":23466" does.
        SystemAddress address(0, 10737);
        EXPECT_TRUE(ResolveEndpoint(address, c.text, "unused")) << c.text;
        EXPECT_EQ(address.ToString(false), "127.0.0.1") << c.text;
        EXPECT_EQ(address.port, c.expectedPort) << c.text;
    }
    // With the failing resolver installed, "elsewhere" could not be resolved, so success here can
    // only come from keeping the address.
    SystemAddress set(0x0A000001u, 99);
    SetHostResolver(FailingResolver);
    g_ResolverCalled = false;
    EXPECT_TRUE(ResolveEndpoint(set, "elsewhere", "unused"));
    EXPECT_FALSE(g_ResolverCalled) << "an address already set is kept";
    EXPECT_EQ(set, SystemAddress(0x0A000001u, 99));
    // The resolver is shared by the whole process, so it is taken out before another test runs.
    SetHostResolver(nullptr);
}

TEST(ResolveEndpoint, AFailedResolutionLogsTheGivenMessage)
{
    const char* message = "Cannot resolve proxy address, make sure you are connected to the internet before "
                          "connecting to a server.";
    SetHostResolver(FailingResolver);
    for (const char* text : {"proxy.invalid", "proxy.invalid:10746", "", "127.0.0.1:notaport"})
    {
        // A new capture for each text, so the count of 1 holds for every failure on its own.
        LogCapture log;
        SystemAddress address(0, 10746);
        EXPECT_FALSE(ResolveEndpoint(address, text, message)) << text;
        EXPECT_EQ(log.Count(message), 1) << text;
        EXPECT_EQ(address, SystemAddress(0, 10746)) << text;
    }
    SetHostResolver(nullptr);
}

TEST(NetworkEndpointSettings, TheNamedSettingsFileReplacesTheDataFolders)
{
    char folder[] = "/tmp/duzad-network-settings-XXXXXX";
    // mkdtemp replaces the X characters in place, so the path has to be a writable array and not a
    // pointer to a literal.
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string named = std::string(folder) + "/named.json";
    const std::string broken = std::string(folder) + "/broken.json";
    {
        // Both streams are temporaries that close at the end of their statement, so the files are
        // complete on disk before the settings are read.
        std::ofstream(named)
            << R"({"network": {"masterServer": "master.test:1", "facilitator": "facilitator.test",
                                    "connectionTester": "tester.test", "proxy": 7}})";
        std::ofstream(broken) << "[1, 2]";
    }

    SetNetworkSettingsPath(named);
    const NetworkEndpointSettings& settings = GetNetworkEndpointSettings();
    EXPECT_EQ(settings.masterServer, "master.test:1");
    EXPECT_EQ(settings.facilitator, "facilitator.test");
    EXPECT_EQ(settings.connectionTester, "tester.test");
    // The number 7 empties this one entry; its neighbours in the same object still load.
    EXPECT_EQ(settings.proxy, "") << "a value that is not a text";

    // Naming another file reads that one at the next use.
    {
        LogCapture log;
        SetNetworkSettingsPath(broken);
        // An array is valid JSON but has no members to look up, so the values of the earlier file
        // must be gone too.
        EXPECT_EQ(GetNetworkEndpointSettings().masterServer, "");
        EXPECT_EQ(log.Count("The settings file '" + broken +
                            "' is not a JSON object; the network services have no host names"),
                  1);
    }
    SetNetworkSettingsPath(std::string(folder) + "/missing.json");
    EXPECT_EQ(GetNetworkEndpointSettings().facilitator, "");

    SetNetworkSettingsPath("");
    // rmdir removes only an empty folder, so both files go first; missing.json was never created.
    std::remove(named.c_str());
    std::remove(broken.c_str());
    rmdir(folder);
}

TEST(InternalAddresses, NeverHoldLoopbackAndFitTheirSlots)
{
    InternalAddressList addresses;
    // Filled with a non-zero byte so that a slot left without its terminator is noticed; zeroed
    // memory would hide it.
    std::memset(addresses, 0x55, sizeof addresses);
    const int count = GetInternalAddresses(addresses);
    // Zero is a valid answer, for a machine with nothing but loopback. The bounds are asserted
    // because the loop indexes the list by this count.
    ASSERT_GE(count, 0);
    ASSERT_LE(count, kMaxInternalAddresses);
    for (int i = 0; i < count; ++i)
    {
        // Must hold before the next checks, which read the slot as a C string and would run past
        // its end otherwise.
        ASSERT_NE(std::memchr(addresses[i], 0, kInternalAddressSlot), nullptr) << "slot " << i;
        EXPECT_STRNE(addresses[i], "127.0.0.1");
        in_addr parsed;
        EXPECT_EQ(inet_pton(AF_INET, addresses[i], &parsed), 1) << addresses[i];
    }
}

TEST(Ping, TheLoopbackAddressAnswers)
{
    // Whether an ordinary user may open this kind of socket depends on the system's settings, so
    // the test is skipped where it is refused.
    const int probe = socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    if (probe < 0)
        GTEST_SKIP() << "no unprivileged ICMP socket here (" << std::strerror(errno)
                     << "; see net.ipv4.ping_group_range)";
    close(probe);
    PingRecord* record = PingRecord::Create("127.0.0.1");
    PingOnThread(*record);
    EXPECT_TRUE(record->IsDone());
    // A time of -1 means nothing was measured; 0 is accepted because a loopback reply can be
    // quicker than the unit counts.
    EXPECT_GE(record->GetTime(), 0);
    EXPECT_EQ(record->GetReferenceCount(), 1);
    record->Release();
}

TEST(Ping, OnlyATimedOutReceiveEndsDoneAndEveryFailureClosesAndReleases)
{
    const int live = PingRecord::GetLiveCount();
    LoopbackPingCalls calls;
    ScopedPingCalls scoped(&calls);
    // What the socket calls do in a case (a sendResult of -1 sends for real) and what must follow:
    // the done flag and the number of sockets opened. An empty address opens none, as the ping
    // gives up before Open.
    struct Case
    {
        const char* name;
        const char* address;
        ssize_t sendResult;
        bool emptyReceive;
        bool done;
        int opened;
    };
    // No echo comes back in the first case: the receive gives up after its
    // 1 s timeout.
    const Case cases[] = {
        {"a timed-out receive", "127.0.0.1", -1, false, true, 1},
        {"a short send", "127.0.0.1", 10, false, false, 1},
        {"nothing received", "127.0.0.1", -1, true, false, 1},
        {"no address", "", -1, false, false, 0},
    };
    // Spans all the cases on purpose: one message in total shows that the empty address logs it
    // and the other three do not.
    LogCapture log;
    for (const Case& c : cases)
    {
        calls.m_SendResult = c.sendResult;
        calls.m_EmptyReceive = c.emptyReceive;
        const int openedBefore = calls.m_Opened;
        PingRecord* record = PingRecord::Create(c.address);
        // Starts as the opposite of the expected result, so the thread has to write the flag
        // itself in both directions.
        record->SetDone(!c.done);
        const auto start = std::chrono::steady_clock::now();
        PingOnThread(*record);
        if (c.done)
        {
            // The bound sits a little under the 1 s timeout to allow for timer rounding. There is
            // no upper bound, so a slow machine still passes.
            EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900)) << c.name;
            EXPECT_EQ(calls.m_Timeout.load(), 1) << c.name;
        }
        EXPECT_EQ(record->IsDone(), c.done) << c.name;
        // Done and measured are different things: the timed-out ping is done but has no time
        // either.
        EXPECT_EQ(record->GetTime(), -1) << c.name;
        EXPECT_EQ(calls.m_Opened - openedBefore, c.opened) << c.name;
        EXPECT_TRUE(calls.m_Open.empty()) << c.name << ": the socket is closed";
        EXPECT_EQ(record->GetReferenceCount(), 1) << c.name << ": the thread released its reference";
        record->Release();
    }
    EXPECT_EQ(log.Count("No IP present in PingTime structure."), 1);

    // The thread dropped its reference even when the caller let go first.
    calls.m_SendResult = 10;
    PingRecord* orphan = PingRecord::Create("127.0.0.1");
    // The thread's reference is taken before the thread starts, so the release below may come
    // first or last. After that release the record may be gone, which is why only the live count
    // is checked.
    orphan->Retain();
    std::thread thread(PingThreadMain, orphan);
    orphan->Release();
    thread.join();
    EXPECT_EQ(PingRecord::GetLiveCount(), live);
}

TEST(Ping, QueuedPingsOfOneRecordRunOneAfterTheOther)
{
    Object::CleanupAllClasses();
    RegisterAllClasses();
    Object::InitializeAllClasses();
    InitializeEngineMessages();
    Object::CallInitializeClassCallbacks();
    BuildEngineMessageTables();
    LoopbackPingCalls calls;
    // Three bytes are fewer than the packet has, so each ping ends right after its send and the
    // test does not wait for receive timeouts.
    calls.m_SendResult = 3;
    ScopedPingCalls scoped(&calls);
    const int live = PingRecord::GetLiveCount();
    {
        NetworkManager* manager = static_cast<NetworkManager*>(
            Object::Produce(NetworkManager::kClassID, 0, kMemNetwork, kCreateObjectDefault));
        PingRecord* record = PingRecord::Create("127.0.0.1");
        manager->QueuePing(record);
        manager->QueuePing(record);
        // One reference from Create and one for each of the two queue entries.
        EXPECT_EQ(record->GetReferenceCount(), 3);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Both conditions are needed: the queue is already empty while the last ping still runs.
        // The deadline turns a stuck ping into a failed check instead of a hang.
        while ((manager->GetPingQueueSize() > 0 || manager->IsPingRunning()) && std::chrono::steady_clock::now() < end)
        {
            manager->PumpNetwork();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The loop can also end by its deadline, so the thread is waited for before the unlocked
        // counters are read.
        manager->WaitForPingThread();
        EXPECT_EQ(calls.m_Opened, 2);
        // Two sockets opened with a peak of one show that the second ping began after the first
        // had closed its socket.
        EXPECT_EQ(calls.m_MostOpen, 1);
        EXPECT_FALSE(record->IsDone()) << "a short send leaves the measurement not done";
        EXPECT_EQ(record->GetReferenceCount(), 1);

        // Records still queued when the manager goes are released with it.
        manager->QueuePing(record);
        // Nothing pumps the manager after the last QueuePing, so that entry is still waiting here
        // and its reference has to come back from the manager's destruction.
        DeleteObjectWithLabel(manager);
        EXPECT_EQ(record->GetReferenceCount(), 1);
        record->Release();
    }
    EXPECT_EQ(PingRecord::GetLiveCount(), live);
    Object::CleanupAllClasses();
}
