// The visibility kit: data sets, their loader's checks, cell visibility,
// gates and box tests, over small baked levels.
#include "External/OcclusionKit/OcclusionKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

using namespace OcclusionKit;

namespace
{
// Two axis-aligned triangles covering the rectangle of a wall at x = const
// (from y0..y1, z0..z1), owned by owner.
void AddWallX(std::vector<Triangle>& out, float x, float y0, float y1, float z0, float z1, int owner = -1)
{
    // Both triangles share the diagonal from (y0, z0) to (y1, z1), so the rectangle is covered
    // without a gap. For y 0..2 and z 0..2, the first has corners (0,0), (2,0), (2,2) and the
    // second (0,0), (2,2), (0,2).
    Triangle a{{x, y0, z0}, {x, y1, z0}, {x, y1, z1}, owner};
    Triangle b{{x, y0, z0}, {x, y1, z1}, {x, y0, z1}, owner};
    out.push_back(a);
    out.push_back(b);
}

// The same split at a constant y. The ranges are x first, then z, and the owner is fixed at -1.
void AddWallY(std::vector<Triangle>& out, float y, float x0, float x1, float z0, float z1)
{
    out.push_back(Triangle{{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, -1});
    out.push_back(Triangle{{x0, y, z0}, {x1, y, z1}, {x0, y, z1}, -1});
}

// Here the ranges are x, then y. Swapping them still compiles but puts the wall elsewhere.
void AddWallZ(std::vector<Triangle>& out, float z, float x0, float x1, float y0, float y1)
{
    out.push_back(Triangle{{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, -1});
    out.push_back(Triangle{{x0, y0, z}, {x1, y1, z}, {x0, y1, z}, -1});
}

// The box is a cube given by its centre and half its side: Box(10, 1, 1, 1, 0.25f) spans 0.75 to
// 1.25 on each axis. The userIndex is the caller's own number; queries answer with the object's
// position in the input list instead.
BakeObject Box(uint32_t userIndex, float x, float y, float z, float half)
{
    BakeObject object;
    object.userIndex = userIndex;
    const float c[3] = {x, y, z};
    for (int axis = 0; axis < 3; ++axis)
    {
        object.min[axis] = c[axis] - half;
        object.max[axis] = c[axis] + half;
    }
    return object;
}

// A grid over x 0..8, y 0..2, z 0..2 in cells of 2; a closed room spans x
// 0..4 (its walls at x 0 and 4, y 0 and 2, z 0 and 2). Objects 0 and 1
// are inside, object 2 outside at x 6.
BakeInput ClosedRoom()
{
    BakeInput input;
    input.cellSize[0] = input.cellSize[1] = input.cellSize[2] = 2.0f;
    // Only the x count is set. The y and z counts keep the defaults of BakeInput, which the
    // one-cell height and depth of this grid rely on.
    input.cellCount[0] = 4;
    input.objects = {Box(10, 1, 1, 1, 0.25f), Box(11, 3, 1, 1, 0.25f), Box(12, 6, 1, 1, 0.25f)};
    // Each wall runs 0.1 past the room's edges, so neighbouring walls overlap at the corners and
    // no line of sight slips through a seam.
    AddWallX(input.occluders, 4.0f, -0.1f, 2.1f, -0.1f, 2.1f);
    AddWallX(input.occluders, 0.0f, -0.1f, 2.1f, -0.1f, 2.1f);
    AddWallY(input.occluders, 0.0f, -0.1f, 4.1f, -0.1f, 2.1f);
    AddWallY(input.occluders, 2.0f, -0.1f, 4.1f, -0.1f, 2.1f);
    AddWallZ(input.occluders, 0.0f, -0.1f, 4.1f, -0.1f, 2.1f);
    AddWallZ(input.occluders, 2.0f, -0.1f, 4.1f, -0.1f, 2.1f);
    return input;
}

// A camera at the position whose world-to-clip matrix is the identity
// scaled down so far that every box meets its planes.
QueryCamera WideCamera(float x, float y, float z)
{
    // Zeroing the whole struct also leaves extraPlaneCount at 0, so no extra plane applies until a
    // test adds one.
    QueryCamera camera = {};
    for (int i = 0; i < 16; ++i)
        camera.worldToClip[i] = 0.0f;
    // Elements 0, 5 and 10 are the diagonal. A point at x 20 lands at 0.02 with w 1, far inside
    // the clip range, so the camera planes reject nothing in these small levels.
    camera.worldToClip[0] = camera.worldToClip[5] = camera.worldToClip[10] = 0.001f;
    camera.worldToClip[15] = 1.0f;
    camera.position[0] = x;
    camera.position[1] = y;
    camera.position[2] = z;
    return camera;
}

// Runs one query and returns the indices it listed; only the first list.count entries of the array
// are filled. The query also leaves its result in the working memory attached to it, which
// IsBoxVisible reads, so some tests call this for that effect and ignore the return value.
std::vector<int> Visible(Query* query, const QueryCamera& camera)
{
    int32_t indices[64];
    IndexList list = {indices, 64, 0};
    QueryPortalVisibility(query, 1, list, camera);
    return std::vector<int>(indices, indices + list.count);
}

// Holds a data set, a query over it and the working memory attached to that query, so all three
// live equally long. Several tests pass a temporary vector that is gone once the constructor
// returns, so they depend on the data set not needing the caller's bytes after loading.
struct Loaded
{
    DataSet* data = nullptr;
    Query* query = nullptr;
    alignas(16) unsigned char memory[kWorkingMemorySize];
    WorkingMemory* work = nullptr;
    explicit Loaded(const std::vector<uint8_t>& bytes)
    {
        const char* error = nullptr;
        data = LoadDataSet(bytes.data(), bytes.size(), &error);
        // A constructor can't use the ASSERT macros, which return from the function, so a failed
        // load is only recorded here. The rest then runs with a null data set, for which
        // CreateQuery returns null, and a test that needs the pointers asserts on them itself.
        EXPECT_NE(data, nullptr) << (error != nullptr ? error : "");
        query = CreateQuery(data);
        work = InitWorkingMemory(memory, sizeof(memory));
        AttachWorkingMemory(query, work);
    }
    ~Loaded()
    {
        // The query was created from the data set, so it goes first.
        DestroyQuery(query);
        ReleaseDataSet(data);
    }
};
} // namespace

TEST(OcclusionKitData, RoundTripsAndBakesTheSameBytes)
{
    const BakeInput input = ClosedRoom();
    const std::vector<uint8_t> bytes = BakeDataSet(input);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(BakeDataSet(input), bytes) << "baking is deterministic";
    Loaded loaded(bytes);
    ASSERT_NE(loaded.data, nullptr);
    EXPECT_EQ(GetByteSize(loaded.data), bytes.size());
    EXPECT_EQ(std::vector<uint8_t>(GetBytes(loaded.data), GetBytes(loaded.data) + bytes.size()), bytes);
    EXPECT_EQ(GetStaticObjectCount(loaded.data), 3);
    EXPECT_EQ(GetGateCount(loaded.data), 0);
    // Baking keeps the order of the input list: position 2 is the box made with user index 12.
    // Position 3 is the first past the end and gives -1, as does any gate position in a level
    // without gates.
    EXPECT_EQ(GetStaticObjectUserIndex(loaded.data, 2), 12);
    EXPECT_EQ(GetStaticObjectUserIndex(loaded.data, 3), -1);
    EXPECT_EQ(GetGateUserIndex(loaded.data, 0), -1);
}

TEST(OcclusionKitData, RefusesEveryTruncationAndByteFlip)
{
    BakeInput input = ClosedRoom();
    // The gate puts gate data into the baked bytes, so the cuts and flips below can fall there as
    // well.
    BakeGate gate;
    gate.userIndex = 7;
    AddWallX(gate.triangles, 5.0f, 0, 2, 0, 2);
    input.gates.push_back(gate);
    const std::vector<uint8_t> bytes = BakeDataSet(input);
    ASSERT_FALSE(bytes.empty());
    // The loop stops one short of the full size, because the complete data is the one length that
    // must load. Length 0 is passed as a null pointer.
    for (size_t length = 0; length < bytes.size(); ++length)
    {
        // A copy of exactly that length, so reading past it is caught by
        // the sanitizer builds.
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(length));
        const char* error = nullptr;
        DataSet* data = LoadDataSet(cut.empty() ? nullptr : cut.data(), cut.size(), &error);
        EXPECT_EQ(data, nullptr) << "truncated to " << length;
        EXPECT_NE(error, nullptr) << "truncated to " << length;
        // In a passing run this gets null, so the call has to accept it. It frees something only
        // when a damaged set was loaded after all.
        ReleaseDataSet(data);
    }
    // The fixed seed gives the same 500 positions and flips on each run, so a failure can be
    // repeated.
    std::mt19937 random(90);
    for (int trial = 0; trial < 500; ++trial)
    {
        std::vector<uint8_t> damaged = bytes;
        const size_t at = random() % damaged.size();
        // The value lies in 1..255 and is never 0, so the exclusive-or below is certain to change
        // the byte. A remainder of 0 gives 1, and 254 gives 255.
        const uint8_t flip = uint8_t(1 + random() % 255);
        damaged[at] ^= flip;
        const char* error = nullptr;
        DataSet* data = LoadDataSet(damaged.data(), damaged.size(), &error);
        EXPECT_EQ(data, nullptr) << "byte " << at << " flipped by " << int(flip);
        EXPECT_NE(error, nullptr);
        ReleaseDataSet(data);
    }
    std::vector<uint8_t> longer = bytes;
    longer.push_back(0);
    EXPECT_EQ(LoadDataSet(longer.data(), longer.size(), nullptr), nullptr) << "a trailing byte";
}

TEST(OcclusionKitData, BakeRefusesInputBeyondTheFormat)
{
    // Each case starts from a fresh valid room and spoils one value, so a refusal can only come
    // from that value. The box in the second case ends at x 1.25, which puts a minimum of 5 above
    // its maximum.
    BakeInput input = ClosedRoom();
    input.cellSize[1] = 0.0f;
    EXPECT_TRUE(BakeDataSet(input).empty());
    input = ClosedRoom();
    input.objects[0].min[0] = 5.0f; // min above max
    EXPECT_TRUE(BakeDataSet(input).empty());
    input = ClosedRoom();
    input.cellCount[0] = 0;
    EXPECT_TRUE(BakeDataSet(input).empty());
}

TEST(OcclusionKitQuery, CameraInsideAClosedRoomSeesOnlyTheRoom)
{
    Loaded loaded(BakeDataSet(ClosedRoom()));
    ASSERT_NE(loaded.query, nullptr);
    EXPECT_TRUE(IsResultFrustumTested(loaded.query));
    // With cells of 2, x 1.5 is in cell 0 and x 3 in cell 1, so both cells of the room are tried.
    // The wide camera rejects nothing, which leaves the baked cell visibility to decide. The
    // results are list positions 0 and 1, not the user indices 10 and 11.
    EXPECT_EQ(Visible(loaded.query, WideCamera(1.5f, 1.0f, 1.0f)), (std::vector<int>{0, 1}));
    EXPECT_EQ(Visible(loaded.query, WideCamera(3.0f, 0.5f, 1.5f)), (std::vector<int>{0, 1}));
    // Outside the room (cells 2 and 3) only the outer object is seen.
    EXPECT_EQ(Visible(loaded.query, WideCamera(6.5f, 1.0f, 1.0f)), (std::vector<int>{2}));
    // Outside the grid every object is a candidate.
    EXPECT_EQ(Visible(loaded.query, WideCamera(20.0f, 1.0f, 1.0f)), (std::vector<int>{0, 1, 2}));
}

TEST(OcclusionKitQuery, ListedObjectsPassTheCameraPlanes)
{
    Loaded loaded(BakeDataSet(ClosedRoom()));
    QueryCamera camera = WideCamera(1.5f, 1.0f, 1.0f);
    // An extra plane keeping x <= 2 drops object 1 (at x 3).
    camera.extraPlanes[0][0] = -1.0f;
    camera.extraPlanes[0][1] = camera.extraPlanes[0][2] = 0.0f;
    // A point is kept while -x + 2 is not negative. Object 0 ends at x 1.25 and gives 0.75; object
    // 1 starts at 2.75 and gives -0.75, so no part of it passes.
    camera.extraPlanes[0][3] = 2.0f;
    camera.extraPlaneCount = 1;
    EXPECT_EQ(Visible(loaded.query, camera), (std::vector<int>{0}));
    int32_t one[1];
    IndexList small = {one, 1, 0};
    // From outside the grid all three objects are candidates, but the array has room for one.
    // Writing past that capacity would overrun it.
    QueryPortalVisibility(loaded.query, 1, small, WideCamera(20, 1, 1));
    EXPECT_EQ(small.count, 1) << "the list stops at its capacity";
}

TEST(OcclusionKitQuery, AClosedGateHidesWhatLiesBehindIt)
{
    // Two rooms along x joined by a doorway at x 4 that a gate fills; the
    // rest of the dividing wall is an occluder.
    BakeInput input;
    input.cellSize[0] = input.cellSize[1] = input.cellSize[2] = 2.0f;
    input.cellCount[0] = 4;
    input.objects = {Box(0, 1, 1, 1, 0.25f), Box(1, 7, 1, 1, 0.25f)};
    AddWallX(input.occluders, 4.0f, -0.1f, 2.1f, -0.1f, 0.8f);
    AddWallX(input.occluders, 4.0f, -0.1f, 2.1f, 1.2f, 2.1f);
    BakeGate door;
    door.userIndex = 3;
    AddWallX(door.triangles, 4.0f, -0.1f, 2.1f, 0.8f, 1.2f);
    input.gates.push_back(door);
    Loaded loaded(BakeDataSet(input));
    ASSERT_EQ(GetGateCount(loaded.data), 1);
    EXPECT_EQ(GetGateUserIndex(loaded.data, 0), 3);
    ASSERT_EQ(GetGateStateBufferSize(loaded.data), 1u);

    // The view refers to this buffer, and ApplyGateStates is called just once. Later SetGateState
    // calls reach the next query through the same byte, so the buffer has to outlive the queries.
    uint8_t buffer[1] = {0};
    GateStateView view = MakeGateStateView(buffer, 1);
    ApplyGateStates(loaded.query, view);
    const QueryCamera camera = WideCamera(1.0f, 1.0f, 1.0f);
    EXPECT_EQ(Visible(loaded.query, camera), (std::vector<int>{0, 1})) << "a zeroed gate is open";
    SetGateState(view, 0, false);
    EXPECT_FALSE(IsGateOpen(view, 0));
    EXPECT_EQ(Visible(loaded.query, camera), (std::vector<int>{0})) << "the closed gate hides the far room";
    const float farMin[3] = {6.5f, 0.5f, 0.5f}, farMax[3] = {7.5f, 1.5f, 1.5f};
    // The box test answers from the last query, not from the gate buffer. That is why each
    // SetGateState is followed by a call of Visible before a box is tested.
    EXPECT_FALSE(IsBoxVisible(loaded.work, farMin, farMax)) << "a box behind the closed gate";
    SetGateState(view, 0, true);
    EXPECT_EQ(Visible(loaded.query, camera), (std::vector<int>{0, 1}));
    EXPECT_TRUE(IsBoxVisible(loaded.work, farMin, farMax)) << "seen through the open doorway";
}

TEST(OcclusionKitQuery, BoxTestAgainstAnOccluder)
{
    // One wall at x 4 spanning y and z 0..4; the camera at x 1.
    BakeInput input;
    input.cellSize[0] = input.cellSize[1] = input.cellSize[2] = 4.0f;
    input.cellCount[0] = 2;
    input.objects = {Box(0, 1, 2, 2, 0.25f)};
    AddWallX(input.occluders, 4.0f, 0, 4, 0, 4);
    Loaded loaded(BakeDataSet(input));
    const float before[3] = {1.0f, 1.0f, 1.0f};
    // The working memory is attached but no query has filled it. Even a box that is just the point
    // (1, 1, 1), on the camera's side of the wall, counts as not visible.
    EXPECT_FALSE(IsBoxVisible(loaded.work, before, before)) << "no query yet: nothing is known";
    Visible(loaded.query, WideCamera(1.0f, 2.0f, 2.0f));

    struct Case
    {
        const char* what;
        float min[3], max[3];
        bool visible;
    };
    // The wall's edge at z 4, seen from the camera at (1, 2, 2), throws its shadow up to z 4.67 at
    // x 5 and 5.33 at x 6. The fourth box reaches z 6, so part of it shows past the edge, while
    // the second ends at z 2.5 and stays wholly in the shadow.
    const Case cases[] = {
        {"in front of the wall", {2, 1.5f, 1.5f}, {3, 2.5f, 2.5f}, true},
        {"behind the wall", {5, 1.5f, 1.5f}, {6, 2.5f, 2.5f}, false},
        {"across the wall", {3.5f, 1.5f, 1.5f}, {4.5f, 2.5f, 2.5f}, true},
        {"behind, but reaching past the wall's edge", {5, 1.5f, 3.5f}, {6, 2.5f, 6.0f}, true},
        {"around the camera", {0, 1, 1}, {2, 3, 3}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsBoxVisible(loaded.work, c.min, c.max), c.visible) << c.what;

    // Outside the camera's planes a box is not visible, occluder or not.
    QueryCamera narrow = WideCamera(1.0f, 2.0f, 2.0f);
    narrow.extraPlanes[0][0] = -1.0f;
    narrow.extraPlanes[0][3] = 2.5f; // x <= 2.5
    narrow.extraPlaneCount = 1;
    // Refills the working memory with the narrower camera. Without this call the box test would
    // still use the earlier planes.
    Visible(loaded.query, narrow);
    // The box lies in front of the wall, so only the extra plane can hide it: its nearest side at
    // x 2.6 gives -2.6 + 2.5 = -0.1.
    const float far[3] = {2.6f, 1.5f, 1.5f}, farMax[3] = {3.0f, 2.5f, 2.5f};
    EXPECT_FALSE(IsBoxVisible(loaded.work, far, farMax)) << "beyond an extra plane";
}

TEST(OcclusionKitQuery, WorkingMemoryNeedsItsSizeAndAlignment)
{
    // The 16 spare bytes keep memory + 4 with the full size inside the array, so that call can
    // fail only for its alignment.
    alignas(16) unsigned char memory[kWorkingMemorySize + 16];
    EXPECT_EQ(InitWorkingMemory(memory, kWorkingMemorySize - 1), nullptr);
    EXPECT_EQ(InitWorkingMemory(memory + 4, kWorkingMemorySize), nullptr);
    EXPECT_NE(InitWorkingMemory(memory, kWorkingMemorySize), nullptr);
    EXPECT_EQ(CreateQuery(nullptr), nullptr);
    int32_t indices[1];
    // The count starts at 5 so the test can tell that a query refused for a null pointer still
    // resets it to 0 rather than leaving a stale number.
    IndexList list = {indices, 1, 5};
    EXPECT_EQ(QueryPortalVisibility(nullptr, 1, list, WideCamera(0, 0, 0)), 0);
    EXPECT_EQ(list.count, 0);
}
