// A half-open flood against a listening peer:
//   network_connect_flood <port> <count> <milliseconds> [<sockets> [<source>]]
// From one UDP socket (or that many, in turn) on 127.0.0.1 (or the source
// address, another of 127.0.0.0/8), sends count ENet CONNECT commands (each
// with its own connection identifier) to 127.0.0.1:port, spread evenly over
// the given time, and never answers what comes back. Prints "flooding" once
// the first has gone, and "sent N" at the end. --help prints the usage.
// Exit status 0, or 2 on bad usage or a socket error.
#include <enet/enet.h>
#include <enet/protocol.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
const char kUsage[] = "usage: network_connect_flood <port> <count> <milliseconds> [<sockets> [<source>]]\n";

// One datagram as an ENet client starts a connection: the header with the
// send time and no peer yet, then the CONNECT command.
size_t MakeConnect(uint8_t* out, uint32_t connectID)
{
    ENetProtocolHeader header;
    header.peerID =
        htons(uint16_t(int(ENET_PROTOCOL_MAXIMUM_PEER_ID) | int(ENET_PROTOCOL_HEADER_FLAG_SENT_TIME)));
    header.sentTime = htons(uint16_t(connectID));
    ENetProtocolConnect connect;
    std::memset(&connect, 0, sizeof connect);
    connect.header.command =
        uint8_t(int(ENET_PROTOCOL_COMMAND_CONNECT) | int(ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE));
    connect.header.channelID = 0xFF;
    connect.header.reliableSequenceNumber = htons(1);
    connect.outgoingPeerID = htons(0);
    connect.incomingSessionID = 0xFF;
    connect.outgoingSessionID = 0xFF;
    connect.mtu = htonl(1400);
    connect.windowSize = htonl(32768);
    connect.channelCount = htonl(3);
    connect.packetThrottleInterval = htonl(5000);
    connect.packetThrottleAcceleration = htonl(2);
    connect.packetThrottleDeceleration = htonl(2);
    connect.connectID = connectID;
    std::memcpy(out, &header, sizeof header);
    std::memcpy(out + sizeof header, &connect, sizeof connect);
    return sizeof header + sizeof connect;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc < 4 || argc > 6)
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const int port = std::atoi(argv[1]);
    const long count = std::atol(argv[2]);
    const long milliseconds = std::atol(argv[3]);
    const int socketCount = argc > 4 ? std::atoi(argv[4]) : 1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (port <= 0 || port > 65535 || count <= 0 || milliseconds < 0 || socketCount < 1 || socketCount > 256 ||
        (argc > 5 && inet_pton(AF_INET, argv[5], &local.sin_addr) != 1))
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::vector<int> sockets;
    for (int i = 0; i < socketCount; ++i)
    {
        const int fd = socket(AF_INET, SOCK_DGRAM, 0);
        if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
        {
            std::perror("network_connect_flood: socket");
            return 2;
        }
        sockets.push_back(fd);
    }
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    target.sin_port = htons(uint16_t(port));

    const auto start = std::chrono::steady_clock::now();
    uint8_t datagram[64];
    uint8_t discard[2048];
    long sent = 0;
    for (long i = 0; i < count; ++i)
    {
        // Paced: datagram i leaves at i/count of the time.
        const auto due = start + std::chrono::microseconds(milliseconds * 1000 * i / count);
        std::this_thread::sleep_until(due);
        const int fd = sockets[size_t(i) % sockets.size()];
        const size_t length = MakeConnect(datagram, uint32_t(0x5EED0000u + uint32_t(i)));
        if (sendto(fd, datagram, length, 0, reinterpret_cast<sockaddr*>(&target), sizeof target) == ssize_t(length))
            ++sent;
        // What the server answers is read and ignored.
        while (recv(fd, discard, sizeof discard, MSG_DONTWAIT) > 0)
        {
        }
        if (i == 0)
        {
            std::puts("flooding");
            std::fflush(stdout);
        }
    }
    std::printf("sent %ld\n", sent);
    for (int fd : sockets)
        close(fd);
    return 0;
}
