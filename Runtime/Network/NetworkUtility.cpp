/*
 * Supplies the networking code with service endpoints, local addresses, a clock and an ICMP ping.
 * Endpoint settings are loaded from JSON on first use and cached until a setter replaces or drops
 * them, and host names in them become addresses through a replaceable resolver. The resolver, the
 * clock and the ping's socket calls each sit behind a global pointer whose null value selects the
 * system version. A ping runs on its own thread and reports through a reference-counted, locked
 * record: the thread fills in the time, then the done flag, then gives up its reference. The
 * settings cache, resolver and clock have no lock, unlike the ping's shared state.
 */
#include "Runtime/Network/NetworkUtility.h"

#include "Runtime/Utilities/ApplicationFolders.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ifaddrs.h>
#include <memory>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace
{
const char* const kLogSource = "NetworkUtility";
const size_t kSettingsReadLimit = 1024 * 1024;

void UtilityError(const std::string& text) { LogMessage(text.c_str(), 0, kLogSource, 0, kLogModeError, 0, 0); }

// ---------------------------------------------------------------------------
// Deployment settings

std::unique_ptr<NetworkEndpointSettings>& CachedSettings()
{
    // Null means not loaded yet. A function-local static is built on first call, so it also works
    // for callers that run during static initialisation.
    static std::unique_ptr<NetworkEndpointSettings> settings;
    return settings;
}

// SetNetworkSettingsPath's file; empty for settings.json in the data folder.
std::string& SettingsPathOverride()
{
    static std::string path;
    return path;
}

// A missing key and a value that is not a string both give empty text, so one bad entry does not
// affect the other services.
std::string SettingText(const nlohmann::json& network, const char* key)
{
    auto found = network.find(key);
    return found != network.end() && found->is_string() ? found->get<std::string>() : std::string();
}

NetworkEndpointSettings LoadSettings()
{
    NetworkEndpointSettings settings;
    const std::string& overridePath = SettingsPathOverride();
    const std::string path =
        !overridePath.empty() ? overridePath : JoinPath(GetAppDataPath(), "settings.json");
    std::string text;
    // A missing or unreadable file is not reported; the caller simply gets empty host names.
    if (!FileExists(path) || !ReadWholeFile(path, text, kSettingsReadLimit))
        return settings;
    // The last argument turns exceptions off, so malformed text yields a discarded value that the
    // next check catches.
    const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object())
    {
        UtilityError("The settings file '" + path + "' is not a JSON object; the network services have no host names");
        return settings;
    }
    auto network = root.find("network");
    if (network == root.end() || !network->is_object())
        return settings;
    settings.masterServer = SettingText(*network, "masterServer");
    settings.facilitator = SettingText(*network, "facilitator");
    settings.connectionTester = SettingText(*network, "connectionTester");
    settings.proxy = SettingText(*network, "proxy");
    return settings;
}

// ---------------------------------------------------------------------------
// Resolution

bool SystemResolve(const std::string& host, std::string& dotted)
{
    addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_INET;
    // Naming one socket type keeps getaddrinfo from listing the same address once per type; no
    // socket is opened here.
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* result = nullptr;
    if (host.empty() || getaddrinfo(host.c_str(), nullptr, &hints, &result) != 0 || result == nullptr)
        return false;
    bool found = false;
    // Stops at the first IPv4 entry that converts to text, so the system's order of results
    // decides which address is used.
    for (addrinfo* entry = result; entry != nullptr && !found; entry = entry->ai_next)
    {
        if (entry->ai_family != AF_INET || entry->ai_addr == nullptr)
            continue;
        char text[INET_ADDRSTRLEN];
        const sockaddr_in* address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
        if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) != nullptr)
        {
            dotted = text;
            found = true;
        }
    }
    // The text has been copied into dotted by now, so the list can be freed whether or not an
    // address was found.
    freeaddrinfo(result);
    return found;
}

HostResolver g_Resolver = nullptr;

// ---------------------------------------------------------------------------
// Clock

double SystemWallClock()
{
    using namespace std::chrono;
    // Converting to a double-based duration keeps the fraction of a second, which whole seconds
    // would lose.
    return duration_cast<duration<double>>(system_clock::now().time_since_epoch()).count();
}

NetworkClock g_Clock = nullptr;

// ---------------------------------------------------------------------------
// Ping

std::atomic<int> g_LivePingRecords{0};

class SystemPingSocketCalls : public PingSocketCalls
{
public:
    // A datagram ICMP socket needs no raw-socket privilege, though Linux can still refuse it to
    // groups outside its configured ping range.
    int Open() override { return socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP); }
    int SetReceiveTimeout(int fd, int seconds) override
    {
        // After this time recv fails instead of blocking, which is what limits how long the ping
        // thread waits for an answer.
        timeval timeout;
        timeout.tv_sec = seconds;
        timeout.tv_usec = 0;
        return setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    }
    int Connect(int fd, const sockaddr_in& address) override
    {
        return connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    }
    ssize_t Send(int fd, const void* data, size_t length) override { return send(fd, data, length, 0); }
    ssize_t Receive(int fd, void* buffer, size_t length) override { return recv(fd, buffer, length, 0); }
    int Close(int fd) override { return close(fd); }
};

SystemPingSocketCalls g_SystemPingCalls;
std::atomic<PingSocketCalls*> g_PingCalls{nullptr};

PingSocketCalls& PingCalls()
{
    // The acquire load pairs with the release store in SetPingSocketCalls, so the ping thread sees
    // a fully built object behind the pointer.
    PingSocketCalls* calls = g_PingCalls.load(std::memory_order_acquire);
    return calls != nullptr ? *calls : g_SystemPingCalls;
}

// Every ending of a ping: the time, done, the socket closed (when open) and
// the thread's reference released.
// A measurement that got an answer, or whose receive failed, is done; one
// that never got as far (no socket, a short send, nothing received) stays
// not done with its time -1.
void EndPing(PingRecord& record, int socket, int time, bool done)
{
    // A negative socket means none was opened. A failed close is only printed and does not change
    // the result of the ping.
    if (socket >= 0 && PingCalls().Close(socket) != 0)
        PrintSystemError("Ping: Error closing socket");
    // The time goes in before the done flag, so a reader that sees the record done also reads its
    // final time.
    record.SetTime(time);
    record.SetDone(done);
    // This must come last: it may destroy the record, so neither this function nor its caller may
    // touch the record afterwards.
    record.Release();
}
} // namespace

// The returned reference points into the cache and dangles once either settings setter is called,
// so callers should not keep it.
const NetworkEndpointSettings& GetNetworkEndpointSettings()
{
    std::unique_ptr<NetworkEndpointSettings>& cached = CachedSettings();
    if (!cached)
        cached = std::make_unique<NetworkEndpointSettings>(LoadSettings());
    return *cached;
}

void SetNetworkEndpointSettings(const NetworkEndpointSettings* settings)
{
    std::unique_ptr<NetworkEndpointSettings>& cached = CachedSettings();
    if (settings != nullptr)
        cached = std::make_unique<NetworkEndpointSettings>(*settings);
    else
        cached.reset();
}

void SetNetworkSettingsPath(const std::string& path)
{
    SettingsPathOverride() = path;
    // Dropping the cache makes the next use read the new file; it also discards settings installed
    // through SetNetworkEndpointSettings.
    CachedSettings().reset();
}

void SetHostResolver(HostResolver resolver) { g_Resolver = resolver; }

bool ResolveHostName(const std::string& host, std::string& dotted)
{
    return g_Resolver != nullptr ? g_Resolver(host, dotted) : SystemResolve(host, dotted);
}

// Works on a copy of the address and stores it only at the end, so a failure leaves the caller's
// address and port as they were.
bool ResolveEndpoint(NetworkKit::SystemAddress& address, const std::string& hostText, const char* failureMessage)
{
    if (address.binaryAddress != 0)
        return true;
    std::string host = hostText;
    // Stays -1 when the text names no port, and the port already in address is then kept.
    int port = -1;
    const size_t colon = hostText.rfind(':');
    if (colon != std::string::npos)
    {
        host = hostText.substr(0, colon);
        const std::string portText = hostText.substr(colon + 1);
        char* end = nullptr;
        const long value = std::strtol(portText.c_str(), &end, 10);
        // "host:7000" gives port 7000. "host:", "host:0", "host:70000" and "host:80x" all clear
        // the host, which sends them down the same failure path as a name that does not resolve.
        if (portText.empty() || *end != '\0' || value <= 0 || value > 65535)
            host.clear();
        else
            port = int(value);
    }
    std::string dotted;
    NetworkKit::SystemAddress resolved = address;
    if (host.empty() || !ResolveHostName(host, dotted) || !resolved.FromString(dotted) ||
        resolved.binaryAddress == 0)
    {
        if (failureMessage != nullptr)
            UtilityError(failureMessage);
        return false;
    }
    // Set after FromString, so a port given in the text has the last word.
    if (port > 0)
        resolved.port = uint16_t(port);
    address = resolved;
    return true;
}

int GetInternalAddresses(InternalAddressList& addresses)
{
    // The parameter is a reference to the whole array, so sizeof covers all ten slots and unused
    // ones read as empty strings.
    std::memset(addresses, 0, sizeof addresses);
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0)
    {
        PrintSystemError("Error getting interface addresses");
        return 0;
    }
    int count = 0;
    // Addresses beyond the tenth are dropped without a message.
    for (ifaddrs* entry = interfaces; entry != nullptr && count < kMaxInternalAddresses; entry = entry->ifa_next)
    {
        // getifaddrs can list an interface without an address, so the pointer is tested before its
        // family is read.
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET || (entry->ifa_flags & IFF_UP) == 0)
            continue;
        const sockaddr_in* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        // Sixteen bytes fit the longest dotted address, 15 characters, with its closing zero.
        char text[kInternalAddressSlot];
        if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) == nullptr)
        {
            PrintConsole("%s: inet_ntop failed!\n", entry->ifa_name != nullptr ? entry->ifa_name : "");
            continue;
        }
        if (std::strcmp(text, "127.0.0.1") == 0)
            continue;
        std::memcpy(addresses[count], text, std::strlen(text) + 1);
        // Advances only after a slot is filled, so skipped interfaces leave no gaps and the first
        // count slots are the valid ones.
        ++count;
    }
    freeifaddrs(interfaces);
    return count;
}

void SetNetworkClock(NetworkClock clock) { g_Clock = clock; }

double GetNetworkTime() { return g_Clock != nullptr ? g_Clock() : SystemWallClock(); }

void PrintSystemError(const char* text)
{
    // Saved first, because later library calls may overwrite errno.
    const int error = errno;
    char buffer[256];
    // The GNU form returns the text, which may or may not be the buffer.
    const char* message = strerror_r(error, buffer, sizeof buffer);
    PrintConsole("%s: %s\n", text, message);
}

uint16_t InternetChecksum(const uint8_t* data, size_t length)
{
    uint32_t sum = 0;
    size_t i = 0;
    for (; i + 1 < length; i += 2)
        sum += uint32_t(data[i]) << 8 | data[i + 1];
    // An odd last byte is the high half of a word whose low half is zero.
    if (i < length)
        sum += uint32_t(data[i]) << 8;
    // Adds the carries back into the low 16 bits, and repeats because that addition can carry
    // again. For the echo request the sum 0x9B148 folds to 0xB151, and its complement is 0x4EAE.
    while (sum >> 16)
        sum = (sum & 0xFFFFu) + (sum >> 16);
    return uint16_t(~sum);
}

void BuildEchoRequest(uint8_t (&packet)[kEchoRequestBytes])
{
    // The checksum bytes have to be zero while the sum is taken, so the packet is cleared here and
    // they are filled in last.
    std::memset(packet, 0, sizeof packet);
    packet[0] = 8;
    packet[1] = 0;
    std::memset(packet + 8, 'X', kEchoRequestBytes - 9);
    packet[kEchoRequestBytes - 1] = 0;
    const uint16_t checksum = InternetChecksum(packet, sizeof packet);
    packet[2] = uint8_t(checksum >> 8);
    packet[3] = uint8_t(checksum & 0xFF);
}

PingRecord* PingRecord::Create(const std::string& address) { return new PingRecord(address); }

PingRecord::PingRecord(const std::string& address) : m_Address(address) { g_LivePingRecords.fetch_add(1); }

PingRecord::~PingRecord() { g_LivePingRecords.fetch_sub(1); }

// The caller must already hold a reference; otherwise the record could be destroyed before the
// lock is taken.
void PingRecord::Retain()
{
    MutexLock lock(m_Lock);
    ++m_References;
}

void PingRecord::Release()
{
    bool last = false;
    {
        MutexLock lock(m_Lock);
        // The decision is made under the lock, but the delete waits until the lock is released,
        // since the mutex is a member and would be destroyed while held.
        last = --m_References == 0;
    }
    if (last)
        delete this;
}

std::string PingRecord::GetAddress() const
{
    MutexLock lock(m_Lock);
    // Returns a copy made under the lock, so the caller's text does not depend on the record's
    // lifetime.
    return m_Address;
}

int PingRecord::GetTime() const
{
    MutexLock lock(m_Lock);
    return m_Time;
}

bool PingRecord::IsDone() const
{
    MutexLock lock(m_Lock);
    return m_Done;
}

int PingRecord::GetReferenceCount() const
{
    MutexLock lock(m_Lock);
    return m_References;
}

void PingRecord::SetTime(int milliseconds)
{
    MutexLock lock(m_Lock);
    m_Time = milliseconds;
}

void PingRecord::SetDone(bool done)
{
    MutexLock lock(m_Lock);
    m_Done = done;
}

int PingRecord::GetLiveCount() { return g_LivePingRecords.load(); }

void SetPingSocketCalls(PingSocketCalls* calls) { g_PingCalls.store(calls, std::memory_order_release); }

// Each exit goes through EndPing exactly once and returns right after it, because the record may
// be gone by then.
int32_t PingThreadMain(void* userData)
{
    PingRecord& record = *static_cast<PingRecord*>(userData);
    // Resets the result, so a record measured before does not show its old time while this ping
    // runs.
    record.SetTime(-1);
    record.SetDone(false);
    const std::string address = record.GetAddress();
    if (address.empty())
    {
        UtilityError("No IP present in PingTime structure.");
        EndPing(record, -1, -1, false);
        return 0;
    }
    // EndPing looks up the calls again for the close, so replacing them during a ping would close
    // the socket through a different set.
    PingSocketCalls& calls = PingCalls();
    const int fd = calls.Open();
    if (fd < 0)
    {
        PrintSystemError("Ping: Error creating socket");
        EndPing(record, -1, -1, false);
        return 0;
    }
    if (calls.SetReceiveTimeout(fd, 1) != 0)
    {
        PrintSystemError("Ping: Error setting socket options");
        EndPing(record, fd, -1, false);
        return 0;
    }
    sockaddr_in target;
    std::memset(&target, 0, sizeof target);
    target.sin_family = AF_INET;
    if (inet_pton(AF_INET, address.c_str(), &target.sin_addr) != 1)
    {
        // inet_pton returns 0 for malformed text without setting errno, so a fitting code is set
        // for the message.
        errno = EINVAL;
        PrintSystemError("Ping: Error during connect");
        EndPing(record, fd, -1, false);
        return 0;
    }
    // Connecting a datagram socket fixes its peer, which is why the send and receive calls take no
    // address.
    if (calls.Connect(fd, target) != 0)
    {
        PrintSystemError("Ping: Error during connect");
        EndPing(record, fd, -1, false);
        return 0;
    }
    uint8_t request[kEchoRequestBytes];
    BuildEchoRequest(request);
    // Taken just before the send, so opening and connecting the socket are not part of the
    // measured time.
    const uint64_t start = NetworkKit::GetTimeMS();
    if (calls.Send(fd, request, sizeof request) != ssize_t(sizeof request))
    {
        PrintSystemError("Ping: Error sending ICMP packet");
        EndPing(record, fd, -1, false);
        return 0;
    }
    uint8_t reply[kEchoRequestBytes];
    const ssize_t received = calls.Receive(fd, reply, sizeof reply);
    if (received < 0)
    {
        PrintSystemError("Ping: Error receiving ICMP packet response. Possibly a timeout.");
        // A timeout ends up here and is marked done, so a caller polling IsDone stops waiting and
        // finds the time -1.
        EndPing(record, fd, -1, true);
        return 0;
    }
    if (received == 0)
    {
        PrintConsole("Ping: Nothing to receive\n");
        EndPing(record, fd, -1, false);
        return 0;
    }
    // The elapsed milliseconds are computed before EndPing closes the socket, so the close does
    // not lengthen the result.
    EndPing(record, fd, int(NetworkKit::GetTimeMS() - start), true);
    return 0;
}
