// Helpers around the network manager: the deployment endpoints of the
// outside services and their resolution, the device's own addresses, the
// wall clock the networking timers read, and the ICMP ping that runs on the
// ping thread.
//
// Outside services (master server, NAT facilitator, connection tester,
// proxy): their host names are deployment settings, read from the "network"
// object of settings.json in the Data folder, or from the file that the
// program names (its ARCADE_SETTINGS) through SetNetworkSettingsPath:
//   "network": { "masterServer": "host", "facilitator": "host:port",
//                "connectionTester": "host", "proxy": "host" }
// A host may carry a port, which then replaces the service's default port.
// Names resolve through a resolver that tests replace (the default asks
// getaddrinfo for an IPv4 address).
//
// The ping: PingThreadMain measures one ICMP echo round trip to the address
// of a PingRecord, with an unprivileged datagram ICMP socket and a 1-second
// receive timeout. An answer or a failed receive (a timeout) ends with the
// record done, time -1 for the failure; a ping that never got that far (no
// address, no socket, a short send, an empty receive) leaves it not done
// with time -1. Either way its socket is closed and its reference released.
// Its socket calls go through PingSocketCalls, which tests replace.
#pragma once

#include "Runtime/Threads/Mutex.h"

#include "External/NetworkKit/NetworkTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

struct sockaddr_in;

// The services' default ports.
const uint16_t kMasterServerPort = 23466;
const uint16_t kFacilitatorPort = 50005;
const uint16_t kConnectionTesterPort = 10737;
const uint16_t kProxyPort = 10746;

struct NetworkEndpointSettings
{
    std::string masterServer;
    std::string facilitator;
    std::string connectionTester;
    std::string proxy;
};

// The settings, read once (a missing file gives empty host names; a file
// that is not a JSON object gives them too, after an error line).
const NetworkEndpointSettings& GetNetworkEndpointSettings();
// Replaces the settings (tests); null reads the file again on next use.
void SetNetworkEndpointSettings(const NetworkEndpointSettings* settings);
// The settings file to read in place of settings.json in the Data folder;
// empty, the default, goes back to that one. The file is read on next use.
void SetNetworkSettingsPath(const std::string& path);

// Resolves a host name (no port) to dotted IPv4 text; false when it cannot.
typedef bool (*HostResolver)(const std::string& host, std::string& r_dotted);
// Null restores the getaddrinfo resolver.
void SetHostResolver(HostResolver resolver);
bool ResolveHostName(const std::string& host, std::string& r_dotted);

// When address's IP part is 0, resolves hostText ("host" or "host:port")
// and stores the address (and the port when the text has one); an address
// already set is kept. A failure logs failureMessage (when not null) as an
// error of the source "NetworkUtility" and returns false.
bool ResolveEndpoint(NetworkKit::SystemAddress& address, const std::string& hostText, const char* failureMessage);

// The device's IPv4 addresses of interfaces that are up, except
// "127.0.0.1", as zero-terminated dotted text in 16-byte slots.
const int kMaxInternalAddresses = 10;
const size_t kInternalAddressSlot = 16;
typedef char InternalAddressList[kMaxInternalAddresses][kInternalAddressSlot];
int GetInternalAddresses(InternalAddressList& r_addresses);

// The wall clock of the networking timers, in seconds; tests replace it
// (null restores the system clock). Main thread only.
typedef double (*NetworkClock)();
void SetNetworkClock(NetworkClock clock);
double GetNetworkTime();

// Prints "<text>: <system error text of errno>" on the console.
void PrintSystemError(const char* text);

// The Internet checksum (RFC 1071) of the bytes, in the byte order of the
// data: the one's complement of the one's-complement sum of the 16-bit
// big-endian words (an odd last byte is padded with zero).
uint16_t InternetChecksum(const uint8_t* data, size_t length);
// The 64-byte echo request: type 8, code 0, the checksum in bytes 2-3
// (most significant byte first), identifier and sequence 0, bytes 8 to 62
// 'X', byte 63 zero.
const size_t kEchoRequestBytes = 64;
void BuildEchoRequest(uint8_t (&r_packet)[kEchoRequestBytes]);

// A ping measurement, shared by whoever asked for it, the manager's queue
// and the ping thread. Reference counted: Release of the last reference
// destroys it. Every field is read and written under the record's lock.
class PingRecord
{
public:
    // One reference, held by the caller.
    static PingRecord* Create(const std::string& address);
    void Retain();
    void Release();

    std::string GetAddress() const;
    int GetTime() const;
    bool IsDone() const;
    int GetReferenceCount() const;
    void SetTime(int milliseconds);
    void SetDone(bool done);

    // Records alive in the process (tests look for leaks).
    static int GetLiveCount();

private:
    explicit PingRecord(const std::string& address);
    ~PingRecord();

    mutable Mutex m_Lock;
    std::string m_Address;
    int m_Time = -1;
    bool m_Done = false;
    int m_References = 1;
};

// The socket calls of the ping; each returns what the system call returns
// and leaves errno set on failure.
class PingSocketCalls
{
public:
    virtual ~PingSocketCalls() = default;
    virtual int Open() = 0;
    virtual int SetReceiveTimeout(int socket, int seconds) = 0;
    virtual int Connect(int socket, const sockaddr_in& address) = 0;
    virtual ssize_t Send(int socket, const void* data, size_t length) = 0;
    virtual ssize_t Receive(int socket, void* buffer, size_t length) = 0;
    virtual int Close(int socket) = 0;
};
// Null restores the system's calls. Install it while no ping runs.
void SetPingSocketCalls(PingSocketCalls* calls);

// The ping thread's body: record is a PingRecord whose reference the
// thread owns and releases. Returns 0.
int32_t PingThreadMain(void* record);
