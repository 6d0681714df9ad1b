// Cloning objects (what scripts call Instantiate).
//
// Cloning a game object, or any component of one, copies the whole hierarchy
// below that game object; cloning any other object copies it alone. Every
// source is written through its binary write transfer into a chain of memory
// blocks and read back into a fresh object of its class (both with
// kTransferCloning, which makes the classes skip the hierarchy links that the
// clone operation builds itself). Then every reference inside a clone that
// names a source of the same operation is redirected to that source's clone;
// references to anything else stay as they are. Last the clones get their
// AfterLoad hooks as objects made in code (mode 4), assets first, then
// rigid bodies, then game objects and components, then script components,
// each group in ascending order of the source's instance ID.
//
//   Object* copy = CloneObject(*source);                      // named "...(Clone)", awake
//   Object* placed = CloneObject(*source, position, rotation); // placed before awakening
//
// The network layer uses the split form: CloneAndPlace, then
// AwakeClonedObjects with the same table.
//
// Main thread only.
#pragma once

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/FileCache.h"
#include "Runtime/Serialize/GenerateIDFunctor.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstddef>
#include <cstdint>
#include <string>

class Object;
class GameObject;
class Transform;

// The (source instance ID, clone instance ID) pairs of one clone operation,
// sorted ascending by source ID without duplicate keys, under the label
// "SerializationTemp". Lookups are binary searches.
class TempRemapTable
{
public:
    struct Pair
    {
        int32_t first;  // source instance ID
        int32_t second; // clone instance ID
    };
    typedef const Pair* const_iterator;

    TempRemapTable() : m_Pairs(kMemSerializationTemp) {}

    void reserve(uint32_t n) { m_Pairs.reserve(n); }
    uint32_t size() const { return m_Pairs.size(); }
    bool empty() const { return m_Pairs.empty(); }
    const_iterator begin() const { return m_Pairs.begin(); }
    const_iterator end() const { return m_Pairs.end(); }

    // Inserts in sorted place; false (and no change) when source is already
    // a key or memory ran out.
    bool insert(int32_t source, int32_t clone);
    // The pair of source, or end().
    const_iterator find(int32_t source) const;
    // Sorts by source ID (insert keeps the order; this restores it after
    // any other change).
    void sort();

private:
    const_iterator lower_bound(int32_t source) const;

    dynamic_array<Pair> m_Pairs;
};
static_assert(sizeof(TempRemapTable::Pair) == 8, "a pair is two 32-bit IDs");

// Sends every reference that names a source of the table to its clone.
class RemapFunctorTempRemapTable : public GenerateIDFunctor
{
public:
    explicit RemapFunctorTempRemapTable(const TempRemapTable& table) : m_Table(&table) {}
    int32_t RemapInstanceID(int32_t instanceID, uint32_t metaFlags) override;

private:
    const TempRemapTable* m_Table; // not owned
};

// A writer into 256-byte blocks (16-byte aligned, under the writer's label),
// block i holding bytes [i x 256, (i + 1) x 256). The block array has its
// own storage under "File", 256 entries reserved, and doubles when it must
// grow. One writer serves every object of a clone operation: FinishWriting
// trims the blocks to what the last object needed.
class BlockMemoryCacheWriter : public CacheWriterBase
{
public:
    static constexpr size_t kBlockSize = 256;

    explicit BlockMemoryCacheWriter(MemoryLabel label);
    // Frees the blocks from the last to the first, then the array.
    ~BlockMemoryCacheWriter() override;
    BlockMemoryCacheWriter(const BlockMemoryCacheWriter&) = delete;
    BlockMemoryCacheWriter& operator=(const BlockMemoryCacheWriter&) = delete;

    // Stores the length and keeps exactly length / 256 + 1 blocks.
    bool FinishWriting(size_t finalSize) override;
    // Makes sure max(block count, index + 1) blocks exist; start is null when
    // they could not be had.
    void LockBlock(int index, uint8_t** start, uint8_t** end) override;
    void UnlockBlock(int index) override { --m_LockCount; }
    size_t GetBlockSize() const override { return kBlockSize; }
    std::string GetSourceName() const override { return "MemoryStream"; }
    size_t GetLength() const override { return size_t(m_Length); }

    uint8_t* const* GetBlocks() const { return m_Blocks.data(); }
    size_t GetBlockCount() const { return m_Blocks.size(); }
    size_t GetBlockArrayCapacity() const { return m_Blocks.capacity(); }
    int GetLockCount() const { return m_LockCount; }

private:
    // Grows or shrinks to n blocks; false when memory ran out (the blocks
    // that could be had are kept).
    bool ResizeBlocks(size_t n);

    int32_t m_Length;
    int32_t m_LockCount;
    MemoryLabel m_Label;
    dynamic_array<uint8_t*> m_Blocks;
};

// The clone of source, named with "(Clone)" and awake.
Object* CloneObject(Object& source);
// As above; the world position and rotation of the clone's root transform
// are set before the clones are awakened.
Object* CloneObject(Object& source, const Vector3f& position, const Quaternionf& rotation);
// The copy alone: no renaming, no awakening. table receives every pair.
Object* CloneObjectImpl(Object& source, TempRemapTable& table);
// The positioned form without its awakening step.
Object* CloneAndPlace(Object& source, const Vector3f& position, const Quaternionf& rotation, TempRemapTable& table);
// Hide flags 0, then AfterLoad(4) of every clone of table by groups.
void AwakeClonedObjects(TempRemapTable& table);

// The two producing steps of CloneObjectImpl, bare objects without any hook
// run. ProduceClone makes an object of o's class with a new instance ID; a
// script component gets o's script at once, so reading its fields finds the
// script's layout. ProduceHierarchy copies the structure of g and (when t
// is given) the subtree of t, entering every pair into table; it returns the
// clone of t.
Object* ProduceClone(Object& o);
Transform* ProduceHierarchy(GameObject& g, Transform* t, TempRemapTable& table);
