#include "Runtime/NavMesh/NavMeshSettings.h"

namespace
{
NavigationManager* g_NavigationManager = nullptr;
}

NavigationManager* GetNavigationManager()
{
    return g_NavigationManager;
}

void UpdateNavigationCrowd()
{
    if (g_NavigationManager != nullptr)
        g_NavigationManager->UpdateCrowd();
}

void NavigationManager::LoadNavMesh(Object* navMesh)
{
    ++m_LoadCount;
    if (navMesh == nullptr)
    {
        // Nothing of this program builds a crowd, so there is none to release.
        m_Crowd = nullptr;
        m_NavMeshObject = nullptr;
        m_HeightQuery = nullptr;
        return;
    }
}

void NavigationManager::UpdateCrowd()
{
    // No navigation-mesh class is registered, so no crowd is ever made and
    // the update has nothing to step.
    if (m_Crowd == nullptr)
        return;
}

NavMeshSettings::NavMeshSettings(MemoryLabel label, ObjectCreationMode mode) : LevelGameManager(label, mode)
{
}

void NavMeshSettings::RegisterClass()
{
    EnsureBaseRegistered(LevelGameManager::kClassID);
    Object::RegisterClass(kClassID, LevelGameManager::kClassID, "NavMeshSettings", sizeof(NavMeshSettings),
                          ProduceObject<NavMeshSettings>, false);
}

void NavMeshSettings::InitializeClass()
{
    if (g_NavigationManager == nullptr)
        g_NavigationManager = new NavigationManager();
}

void NavMeshSettings::CleanupClass()
{
    delete g_NavigationManager;
    g_NavigationManager = nullptr;
}

IMPLEMENT_OBJECT_SERIALIZE(NavMeshSettings)

void NavMeshSettings::AfterLoad(int mode)
{
    LevelGameManager::AfterLoad(mode);
    if (mode == kDefaultAwakeFromLoad && IsWorldRunning())
        return;
    // No navigation-mesh class is registered: whatever the reference names
    // is not one, and the manager is told there is none.
    Object* object = ResolveInstanceID(m_NavMesh.GetInstanceID());
    const int navMeshClassID = Object::ClassIDOfName("NavMesh");
    if (object != nullptr && (navMeshClassID < 0 || !Object::DerivesFromClassID(object, navMeshClassID)))
        object = nullptr;
    if (g_NavigationManager != nullptr)
        g_NavigationManager->LoadNavMesh(object);
}
