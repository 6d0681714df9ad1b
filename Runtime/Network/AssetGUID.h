// The four-word asset identifier that names network-instantiable prefabs.
// Ordered by the words compared as unsigned numbers, first word first.
// Type tree "GUID" with the children "data[0]" to "data[3]".
#pragma once

#include "Runtime/Serialize/SerializeTraits.h"

#include <cstdint>

struct AssetGUID
{
    uint32_t data[4] = {0, 0, 0, 0};

    static const char* GetTypeString() { return "GUID"; }

    bool operator==(const AssetGUID& other) const
    {
        return data[0] == other.data[0] && data[1] == other.data[1] && data[2] == other.data[2] &&
               data[3] == other.data[3];
    }
    bool operator!=(const AssetGUID& other) const { return !(*this == other); }
    bool operator<(const AssetGUID& other) const
    {
        for (int i = 0; i < 4; ++i)
            if (data[i] != other.data[i])
                return data[i] < other.data[i];
        return false;
    }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(data[0], "data[0]");
        transfer.Transfer(data[1], "data[1]");
        transfer.Transfer(data[2], "data[2]");
        transfer.Transfer(data[3], "data[3]");
    }
};
static_assert(sizeof(AssetGUID) == 16, "an asset identifier is four 32-bit words");
