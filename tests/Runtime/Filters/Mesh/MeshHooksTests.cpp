// Meshes over a started player whose data folder holds the built-in
// resources, with the program's host in place: an object made in code gets
// the built-in cube mesh and the default material, and the frame's skinning
// hook runs the skinned renderers' pass.
#include "tests/support/player/PlayerFixture.h"

#include "Classes/EnginePlayerHost.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Export/GameObjectExport.h"
#include "Runtime/Filters/Deformation/SkinnedMeshFilter.h"
#include "Runtime/Filters/Mesh/LodMeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "tools/playerdata/BuiltinResources.h"
#include "tools/playerdata/PlayerDataClasses.h"

// Builds a complete data folder on disk before starting the player, so the tests load built-in
// resources the way a running player does. The order in SetUp matters: classes are registered
// before anything is written, and both the resources and the main data exist before StartUp.
class MeshHooksTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        Object::RecordMainThread();
        RegisterPlayerDataClasses();
        {
            // This manager serves only the writing of the resources. The block ends its life
            // before the clean-up and the start that follow.
            PathNamePersistentManager persistent(0, 2);
            ASSERT_TRUE(WriteBuiltinResources(dataFolder));
        }
        Object::CleanupAllClasses();
        WriteMainData(StandardManagers());
        ASSERT_TRUE(StartUp());
    }
    void TearDown() override
    {
        // A failed ASSERT leaves a test before its own last line, so the fixture's hooks are put
        // back here as well, before the base class shuts the player down.
        SetPlayerHooks(&hooks);
        PlayerTest::TearDown();
    }
};

TEST_F(MeshHooksTest, CubesMadeInCodeGetTheBuiltinMeshAndMaterial)
{
    EnginePlayerHost host; // the program's hooks, as arcade runs
    GameObject* cube = CreatePrimitive(3);
    ASSERT_NE(cube, nullptr);
    auto* filter = static_cast<MeshFilter*>(cube->QueryComponentExactClass(MeshFilter::kClassID));
    auto* renderer = static_cast<MeshRenderer*>(cube->QueryComponentExactClass(MeshRenderer::kClassID));
    ASSERT_NE(filter, nullptr);
    ASSERT_NE(renderer, nullptr);
    Mesh* mesh = filter->GetSharedMeshPtr();
    ASSERT_NE(mesh, nullptr);
    // The pointers are compared, not the contents: the cube shares the one built-in mesh. It is
    // looked up as "Cube.fbx", while the object itself is named "Cube".
    EXPECT_EQ(mesh, GetBuiltinResourceManager().GetResource(Mesh::kClassID, "Cube.fbx"));
    EXPECT_STREQ(mesh->GetName(), "Cube");
    EXPECT_EQ(renderer->GetCachedMesh(), mesh) << "the filter handed it on";
    // The renderer refers to its material by instance ID, which has to be resolved to an object
    // before the two can be compared.
    Object* material = ResolveInstanceID(renderer->GetMaterialInstanceID(0));
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material, GetBuiltinResourceManager().GetResource(21, "Default-Diffuse.mat"));
    EXPECT_STREQ(material->GetName(), "Default-Diffuse");
    // The collider was sized from the cube's bounds.
    BoxCollider* box = cube->QueryComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    // The extent is half the box's size, hence the factor of 2.
    EXPECT_EQ(box->GetSize(), mesh->GetLocalAABB().m_Extent * 2.0f);
    // Done while the local host still exists, since it goes away at the end of this scope.
    SetPlayerHooks(&hooks);
}

TEST_F(MeshHooksTest, TheFrameHookRunsTheSkinnedRenderersPass)
{
    EnginePlayerHost host;
    GameObject* go = CreateGameObject("skinned", "Transform", "SkinnedMeshRenderer", nullptr);
    auto* renderer = static_cast<SkinnedMeshRenderer*>(go->QueryComponentExactClass(SkinnedMeshRenderer::kClassID));
    Mesh* mesh = Mesh::Internal_Create();
    const Vector3f positions[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
    ASSERT_TRUE(mesh->SetVertices(positions, 3));
    const uint32_t triangle[3] = {0, 1, 2};
    ASSERT_TRUE(mesh->SetIndices(triangle, 3, 0, 0));
    // The mesh is a complete skin, with each vertex fully on bone 0, so the missing bones are the
    // only thing left to complain about.
    const BoneInfluence skin[3] = {{{1, 0, 0, 0}, {0, 0, 0, 0}}, {{1, 0, 0, 0}, {0, 0, 0, 0}},
                                   {{1, 0, 0, 0}, {0, 0, 0, 0}}};
    ASSERT_TRUE(mesh->SetBoneWeights(skin, 3));
    const Matrix4x4f pose = Matrix4x4f::identity;
    // One bind pose against a renderer with no bones gives the mismatch, 1 to 0, that the pass
    // reports.
    mesh->SetBindposes(&pose, 1);
    renderer->SetMesh(mesh); // no bones: refused in the pass
    renderer->BecameVisible();
    LogRecorder log;
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kNormalPass);
    // Exactly one message shows that the pass reached this renderer and handled it once.
    ASSERT_EQ(log.Get().size(), 1u);
    EXPECT_NE(log.Get()[0].find("Number of bind poses doesn't match number of bones in skinned mesh."),
              std::string::npos);
    // Pairs with BecameVisible above, so the renderer does not stay marked visible after the test.
    renderer->BecameInvisible();
    SetPlayerHooks(&hooks);
}
