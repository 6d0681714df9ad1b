/*
 * Checks how transforms combine local values into world placement, and how they are linked,
 * searched, repaired and serialized. Many tests reach one result by two routes, such as the cached
 * world matrix against the walking method, or a conversion against its inverse. World matrices are
 * cached: computing one fills the cache and a change notification empties it, so the order of
 * reads and writes within a test matters. Recorded events pile up in one list, which is cleared
 * before the change a test wants to observe.
 */
#include "tests/Runtime/BaseClasses/SceneFixture.h"
#include "tests/Runtime/BaseClasses/SceneTransfers.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "tests/support/engine/ConsoleCapture.h"

#include <cmath>
#include <limits>
#include <string>

namespace
{
// An epsilon of 0 asks for equal values, and a NaN on one side fails at any epsilon.
void ExpectNear(const Vector3f& a, const Vector3f& b, float epsilon, const std::string& what)
{
    EXPECT_NEAR(a.x, b.x, epsilon) << what;
    EXPECT_NEAR(a.y, b.y, epsilon) << what;
    EXPECT_NEAR(a.z, b.z, epsilon) << what;
}

// Same rotation (q and -q are the same rotation).
void ExpectSameRotation(const Quaternionf& a, const Quaternionf& b, float epsilon, const std::string& what)
{
    // For unit quaternions the dot product is the cosine of half the angle between the rotations.
    // It is 1 or -1 when they agree, and the absolute value takes in both.
    EXPECT_NEAR(std::fabs(Dot(a, b)), 1.0f, epsilon) << what;
}
} // namespace

TEST(TransformScale, ScaleClasses)
{
    struct Row
    {
        Vector3f scale;
        int expected;
    };
    // 1.00005 is close enough to 1 to count as no scale, class 1. Equal factors other than 1 give
    // 2 and unequal ones 4. A negative determinant, as for (1, -2, 3) or (-1, -1, -1), gives 12,
    // which is 4 + 8, so equal negative factors are not uniform. All zeros also give 12. With a
    // NaN the result is plain 4.
    const Row rows[] = {
        {Vector3f(1.00005f, 1.0f, 0.99995f), 1}, {Vector3f(2, 2, 2), 2},  {Vector3f(-1, -1, -1), 12},
        {Vector3f(1, 2, 3), 4},                   {Vector3f(1, -2, 3), 12}, {Vector3f(0, 0, 0), 12},
        {Vector3f(std::nanf(""), 1, 1), 4},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ComputeScaleClass(row.scale), row.expected)
            << row.scale.x << ", " << row.scale.y << ", " << row.scale.z;
}

TEST_F(SceneTest, OddNegativeScaleFollowsTheWorldScale)
{
    struct Row
    {
        Vector3f parentScale;
        Vector3f childScale;
        bool odd;
    };
    const Row rows[] = {
        {Vector3f(-1, 1, 1), Vector3f(1, -1, 1), false}, // two negative world factors
        {Vector3f(-1, 1, 1), Vector3f(1, 1, 1), true},   // one
        {Vector3f(1, 1, 1), Vector3f(-1, -1, -1), true}, // three
        {Vector3f(-2, -2, 1), Vector3f(1, 1, 1), false},
    };
    // Each row gets its own pair of objects, so no scale or cached matrix carries over from the
    // row before.
    for (const Row& row : rows)
    {
        GameObject& parent = MakeGameObject("parent");
        GameObject& child = MakeGameObject("child", &TransformOf(parent));
        TransformOf(parent).SetLocalScale(row.parentScale);
        TransformOf(child).SetLocalScale(row.childScale);
        Matrix4x4f world;
        // The type describes parent and child together. In the first row (-1, 1, 1) times (1, -1,
        // 1) is (-1, -1, 1), and two negative factors cancel out. The result is a set of bits, so
        // it is tested with masks.
        const int type = TransformOf(child).ComputeWorldMatrix(world);
        EXPECT_EQ((type & kOddNegativeScaleTransform) != 0, row.odd) << "type " << type;
        EXPECT_EQ(type & kUniformScaleTransform, 0) << "non-uniform clears uniform";
        DestroyObjectImmediate(&parent);
    }
}

TEST_F(SceneTest, SetParentRefusesLoopsAndChangesNothing)
{
    GameObject& a = MakeGameObject("a");
    GameObject& b = MakeGameObject("b", &TransformOf(a));
    Transform& ta = TransformOf(a);
    Transform& tb = TransformOf(b);
    // Putting a under its own child, or under itself, would close a loop that a walk towards the
    // root could not leave. Both sides of the link are checked afterwards, as a refusal must not
    // leave a half-made change.
    EXPECT_FALSE(ta.SetParent(&tb));
    EXPECT_FALSE(ta.SetParent(&ta));
    EXPECT_EQ(ta.GetParent(), nullptr);
    EXPECT_EQ(tb.GetParent(), &ta);
    EXPECT_EQ(ta.GetChildrenCount(), 1);
    EXPECT_EQ(tb.GetChildrenCount(), 0);
    EXPECT_TRUE(tb.HasAncestor(&ta));
    // A transform counts as its own ancestor, which lets one test cover both refused cases above.
    EXPECT_TRUE(tb.HasAncestor(&tb));
    EXPECT_FALSE(ta.HasAncestor(&tb));
    EXPECT_EQ(&tb.GetRoot(), &ta);
    EXPECT_EQ(tb.GetDepth(), 1);

    // Moving to the top level is refused here because of the destruction mark alone, as no loop is
    // involved.
    b.WillDestroyGameObject();
    EXPECT_FALSE(tb.SetParent(nullptr)) << "a game object being destroyed keeps its place";
}

TEST_F(SceneTest, ReparentingKeepsTheWorldPlacement)
{
    GameObject& from = MakeGameObject("from");
    GameObject& to = MakeGameObject("to");
    GameObject& child = MakeGameObject("child", &TransformOf(from));
    Transform& tf = TransformOf(from);
    Transform& tt = TransformOf(to);
    Transform& tc = TransformOf(child);
    tf.SetLocalPosition(Vector3f(1, 2, 3));
    tf.SetLocalRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.7f));
    // Both parents are scaled uniformly. A rotated child under a non-uniform parent could be
    // sheared, which a position, rotation and scale cannot express, and the world scale would then
    // not survive the move.
    tf.SetLocalScale(Vector3f(2, 2, 2));
    tt.SetLocalPosition(Vector3f(-4, 0, 1));
    tt.SetLocalRotation(AxisAngleToQuaternion(Normalize(Vector3f(1, 1, 0)), 1.1f));
    tt.SetLocalScale(Vector3f(0.5f, 0.5f, 0.5f));
    tc.SetLocalPosition(Vector3f(0.5f, -1, 2));
    tc.SetLocalRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), 0.3f));

    // The world values are read before the move, as they are what it must preserve. The parent's
    // scale falls from 2 to 0.5, so the child's local scale has to become four times as large.
    const Vector3f position = tc.GetPosition();
    const Quaternionf rotation = tc.GetRotation();
    const Vector3f scale = tc.GetWorldScaleLossy();
    ASSERT_TRUE(tc.SetParent(&tt, kWorldPositionStays));
    EXPECT_EQ(tc.GetParent(), &tt);
    EXPECT_EQ(tf.GetChildrenCount(), 0);
    ExpectNear(tc.GetPosition(), position, 1e-4f, "position");
    ExpectSameRotation(tc.GetRotation(), rotation, 1e-5f, "rotation");
    ExpectNear(tc.GetWorldScaleLossy(), scale, 1e-4f, "uniform scale survives");

    // Without the flag the local values stay and the world placement moves.
    const Vector3f local = tc.GetLocalPosition();
    ASSERT_TRUE(tc.SetParent(&tf, 0));
    // A tolerance of 0 is right here: without the flag the local values must be left alone, not
    // converted and rounded.
    ExpectNear(tc.GetLocalPosition(), local, 0.0f, "local kept");
    ExpectNear(tc.GetPosition(), tf.TransformPoint(local), 1e-4f, "moved with the new parent");
}

TEST_F(SceneTest, DeepChainMatchesTheWalkingMethodAtEveryLevel)
{
    const int depth = 40;
    std::vector<Transform*> chain;
    // The levels get differing positions and rotations, so a skipped or doubled level changes the
    // result. Levels 3, 10, 17, 24, 31 and 38 are also slightly non-uniform, with factors near 1
    // so that the product over 40 levels stays moderate.
    for (int i = 0; i < depth; ++i)
    {
        GameObject& go = MakeGameObject("n", chain.empty() ? nullptr : chain.back());
        Transform& t = TransformOf(go);
        t.SetLocalPosition(Vector3f(0.1f * float(i % 5), 0.2f, -0.05f * float(i % 3)));
        t.SetLocalRotation(AxisAngleToQuaternion(Normalize(Vector3f(1, float(i % 4), 0.5f)), 0.05f * float(i)));
        t.SetLocalScale(i % 7 == 3 ? Vector3f(1.02f, 0.99f, 1.01f) : Vector3f(1, 1, 1));
        chain.push_back(&t);
    }
    std::vector<Matrix4x4f> walked(depth);
    for (int i = 0; i < depth; ++i)
    {
        // Clearing before each walk keeps it from starting at a matrix cached earlier, so the
        // reference values do not depend on the cache under test.
        chain.front()->ClearWorldMatrixCaches();
        chain[size_t(i)]->ComputeWorldMatrixByWalking(walked[size_t(i)]);
    }
    chain.front()->ClearWorldMatrixCaches();
    Matrix4x4f deepest;
    chain.back()->ComputeWorldMatrix(deepest);
    // The loop has to run from the top down. ComputeWorldMatrix fills the caches of ancestors too,
    // so starting at the bottom would make levels valid before their state was checked. With 40
    // levels the first valid one is 40 - 32 = 8.
    for (int i = 0; i < depth; ++i)
    {
        Transform& t = *chain[size_t(i)];
        // One call caches this transform and 30 ancestors; the 32nd from the
        // bottom is the anchor filled by the walking method, which caches
        // nothing above it.
        EXPECT_EQ(t.IsWorldMatrixCacheValid(), i >= depth - 32) << "level " << i;
        Matrix4x4f cached;
        t.ComputeWorldMatrix(cached);
        EXPECT_TRUE(CompareApproximately(cached, walked[size_t(i)], 1e-4f)) << "level " << i;
        ExpectNear(cached.GetPosition(), t.GetPosition(), 1e-4f, "translation column at level " + std::to_string(i));
    }
    const Vector3f point(0.5f, -0.25f, 2.0f);
    // The tolerance is wider than above because rounding adds up over 40 levels in both
    // directions.
    ExpectNear(chain.back()->InverseTransformPoint(chain.back()->TransformPoint(point)), point, 1e-3f,
               "inverse over the whole chain");
}

TEST_F(SceneTest, SilentMovesLeaveTheCachedMatrix)
{
    GameObject& go = MakeGameObject("go");
    Transform& t = TransformOf(go);
    t.SetLocalPosition(Vector3f(1, 0, 0));
    Matrix4x4f before;
    // This first call fills the cache. Without it the later read would compute a fresh matrix and
    // could not show the old one.
    t.ComputeWorldMatrix(before);
    t.SetPositionSilently(Vector3f(5, 5, 5));
    ExpectNear(t.GetPosition(), Vector3f(5, 5, 5), 0.0f, "stored");
    Matrix4x4f cached;
    // The stored position and the cached matrix disagree until NotifyChanged is called, so whoever
    // moves a transform silently must send the notification afterwards.
    t.ComputeWorldMatrix(cached);
    ExpectNear(cached.GetPosition(), Vector3f(1, 0, 0), 0.0f, "cache kept");
    t.NotifyChanged(kPositionChanged);
    t.ComputeWorldMatrix(cached);
    ExpectNear(cached.GetPosition(), Vector3f(5, 5, 5), 0.0f, "recomputed after the notification");
}

TEST_F(SceneTest, ChangesAreAnnouncedDownTheSubtree)
{
    GameObject& parent = MakeGameObject("parent");
    GameObject& middle = MakeGameObject("middle", &TransformOf(parent));
    GameObject& leaf = MakeGameObject("leaf", &TransformOf(middle));
    AddRecorder(parent);
    AddRecorder(leaf);
    Matrix4x4f m;
    // Computing the leaf's matrix also caches its ancestors. The caches checked below are
    // therefore valid before the change, and finding them invalid means something.
    TransformOf(leaf).ComputeWorldMatrix(m);
    SceneEvents().clear();

    // Mask 2 is a rotation. The leaf hangs below the turned parent, so its world position may
    // change as well, and it hears 1 + 2 = 3. The news passes through middle although middle has
    // no handler.
    TransformOf(parent).SetLocalRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.0f));
    EXPECT_EQ(EventsNamed("OnTransformChanged"), (std::vector<std::string>{"parent:2", "leaf:3"}))
        << "middle has no handler and hears nothing";
    EXPECT_FALSE(TransformOf(middle).IsWorldMatrixCacheValid());
    EXPECT_FALSE(TransformOf(leaf).IsWorldMatrixCacheValid());

    struct Row
    {
        const char* what;
        std::function<void(Transform&)> change;
        int mask;
    };
    // Bit 1 is position and bit 2 rotation. Setting the scale reports 11, which is 8 + 2 + 1, and
    // a reset 43, which is the same 11 plus the 32 that a change of parent sends below.
    const Row rows[] = {
        {"local position", [](Transform& t) { t.SetLocalPosition(Vector3f(1, 2, 3)); }, 1},
        {"world position", [](Transform& t) { t.SetPosition(Vector3f(1, 2, 3)); }, 1},
        {"rotation", [](Transform& t) { t.SetRotation(Quaternionf(0, 0, 0, 1)); }, 2},
        {"both", [](Transform& t) { t.SetPositionAndRotation(Vector3f(0, 0, 0), Quaternionf(0, 0, 0, 1)); }, 3},
        {"scale", [](Transform& t) { t.SetLocalScale(Vector3f(2, 2, 2)); }, 11},
        {"reset", [](Transform& t) { t.Reset(); }, 43},
        {"rotate", [](Transform& t) { t.RotateAroundLocal(Vector3f(0, 0, 1), 0.5f); }, 2},
    };
    for (const Row& row : rows)
    {
        SceneEvents().clear();
        row.change(TransformOf(leaf));
        // The whole list is compared, so a change must be announced once and not in several
        // pieces.
        EXPECT_EQ(EventsNamed("OnTransformChanged"), std::vector<std::string>{"leaf:" + std::to_string(row.mask)})
            << row.what;
    }
    SceneEvents().clear();
    TransformOf(leaf).RotateAroundLocal(Vector3f(0, 0, 0.001f), 0.5f);
    EXPECT_TRUE(SceneEvents().empty()) << "an axis shorter than the threshold does nothing";
    TransformOf(leaf).SetParent(&TransformOf(parent), kWorldPositionStays);
    // Just the last event is compared, which leaves room for others sent earlier in the same call.
    EXPECT_EQ(EventsNamed("OnTransformChanged").back(), "leaf:32");
}

TEST_F(SceneTest, WorldConversionsUndoEachOther)
{
    GameObject& parent = MakeGameObject("parent");
    GameObject& child = MakeGameObject("child", &TransformOf(parent));
    Transform& tp = TransformOf(parent);
    Transform& tc = TransformOf(child);
    tp.SetLocalPosition(Vector3f(3, -1, 2));
    tp.SetLocalRotation(AxisAngleToQuaternion(Normalize(Vector3f(1, 2, 3)), 0.8f));
    // Three different factors and a slanted rotation axis make the result depend on the order in
    // which scale and rotation are undone. Equal factors would hide a mistake there.
    tp.SetLocalScale(Vector3f(2, 3, 4));
    tc.SetLocalPosition(Vector3f(1, 1, 1));
    const Vector3f point(0.25f, -3.0f, 7.0f);
    ExpectNear(tc.InverseTransformPoint(tc.TransformPoint(point)), point, 1e-4f, "point round trip");
    ExpectNear(tc.InverseTransformDirection(tc.TransformDirection(point)), point, 1e-4f, "direction round trip");
    // The matrix route must agree with the direct conversion, not merely undo itself.
    ExpectNear(tc.GetWorldToLocalMatrix().MultiplyPoint3(tc.TransformPoint(point)), point, 1e-4f, "matrix");
    // The setter takes a world position, so it has to pass through the inverse of the parent
    // before it is stored as a local one.
    tc.SetPosition(Vector3f(10, 0, 0));
    ExpectNear(tc.GetPosition(), Vector3f(10, 0, 0), 1e-4f, "world position setter");
    Vector3f eulerDegrees(10, 20, 30);
    tc.SetLocalEulerAngles(eulerDegrees);
    ExpectNear(tc.GetLocalEulerAngles(), eulerDegrees, 1e-3f, "euler angles");

    // A factor of 0 flattens the axis and cannot be divided out again. The result must be exactly
    // 0 and not an infinity or NaN.
    tp.SetLocalScale(Vector3f(2, 0, 4));
    EXPECT_EQ(tp.InverseTransformPoint(Vector3f(5, 6, 7)).y, 0.0f) << "a zero scale factor gives 0";
}

TEST_F(SceneTest, RendererMatricesSplitNonUniformScale)
{
    GameObject& go = MakeGameObject("go");
    Transform& t = TransformOf(go);
    t.SetLocalPosition(Vector3f(1, 2, 3));
    t.SetLocalScale(Vector3f(3, 3, 3));
    Matrix4x4f world, scaleOnly;
    float uniform = 0;
    // With uniform scale the world matrix keeps the scale, and the factor is handed out separately
    // as 3.
    int type = t.ComputeWorldMatrixForRenderer(world, scaleOnly, uniform);
    EXPECT_EQ(type, kUniformScaleTransform);
    EXPECT_EQ(uniform, 3.0f);
    EXPECT_TRUE(CompareApproximately(world, t.GetLocalToWorldMatrix(), 1e-6f));

    t.SetLocalScale(Vector3f(1, 2, 3));
    // With unequal factors the world matrix comes back without scale. The (1, 2, 3) goes into
    // scaleOnly, and the uniform factor is 1.
    type = t.ComputeWorldMatrixForRenderer(world, scaleOnly, uniform);
    EXPECT_EQ(type, kNonUniformScaleTransform);
    EXPECT_EQ(uniform, 1.0f);
    EXPECT_TRUE(CompareApproximately(world, t.GetLocalToWorldMatrixNoScale(), 1e-6f));
    Matrix4x4f expectedScale;
    expectedScale.SetScale(Vector3f(1, 2, 3));
    EXPECT_TRUE(CompareApproximately(scaleOnly, expectedScale, 1e-5f));
    Matrix4x4f scaleMatrix;
    EXPECT_EQ(t.GetWorldScaleMatrix(scaleMatrix), kNonUniformScaleTransform);
    EXPECT_TRUE(CompareApproximately(scaleMatrix, expectedScale, 1e-5f));
}

TEST_F(SceneTest, PathSearches)
{
    // The tree holds two ambiguities on purpose: two children named a, where just the second has a
    // b, and two objects named Root, one at the top and one under holder.
    GameObject& root = MakeGameObject("Root");
    GameObject& a1 = MakeGameObject("a", &TransformOf(root));
    GameObject& a2 = MakeGameObject("a", &TransformOf(root));
    GameObject& b2 = MakeGameObject("b", &TransformOf(a2));
    GameObject& x = MakeGameObject("x", &TransformOf(root));
    GameObject& holder = MakeGameObject("holder");
    GameObject& nested = MakeGameObject("Root", &TransformOf(holder));
    GameObject& y = MakeGameObject("y", &TransformOf(nested));
    (void)a1;
    (void)b2;

    Transform& tr = TransformOf(root);
    EXPECT_EQ(tr.FindChildByPath("a/b"), nullptr) << "only the first child named a is searched";
    // Siblings of the same name are told apart by their order, and the first one is returned.
    EXPECT_EQ(tr.FindChildByPath("a"), &TransformOf(a1));
    EXPECT_EQ(TransformOf(a2).FindChildByPath("../x"), &TransformOf(x));
    EXPECT_EQ(TransformOf(a2).FindChildByPath(".."), &tr);
    // A root has no parent for .. to lead to, so the result is null.
    EXPECT_EQ(tr.FindChildByPath(".."), nullptr);
    EXPECT_EQ(tr.FindChildByPath("A"), nullptr) << "names compare case-sensitively";

    EXPECT_EQ(FindTransformByAbsolutePath("/Root/x"), &TransformOf(x));
    EXPECT_EQ(FindTransformByAbsolutePath("/Root/y"), nullptr) << "the nested Root is no root";
    EXPECT_EQ(FindTransformByAbsolutePath("Root/y"), &TransformOf(y)) << "without / any active game object";
    EXPECT_EQ(FindTransformByAbsolutePath("/holder"), &TransformOf(holder));
    EXPECT_EQ(FindTransformByAbsolutePath("/"), nullptr);
    EXPECT_EQ(tr.FindChildByPath("/holder/Root/y"), &TransformOf(y)) << "a leading / searches from the top";

    // The object stays in the tree and its path is still right, so its being inactive is what
    // makes the search fail.
    x.Deactivate(kNormalDeactivate);
    EXPECT_EQ(FindTransformByAbsolutePath("/Root/x"), nullptr) << "inactive results do not count";
}

TEST_F(SceneTest, OverlyDeepPathSearchGivesUpAndLaterSearchesWork)
{
    const int depth = 2100;
    Transform* top = &TransformOf(MakeGameObject("top"));
    Transform* parent = top;
    for (int i = 0; i < depth; ++i)
        parent = &TransformOf(MakeGameObject("n", parent));
    // The path has 2100 names and each exists in the chain, so a null result comes from the
    // nesting limit and not from a missing child.
    std::string path = "n";
    for (int i = 1; i < depth; ++i)
        path += "/n";
    EXPECT_EQ(top->FindChildByPath(path.c_str()), nullptr);
    std::string shorter = "n";
    // 1500 names stay within the limit. If the search that gave up had left its nesting count
    // raised, this one would fail too.
    for (int i = 1; i < 1500; ++i)
        shorter += "/n";
    EXPECT_NE(top->FindChildByPath(shorter.c_str()), nullptr) << "the nesting counter came back down";
    EXPECT_EQ(top->FindChildByPath("n"), top->GetChild(0));
}

TEST_F(SceneTest, CheckConsistencyRepairsLoadedValues)
{
    GameObject& parent = MakeGameObject("parent");
    GameObject& child = MakeGameObject("child");
    GameObject& stranger = MakeGameObject("stranger");
    Transform& tp = TransformOf(parent);
    Transform& tc = TransformOf(child);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    // Loaded data: NaN and infinite locals, a father that does not list the
    // child, and a parent listing a child that is gone and one that has
    // another parent.
    Transform* loaded = &tc;
    // This sets the father without entering the child in the father's list, a state that SetParent
    // would not produce.
    loaded->SetParentInternal(&tp);
    loaded->SetLocalTRS(Vector3f(nan, 1, inf), Quaternionf(0, 0, 0, 1), Vector3f(-inf, 2, 2));
    tp.GetChildrenInternal().push_back(UnresolvedReference<Transform>(-99996));
    tp.GetChildrenInternal().push_back(CachedPPtr<Transform>(&TransformOf(stranger)));

    ConsoleCapture console;
    // The child is checked first, so it is in the father's list before that list is checked.
    // Components that are not finite become 0 and the others stay: (NaN, 1, infinity) turns into
    // (0, 1, 0).
    loaded->CheckConsistency();
    ExpectNear(loaded->GetLocalPosition(), Vector3f(0, 1, 0), 0.0f, "position");
    ExpectNear(loaded->GetLocalScale(), Vector3f(0, 2, 2), 0.0f, "scale");
    // The two bad entries are still present, as checking the child appends to the father's list
    // but does not clean it.
    ASSERT_EQ(tp.GetChildrenCount(), 3);
    EXPECT_EQ(tp.GetChild(2), loaded) << "appended to the father's children";

    // Now the father drops the entry that cannot be loaded and the one with another parent, with
    // one message each. The child put in by its own check remains.
    tp.CheckConsistency();
    EXPECT_EQ(console.Count("CheckConsistency: Transform child can't be loaded"), 1);
    // The line number is part of the expected message text, so it has to stay this value wherever
    // the message is logged from.
    EXPECT_EQ(console.Count("Line: 1257)"), 1);
    EXPECT_EQ(console.Count("CheckConsistency: Transform child has another parent"), 1);
    EXPECT_EQ(console.Count("Line: 1279)"), 1);
    ASSERT_EQ(tp.GetChildrenCount(), 1);
    EXPECT_EQ(tp.GetChild(0), loaded);

    // The rotation is stored as it is, NaN included, so that the repair has something to find.
    loaded->StoreLocalRotation(Quaternionf(nan, 0, 0, 0));
    loaded->CheckConsistency();
    EXPECT_EQ(loaded->GetLocalRotation(), Quaternionf(0, 0, 0, 1)) << "a rotation too short becomes the identity";
}

TEST_F(SceneTest, TransformTransfersItsFieldsInOrder)
{
    GameObject& parent = MakeGameObject("parent");
    GameObject& go = MakeGameObject("go", &TransformOf(parent));
    MakeGameObject("child", &TransformOf(go));
    Transform& t = TransformOf(go);
    t.SetLocalScale(Vector3f(2, 2, 2));

    FieldVisitor visitor;
    // The names are compared in order because the binary form holds the fields one after another.
    // A changed order would make existing data read into the wrong fields.
    t.Transfer(visitor);
    std::vector<std::string> names;
    for (const FieldVisitor::Field& field : visitor.fields)
        names.push_back(field.name + "/" + std::to_string(field.metaFlags));
    EXPECT_EQ(names, (std::vector<std::string>{"m_GameObject/65601", "m_LocalRotation/2048", "m_LocalPosition/2048",
                                               "m_LocalScale/2048", "m_Children/65601", "m_Father/65537"}));
    FieldVisitor cloning(kTransferCloning);
    // Rotation, position and scale are the three that remain. The links to game object, children
    // and father are left out.
    t.Transfer(cloning);
    EXPECT_EQ(cloning.fields.size(), 3u) << "cloning keeps only the local values";

    dynamic_array<uint8_t> bytes;
    WriteObjectToBytes(t, bytes, 0);
    Transform* copy = static_cast<Transform*>(
        Object::Produce(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ReadObjectFromBytes(*copy, bytes, 0);
    // The scale class is not among the six transferred fields, so the reader has to work it out
    // from the scale.
    EXPECT_EQ(copy->GetScaleClass(), kUniformScaleTransform) << "recomputed by the transfer";
    EXPECT_EQ(copy->GetParent(), &TransformOf(parent));
    EXPECT_EQ(copy->GetChildrenCount(), 1);
    EXPECT_EQ(copy->GetChild(0), t.GetChild(0));
    EXPECT_EQ(copy->GetGameObjectPtr(), &go);
    // The copy and the original now list the same child, although that child's father is the
    // original. Emptying the copy's list ends the double claim.
    copy->GetChildrenInternal().clear();

    TypeTree tree;
    BuildObjectTypeTree(t, tree);
    EXPECT_EQ(tree.m_Name, "Base");
    EXPECT_EQ(tree.m_Type, "Transform");
    // The dotted path steps through nested nodes: the array's data node describes one element,
    // here a reference to a Transform.
    const TypeTree* element = FindTypeTreeChild(tree, "m_Children.Array.data");
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->m_Type, "PPtr<Transform>");
    ASSERT_NE(FindTypeTreeChild(tree, "m_Father.m_PathID"), nullptr);
    EXPECT_EQ(FindTypeTreeChild(tree, "m_GameObject")->m_Type, "PPtr<GameObject>");
}
