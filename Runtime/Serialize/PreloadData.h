// The list of assets a level needs, stored in the level's shared-assets file
// under local identifier 1. A reference leaf: the unused-asset collection does
// not follow its references.
#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/SerializeObject.h"

#include <vector>

class PreloadData : public NamedObject
{
public:
    enum { kClassID = 150 };
    PreloadData(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    int GetClassID() const override { return kClassID; }
    bool IsReferenceLeaf() const override { return true; }
    static void RegisterClass();

    std::vector<PPtr<Object>> m_Assets;

    DECLARE_OBJECT_SERIALIZE(PreloadData)
};

template <class TransferFunction>
void PreloadData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(m_Assets, "m_Assets");
}
