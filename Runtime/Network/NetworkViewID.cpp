/*
 * Converts view identifiers to text and to a compact bit form and back, and tracks which player
 * owns which batch of allocated identifiers. Write picks a 16-bit or 32-bit form and Read tells
 * them apart by the leading flags, so the two must change together. Configure sets the batch size
 * and empties the tables that GrantBatch and AcceptBatch fill and OwnerOf consults.
 */
#include "Runtime/Network/NetworkViewID.h"

#include "External/NetworkKit/BitStream.h"

#include <algorithm>
#include <cstdio>

std::string NetworkViewID::ToString() const
{
    char text[64];
    if (m_Type == kSceneID)
        std::snprintf(text, sizeof(text), "SceneID: %lu Level Prefix: %lu", (unsigned long)m_ID,
                      (unsigned long)m_LevelPrefix);
    else
        std::snprintf(text, sizeof(text), "AllocatedID: %ld", (long)m_ID);
    return text;
}

bool NetworkViewID::Write(NetworkKit::BitStream& stream) const
{
    // Two flag bits lead the 16-bit forms, three the 32-bit ones. Scene 1000 with prefix 2 takes 2
    // + 4 + 10 = 16 bits; prefix 16 needs a fifth bit, so it takes 3 + 15 + 14 = 32.
    if (m_Type == kSceneID)
    {
        if (m_ID < 1024 && m_LevelPrefix <= 15)
        {
            stream.Write(false);
            stream.Write(false);
            stream.WriteBits(m_LevelPrefix, 4);
            stream.WriteBits(m_ID, 10);
            return true;
        }
        if (m_ID <= 16383 && m_LevelPrefix <= 32767)
        {
            stream.Write(true);
            stream.Write(false);
            stream.Write(false);
            stream.WriteBits(m_LevelPrefix, 15);
            stream.WriteBits(m_ID, 14);
            return true;
        }
        // Nothing has been written at this point, so the stream is unchanged.
        return false;
    }
    if (m_ID <= 16383)
    {
        stream.Write(false);
        stream.Write(true);
        stream.WriteBits(m_ID, 14);
        return true;
    }
    if (m_ID <= 536870911)
    {
        stream.Write(true);
        stream.Write(false);
        stream.Write(true);
        stream.WriteBits(m_ID, 29);
        return true;
    }
    return false;
}

bool NetworkViewID::Read(NetworkKit::BitStream& stream)
{
    *this = NetworkViewID();
    // The shortest form has 16 bits, so the short path needs no further checks. On failure the
    // identifier stays reset.
    if (stream.GetNumberOfUnreadBits() < 16)
        return false;
    bool wide = false, allocated = false;
    stream.Read(wide);
    if (!wide)
    {
        stream.Read(allocated);
        if (allocated)
        {
            uint32_t id = 0;
            stream.ReadBits(id, 14);
            *this = Allocated(id);
        }
        else
        {
            uint32_t prefix = 0, id = 0;
            stream.ReadBits(prefix, 4);
            stream.ReadBits(id, 10);
            *this = Scene(id, prefix);
        }
        return true;
    }
    bool longest = false;
    if (!stream.Read(longest))
        return false;
    if (longest)
    {
        // The 64-bit form, which this version never writes: its bits must be
        // there, but nothing more is read and the identifier stays all zero.
        return stream.GetNumberOfUnreadBits() >= 62;
    }
    // Both remaining layouts need 30 more bits: 1 + 29 or 1 + 15 + 14.
    if (stream.GetNumberOfUnreadBits() < 30)
        return false;
    stream.Read(allocated);
    if (allocated)
    {
        uint32_t id = 0;
        stream.ReadBits(id, 29);
        *this = Allocated(id);
    }
    else
    {
        uint32_t prefix = 0, id = 0;
        stream.ReadBits(prefix, 15);
        stream.ReadBits(id, 14);
        *this = Scene(id, prefix);
    }
    return true;
}

void ViewIDBatchAllocator::Configure(int batchSize, int minimumAvailable, int serverNumber, int ownNumber)
{
    // At least 1, because OwnerOf divides by it.
    m_BatchSize = batchSize > 0 ? batchSize : 1;
    m_MinimumAvailable = minimumAvailable;
    m_ServerNumber = serverNumber;
    m_OwnNumber = ownNumber;
    m_BatchOwners.clear();
    m_OwnBatches.clear();
    m_AvailableRanges.clear();
    m_PendingRequests = 0;
}

int ViewIDBatchAllocator::GrantBatch(int player)
{
    m_BatchOwners.push_back(player);
    // The batch number is the position in the table, so batches count up from 0 in the order
    // granted.
    return int(m_BatchOwners.size()) - 1;
}

void ViewIDBatchAllocator::AcceptBatch(int batch)
{
    m_OwnBatches.push_back(batch);
    // Batch 3 of size 100 is stored as start 300 and length 100.
    m_AvailableRanges.emplace_back(uint32_t(batch) * uint32_t(m_BatchSize), uint32_t(m_BatchSize));
}

int ViewIDBatchAllocator::OwnerOf(const NetworkViewID& id) const
{
    if (id.IsSceneID())
        return m_ServerNumber;
    const uint32_t batch = id.GetIndex() / uint32_t(m_BatchSize);
    // With a batch size of 100, index 345 falls in batch 3. Without accepted batches the grant
    // table answers, -1 for a batch not granted; otherwise only the own batches are known and the
    // rest count as the server's.
    if (m_OwnBatches.empty())
        return batch < m_BatchOwners.size() ? m_BatchOwners[batch] : -1;
    return std::find(m_OwnBatches.begin(), m_OwnBatches.end(), int(batch)) != m_OwnBatches.end() ? m_OwnNumber
                                                                                                  : m_ServerNumber;
}

int ViewIDBatchAllocator::CountBatchesOf(int player) const
{
    return int(std::count(m_BatchOwners.begin(), m_BatchOwners.end(), player));
}
