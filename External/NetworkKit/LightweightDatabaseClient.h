// The kit's lightweight database: a server keeps tables of rows; a client
// adds or updates rows, removes them and asks for a table's rows. This is
// the client plug-in, with the wire form both ends share.
//
// Every request starts with its identifier, the table name (compressed
// string), the 3-byte table version and the table password (compressed
// string, empty for none):
//   ID_DATABASE_UPDATE_ROW:   update mode (8 bits), a bit "has row id",
//                             the row id (32 bits) when set, the cell count
//                             (8 bits), the cells (column name, then the
//                             cell as below)
//   ID_DATABASE_REMOVE_ROW:   the row id (32 bits)
//   ID_DATABASE_QUERY_REQUEST: column filter count, row filter count and row
//                             id count (8 bits each; this client sends 0,
//                             and a server may ignore the filters)
// The server answers a query with ID_DATABASE_QUERY_REPLY: the column count
// (16 bits) and each column's name, the row count (32 bits), and per row its
// id (32 bits) and one cell per column. A cell is its kind (8 bits) and,
// for a numeric cell, the value as a 64-bit double; for text and binary
// cells, a 32-bit length and the bytes. An unknown table gives
// ID_DATABASE_UNKNOWN_TABLE, a wrong password ID_DATABASE_INCORRECT_PASSWORD.
//
// Decoding checks every count and length against the bytes left before it
// reads or allocates anything; a reply that does not fit is refused whole.
#pragma once

#include "External/NetworkKit/RakPeerInterface.h"

#include <cstdint>
#include <string>
#include <vector>

namespace NetworkKit
{
enum DatabaseCellKind : uint8_t
{
    kDatabaseCellEmpty = 0,
    kDatabaseCellNumeric = 1,
    kDatabaseCellText = 2,
    kDatabaseCellBinary = 3,
};

struct DatabaseCell
{
    std::string columnName;
    DatabaseCellKind kind = kDatabaseCellEmpty;
    double numeric = 0.0;
    // The text or the binary data.
    std::vector<uint8_t> bytes;

    std::string Text() const { return std::string(bytes.begin(), bytes.end()); }
    bool operator==(const DatabaseCell& other) const
    {
        return columnName == other.columnName && kind == other.kind && bytes == other.bytes &&
               (numeric == other.numeric || (numeric != numeric && other.numeric != other.numeric));
    }
    static DatabaseCell Numeric(const std::string& name, double value);
    static DatabaseCell Text(const std::string& name, const std::string& text);
    static DatabaseCell Binary(const std::string& name, const uint8_t* data, size_t length);
};

struct DatabaseRow
{
    uint32_t rowID = 0;
    std::vector<DatabaseCell> cells;
};

struct DatabaseTable
{
    std::vector<std::string> columnNames;
    std::vector<DatabaseRow> rows;
};

// The decoded requests, for servers.
struct DatabaseRequest
{
    uint8_t id = 0;
    std::string tableName;
    uint8_t tableVersion[3] = {0, 0, 0};
    std::string password;
    uint8_t updateMode = 0;
    bool hasRowID = false;
    uint32_t rowID = 0;
    std::vector<DatabaseCell> cells;
};

// Longest cell a reply or a request may carry, and most columns and cells.
const uint32_t kMaxDatabaseCellBytes = 16 * 1024;
const uint32_t kMaxDatabaseColumns = 64;

void WriteDatabaseCell(BitStream& out, const DatabaseCell& cell);
bool ReadDatabaseCell(BitStream& in, DatabaseCell& cell);
// The reply's body (what follows the identifier).
void WriteDatabaseTable(BitStream& out, const DatabaseTable& table);
bool ReadDatabaseTable(BitStream& in, DatabaseTable& table);
// A whole request packet (identifier included); false for anything else.
bool ReadDatabaseRequest(const uint8_t* data, size_t length, DatabaseRequest& request);

class LightweightDatabaseClient : public AttachedPlugin
{
public:
    RakPeerInterface* GetPeer() const { return m_Peer; }

    // Each returns false when the client is not attached or nothing could
    // be sent.
    bool UpdateRow(const std::string& tableName, const uint8_t tableVersion[3], const std::string& password,
                   uint8_t updateMode, bool hasRowID, uint32_t rowID, const std::vector<DatabaseCell>& cells,
                   int priority, int reliability, int orderingChannel, SystemAddress target, bool broadcast);
    bool RemoveRow(const std::string& tableName, const uint8_t tableVersion[3], const std::string& password,
                   uint32_t rowID, int priority, int reliability, int orderingChannel, SystemAddress target,
                   bool broadcast);
    bool QueryTable(const std::string& tableName, const uint8_t tableVersion[3], const std::string& password,
                    int priority, int reliability, int orderingChannel, SystemAddress target, bool broadcast);

private:
    void WriteHeader(BitStream& out, uint8_t id, const std::string& tableName, const uint8_t tableVersion[3],
                     const std::string& password) const;

};
} // namespace NetworkKit
