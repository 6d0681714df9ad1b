// The per-scene navigation settings and the global navigation manager.
//
// NavMeshSettings references the scene's navigation mesh and hands it to the
// navigation manager after loading. No navigation-mesh class is registered in
// this program, so the reference never resolves and the manager never holds a
// crowd: its per-frame crowd update returns at once.
//
// NavMeshSettings: level manager, ClassID 196, manager-table slot 22. The
// navigation manager lives from the class's initialise callback to its
// clean-up callback. Main thread only.
#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Serialize/SerializeObject.h"

// The navigation-mesh asset's name for the reference's type ("PPtr<NavMesh>");
// the class itself is not part of this program.
class NavMesh
{
public:
    static const char* GetTypeString() { return "NavMesh"; }
};

class NavMeshSettings : public LevelGameManager
{
public:
    enum
    {
        kClassID = 196
    };

    NavMeshSettings(MemoryLabel label, ObjectCreationMode mode);
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void InitializeClass();
    static void CleanupClass();
    DECLARE_OBJECT_SERIALIZE(NavMeshSettings)

    void AfterLoad(int mode) override;

    int GetNavMeshInstanceID() const { return m_NavMesh.GetInstanceID(); }
    void SetNavMeshInstanceID(int instanceID) { m_NavMesh.SetInstanceID(instanceID); }

private:
    PPtr<NavMesh> m_NavMesh;
};

template <class TransferFunction> void NavMeshSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_NavMesh, "m_NavMesh");
}

class NavigationManager
{
public:
    // A navigation mesh object, or null: null releases the crowd.
    void LoadNavMesh(Object* navMesh);
    // Per frame, after the GUI input and before the scripts' Update; returns
    // at once, as there is never a crowd.
    void UpdateCrowd();
    bool HasCrowd() const { return m_Crowd != nullptr; }
    int GetLoadCount() const { return m_LoadCount; }

private:
    void* m_Crowd = nullptr;
    void* m_NavMeshObject = nullptr;
    void* m_HeightQuery = nullptr;
    int m_LoadCount = 0;
};

// Null outside the class's lifetime.
NavigationManager* GetNavigationManager();
// The player's crowd hook: the manager's UpdateCrowd when there is one.
void UpdateNavigationCrowd();
