/*
 * Keeps a game object's mesh reference and passes it on to the renderer beside it. Setting a mesh
 * stores the reference first and then pushes it out, while loading and component messages only
 * bring a differing renderer back in step. Asking for an instantiated mesh goes through the same
 * setter, so the renderer and the emitter hook see the copy too.
 */
#include "Runtime/Filters/Mesh/LodMeshFilter.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Serialize/SerializationNameRegistry.h"

namespace
{
MeshFilter::MeshEmitterHook g_MeshEmitterHook = nullptr;

void DidAddComponentMessage(Object* receiver, int, MessageData&)
{
    // Runs whichever component was added, so a MeshRenderer that arrives after the filter still
    // receives the mesh.
    static_cast<MeshFilter*>(receiver)->AssignMeshToRenderer();
}
} // namespace

MeshFilter::MeshFilter(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode)
{
}

MeshFilter::~MeshFilter() = default;

void MeshFilter::RegisterClass()
{
    EnsureBaseRegistered(Component::kClassID);
    Object::RegisterClass(kClassID, Component::kClassID, "MeshFilter", sizeof(MeshFilter), ProduceObject<MeshFilter>,
                          false);
}

void MeshFilter::InitializeClass()
{
    RegisterMessageCallback(kClassID, EngineMessages::kOnDidAddComponent, DidAddComponentMessage,
                            Component::kClassID);
    RegisterFieldRename("MeshFilter", "m_LodMesh", "m_Mesh");
    RegisterTypeNameConversion("PPtr<LodMesh>", "PPtr<Mesh>");
}

IMPLEMENT_OBJECT_SERIALIZE(MeshFilter)

void MeshFilter::SetMeshEmitterHook(MeshEmitterHook hook)
{
    g_MeshEmitterHook = hook;
}

void MeshFilter::AfterLoad(int mode)
{
    Component::AfterLoad(mode);
    AssignMeshToRenderer();
}

void MeshFilter::SetSharedMesh(PPtr<Mesh> mesh)
{
    m_Mesh = mesh;
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr)
        return;
    if (Component* renderer = go->QueryComponentExactClass(MeshRenderer::kClassID))
        static_cast<MeshRenderer*>(renderer)->SetSharedMesh(mesh);
    // The hook runs even when the game object has no MeshRenderer, but not when the filter has no
    // game object.
    if (g_MeshEmitterHook != nullptr)
        g_MeshEmitterHook(*go, mesh.Resolve());
}

void MeshFilter::AssignMeshToRenderer()
{
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr)
        return;
    Component* component = go->QueryComponentExactClass(MeshRenderer::kClassID);
    if (component == nullptr)
        return;
    MeshRenderer* renderer = static_cast<MeshRenderer*>(component);
    // The comparison spares the renderer another SetSharedMesh when it already holds this
    // reference.
    if (renderer->GetSharedMesh() != m_Mesh)
        renderer->SetSharedMesh(m_Mesh);
}

Mesh* MeshFilter::GetInstantiatedMesh()
{
    Mesh* mesh = ::GetInstantiatedMesh(m_Mesh.Resolve(), *this);
    const int id = mesh != nullptr ? mesh->GetInstanceID() : 0;
    // A null result counts as ID 0. Once the filter holds its own copy the IDs agree, and the
    // setter and its pushes are skipped.
    if (id != m_Mesh.GetInstanceID())
        SetSharedMesh(PPtr<Mesh>(mesh));
    return mesh;
}

Mesh* GetMeshOfMeshFilter(GameObject& go)
{
    Component* filter = go.QueryComponentDerivedFrom(MeshFilter::kClassID);
    return filter != nullptr ? static_cast<MeshFilter*>(filter)->GetSharedMeshPtr() : nullptr;
}
