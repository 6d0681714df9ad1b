/*
 * Registers the layer table, fills in its defaults and names its slots. Transfer asks
 * GetLayerFieldName for each slot, so these texts are the keys the layers are serialized under,
 * and changing one breaks the match with stored data.
 */
#include "Runtime/NavMesh/NavMeshLayers.h"

#include <cstdio>

NavMeshLayers::NavMeshLayers(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

void NavMeshLayers::RegisterClass()
{
    EnsureBaseRegistered(GlobalGameManager::kClassID);
    Object::RegisterClass(kClassID, GlobalGameManager::kClassID, "NavMeshLayers", sizeof(NavMeshLayers),
                          ProduceObject<NavMeshLayers>, false);
}

IMPLEMENT_OBJECT_SERIALIZE(NavMeshLayers)

const char* NavMeshLayers::GetLayerFieldName(int index)
{
    struct Names
    {
        char text[kLayerCount][32];
        Names()
        {
            for (int i = 0; i < kLayerCount; ++i)
            {
                if (i < kBuiltinLayerCount)
                    std::snprintf(text[i], sizeof(text[i]), "Built-in Layer %d", i);
                else
                    std::snprintf(text[i], sizeof(text[i]), "User Layer %d", i - kBuiltinLayerCount);
            }
        }
    };
    // Built once, on the first call; being static, it keeps the returned pointers valid
    // afterwards.
    static const Names names;
    // Slot 5 gives "User Layer 2", as 5 - 3 = 2; an index outside 0 to 31 gives an empty text.
    return index >= 0 && index < kLayerCount ? names.text[index] : "";
}

void NavMeshLayers::Reset()
{
    GlobalGameManager::Reset();
    for (int i = 0; i < kLayerCount; ++i)
    {
        m_Layers[i].name.clear();
        m_Layers[i].cost = 1.0f;
        m_Layers[i].editType = NavMeshLayerData::kNameEditable | NavMeshLayerData::kCostEditable;
    }
    // Must follow the loop, which would otherwise overwrite these three built-in layers.
    m_Layers[0] = {"Default", 1.0f, NavMeshLayerData::kCostEditable};
    m_Layers[1] = {"Not Walkable", 1.0f, 0};
    m_Layers[2] = {"Jump", 2.0f, NavMeshLayerData::kCostEditable};
}
