// DovedArizez.Mesh, MeshFilter, Renderer and SkinnedMeshRenderer as scripts
// see them: channels, triangles, combining, bones, the renderers' material
// slots and copies, and the primitives of GameObject.CreatePrimitive.
#include "tests/Runtime/ExportGenerated/BindingTestEnvironment.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/ExportGenerated/InternalCallTable.h"
#include "Runtime/Filters/Deformation/SkinnedMeshFilter.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/LodMeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/ScriptingObjectBinding.h"
#include "Runtime/Shaders/Material.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using Duzad::Material;

namespace
{
using bindingtest::Check;

class MeshBindings : public ::testing::Test
{
protected:
    void SetUp() override { bindingtest::ClearReports(); }
    void TearDown() override
    {
        bindingtest::DestroyEverything();
        // By instance ID: a test may have destroyed some of them already.
        for (int id : made)
            if (Object* object = Object::IDToPointer(id))
                Object::DestroyObject(object);
        GetBuiltinResourceManager().Clear();
    }

    Mesh& NewMesh()
    {
        Mesh* mesh = Mesh::Internal_Create();
        made.push_back(mesh->GetInstanceID());
        return *mesh;
    }
    Material& NewMaterial(const char* name)
    {
        auto* material = static_cast<Material*>(
            Object::Produce(Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        material->Reset();
        material->AfterLoad(kInstantiateOrCreateFromCode);
        material->SetName(name);
        made.push_back(material->GetInstanceID());
        return *material;
    }
    // A mesh of one triangle at x offset.
    Mesh& Triangle(float x)
    {
        Mesh& mesh = NewMesh();
        const Vector3f positions[] = {Vector3f(x, 0, 0), Vector3f(x + 1, 0, 0), Vector3f(x, 1, 0)};
        const uint32_t indices[] = {0, 1, 2};
        mesh.SetVertices(positions, 3);
        mesh.SetIndices(indices, 3, 0, 0);
        return mesh;
    }

    std::vector<int> made;
};

TEST_F(MeshBindings, VertexArraysAbove65535AreRefusedBeforeTheReceiver)
{
    Mesh& mesh = NewMesh();
    Mesh& gone = NewMesh();
    MonoObject* destroyed = GetManagedWrapper(&gone);
    Object::DestroyObject(&gone);
    EXPECT_EQ(bindingtest::CheckManaged("VertexLimits", {GetManagedWrapper(&mesh), destroyed}),
              "65535|65535|refused|System.NullReferenceException: ");
    EXPECT_EQ(bindingtest::CountReports(
                  "Mesh.vertices is too large. A mesh may not have more than 65000 vertices."),
              2);
}

TEST_F(MeshBindings, ChannelsCopyAtTheirStrideAndMissingOnesAreEmptyArrays)
{
    Mesh& mesh = NewMesh();
    // Positions interleave with the UVs once both exist: the getters step
    // over the other channel.
    EXPECT_EQ(Check("Channels", {&mesh}), "3:7,8,9|0|0|0|3:0.5,0.25|5|0");
}

TEST_F(MeshBindings, TrianglesListsStripsAndSubMeshes)
{
    Mesh& mesh = NewMesh();
    // set_triangles leaves one sub-mesh; 7 list indices are refused (the
    // triangles stay); a strip of 7 is taken and reads back as a list of 5
    // triangles; a list sub-mesh has no strip, nor has a missing sub-mesh.
    EXPECT_EQ(Check("Triangles", {&mesh}), "3|1:0,1,2|0,1,2|0,1,2,3,4,5,0|15|0|0");
    EXPECT_EQ(bindingtest::CountReports("The number of supplied triangle indices must be a multiple of 3."),
              1);
    EXPECT_EQ(mesh.GetSubMeshCount(), 1);
}

TEST_F(MeshBindings, CombineSkipsElementsWithoutAMeshAndRefusesItsOwnInput)
{
    Mesh& target = NewMesh();
    Mesh& a = Triangle(0);
    Mesh& b = Triangle(5);
    // The third part is moved 10 along x; a null receiver raises after the
    // list was built.
    EXPECT_EQ(Check("Combine", {&target, &a, &b}), "6:15|6|System.NullReferenceException: ");
    bindingtest::ClearReports();
    // The output is one of the inputs: refused, the mesh stays as it was.
    EXPECT_EQ(Check("Combine", {&a, &a, &b}), "3:0|3|System.NullReferenceException: ");
    EXPECT_GE(bindingtest::CountReports("Output mesh can't be the same as one of the input meshes!"), 1);
}

TEST_F(MeshBindings, BonesKeepTheOrderWithZeroForNullAndADeadReceiverRaisesAfterTheList)
{
    GameObject* go = CreateGameObject("Skinned", "Transform", "SkinnedMeshRenderer", nullptr);
    GameObject* boneObject = CreateGameObject("Bone", "Transform", nullptr);
    auto* renderer = go->QueryComponent<SkinnedMeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(Check("Bones", {renderer, boneObject->GetTransformPtr()}), "System.NullReferenceException: ");
    ASSERT_EQ(renderer->GetBones().size(), 2u);
    EXPECT_EQ(renderer->GetBones()[0].GetInstanceID(), boneObject->GetTransformPtr()->GetInstanceID());
    EXPECT_EQ(renderer->GetBones()[1].GetInstanceID(), 0);
}

TEST_F(MeshBindings, RendererSlotsAndMaterialCopies)
{
    Material& diffuse = NewMaterial("Default-Diffuse");
    GetBuiltinResourceManager().AddMemoryResource("Default-Diffuse.mat", diffuse);
    Material& shared = NewMaterial("Shared");
    GameObject* empty = CreateGameObject("Empty", "Transform", "MeshRenderer", nullptr);
    GameObject* three = CreateGameObject("Three", "Transform", "MeshRenderer", nullptr);
    auto* bare = empty->QueryComponent<MeshRenderer>();
    auto* full = three->QueryComponent<MeshRenderer>();
    bare->SetMaterialCount(0);
    full->SetMaterialCount(3);
    // No slot: no shared material; the material is a copy of the built-in
    // default, stored in a new slot. Three slots: set replaces slot 0 and
    // keeps three; two reads of the materials give the same copies.
    EXPECT_EQ(Check("Materials", {bare, &shared, full}),
              "True|Default-Diffuse (Instance)|True|3|Shared (Instance)|True|False");
    EXPECT_EQ(bare->GetMaterialCount(), 1);
    EXPECT_EQ(full->GetMaterialCount(), 3);
    EXPECT_NE(full->GetMaterialInstanceID(0), shared.GetInstanceID())
        << "the slot holds the renderer's copy now";

    GameObject* other = CreateGameObject("Other", "Transform", "MeshRenderer", nullptr);
    auto* slotless = other->QueryComponent<MeshRenderer>();
    slotless->SetMaterialCount(0);
    EXPECT_EQ(Check("SetSharedMaterial", {slotless, &shared}), "True");
    EXPECT_EQ(slotless->GetMaterialCount(), 1);
    EXPECT_EQ(slotless->GetMaterialInstanceID(0), shared.GetInstanceID());
}

TEST_F(MeshBindings, PrimitivesHaveTheirShapesComponents)
{
    EXPECT_EQ(Check("Primitives"), "Cube|True,True,True|Cylinder,True|null|null");
}

TEST(GraphicsBindingRegistration, NoMeshTextureScreenOrGUICallIsAStub)
{
    const std::set<std::string> classes = {
        "Mesh",        "MeshFilter", "Renderer",      "SkinnedMeshRenderer",
        "Texture",     "Texture2D",  "RenderTexture", "Material",
        "Shader",      "Graphics",   "Screen",        "GUITexture",
        "GUIElement",  "GUIText",    "GUI",           "GUIUtility",
        "GUISettings", "GUIClip",    "GUIStyle",      "IDList"};
    int walked = 0;
    for (const InternalCallRegistration& registration : DumpInternalCallRegistration())
    {
        const std::string& name = registration.fullName;
        const std::string className = name.substr(12, name.find("::") - 12);
        if (classes.count(className) == 0 && name != "DovedArizez.GameObject::CreatePrimitive")
            continue;
        ++walked;
        EXPECT_EQ(registration.kind, kInternalCallBound) << name;
        EXPECT_NE(registration.function, nullptr) << name;
    }
    EXPECT_EQ(walked, 151) << "the 150 calls and the mesh constructor";
}
} // namespace
