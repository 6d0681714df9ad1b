// Writes the seeds of the network_services fuzz target into a folder, from
// the encoders of the in-process services:
//   make_network_service_seeds <folder>
#include "tests/Runtime/Network/NetworkServices.h"

#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/NetworkManager.h"

#include <cstdio>
#include <cstring>
#include <string>

using namespace NetworkKit;

namespace
{
// Set by a failed open or close and never cleared, so main can go on to try the remaining seeds
// and still return 1 at the end.
bool g_Failed = false;

// Puts the reader byte in front of the encoded message, the layout the network_services target
// expects: it takes the first byte modulo 3 as the reader and the rest as the packet. Here 0 is
// the master server's handler, 1 the server behind a proxy and 2 the connection tester.
void WriteSeed(const std::string& folder, const char* name, uint8_t reader, const BitStream& stream)
{
    const std::string path = folder + "/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
    {
        g_Failed = true;
        return;
    }
    std::fputc(reader, file);
    std::fwrite(stream.GetData(), 1, stream.GetNumberOfBytesUsed(), file);
    // fclose stands first in the condition so that the file is closed even when an earlier seed
    // has already failed; with the operands swapped, the short circuit would skip it.
    g_Failed = std::fclose(file) != 0 || g_Failed;
}

BitStream Bytes(std::initializer_list<uint8_t> bytes)
{
    BitStream stream;
    for (uint8_t b : bytes)
        stream.WriteUInt8(b);
    return stream;
}

std::vector<DatabaseCell> Cells(const std::string& name, size_t addressBytes)
{
    std::vector<uint8_t> addresses(addressBytes, 0);
    const std::string text = "10.0.0.5";
    std::copy(text.begin(), text.end(), addresses.begin());
    return {DatabaseCell::Numeric("NAT", 0),          DatabaseCell::Text("Game name", name),
            DatabaseCell::Numeric("Connected players", 1), DatabaseCell::Numeric("Player limit", 5),
            DatabaseCell::Numeric("Password protected", 0),
            DatabaseCell::Binary("IP address", addresses.data(), addresses.size()),
            DatabaseCell::Numeric("Port", 4000),      DatabaseCell::Text("Comment", "hi")};
}
} // namespace

const char kUsage[] = "usage: make_network_service_seeds <folder>\n";

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // A wrong argument count prints the usage to stderr and returns 2, which keeps it apart from a
    // failed write (1) and from --help (0, on stdout).
    if (argc != 2)
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string folder = argv[1];
    const SystemAddress host(0x7F000001u, 4000);
    const SystemAddress client(0x7F000001u, 4001);

    DatabaseTable table;
    table.columnNames.resize(kReplyCellCount);
    // The rows differ on purpose in the parts a reader has to measure: a 16-byte address cell,
    // then a 20-byte one, then a row with an empty game name.
    table.rows.push_back(FakeMasterServer::MakeReplyRow(1, host, Cells("Hall", 16), "0123456789ABCDEF"));
    table.rows.push_back(FakeMasterServer::MakeReplyRow(2, host, Cells("Odd", 20), "0123456789ABCDEF"));
    table.rows.push_back(FakeMasterServer::MakeReplyRow(3, host, Cells("", 16), ""));
    WriteSeed(folder, "master-host-list", 0, FakeMasterServer::EncodeReply(table));
    BitStream rowID;
    rowID.WriteUInt8(ID_MS_ROW_IDENTIFIER);
    rowID.WriteUInt32(1000);
    WriteSeed(folder, "master-row-identifier", 0, rowID);
    WriteSeed(folder, "master-redirect", 0, FakeMasterServer::EncodeRedirect(host, client));
    WriteSeed(folder, "master-notice", 0, FakeMasterServer::EncodeNotice(5, "hello"));
    WriteSeed(folder, "master-connected", 0, Bytes({ID_CONNECTION_REQUEST_ACCEPTED}));
    WriteSeed(folder, "master-lost", 0, Bytes({ID_CONNECTION_LOST}));

    BitStream hello;
    hello.WriteUInt8(ID_CLIENT_HELLO);
    hello.WriteInt32(1);
    hello.WriteInt32(1);
    // The inner message is finished first and then wrapped with the client's address, so the
    // server sees a packet from the proxy that speaks for that client.
    WriteSeed(folder, "proxied-hello", 1,
              FakeProxy::EncodeProxied(client, hello.GetData(), hello.GetNumberOfBytesUsed()));
    const BitStream state = Bytes({ID_STATE_UPDATE, 0, 0, 0, 1, 0, 0, 0, 1});
    WriteSeed(folder, "proxied-state", 1, FakeProxy::EncodeProxied(client, state.GetData(), state.GetNumberOfBytesUsed()));
    // After ID_TIMESTAMP come eight bytes of time, and the real message identifier only after
    // them, at index 9.
    const BitStream stamped = Bytes({ID_TIMESTAMP, 0, 0, 0, 0, 0, 0, 1, 0, ID_STATE_INITIAL, 0, 0, 0, 1});
    WriteSeed(folder, "proxied-timestamped-state", 1,
              FakeProxy::EncodeProxied(client, stamped.GetData(), stamped.GetNumberOfBytesUsed()));
    BitStream call;
    BitStream parameters;
    parameters.WriteInt32(7);
    // The last argument is the address of a time to send along; null makes a frame without one.
    WriteRPCFrame(call, "__RPCRequestViewIDBatch", parameters, nullptr);
    WriteSeed(folder, "proxied-rpc", 1, FakeProxy::EncodeProxied(client, call.GetData(), call.GetNumberOfBytesUsed()));
    const BitStream leave = Bytes({ID_DISCONNECTION_NOTIFICATION});
    WriteSeed(folder, "proxied-disconnection", 1,
              FakeProxy::EncodeProxied(client, leave.GetData(), leave.GetNumberOfBytesUsed()));
    WriteSeed(folder, "proxy-answer", 1, FakeProxy::EncodeServerAnswer(1, 40000));

    WriteSeed(folder, "tester-nat-type", 2, FakeConnectionTester::EncodeNatType(3));
    WriteSeed(folder, "tester-done", 2, Bytes({ID_TESTER_DONE}));
    WriteSeed(folder, "tester-connected", 2, Bytes({ID_CONNECTION_REQUEST_ACCEPTED}));
    return g_Failed ? 1 : 0;
}
