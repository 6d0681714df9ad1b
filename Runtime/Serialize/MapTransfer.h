// Transfers of pairs and ordered maps: a map is written as a "map" node
// holding an "Array" of "pair" entries ("first", "second"), in key order;
// entries with equal keys keep their order.
#pragma once

#include "Runtime/Serialize/SerializeTraits.h"

#include <map>
#include <utility>
#include <vector>

template <class First, class Second>
struct SerializeTraits<std::pair<First, Second>>
{
    typedef std::pair<First, Second> value_type;
    static const char* GetTypeString() { return "pair"; }
    static constexpr bool kIsBasic = false;
    // Pairs of two 4-byte values are stored as their memory.
    static constexpr bool kIsPlainMemory = SerializeTraits<First>::kIsBasic && SerializeTraits<Second>::kIsBasic &&
                                           sizeof(First) == 4 && sizeof(Second) == 4;
    static constexpr bool kMayHoldReferences =
        SerializeTraits<First>::kMayHoldReferences || SerializeTraits<Second>::kMayHoldReferences;
    static constexpr bool kIsCompactValue = false;
    static constexpr unsigned kMinimumSize = SerializeTraits<First>::kMinimumSize + SerializeTraits<Second>::kMinimumSize;
    template <class TransferFunction>
    static void Transfer(value_type& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.first, "first");
        transfer.Transfer(data.second, "second");
    }
};

namespace serialize_detail
{
// Visits a map through a vector of its entries; readers and remappers
// rebuild the map from the vector, appending so equal keys keep file order.
template <class Map, class TransferFunction>
void TransferMap(Map& data, TransferFunction& transfer)
{
    typedef std::pair<typename Map::key_type, typename Map::mapped_type> Entry;
    std::vector<Entry> entries(data.begin(), data.end());
    transfer.TransferArray(entries, "Array", 0);
    if (transfer.IsReading() || transfer.IsRemapping())
    {
        data.clear();
        for (Entry& entry : entries)
            data.insert(data.end(), std::move(entry));
    }
}
} // namespace serialize_detail

template <class Key, class Value, class Compare, class Allocator>
struct SerializeTraits<std::map<Key, Value, Compare, Allocator>>
{
    typedef std::map<Key, Value, Compare, Allocator> value_type;
    static const char* GetTypeString() { return "map"; }
    static constexpr bool kIsBasic = false;
    static constexpr bool kIsPlainMemory = false;
    static constexpr bool kMayHoldReferences = true;
    static constexpr bool kIsCompactValue = false;
    static constexpr unsigned kMinimumSize = 4;
    template <class TransferFunction>
    static void Transfer(value_type& data, TransferFunction& transfer)
    {
        serialize_detail::TransferMap(data, transfer);
    }
};

template <class Key, class Value, class Compare, class Allocator>
struct SerializeTraits<std::multimap<Key, Value, Compare, Allocator>>
{
    typedef std::multimap<Key, Value, Compare, Allocator> value_type;
    static const char* GetTypeString() { return "map"; }
    static constexpr bool kIsBasic = false;
    static constexpr bool kIsPlainMemory = false;
    static constexpr bool kMayHoldReferences = true;
    static constexpr bool kIsCompactValue = false;
    static constexpr unsigned kMinimumSize = 4;
    template <class TransferFunction>
    static void Transfer(value_type& data, TransferFunction& transfer)
    {
        serialize_detail::TransferMap(data, transfer);
    }
};
