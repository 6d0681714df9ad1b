#include "External/NetworkKit/LightweightDatabaseClient.h"

#include <cstring>

namespace NetworkKit
{
namespace
{
uint64_t DoubleBits(double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

double BitsDouble(uint64_t bits)
{
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Smallest encoding of a cell: its kind byte.
const size_t kMinCellBits = 8;
// Smallest row: its id and one empty cell per column.
size_t MinRowBits(size_t columns) { return 32 + columns * kMinCellBits; }
} // namespace

DatabaseCell DatabaseCell::Numeric(const std::string& name, double value)
{
    DatabaseCell cell;
    cell.columnName = name;
    cell.kind = kDatabaseCellNumeric;
    cell.numeric = value;
    return cell;
}

DatabaseCell DatabaseCell::Text(const std::string& name, const std::string& text)
{
    DatabaseCell cell;
    cell.columnName = name;
    cell.kind = kDatabaseCellText;
    cell.bytes.assign(text.begin(), text.end());
    return cell;
}

DatabaseCell DatabaseCell::Binary(const std::string& name, const uint8_t* data, size_t length)
{
    DatabaseCell cell;
    cell.columnName = name;
    cell.kind = kDatabaseCellBinary;
    if (data != nullptr)
        cell.bytes.assign(data, data + length);
    return cell;
}

void WriteDatabaseCell(BitStream& out, const DatabaseCell& cell)
{
    out.WriteUInt8(cell.kind);
    switch (cell.kind)
    {
    case kDatabaseCellNumeric:
        out.WriteUInt64(DoubleBits(cell.numeric));
        return;
    case kDatabaseCellText:
    case kDatabaseCellBinary:
        out.WriteUInt32(uint32_t(cell.bytes.size()));
        out.WriteBytes(cell.bytes.data(), cell.bytes.size());
        return;
    default:
        return;
    }
}

bool ReadDatabaseCell(BitStream& in, DatabaseCell& cell)
{
    uint8_t kind = 0;
    if (!in.ReadUInt8(kind))
        return false;
    cell.bytes.clear();
    cell.numeric = 0.0;
    switch (kind)
    {
    case kDatabaseCellEmpty:
        cell.kind = kDatabaseCellEmpty;
        return true;
    case kDatabaseCellNumeric:
    {
        uint64_t bits = 0;
        if (!in.ReadUInt64(bits))
            return false;
        cell.kind = kDatabaseCellNumeric;
        cell.numeric = BitsDouble(bits);
        return true;
    }
    case kDatabaseCellText:
    case kDatabaseCellBinary:
    {
        uint32_t length = 0;
        if (!in.ReadUInt32(length) || length > kMaxDatabaseCellBytes || size_t(length) * 8 > in.GetNumberOfUnreadBits())
            return false;
        cell.kind = DatabaseCellKind(kind);
        cell.bytes.resize(length);
        return in.ReadBytes(cell.bytes.data(), length);
    }
    default:
        return false;
    }
}

void WriteDatabaseTable(BitStream& out, const DatabaseTable& table)
{
    out.WriteUInt16(uint16_t(table.columnNames.size()));
    for (const std::string& name : table.columnNames)
        out.WriteCompressedString(name);
    out.WriteUInt32(uint32_t(table.rows.size()));
    for (const DatabaseRow& row : table.rows)
    {
        out.WriteUInt32(row.rowID);
        for (size_t i = 0; i < table.columnNames.size(); ++i)
        {
            if (i < row.cells.size())
                WriteDatabaseCell(out, row.cells[i]);
            else
                out.WriteUInt8(kDatabaseCellEmpty);
        }
    }
}

bool ReadDatabaseTable(BitStream& in, DatabaseTable& table)
{
    table = DatabaseTable();
    uint16_t columns = 0;
    if (!in.ReadUInt16(columns) || columns > kMaxDatabaseColumns)
        return false;
    table.columnNames.resize(columns);
    for (std::string& name : table.columnNames)
        if (!in.ReadCompressedString(name))
            return false;
    uint32_t rows = 0;
    if (!in.ReadUInt32(rows) || size_t(rows) * MinRowBits(columns) > in.GetNumberOfUnreadBits())
        return false;
    table.rows.resize(rows);
    for (DatabaseRow& row : table.rows)
    {
        if (!in.ReadUInt32(row.rowID))
            return false;
        row.cells.resize(columns);
        for (size_t i = 0; i < columns; ++i)
        {
            if (!ReadDatabaseCell(in, row.cells[i]))
                return false;
            row.cells[i].columnName = table.columnNames[i];
        }
    }
    return true;
}

bool ReadDatabaseRequest(const uint8_t* data, size_t length, DatabaseRequest& request)
{
    request = DatabaseRequest();
    if (data == nullptr || length == 0)
        return false;
    BitStream in(data, length);
    if (!in.ReadUInt8(request.id) || !in.ReadCompressedString(request.tableName) ||
        !in.ReadBytes(request.tableVersion, 3) || !in.ReadCompressedString(request.password))
        return false;
    switch (request.id)
    {
    case ID_DATABASE_UPDATE_ROW:
    {
        uint8_t count = 0;
        if (!in.ReadUInt8(request.updateMode) || !in.Read(request.hasRowID))
            return false;
        if (request.hasRowID && !in.ReadUInt32(request.rowID))
            return false;
        if (!in.ReadUInt8(count) || count > kMaxDatabaseColumns)
            return false;
        request.cells.resize(count);
        for (DatabaseCell& cell : request.cells)
            if (!in.ReadCompressedString(cell.columnName) || !ReadDatabaseCell(in, cell))
                return false;
        return true;
    }
    case ID_DATABASE_REMOVE_ROW:
        request.hasRowID = true;
        return in.ReadUInt32(request.rowID);
    case ID_DATABASE_QUERY_REQUEST:
    {
        uint8_t filters[3];
        return in.ReadBytes(filters, 3);
    }
    default:
        return false;
    }
}

void LightweightDatabaseClient::WriteHeader(BitStream& out, uint8_t id, const std::string& tableName,
                                            const uint8_t tableVersion[3], const std::string& password) const
{
    out.WriteUInt8(id);
    out.WriteCompressedString(tableName);
    out.WriteBytes(tableVersion, 3);
    out.WriteCompressedString(password);
}

bool LightweightDatabaseClient::UpdateRow(const std::string& tableName, const uint8_t tableVersion[3],
                                          const std::string& password, uint8_t updateMode, bool hasRowID,
                                          uint32_t rowID, const std::vector<DatabaseCell>& cells, int priority,
                                          int reliability, int orderingChannel, SystemAddress target, bool broadcast)
{
    if (m_Peer == nullptr || cells.size() > kMaxDatabaseColumns || tableName.size() > kMaxCompressedStringLength)
        return false;
    BitStream out;
    WriteHeader(out, ID_DATABASE_UPDATE_ROW, tableName, tableVersion, password);
    out.WriteUInt8(updateMode);
    out.Write(hasRowID);
    if (hasRowID)
        out.WriteUInt32(rowID);
    out.WriteUInt8(uint8_t(cells.size()));
    for (const DatabaseCell& cell : cells)
    {
        out.WriteCompressedString(cell.columnName);
        WriteDatabaseCell(out, cell);
    }
    return m_Peer->Send(out, priority, reliability, orderingChannel, target, broadcast);
}

bool LightweightDatabaseClient::RemoveRow(const std::string& tableName, const uint8_t tableVersion[3],
                                          const std::string& password, uint32_t rowID, int priority,
                                          int reliability, int orderingChannel, SystemAddress target, bool broadcast)
{
    if (m_Peer == nullptr || tableName.size() > kMaxCompressedStringLength)
        return false;
    BitStream out;
    WriteHeader(out, ID_DATABASE_REMOVE_ROW, tableName, tableVersion, password);
    out.WriteUInt32(rowID);
    return m_Peer->Send(out, priority, reliability, orderingChannel, target, broadcast);
}

bool LightweightDatabaseClient::QueryTable(const std::string& tableName, const uint8_t tableVersion[3],
                                           const std::string& password, int priority, int reliability,
                                           int orderingChannel, SystemAddress target, bool broadcast)
{
    if (m_Peer == nullptr || tableName.size() > kMaxCompressedStringLength)
        return false;
    BitStream out;
    WriteHeader(out, ID_DATABASE_QUERY_REQUEST, tableName, tableVersion, password);
    // No column filter, no row filter, no row identifiers.
    out.WriteUInt8(0);
    out.WriteUInt8(0);
    out.WriteUInt8(0);
    return m_Peer->Send(out, priority, reliability, orderingChannel, target, broadcast);
}
} // namespace NetworkKit
