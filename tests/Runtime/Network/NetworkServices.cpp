/*
 * Answers the networking subsystem's requests with one small packet handler per service on top of
 * a shared receive loop. Pump takes packets from the peer, counts them and passes the non-empty
 * ones to the derived Handle, which replies through the same peer. State changes during Pump, so
 * tests pump first and then read the counters, rows or recorded requests. A service has to be
 * started before its port means anything. Requests that cannot be read in full get no answer.
 */
#include "tests/Runtime/Network/NetworkServices.h"

#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/NetworkManager.h"

#include "External/NetworkKit/NetworkTypes.h"

using namespace NetworkKit;

bool FakeService::Start(unsigned maxConnections) { return m_Peer.Startup(maxConnections, 0, "127.0.0.1"); }

void FakeService::Pump()
{
    // Drains the queue, so one call may handle many packets. Counting comes before the length
    // test, so empty packets count too, while Handle can read data[0] without a check. The packet
    // is released right after Handle, which must copy whatever it wants to keep.
    while (Packet* packet = m_Peer.Receive())
    {
        ++m_PacketCount;
        if (packet->length > 0)
            Handle(*packet);
        m_Peer.DeallocatePacket(packet);
    }
}

bool FakeService::Send(const BitStream& stream, const SystemAddress& target)
{
    // Reliable and ordered on channel 0, so one target gets its replies in the order they were
    // sent.
    return m_Peer.Send(stream, HIGH_PRIORITY, RELIABLE_ORDERED, 0, target, false);
}

// ---------------------------------------------------------------------------

int FakeMasterServer::CountRequests(uint8_t id) const
{
    int count = 0;
    // Requests are never dropped from the list, so the count covers the service's whole life; a
    // test interested in one phase has to compare two counts.
    for (const DatabaseRequest& request : m_Requests)
        count += request.id == id ? 1 : 0;
    return count;
}

// The order of the cells is the format: four system columns, the caller's cells, then the GUID.
// With eight cells the GUID lands at index 12. The time column is always 0.
DatabaseRow FakeMasterServer::MakeReplyRow(uint32_t rowID, const SystemAddress& address,
                                           const std::vector<DatabaseCell>& cells, const std::string& guid)
{
    DatabaseRow row;
    row.rowID = rowID;
    row.cells.push_back(DatabaseCell::Text("__SYSAdr", address.ToString(false)));
    row.cells.push_back(DatabaseCell::Numeric("__SYSPort", address.port));
    row.cells.push_back(DatabaseCell::Numeric("__SYSTime", 0.0));
    row.cells.push_back(DatabaseCell::Numeric("__SYSID", rowID));
    for (const DatabaseCell& cell : cells)
        row.cells.push_back(cell);
    row.cells.push_back(DatabaseCell::Text("__SYSGUID", guid));
    return row;
}

DatabaseTable FakeMasterServer::BuildReply(const std::string& tableName) const
{
    DatabaseTable table;
    // The map is sorted by row ID and IDs are handed out in rising order, so rows appear in the
    // order they were registered.
    for (const auto& [id, row] : m_Rows)
    {
        if (row.table != tableName)
            continue;
        table.rows.push_back(MakeReplyRow(id, row.address, row.cells, row.guid));
    }
    // Sized even when no row matched, so an empty reply still has its full set of columns,
    // unnamed. Names come from the first row; if that row is short, the trailing names stay empty.
    table.columnNames.resize(kReplyCellCount);
    if (!table.rows.empty())
        for (size_t i = 0; i < kReplyCellCount && i < table.rows[0].cells.size(); ++i)
            table.columnNames[i] = table.rows[0].cells[i].columnName;
    return table;
}

BitStream FakeMasterServer::EncodeReply(const DatabaseTable& table)
{
    BitStream out;
    out.WriteUInt8(ID_DATABASE_QUERY_REPLY);
    WriteDatabaseTable(out, table);
    return out;
}

BitStream FakeMasterServer::EncodeRedirect(const SystemAddress& master, const SystemAddress& facilitator)
{
    BitStream out;
    out.WriteUInt8(ID_MS_REDIRECT);
    master.Write(out);
    facilitator.Write(out);
    return out;
}

BitStream FakeMasterServer::EncodeNotice(int32_t length, const std::string& text)
{
    BitStream out;
    out.WriteUInt8(ID_MS_NOTICE);
    // Writes the caller's length, not text.size(), so a test can build a notice whose stated
    // length disagrees with its text: length 10 with "abc" is followed by 3 bytes.
    out.WriteInt32(length);
    out.WriteBytes(text.data(), text.size());
    return out;
}

void FakeMasterServer::Handle(Packet& packet)
{
    DatabaseRequest request;
    // Packets that do not parse as a request, such as connection events, are left out of
    // m_Requests though Pump has counted them.
    if (!ReadDatabaseRequest(packet.data, packet.length, request))
        return;
    m_Requests.push_back(request);
    switch (request.id)
    {
    case ID_DATABASE_UPDATE_ROW:
    {
        // A known ID replaces only the cells, keeps table, address and GUID, and gets no answer.
        // An unknown ID falls through to a fresh registration under the next free number, not the
        // one asked for, so the client has to take its ID from the answer: 1000 first, then 1001.
        if (request.hasRowID && m_Rows.count(request.rowID) != 0)
        {
            m_Rows[request.rowID].cells = request.cells;
            return;
        }
        FakeHostRow row;
        row.rowID = m_NextRowID++;
        row.table = request.tableName;
        row.address = packet.systemAddress;
        row.guid = packet.guid.ToString();
        row.cells = request.cells;
        m_Rows[row.rowID] = row;
        BitStream answer;
        answer.WriteUInt8(ID_MS_ROW_IDENTIFIER);
        answer.WriteUInt32(row.rowID);
        Send(answer, packet.systemAddress);
        return;
    }
    case ID_DATABASE_REMOVE_ROW:
        // Erasing an ID that is not there does nothing, and no answer is sent either way.
        m_Rows.erase(request.rowID);
        return;
    case ID_DATABASE_QUERY_REQUEST:
    {
        // Checked ahead of the rows, so the canned table goes out whatever game type was asked
        // for.
        if (m_Canned)
        {
            Send(EncodeReply(*m_Canned), packet.systemAddress);
            return;
        }
        const DatabaseTable table = BuildReply(request.tableName);
        // A game type whose last row was removed looks the same as one that never registered: both
        // get the single-byte unknown-table message.
        if (table.rows.empty())
        {
            const uint8_t unknown = ID_DATABASE_UNKNOWN_TABLE;
            m_Peer.Send(&unknown, 1, HIGH_PRIORITY, RELIABLE_ORDERED, 0, packet.systemAddress, false);
            return;
        }
        Send(EncodeReply(table), packet.systemAddress);
        return;
    }
    default:
        return;
    }
}

// ---------------------------------------------------------------------------

void FakeFacilitator::Handle(Packet& packet)
{
    if (packet.data[0] != ID_NAT_PUNCHTHROUGH_REQUEST)
        return;
    // Counted before the GUID is read, so a truncated request still shows in the count.
    ++m_Requests;
    BitStream in(packet.data, packet.length);
    in.IgnoreBits(8);
    RakNetGUID target;
    if (!target.Read(in))
        return;
    // The lookup goes through this peer, so the target must be connected to the facilitator before
    // the request comes in. If it is not, the answer repeats the GUID to show which target failed.
    const SystemAddress targetAddress = m_Peer.GetSystemAddressFromGuid(target);
    if (targetAddress.IsUnassigned())
    {
        BitStream answer;
        answer.WriteUInt8(ID_NAT_TARGET_NOT_CONNECTED);
        target.Write(answer);
        Send(answer, packet.systemAddress);
        return;
    }
    // Each side receives the other's GUID and address. The trailing flag tells the roles apart:
    // false for the target, which is told first, and true for the initiator.
    BitStream toTarget;
    toTarget.WriteUInt8(ID_NAT_CONNECT_TO_PEER);
    packet.guid.Write(toTarget);
    packet.systemAddress.Write(toTarget);
    toTarget.Write(false);
    Send(toTarget, targetAddress);
    BitStream toInitiator;
    toInitiator.WriteUInt8(ID_NAT_CONNECT_TO_PEER);
    target.Write(toInitiator);
    targetAddress.Write(toInitiator);
    toInitiator.Write(true);
    Send(toInitiator, packet.systemAddress);
}

// ---------------------------------------------------------------------------

BitStream FakeConnectionTester::EncodeNatType(uint8_t code)
{
    BitStream out;
    out.WriteUInt8(ID_TESTER_NAT_TYPE);
    out.WriteUInt8(code);
    return out;
}

void FakeConnectionTester::Handle(Packet& packet)
{
    const uint8_t id = packet.data[0];
    if (m_Answer == kAnswerNothing)
        return;
    // The code travels as one byte, so m_NatCode should lie in 0 to 255. In the other modes a
    // detection request fails the next test and goes unanswered.
    if (id == ID_NAT_TYPE_DETECTION_REQUEST && m_Answer == kAnswerNatCode)
    {
        Send(EncodeNatType(uint8_t(m_NatCode)), packet.systemAddress);
        return;
    }
    if (id != ID_TESTER_REQUEST)
        return;
    BitStream in(packet.data, packet.length);
    in.IgnoreBits(8);
    int32_t port = 0;
    // The port arrives as 32 bits; the range check makes the later cast lossless. Without it 65537
    // would turn into port 1.
    if (!in.ReadInt32(port) || port <= 0 || port > 65535)
        return;
    if (m_Answer == kAnswerConnectBack)
        m_Peer.Connect("127.0.0.1", uint16_t(port), nullptr, 0);
    else if (m_Answer == kAnswerDone)
    {
        const uint8_t done = ID_TESTER_DONE;
        m_Peer.Send(&done, 1, HIGH_PRIORITY, RELIABLE_ORDERED, 0, packet.systemAddress, false);
    }
}

// ---------------------------------------------------------------------------

BitStream FakeProxy::EncodeProxied(const SystemAddress& client, const uint8_t* message, size_t length)
{
    BitStream out;
    out.WriteUInt8(ID_PROXIED_MESSAGE);
    client.Write(out);
    // No length is written: the message is simply the rest of the packet after the client's
    // address.
    out.WriteBytes(message, length);
    return out;
}

BitStream FakeProxy::EncodeServerAnswer(int32_t version, uint16_t relayPort)
{
    BitStream out;
    out.WriteUInt8(ID_PROXY_SERVER_HELLO);
    out.WriteInt32(version);
    out.WriteUInt16(relayPort);
    return out;
}

void FakeProxy::Handle(Packet& packet)
{
    const uint8_t id = packet.data[0];
    BitStream in(packet.data, packet.length);
    in.IgnoreBits(8);
    switch (id)
    {
    case ID_PROXY_SERVER_HELLO:
        Send(EncodeServerAnswer(1, m_RelayPort), packet.systemAddress);
        return;
    case ID_PROXY_CLIENT_HELLO:
    {
        int32_t one = 0, last = 0;
        SystemAddress server;
        bool hasPassword = false, nat = false;
        // The reads must follow the wire order, and the first failure stops the rest. The leading
        // integer is read only to move past it.
        if (!in.ReadInt32(one) || !server.Read(in) || !in.Read(hasPassword))
            return;
        std::string password;
        if (hasPassword)
        {
            int32_t length = 0;
            // Tested before the resize, since a negative length would become a huge size. A length
            // of 5 needs 40 unread bits; 0 is accepted.
            if (!in.ReadInt32(length) || length < 0 || size_t(length) * 8 > in.GetNumberOfUnreadBits())
                return;
            password.resize(size_t(length));
            in.ReadBytes(password.data(), password.size());
        }
        if (!in.Read(nat) || !in.ReadInt32(last))
            return;
        // Reached only once the last field has been read, so the count and the password change
        // together. A hello without a password clears the one remembered.
        ++m_Hellos;
        m_LastPassword = password;
        // The relayed hello: the proxy's version, then the protocol version.
        BitStream hello;
        hello.WriteUInt8(ID_CLIENT_HELLO);
        hello.WriteInt32(1);
        hello.WriteInt32(1);
        // Goes to the server named in the request, not back to the sender; the client's address in
        // the wrapper tells the server whom the hello belongs to.
        Send(EncodeProxied(packet.systemAddress, hello.GetData(), hello.GetNumberOfBytesUsed()), server);
        return;
    }
    case ID_PROXY_RELAY:
    {
        SystemAddress destination;
        // The first 7 bytes are the message ID and the destination. At least one more byte is
        // needed: a packet of 8 forwards 1 byte, a packet of 7 is dropped. What follows goes out
        // without any wrapper.
        if (!destination.Read(in) || packet.length <= 7)
            return;
        m_Peer.Send(packet.data + 7, packet.length - 7, HIGH_PRIORITY, RELIABLE_ORDERED, 0, destination, false);
        return;
    }
    default:
        return;
    }
}
