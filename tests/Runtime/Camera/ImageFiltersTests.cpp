// A camera's image filters with native filter functions that log their
// (source, destination), on the ES 2.0 device over whole camera frames; the
// full-screen blit and the copy.
#include "tests/support/rendering/ForwardRenderingTestSupport.h"

#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"

#include <cstring>

#include <utility>
#include <vector>

namespace
{
// One filter invocation. The pointers are compared for identity after the frame and not
// dereferenced, because temporaries have gone back to the pool by then. A null destination stands
// for the back buffer.
struct FilterCall
{
    Object* component;
    RenderTexture* source;
    RenderTexture* destination;
};

std::vector<FilterCall>& FilterCalls()
{
    static std::vector<FilterCall> calls;
    return calls;
}

// Records its arguments and draws nothing, so the chain's choice of textures can be checked apart
// from pixels. A null destination passes through the cast unchanged.
void LogFilter(Object* component, Object* source, Object* destination)
{
    FilterCalls().push_back(
        {component, static_cast<RenderTexture*>(source), static_cast<RenderTexture*>(destination)});
}

// Must be set through InvertMaterial() before a frame runs InvertFilter, which passes it on to the
// blit.
Duzad::Material* s_InvertMaterial = nullptr;
// The chain SceneTargetFilter asks for its scene target; a test that attaches that filter has to
// set this first.
ImageFilters* s_Filters = nullptr;
// Null both when the filter saw no scene target and when it did not run, so a test should check
// the number of calls as well.
RenderTexture* s_SceneTargetDuringFilter = nullptr;

// Logs, and notes the camera's scene target while it runs.
void SceneTargetFilter(Object* component, Object* source, Object* destination)
{
    LogFilter(component, source, destination);
    s_SceneTargetDuringFilter = s_Filters != nullptr ? s_Filters->GetSceneTarget() : nullptr;
}

// Copies the source and inverts it: the two-pass material, every pass.
void InvertFilter(Object* component, Object* source, Object* destination)
{
    LogFilter(component, source, destination);
    ImageFilters::Blit(static_cast<RenderTexture*>(source), static_cast<RenderTexture*>(destination),
                       s_InvertMaterial, -1, true);
}

// Pass 0 copies _MainTex; pass 1 turns what is there into 1 - it (alpha
// too: an opaque picture comes out with alpha 0).
const char* kInvertShader = R"(Shader "Test/Invert" {
Properties { _MainTex ("Base", 2D) = "white" {} }
SubShader {
  Pass { ZTest Always Cull Off ZWrite Off Fog { Mode Off } SetTexture [_MainTex] { combine texture } }
  Pass { ZTest Always Cull Off ZWrite Off Fog { Mode Off } Blend OneMinusDstColor Zero Color (1,1,1,1) }
} })";

// Adds to the forward rendering fixture the state that plain function filters need: they cannot
// carry data of their own, so it lives in the statics above.
class ImageFiltersTest : public ForwardRenderingTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first; the pointers reset after it would otherwise still name
        // objects that the previous test's TearDown deleted.
        ForwardRenderingTest::SetUp();
        FilterCalls().clear();
        s_InvertMaterial = nullptr;
        s_Filters = nullptr;
        s_SceneTargetDuringFilter = nullptr;
    }

    // The camera's game object with filter stand-ins after its transform and
    // camera: their component positions are 2, 3, ...
    std::vector<Component*> AddBehaviours(Camera& camera, int count)
    {
        std::vector<Component*> out;
        for (int i = 0; i < count; ++i)
            out.push_back(&AddFilterBehaviour(camera));
        return out;
    }

    Duzad::Material* InvertMaterial()
    {
        // Made on first request and reused within the test; SetUp clears the pointer, so the next
        // test builds its own.
        if (s_InvertMaterial == nullptr)
        {
            Shader* shader = MakeShader(kInvertShader);
            EXPECT_TRUE(shader->IsUsable());
            s_InvertMaterial = MakeMaterial(*shader);
        }
        return s_InvertMaterial;
    }
};

TEST_F(ImageFiltersTest, FiltersRunInComponentOrderAndEqualPositionsInAddOrder)
{
    Camera& camera = MakeCamera();
    std::vector<Component*> behaviours = AddBehaviours(camera, 2); // positions 2 and 3
    ASSERT_EQ(FindComponentPosition(behaviours[1]), 3);
    ASSERT_EQ(FindComponentPosition(&camera), 1);
    // Added 3 then 1 (the camera itself stands in at position 1), then a
    // second function at position 3.
    camera.AttachImageEffect(*behaviours[1], LogFilter, false, false);
    camera.AttachImageEffect(camera, LogFilter, false, false);
    camera.AttachImageEffect(*behaviours[1], InvertFilter, false, false);
    // A reference to the live list, not a copy: the checks on three entries must come before the
    // detach below.
    const std::vector<ImageFilterEntry>& entries =
        camera.GetRenderLoop().GetImageFilters().GetAfterEverythingFilters();
    ASSERT_EQ(entries.size(), 3u);
    // Attached at positions 3, 1, 3 and kept as 1, 3, 3. The two entries of the same component
    // stay in the order they were added, LogFilter before InvertFilter.
    EXPECT_EQ(entries[0].component, &camera);
    EXPECT_EQ(entries[1].component, behaviours[1]);
    EXPECT_EQ(entries[1].renderFunc, &LogFilter);
    EXPECT_EQ(entries[2].renderFunc, &InvertFilter);

    // Detaching goes by component and function together, so LogFilter on the same component stays
    // and the frame logs two calls.
    camera.DetachImageEffect(*behaviours[1], InvertFilter);
    Frame();
    ASSERT_EQ(FilterCalls().size(), 2u);
    EXPECT_EQ(FilterCalls()[0].component, &camera);
    EXPECT_EQ(FilterCalls()[1].component, behaviours[1]);
    EXPECT_EQ(FindComponentPosition(nullptr), -1);
}

TEST_F(ImageFiltersTest, ThreeFiltersPingPongAndTheLastWritesTheFinalTarget)
{
    Camera& camera = MakeCamera();
    std::vector<Component*> behaviours = AddBehaviours(camera, 3);
    for (Component* behaviour : behaviours)
        camera.AttachImageEffect(*behaviour, LogFilter, false, false);
    // With A as the texture the camera drew into and B as a borrowed one, the calls are A to B, B
    // to A, and A to the back buffer. Two textures are thus enough for a chain of this kind,
    // whatever its length.
    Frame();
    ASSERT_EQ(FilterCalls().size(), 3u);
    for (const FilterCall& call : FilterCalls())
        EXPECT_NE(call.source, nullptr);
    EXPECT_NE(FilterCalls()[0].destination, nullptr) << "a borrowed temporary";
    EXPECT_NE(FilterCalls()[0].destination, FilterCalls()[0].source);
    EXPECT_EQ(FilterCalls()[1].source, FilterCalls()[0].destination);
    EXPECT_EQ(FilterCalls()[1].destination, FilterCalls()[0].source)
        << "the second writes into the first's source";
    EXPECT_EQ(FilterCalls()[2].source, FilterCalls()[1].destination);
    EXPECT_EQ(FilterCalls()[2].destination, nullptr) << "the back buffer";
    EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 0u) << "every temporary went back to the pool";
}

// In a high-range chain a filter marked "ImageEffectTransformsToLDR" writes
// into a new low-range texture and its high-range source goes back to the
// pool at once: the next filter writes into another new texture, not into
// that source, and the camera's scene target is gone.
TEST_F(ImageFiltersTest, ALowRangeFilterInAHighRangeChainReturnsItsSourceAndLaterFiltersBorrowAnew)
{
    Camera& camera = MakeCamera();
    camera.SetHDR(true);
    std::vector<Component*> behaviours = AddBehaviours(camera, 3);
    // The last argument is the low-range mark; the one before it marks an opaque filter.
    camera.AttachImageEffect(*behaviours[0], LogFilter, false, true);
    camera.AttachImageEffect(*behaviours[1], SceneTargetFilter, false, false);
    camera.AttachImageEffect(*behaviours[2], LogFilter, false, false);
    s_Filters = &camera.GetRenderLoop().GetImageFilters();
    Frame(); // the camera learns that it can render high range
    // Drops the calls of the first frame, so the indices below refer to the second.
    FilterCalls().clear();
    Frame();
    ASSERT_TRUE(camera.IsHDRCapable());
    ASSERT_EQ(FilterCalls().size(), 3u);
    // With H as the high-range scene target, the calls are H to L1, L1 to L2, and L2 to the back
    // buffer. H is already back in the pool when the second filter runs, so neither H nor its own
    // source L1 can be the second destination.
    EXPECT_NE(FilterCalls()[1].destination, nullptr);
    EXPECT_NE(FilterCalls()[1].destination, FilterCalls()[0].source)
        << "not into the returned high-range source";
    EXPECT_NE(FilterCalls()[1].destination, FilterCalls()[0].destination);
    EXPECT_EQ(s_SceneTargetDuringFilter, nullptr) << "the scene target went back to the pool";
    EXPECT_EQ(FilterCalls()[2].destination, nullptr);
    EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 0u);

    // Without the mark the second filter writes into the first's source.
    camera.DetachImageEffect(*behaviours[0], LogFilter);
    camera.AttachImageEffect(*behaviours[0], LogFilter, false, false);
    FilterCalls().clear();
    Frame();
    ASSERT_EQ(FilterCalls().size(), 3u);
    // Now the scene target stays borrowed: H to T, T to H, H to the back buffer.
    EXPECT_EQ(FilterCalls()[1].destination, FilterCalls()[0].source);
    EXPECT_NE(s_SceneTargetDuringFilter, nullptr);
}

TEST_F(ImageFiltersTest, ASingleFilterWritesStraightIntoTheFinalTarget)
{
    Camera& camera = MakeCamera();
    RenderTexture* target = MakeRenderTexture(32, 32);
    camera.SetTargetTexture(target);
    Component& behaviour = *AddBehaviours(camera, 1)[0];
    camera.AttachImageEffect(behaviour, LogFilter, false, false);
    // The counter is compared as a difference, so borrowings from before the frame do not count.
    // Writing the filter's result to a further temporary would push it past two.
    const int borrowedBefore = GetRenderBufferManager().GetTempBufferCounter();
    Frame();
    ASSERT_EQ(FilterCalls().size(), 1u);
    EXPECT_NE(FilterCalls()[0].source, nullptr);
    // The camera draws into an intermediate texture, because a filter cannot read the texture it
    // is writing.
    EXPECT_NE(FilterCalls()[0].source, target);
    EXPECT_EQ(FilterCalls()[0].destination, target);
    EXPECT_LE(GetRenderBufferManager().GetTempBufferCounter() - borrowedBefore, 2)
        << "only the frame's two targets";
}

TEST_F(ImageFiltersTest, AnInvertingFilterInvertsThePicture)
{
    Camera& camera = MakeCamera(ColorRGBAf(1, 0.25f, 0, 1));
    // Called for its side effect: it fills the static that InvertFilter reads.
    InvertMaterial();
    camera.AttachImageEffect(*AddBehaviours(camera, 1)[0], InvertFilter, false, false);
    const RGBAImage image = Frame();
    ASSERT_EQ(FilterCalls().size(), 1u);
    // Red 1 becomes 0, green 0.25 becomes about 191, blue 0 becomes 255, and the opaque alpha
    // becomes 0. The tolerance of 2 allows for rounding in the two passes.
    EXPECT_TRUE(RegionHasColor(image, 0, 0, 64, 64, 0, 255 - Byte(0.25f), 255, 0, 2));
    // Leaves out the first letter so that both "Error" and "error" are found.
    EXPECT_EQ(Logged().find("rror"), std::string::npos) << Logged();
}

TEST_F(ImageFiltersTest, WithATextureTargetAndOnlyAnOpaqueFilterTheCameraTextureIsCopied)
{
    LoadBuiltinResources();
    Camera& camera = MakeCamera(ColorRGBAf(0, 1, 0, 1));
    RenderTexture* target = MakeRenderTexture(32, 32);
    camera.SetTargetTexture(target);
    InvertMaterial();
    // The third argument marks the filter as opaque, so no filter is left in the chain after
    // everything, and the result still has to reach the camera's texture.
    camera.AttachImageEffect(*AddBehaviours(camera, 1)[0], InvertFilter, true, false);
    Frame();
    ASSERT_EQ(FilterCalls().size(), 1u);
    ImageFilters& filters = camera.GetRenderLoop().GetImageFilters();
    // The chain keeps track of where the picture last went; after the copy that must be the
    // camera's own texture and no temporary.
    EXPECT_EQ(filters.GetLastWrittenTarget(), target);
    // Green inverted by the opaque filter, copied into the camera's texture.
    EXPECT_TRUE(RegionHasColor(ReadTexture(*target), 0, 0, 32, 32, 255, 0, 255, 0, 2));
    EXPECT_EQ(Logged().find("rror"), std::string::npos) << Logged();
}

TEST_F(ImageFiltersTest, BlitDrawsEveryPassForMinusOneAndRefusesAPassBeyondTheLast)
{
    MakeCamera();
    RenderTexture* source = MakeRenderTexture(16, 16);
    RenderTexture* destination = MakeRenderTexture(16, 16);
    // Clearing acts on the active target, so the source is made active to be filled with the test
    // color.
    RenderTexture::SetActive(source);
    const float color[4] = {0.25f, 0.5f, 1.0f, 1.0f};
    device->Clear(kGfxClearAll, color, 1.0f, 0);
    Duzad::Material* invert = InvertMaterial();

    // From (0.25, 0.5, 1, 1) both passes give about (191, 127, 0, 0). Pass 0 alone, in the next
    // blit, gives the source back unchanged, which shows that the pass number is respected.
    ImageFilters::Blit(source, destination, invert, -1, true);
    EXPECT_TRUE(
        RegionHasColor(ReadTexture(*destination), 0, 0, 16, 16, 255 - Byte(0.25f), 255 - Byte(0.5f), 0, 0, 2))
        << "copied by pass 0, inverted by pass 1";
    ImageFilters::Blit(source, destination, invert, 0, true);
    EXPECT_TRUE(
        RegionHasColor(ReadTexture(*destination), 0, 0, 16, 16, Byte(0.25f), Byte(0.5f), 255, 255, 2));

    float projection[16];
    // Copied because the getter returns a pointer: comparing through it later would compare the
    // device's matrix with itself.
    std::memcpy(projection, device->GetProjectionMatrix(), sizeof(projection));
    // The shader has passes 0 and 1, so 2 is the first invalid number. The destination must keep
    // the copy from the blit before.
    ImageFilters::Blit(source, destination, invert, 2, true);
    EXPECT_NE(Logged().find("Invalid pass number for Graphics.Blit"), std::string::npos) << Logged();
    EXPECT_TRUE(RegionHasColor(ReadTexture(*destination), 0, 0, 16, 16, Byte(0.25f), Byte(0.5f), 255, 255, 2))
        << "nothing drawn";
    EXPECT_EQ(std::memcmp(projection, device->GetProjectionMatrix(), sizeof(projection)), 0)
        << "the matrices are restored";
    RenderTexture::SetActive(nullptr);
}

TEST_F(ImageFiltersTest, WithoutNpotRenderTexturesTheMessageComesOnceAndTheCameraStillDraws)
{
    Camera& camera = MakeCamera(ColorRGBAf(1, 0, 0, 1));
    camera.AttachImageEffect(*AddBehaviours(camera, 1)[0], LogFilter, false, false);
    // Changed after SetUp and before the first frame, so all three frames see a device without
    // this support.
    GetDeviceCaps().npotSupport = 0;
    RGBAImage image;
    for (int frame = 0; frame < 3; ++frame)
        image = Frame();
    const std::string message =
        "can't use image filters (npot-RT are not supported or RT are disabled completely)";
    const std::string log = Logged();
    // The message comes once per process, so this needs a process in which no earlier test has
    // triggered it; the log starts empty in SetUp.
    const size_t first = log.find(message);
    ASSERT_NE(first, std::string::npos) << log;
    // Searching from one character past the first hit finds a second copy if there is one.
    EXPECT_EQ(log.find(message, first + 1), std::string::npos) << "once per process";
    EXPECT_TRUE(FilterCalls().empty()) << "the chain does not run";
    // Zero tolerance: a plain clear to red with no filter drawing over it has to be exact.
    EXPECT_TRUE(RegionHasColor(image, 0, 0, 64, 64, 255, 0, 0, 255, 0));
}
} // namespace
