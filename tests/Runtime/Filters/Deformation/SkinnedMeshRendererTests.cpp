// The skinned mesh renderer over the recording device: a two-bone bar bent
// by its bones, the checks of the bones against the mesh, the transform type
// of each blend width, visibility and the skin list, and the bounds.
#include "tests/Runtime/Filters/Mesh/MeshRendererFixture.h"

#include "Runtime/Filters/Deformation/SkinnedMeshFilter.h"
#include "Runtime/Math/Quaternion.h"

#include <cstring>

namespace
{
// Captured errors are compared with this whole text, so it has to match the engine's message
// letter for letter.
const char* const kBindPoseError = "Number of bind poses doesn't match number of bones in skinned mesh.";

// The two builders belong together. MakeSkinned puts bone 1 at x = 1 and MakeBar gives it a bind
// pose of -1, which cancel out, so the bar at rest skins to its own positions. Changing one
// without the other shifts every expected position on the right side.
class SkinnedMeshRendererTest : public MeshRendererTest
{
protected:
    // A bar of 2 x 3 vertices along x from 0 to 2 (normals along -z, first
    // UVs), the left third on bone 0, the right on bone 1, the middle
    // shared; bone 1 sits at x = 1.
    Mesh* MakeBar()
    {
        Mesh* mesh = Mesh::Internal_Create();
        mesh->SetName("Bar");
        std::vector<Vector3f> positions, normals;
        std::vector<Vector2f> uv;
        // Vertex number is i * 2 + j: 0 and 1 lie at x = 0, 2 and 3 at x = 1, 4 and 5 at x = 2,
        // with the odd ones at y = 0.5. The tests pick vertices by these numbers.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 2; ++j)
            {
                positions.emplace_back(float(i), float(j) * 0.5f, 0.0f);
                normals.emplace_back(0.0f, 0.0f, -1.0f);
                uv.emplace_back(float(i) / 2, float(j));
            }
        EXPECT_TRUE(mesh->SetVertices(positions.data(), 6));
        EXPECT_TRUE(mesh->SetNormals(normals.data(), 6));
        EXPECT_TRUE(mesh->SetUv(0, uv.data(), 6));
        const uint32_t indices[12] = {0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5};
        EXPECT_TRUE(mesh->SetIndices(indices, 12, 0, 0));
        std::vector<BoneInfluence> skin;
        for (int v = 0; v < 6; ++v)
        {
            // The two weights sum to 1: (1, 0) for vertices 0 and 1, (0.5, 0.5) for 2 and 3, (0,
            // 1) for 4 and 5. The two unused influences have weight 0 and point at bone 0, which
            // is a valid index.
            const float right = v < 2 ? 0.0f : v < 4 ? 0.5f : 1.0f;
            skin.push_back({{1 - right, right, 0, 0}, {0, 1, 0, 0}});
        }
        EXPECT_TRUE(mesh->SetBoneWeights(skin.data(), 6));
        Matrix4x4f poses[2];
        poses[0].SetIdentity();
        poses[1].SetTranslate(Vector3f(-1, 0, 0));
        mesh->SetBindposes(poses, 2);
        return mesh;
    }

    // A bone count other than 2 disagrees with the bar's two bind poses, which the tests of
    // refused meshes use. The bones are children of the renderer's object, so moving that object
    // carries them along.
    SkinnedMeshRenderer& MakeSkinned(Mesh* mesh, int boneCount = 2)
    {
        GameObject* go = CreateGameObject("bar", "Transform", "SkinnedMeshRenderer", nullptr);
        auto* renderer = static_cast<SkinnedMeshRenderer*>(go->QueryComponentExactClass(SkinnedMeshRenderer::kClassID));
        renderer->SetMesh(mesh);
        // Two influences per vertex are all the bar has, so this width loses none of its weights.
        renderer->SetQuality(2);
        std::vector<PPtr<Transform>> bones;
        for (int b = 0; b < boneCount; ++b)
        {
            GameObject* bone = CreateGameObject("bone", "Transform", nullptr);
            Transform* transform = bone->QueryComponent<Transform>();
            transform->SetParent(go->QueryComponent<Transform>());
            transform->SetLocalPosition(Vector3f(float(b), 0, 0));
            bones.push_back(PPtr<Transform>(transform));
            m_Bones.push_back(transform);
        }
        renderer->SetBones(bones);
        return *renderer;
    }

    // Valid only after the renderer has been skinned, since its buffer is null until then. The
    // cast relies on the recording device having made the buffer.
    static RecordingVBO& BufferOf(SkinnedMeshRenderer& renderer)
    {
        return *static_cast<RecordingVBO*>(renderer.GetVertexBuffer());
    }
    // Skinned position of vertex v from the buffer's last vertex data.
    static Vector3f SkinnedPosition(SkinnedMeshRenderer& renderer, int v)
    {
        const VertexBufferData& data = BufferOf(renderer).LastVertexData();
        Vector3f p;
        // Channel 0 holds the positions. The stride is in bytes, so with a stride of 24 vertex 5
        // would start at byte 120; copying the bytes avoids assuming anything about their
        // alignment.
        std::memcpy(&p, static_cast<const uint8_t*>(data.channels[0].data) + size_t(v) * data.channels[0].stride,
                    sizeof p);
        return p;
    }
    int BindPoseErrors() const
    {
        int n = 0;
        for (const std::string& error : CapturedErrors())
            n += error == kBindPoseError;
        return n;
    }

    // Bones in the order they were made, added to by each MakeSkinned call. Index 1 is the bar's
    // second bone only as long as the test's first renderer was made with two bones.
    std::vector<Transform*> m_Bones;
};
} // namespace

TEST_F(SkinnedMeshRendererTest, VisibleRendererIsSkinnedEveryFrameIntoItsOwnBuffer)
{
    Mesh* bar = MakeBar();
    SkinnedMeshRenderer& renderer = MakeSkinned(bar);
    device.ClearCalls();
    // The pass is static and works on the list of visible renderers, so this one is passed over
    // until BecameVisible enters it.
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kNormalPass);
    EXPECT_EQ(Count("SkinMesh()"), 0) << "never visible: never skinned";
    EXPECT_EQ(renderer.GetVertexBuffer(), nullptr);

    renderer.BecameVisible();
    EXPECT_TRUE(renderer.IsInSkinList());
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kNormalPass);
    EXPECT_EQ(Count("SkinMesh()"), 1);
    ASSERT_NE(renderer.GetVertexBuffer(), nullptr);
    EXPECT_NE(renderer.GetVertexBuffer(), bar->GetVertexBuffer()) << "its own buffer";
    EXPECT_TRUE(CompareApproximately(SkinnedPosition(renderer, 5), Vector3f(2, 0.5f, 0))) << "rest pose";

    // Bone 1 raised by 1: the right end follows fully, the middle by half.
    m_Bones[1]->SetLocalPosition(Vector3f(1, 1, 0));
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kNormalPass);
    EXPECT_EQ(Count("SkinMesh()"), 2);
    // Vertex 4 rests at (2, 0, 0) with full weight on bone 1 and rises to y = 1. Vertex 2 averages
    // (1, 0, 0) from bone 0 and (1, 1, 0) from bone 1, giving (1, 0.5, 0). Vertex 0 has no weight
    // on bone 1 and stays.
    EXPECT_TRUE(CompareApproximately(SkinnedPosition(renderer, 4), Vector3f(2, 1, 0)));
    EXPECT_TRUE(CompareApproximately(SkinnedPosition(renderer, 2), Vector3f(1, 0.5f, 0)));
    EXPECT_TRUE(CompareApproximately(SkinnedPosition(renderer, 0), Vector3f(0, 0, 0)));

    // The draw uses the renderer's buffer and the mesh's sub-mesh.
    const VertexChannelBindings bindings = Bindings(kChannelMaskVertex | kChannelMaskNormal | kChannelMaskTexCoord0);
    device.ClearCalls();
    renderer.Render(0, &bindings);
    EXPECT_EQ(Count("SkinMesh()"), 0) << "already skinned this frame";
    // Among the recorded arguments, 12, 4 and 6 agree with the bar's indices, triangles and
    // vertices.
    EXPECT_EQ(Count("VBO::Draw(11, 0, 12, 0, 4, 0, 6, 0, 11)"), 1);

    // Invisible again: out of the list, not skinned.
    renderer.BecameInvisible();
    EXPECT_FALSE(renderer.IsInSkinList());
    device.ClearCalls();
    // Both passes and the readback are run, so that none of them can still pick up a renderer that
    // has left the list.
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kNormalPass);
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kClothPass);
    SkinnedMeshRenderer::UploadReadbackVertices();
    EXPECT_EQ(Count("SkinMesh()"), 0);
    EXPECT_TRUE(CapturedErrors().empty());
}

TEST_F(SkinnedMeshRendererTest, NewlyVisibleRendererIsSkinnedAtItsFirstDraw)
{
    SkinnedMeshRenderer& renderer = MakeSkinned(MakeBar());
    const VertexChannelBindings bindings = Bindings(kChannelMaskVertex | kChannelMaskNormal);
    // No update pass follows, unlike in a normal frame, so the skinning recorded below can only
    // come from this call or from the draw.
    renderer.BecameVisible();
    device.ClearCalls();
    renderer.Render(0, &bindings);
    const std::vector<std::string>& calls = device.Calls();
    const auto skin = std::find(calls.begin(), calls.end(), "SkinMesh()");
    ASSERT_NE(skin, calls.end());
    // The search starts at the skinning call, so a draw recorded before it would not count.
    // Finding the text at position 0 with rfind tests for a prefix.
    EXPECT_NE(std::find_if(skin, calls.end(), [](const std::string& c) { return c.rfind("VBO::Draw(", 0) == 0; }),
              calls.end())
        << "drawn after skinning";
    // Disabled: leaves the skin list.
    renderer.SetEnabled(false);
    renderer.PerFrameRefresh();
    EXPECT_FALSE(renderer.IsInSkinList());
}

TEST_F(SkinnedMeshRendererTest, InconsistentBonesAreRefusedEveryFrame)
{
    struct Case
    {
        const char* name;
        int bones;
        int badIndex; // 0: none
    };
    // The bar has two bind poses, so one bone is too few; with two bones the valid indices are 0
    // and 1, so 2 and -1 lie just outside on either side. Using 0 for "none" works because 0 is
    // itself a valid index.
    const Case cases[] = {{"one bone short", 1, 0}, {"index equal to the count", 2, 2}, {"negative index", 2, -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The errors are counted from zero for each case.
        CapturedErrors().clear();
        Mesh* bar = MakeBar();
        if (c.badIndex != 0)
        {
            std::vector<BoneInfluence> skin(bar->GetSkin().begin(), bar->GetSkin().end());
            // One wrong index in the last vertex is enough for the whole mesh to be refused.
            skin[5].boneIndex[1] = c.badIndex;
            ASSERT_TRUE(bar->SetBoneWeights(skin.data(), 6));
        }
        SkinnedMeshRenderer& renderer = MakeSkinned(bar, c.bones);
        renderer.BecameVisible();
        device.ClearCalls();
        for (int frame = 0; frame < 3; ++frame)
            SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kNormalPass);
        EXPECT_EQ(BindPoseErrors(), 3) << "once per frame";
        EXPECT_EQ(Count("SkinMesh()"), 0);
        const VertexChannelBindings bindings = Bindings(kChannelMaskVertex);
        renderer.Render(0, &bindings);
        EXPECT_EQ(Count("VBO::Draw("), 0) << "nothing drawn";
        // The draw finds the renderer unskinned, tries again and reports once more: 3 + 1 = 4.
        EXPECT_EQ(BindPoseErrors(), 4);
        // Leaving the list matters for the next case. A renderer still in it would be tried by
        // that case's passes too and add its own errors to the count of three.
        renderer.BecameInvisible();
    }
}

TEST_F(SkinnedMeshRendererTest, MeshWithoutSkinIsReportedAndNotDrawn)
{
    Mesh* plain = MakeMesh(4);
    // No bones are given, and the mesh has no weights either. The missing skin is what gets
    // reported, not a mismatch of counts.
    SkinnedMeshRenderer& renderer = MakeSkinned(plain, 0);
    renderer.BecameVisible();
    const VertexChannelBindings bindings = Bindings(kChannelMaskVertex);
    device.ClearCalls();
    renderer.Render(0, &bindings);
    ASSERT_EQ(CapturedErrors().size(), 1u);
    EXPECT_EQ(CapturedErrors()[0], "SkinnedMeshRenderer requires a mesh with skinning information.");
    EXPECT_EQ(Count("VBO::Draw("), 0);
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kNormalPass);
    EXPECT_EQ(CapturedErrors().size(), 1u) << "the frame's pass fails quietly";
}

TEST_F(SkinnedMeshRendererTest, BlendWidthSetsTheNormalisingBitAndThreeBonesKeepTheLastVertices)
{
    SkinnedMeshRenderer& renderer = MakeSkinned(MakeBar());
    for (int quality : {1, 2, 4})
    {
        renderer.SetQuality(quality);
        // The cached geometry is brought up to date when the bounds are asked for after a change,
        // so both calls come before the type is read.
        renderer.OnTransformChanged();
        renderer.GetWorldBounds();
        // Only bit 4 is compared: it is clear for one bone per vertex and set for two and four.
        // Other bits of the type may vary without failing the test.
        EXPECT_EQ(renderer.GetCachedGeometry().transformType & 4, quality == 1 ? 0 : 4) << quality;
    }

    renderer.SetQuality(2);
    renderer.BecameVisible();
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kNormalPass);
    const Vector3f rest = SkinnedPosition(renderer, 4);
    renderer.SetQuality(3); // from data: no influence table of that width
    m_Bones[1]->SetLocalPosition(Vector3f(1, 5, 0));
    device.ClearCalls();
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kNormalPass);
    EXPECT_EQ(Count("SkinMesh()"), 0);
    // Skinned again, vertex 4 would be at (2, 5, 0). The comparison is exact, not approximate,
    // because the buffer has to be untouched.
    EXPECT_EQ(SkinnedPosition(renderer, 4), rest) << "the last vertices stay";
    EXPECT_TRUE(CapturedErrors().empty()) << "without a message";
}

TEST_F(SkinnedMeshRendererTest, BoundsComeFromTheBones)
{
    Mesh* bar = MakeBar();
    SkinnedMeshRenderer& renderer = MakeSkinned(bar);
    Transform& root = *renderer.GetGameObject().QueryComponent<Transform>();
    // The object's offset of 10 separates the two boxes: the local one runs from x = 0 to 2, the
    // world one from 10 to 12.
    root.SetLocalPosition(Vector3f(10, 0, 0));
    renderer.OnTransformChanged();
    const AABB world = renderer.GetWorldBounds();
    EXPECT_FALSE(renderer.IsSkinAABBDirty());
    EXPECT_TRUE(CompareApproximately(renderer.GetLocalSkinAABB().GetMin(), Vector3f(0, 0, 0)));
    EXPECT_TRUE(CompareApproximately(renderer.GetLocalSkinAABB().GetMax(), Vector3f(2, 0.5f, 0)));
    EXPECT_TRUE(CompareApproximately(world.GetMin(), Vector3f(10, 0, 0)));

    // Without m_UpdateWhenOffscreen the kept box stays while bones move.
    m_Bones[1]->SetLocalPosition(Vector3f(1, 3, 0));
    renderer.OnTransformChanged();
    // Bone 1 is now 3 higher, yet the top remains at 0.5, although the change was announced.
    EXPECT_TRUE(CompareApproximately(renderer.GetWorldBounds().GetMax(), Vector3f(12, 0.5f, 0)));
    // With it the box follows the bones.
    renderer.SetUpdateWhenOffscreen(true);
    renderer.OnTransformChanged();
    // The right end's top at y = 0.5 rises with bone 1 by 3, which gives 3.5.
    EXPECT_TRUE(CompareApproximately(renderer.GetWorldBounds().GetMax(), Vector3f(12, 3.5f, 0)));
}

TEST_F(SkinnedMeshRendererTest, MissingBonesSkinAsTheIdentityAndANewMeshRefillsTheBuffer)
{
    SkinnedMeshRenderer& renderer = MakeSkinned(MakeBar());
    // The second bone set to nothing (a null element from a script).
    renderer.SetBones({renderer.GetBones()[0], PPtr<Transform>()});
    // The empty entry still counts as a bone, so two bones meet two bind poses and the renderer is
    // not refused.
    renderer.BecameVisible();
    device.ClearCalls();
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kNormalPass);
    EXPECT_EQ(Count("SkinMesh()"), 1);
    EXPECT_EQ(Count("VBO::UpdateIndexData("), 1) << "the new buffer is filled from the mesh";
    // Bone 1 as the identity: its bind pose alone moves the right end.
    EXPECT_TRUE(CompareApproximately(SkinnedPosition(renderer, 4), Vector3f(1, 0, 0)));
    // Vertex 4 went from x = 2 to 2 - 1 = 1, as nothing cancels the bind pose any more. Vertex 0
    // has no weight on the missing bone and keeps its place.
    EXPECT_TRUE(CompareApproximately(SkinnedPosition(renderer, 0), Vector3f(0, 0, 0)));

    device.ClearCalls();
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kNormalPass);
    EXPECT_EQ(Count("VBO::UpdateIndexData("), 0) << "same mesh: only the vertices are rewritten";
    EXPECT_EQ(Count("VBO::UpdateVertexData("), 1);

    // The new bar has the same content as the old one, so the refill depends on which mesh it is,
    // not on what it contains.
    renderer.SetMesh(MakeBar());
    device.ClearCalls();
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kNormalPass);
    EXPECT_EQ(Count("VBO::UpdateIndexData("), 1) << "a new mesh refills the buffer";
    renderer.BecameInvisible();
}
