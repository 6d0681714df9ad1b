#include "Runtime/Export/GameObjectExport.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Filters/Mesh/LodMeshFilter.h"
#include "Runtime/Filters/RendererHooks.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Utilities/Log.h"

#include <string>

namespace
{
struct PrimitiveShape
{
    const char* name;
    const char* collider;
    const char* mesh;
};

const PrimitiveShape kPrimitives[] = {
    {"Sphere", "SphereCollider", "New-Sphere.fbx"},   {"Capsule", "CapsuleCollider", "New-Capsule.fbx"},
    {"Cylinder", "CapsuleCollider", "New-Cylinder.fbx"}, {"Cube", "BoxCollider", "Cube.fbx"},
    {"Plane", "MeshCollider", "New-Plane.fbx"},
};

const char* const kExportSourceFile = "Runtime/Export/GameObjectExport.cpp";
const int kMeshClassID = 43;
const int kMaterialClassID = 21;
const int kMeshFilterClassID = 33;
const int kColliderClassID = 56;
const int kRendererClassID = 25;
} // namespace

GameObject* CreateGameObjectFromScript(const char* name)
{
    return CreateGameObject(name != nullptr ? name : "New Game Object", "Transform", nullptr);
}

Component* AddComponentFromScript(GameObject& gameObject, const char* className)
{
    std::string error;
    Component* component = AddComponentByName(gameObject, className != nullptr ? className : "", &error);
    if (component == nullptr)
        LogMessageString(error, 0, kExportSourceFile, 29, kLogModeLog, gameObject.GetInstanceID(), 0);
    return component;
}

GameObject* CreatePrimitive(int type)
{
    if (type < 0 || type >= int(sizeof(kPrimitives) / sizeof(kPrimitives[0])))
        return nullptr;
    const PrimitiveShape& shape = kPrimitives[type];
    GameObject* go = CreateGameObject(shape.name, "MeshFilter", shape.collider, "MeshRenderer", nullptr);
    if (go == nullptr)
        return nullptr;
    BuiltinResourceManager& resources = GetBuiltinResourceManager();
    Object* mesh = resources.GetResource(kMeshClassID, shape.mesh);
    if (MeshFilter* filter = dynamic_pptr_cast<MeshFilter>(go->QueryComponentDerivedFrom(kMeshFilterClassID)))
        filter->SetSharedMesh(PPtr<Mesh>(dynamic_pptr_cast<Mesh>(mesh)));
    if (Component* collider = go->QueryComponentDerivedFrom(kColliderClassID))
        ResetAndAwake(*collider);
    SetRendererMaterialHook(go->QueryComponentDerivedFrom(kRendererClassID), 0,
                            resources.GetResource(kMaterialClassID, "Default-Diffuse.mat"));
    return go;
}
