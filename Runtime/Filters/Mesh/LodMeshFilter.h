// MeshFilter (ClassID 33, base Component): the reference to the mesh a game
// object draws. The filter pushes its mesh into the game object's
// MeshRenderer (exact ClassID 23 only: a SkinnedMeshRenderer keeps its own
// mesh) when the mesh is set, after load and when a component is added, and
// into the game object's mesh particle emitter through the hook the
// particles code installs.
//
// Main thread only.
#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Serialize/SerializeObject.h"

class MeshFilter : public Component
{
public:
    enum
    {
        kClassID = 33
    };

    MeshFilter(MemoryLabel label, ObjectCreationMode mode);
    ~MeshFilter() override;
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    // Message handler and the renames of older data.
    static void InitializeClass();
    DECLARE_OBJECT_SERIALIZE(MeshFilter)

    // Component's step, then AssignMeshToRenderer.
    void AfterLoad(int mode) override;

    PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
    Mesh* GetSharedMeshPtr() const { return m_Mesh.Resolve(); }
    // Stores the reference, then hands it to the game object's
    // MeshRenderer and mesh emitter.
    void SetSharedMesh(PPtr<Mesh> mesh);
    // Hands the reference to the game object's MeshRenderer when that holds
    // another one.
    void AssignMeshToRenderer();
    // A mesh this filter owns (a " Instance" copy of the shared mesh, made
    // once; a new empty mesh when there is none), which becomes the shared
    // mesh.
    Mesh* GetInstantiatedMesh();

    // How a new mesh reaches the game object's mesh particle emitter (the
    // particles code installs it; null: nothing).
    typedef void (*MeshEmitterHook)(GameObject& go, Mesh* mesh);
    static void SetMeshEmitterHook(MeshEmitterHook hook);

private:
    PPtr<Mesh> m_Mesh;
};

template <class TransferFunction>
void MeshFilter::Transfer(TransferFunction& transfer)
{
    Component::Transfer(transfer);
    transfer.Transfer(m_Mesh, "m_Mesh", kMetaPlainValue);
}

// The mesh of go's MeshFilter (null without one); the lookup mesh colliders
// use.
Mesh* GetMeshOfMeshFilter(GameObject& go);
