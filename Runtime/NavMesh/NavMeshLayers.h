// The project-wide table of the 32 navigation layers (name and traversal
// cost), loaded with the other global managers. Nothing of this program reads
// it: no navigation mesh or agent class is registered.
//
// Global manager, ClassID 126, manager-table slot 17. Main thread only.
#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Serialize/SerializeObject.h"

#include <string>

struct NavMeshLayerData
{
    enum
    {
        kNameEditable = 1,
        kCostEditable = 2
    };
    // Not editable in the editor.
    enum
    {
        kNotEditableMeta = 16,
        kEditTypeMeta = 17
    };

    std::string name;
    float cost = 1.0f;
    int editType = 3;

    static const char* GetTypeString() { return "NavMeshLayerData"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The text pads itself to 4 bytes.
        transfer.Transfer(name, "name", (editType & kNameEditable) == 0 ? kNotEditableMeta : 0);
        transfer.Transfer(cost, "cost", (editType & kCostEditable) == 0 ? kNotEditableMeta : 0);
        transfer.Transfer(editType, "editType", kEditTypeMeta);
    }
};

class NavMeshLayers : public GlobalGameManager
{
public:
    enum
    {
        kClassID = 126
    };
    enum
    {
        kLayerCount = 32,
        kBuiltinLayerCount = 3
    };

    NavMeshLayers(MemoryLabel label, ObjectCreationMode mode);
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    DECLARE_OBJECT_SERIALIZE(NavMeshLayers)

    void Reset() override;

    const NavMeshLayerData& GetLayer(int index) const { return m_Layers[index]; }
    NavMeshLayerData& GetLayer(int index) { return m_Layers[index]; }
    // "Built-in Layer 0".."Built-in Layer 2", "User Layer 0".."User Layer 28".
    static const char* GetLayerFieldName(int index);

private:
    NavMeshLayerData m_Layers[kLayerCount];
};

template <class TransferFunction> void NavMeshLayers::Transfer(TransferFunction& transfer)
{
    for (int i = 0; i < kLayerCount; ++i)
        transfer.Transfer(m_Layers[i], GetLayerFieldName(i));
}
