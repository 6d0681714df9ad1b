/*
 * Registers the render manager class under the global manager base and expands the serialization
 * entry points, though its Transfer handles no fields.
 */
#include "Runtime/Misc/Player/RenderManager.h"

#include "Runtime/Serialize/SerializeObject.h"

void RenderManager::RegisterClass()
{
    if (!IsClassRegistered(GlobalGameManager::kClassID))
        GlobalGameManager::RegisterClass();
    Object::RegisterClass(kClassID, GlobalGameManager::kClassID, "RenderManager", sizeof(RenderManager),
                          ProduceObject<RenderManager>, false);
}

IMPLEMENT_OBJECT_SERIALIZE(RenderManager)
