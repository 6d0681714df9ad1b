// The identifier of a network view, its compact wire form, and the batch
// allocator that hands allocated identifiers to players.
//
// A scene identifier (type 1) is numbered in the scene and qualified by the
// level prefix of the level that made it; an allocated identifier (type 0)
// comes out of a batch, so its owner follows from its batch number. The
// all-zero identifier means none.
#pragma once

#include "Runtime/Serialize/SerializeTraits.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace NetworkKit
{
class BitStream;
}

class NetworkViewID
{
public:
    static const char* GetTypeString() { return "NetworkViewID"; }
    enum
    {
        kAllocatedID = 0,
        kSceneID = 1,
    };

    NetworkViewID() = default;
    NetworkViewID(uint32_t id, uint32_t type, uint32_t levelPrefix = 0) : m_LevelPrefix(levelPrefix), m_ID(id), m_Type(type) {}
    static NetworkViewID Scene(uint32_t id, uint32_t levelPrefix) { return NetworkViewID(id, kSceneID, levelPrefix); }
    static NetworkViewID Allocated(uint32_t id) { return NetworkViewID(id, kAllocatedID, 0); }

    bool operator==(const NetworkViewID& other) const
    {
        return m_LevelPrefix == other.m_LevelPrefix && m_ID == other.m_ID && m_Type == other.m_Type;
    }
    bool operator!=(const NetworkViewID& other) const { return !(*this == other); }

    bool IsNone() const { return m_LevelPrefix == 0 && m_ID == 0 && m_Type == 0; }
    bool IsSceneID() const { return m_Type == kSceneID; }
    uint32_t GetIndex() const { return m_ID; }
    uint32_t GetLevelPrefix() const { return m_LevelPrefix; }
    uint32_t GetType() const { return m_Type; }
    void SetLevelPrefix(uint32_t prefix) { m_LevelPrefix = prefix; }

    // "SceneID: <number> Level Prefix: <prefix>" or "AllocatedID: <number>".
    std::string ToString() const;

    // Writes the 16- or 32-bit form; an identifier outside their ranges
    // writes nothing and returns false.
    bool Write(NetworkKit::BitStream& stream) const;
    // Reads one identifier; false (and the identifier all zero) when the
    // stream holds too few bits for the form its leading bits announce.
    bool Read(NetworkKit::BitStream& stream);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_Type, "m_Type");
    }

private:
    uint32_t m_LevelPrefix = 0;
    uint32_t m_ID = 0;
    uint32_t m_Type = 0;
};

// Batches of allocated identifiers: batch b covers the numbers b * batchSize
// to b * batchSize + batchSize - 1. A server records who owns each batch it
// granted; a client records the batches it received.
class ViewIDBatchAllocator
{
public:
    ViewIDBatchAllocator() { Configure(50, 100, 0, -1); }

    void Configure(int batchSize, int minimumAvailable, int serverNumber, int ownNumber);
    // Server: records the batch as the player's; returns its number.
    int GrantBatch(int player);
    // Client: takes the batch as its own.
    void AcceptBatch(int batch);
    // The player number that owns the identifier: scene identifiers belong
    // to the server; allocated ones to the owner of their batch (-1 on a
    // server for a batch never granted).
    int OwnerOf(const NetworkViewID& id) const;
    // Batches granted to the player (server side).
    int CountBatchesOf(int player) const;

    int GetBatchSize() const { return m_BatchSize; }
    int GetMinimumAvailable() const { return m_MinimumAvailable; }
    int GetPendingRequests() const { return m_PendingRequests; }
    void AddPendingRequest() { ++m_PendingRequests; }
    void AnswerPendingRequest() { --m_PendingRequests; }
    const std::vector<int>& GetBatchOwners() const { return m_BatchOwners; }
    const std::vector<int>& GetOwnBatches() const { return m_OwnBatches; }
    const std::vector<std::pair<uint32_t, uint32_t>>& GetAvailableRanges() const { return m_AvailableRanges; }

private:
    std::vector<int> m_BatchOwners;
    std::vector<int> m_OwnBatches;
    std::vector<std::pair<uint32_t, uint32_t>> m_AvailableRanges; // (first number, count)
    int m_BatchSize = 50;
    int m_MinimumAvailable = 100;
    int m_PendingRequests = 0;
    int m_OwnNumber = -1;
    int m_ServerNumber = 0;
};
