// The keyframed curve: evaluation with its wrap rules and caches, clamped
// evaluation over vectors and rotations, key editing and wrap accessors.
#include "Runtime/Serialize/AnimationCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// As a slope, infinity marks a step. As a bound, it is the open end of a clamp cache and the
// inverted range of a curve without keys.
const float kInf = std::numeric_limits<float>::infinity();

// Keys go straight into m_Curve, with no sorting and no check for equal times, so callers list
// them in time order; this also lets a test build keys that AddKey would refuse. pre and post are
// the internal codes (0 ping-pong, 1 repeat, 2 clamp), stored without the conversion the setters
// make.
AnimationCurve MakeCurve(std::vector<Keyframe> keys, int pre = AnimationCurve::kClamp,
                         int post = AnimationCurve::kClamp)
{
    AnimationCurve curve;
    for (const Keyframe& key : keys)
        curve.m_Curve.push_back(key);
    curve.m_PreInfinity = pre;
    curve.m_PostInfinity = post;
    return curve;
}

// A ramp from (0, 0) to (2, 4) with slopes 2: a straight line v = 2t.
AnimationCurve Ramp(int pre, int post)
{
    // A key reads time, value, in-slope, out-slope. With both slopes equal to the rise over run, 4
    // / 2, the cubic has no bend, so wrapped times are easy to check: time 1 gives 2.
    return MakeCurve({{0.0f, 0.0f, 2.0f, 2.0f}, {2.0f, 4.0f, 2.0f, 2.0f}}, pre, post);
}
} // namespace

TEST(AnimationCurveTest, EvaluateTable)
{
    struct Case
    {
        const char* name;
        std::vector<Keyframe> keys;
        int pre, post;
        float time, expected;
    };
    // Wrapped rows map the time into the key range first. Repeat takes -1.5 to -1.5 + 2 = 0.5,
    // value 1; ping-pong mirrors -0.5 to 0.5, also value 1; the last row mirrors 1.5 to 0.5,
    // inside the step that holds 3. An infinite slope on either side of a segment is enough to
    // make it a step.
    const Case cases[] = {
        {"line through two keys", {{0, 0, 1, 1}, {1, 1, 1, 1}}, 2, 2, 0.5f, 0.5f},
        {"no keys", {}, 2, 2, 3.0f, 0.0f},
        {"one key before", {{1, 7, 0, 0}}, 2, 2, -5.0f, 7.0f},
        {"one key after", {{1, 7, 0, 0}}, 1, 0, 50.0f, 7.0f},
        {"clamp at the last key", {{0, 0, 2, 2}, {2, 4, 2, 2}}, 2, 2, 2.0f, 4.0f},
        {"clamp after", {{0, 0, 2, 2}, {2, 4, 2, 2}}, 2, 2, 9.0f, 4.0f},
        {"clamp before", {{0, 0, 2, 2}, {2, 4, 2, 2}}, 2, 2, -9.0f, 0.0f},
        {"repeat before", {{0, 0, 2, 2}, {2, 4, 2, 2}}, 1, 2, -1.5f, 1.0f},
        {"ping-pong before", {{0, 0, 2, 2}, {2, 4, 2, 2}}, 0, 2, -0.5f, 1.0f},
        {"step holds the value", {{0, 3, 0, kInf}, {1, 9, 0, 0}}, 2, 2, 0.99f, 3.0f},
        {"step on the right in-slope", {{0, 3, 0, 0}, {1, 9, kInf, 0}}, 2, 2, 0.5f, 3.0f},
        {"step under ping-pong", {{0, 3, 0, kInf}, {1, 9, 0, 0}}, 2, 0, 1.5f, 3.0f},
    };
    for (const Case& c : cases)
    {
        // A fresh curve per row makes the first Evaluate start without a cache, so the two calls
        // below compare the searching path with whatever the first call left behind.
        AnimationCurve curve = MakeCurve(c.keys, c.pre, c.post);
        EXPECT_NEAR(curve.Evaluate(c.time), c.expected, 1e-5f) << c.name;
        EXPECT_NEAR(curve.Evaluate(c.time), c.expected, 1e-5f) << c.name << " (second call, cached)";
    }
}

TEST(AnimationCurveTest, RepeatCachesInUnwrappedTime)
{
    AnimationCurve curve = Ramp(AnimationCurve::kClamp, AnimationCurve::kRepeat);
    // A second curve supplies the expected value, so that asking for it does not disturb the cache
    // under test.
    AnimationCurve reference = Ramp(AnimationCurve::kClamp, AnimationCurve::kRepeat);
    EXPECT_FLOAT_EQ(curve.Evaluate(5.0f), reference.Evaluate(1.0f));
    // Time 5 is two cycles of length 2 past the range, so it wraps to 1. The cached segment [0, 2]
    // is stored shifted by those 4 units, which lets later calls compare the caller's time without
    // wrapping it.
    EXPECT_FLOAT_EQ(curve.GetEvaluationCache().time, 4.0f);
    EXPECT_FLOAT_EQ(curve.GetEvaluationCache().timeEnd, 6.0f);

    // A hit evaluates the cached cubic: change the keys behind the cache's
    // back to see that no search happens.
    curve.m_Curve[1].value = 100.0f;
    // The cached line still gives 2 * (5.5 - 4) = 3, although the last key now holds 100.
    EXPECT_NEAR(curve.Evaluate(5.5f), 3.0f, 1e-5f) << "5.5 lies in the cached cycle [4, 6)";
    // Writing to m_Curve directly does not drop the cache, so code that does so has to invalidate
    // it before the next Evaluate.
    curve.InvalidateCache();
    EXPECT_GT(curve.Evaluate(5.5f), 3.0f) << "after invalidation the new keys count";
}

TEST(AnimationCurveTest, PingPongMirrorsAndDoesNotCache)
{
    AnimationCurve curve = Ramp(AnimationCurve::kClamp, AnimationCurve::kPingPong);
    AnimationCurve reference = Ramp(AnimationCurve::kClamp, AnimationCurve::kClamp);
    // The cycle after the range runs backwards: 3 mirrors to 4 - 3 = 1. At 4 play is back at the
    // first key, and 4.5 is 0.5 into the next forward cycle.
    EXPECT_FLOAT_EQ(curve.Evaluate(3.0f), reference.Evaluate(1.0f));
    EXPECT_FLOAT_EQ(curve.Evaluate(4.0f), reference.Evaluate(0.0f));
    EXPECT_FLOAT_EQ(curve.Evaluate(4.5f), reference.Evaluate(0.5f));
    // No ping-pong call above leaves a valid cache, so each later one has to wrap its time again.
    EXPECT_FALSE(curve.IsCacheValid());
}

TEST(AnimationCurveTest, ClampCachesCoverOutsideTheKeys)
{
    AnimationCurve curve = Ramp(AnimationCurve::kClamp, AnimationCurve::kClamp);
    curve.Evaluate(10.0f);
    // Past the last key the value is constant, so one cache entry covers everything from time 2
    // on.
    EXPECT_FLOAT_EQ(curve.GetEvaluationCache().time, 2.0f);
    EXPECT_EQ(curve.GetEvaluationCache().timeEnd, kInf);
    curve.Evaluate(-3.0f);
    // Before the first key the cached stretch is finite: it starts 1000 before the time asked for,
    // -3 - 1000 = -1003, and ends at the first key. It replaces the entry left by the call at 10.
    EXPECT_FLOAT_EQ(curve.GetEvaluationCache().time, -1003.0f);
    EXPECT_FLOAT_EQ(curve.GetEvaluationCache().timeEnd, 0.0f);
}

TEST(AnimationCurveTest, ZeroLengthKeyRangeGivesFiniteValues)
{
    // Keys of equal times (possible through SetKeys) under every wrap code.
    for (int code : {0, 1, 2})
    {
        // Both keys sit at time 1, so the wrap period is 0, and an unguarded remainder or division
        // by it would give NaN. The times tried lie before, on and after the shared time; the test
        // fixes no particular value, just that it is finite.
        AnimationCurve curve = MakeCurve({{1, 2, 0, 0}, {1, 5, 0, 0}}, code, code);
        for (float t : {-3.0f, 0.5f, 1.0f, 4.0f})
        {
            const float v = curve.Evaluate(t);
            EXPECT_TRUE(std::isfinite(v)) << "code " << code << " at " << t;
            EXPECT_TRUE(std::isfinite(curve.WrapTime(t))) << "code " << code << " at " << t;
        }
    }
}

TEST(AnimationCurveTest, SegmentSearchFromHints)
{
    AnimationCurve curve;
    for (int i = 0; i < 20; ++i)
        curve.m_Curve.push_back(Keyframe{float(i), float(i * i), 0, 0});
    CurveCacheTpl<float> cache;
    // The hint is the index left by an earlier search and may affect speed but not the result.
    // From hint 5 the times fall one and two segments ahead, far ahead, and behind; -1 stands for
    // no hint. At the last key, time 19, both results are that key.
    const struct
    {
        int hint;
        float time;
        int lhs, rhs;
    } cases[] = {
        {-1, 7.5f, 7, 8}, {5, 6.5f, 6, 7},    {5, 7.5f, 7, 8},  {5, 15.5f, 15, 16}, {5, 3.5f, 3, 4},
        {5, 0.5f, 0, 1},  {0, 19.0f, 19, 19}, {19, 0.0f, 0, 1}, {3, 3.0f, 3, 4},
    };
    for (const auto& c : cases)
    {
        cache.index = c.hint;
        // -2 is neither a key index nor the -1 used for "none", so a result left unwritten fails
        // the checks.
        int lhs = -2, rhs = -2;
        curve.FindIndexForSampling(cache, c.time, lhs, rhs);
        EXPECT_EQ(lhs, c.lhs) << "hint " << c.hint << " time " << c.time;
        EXPECT_EQ(rhs, c.rhs) << "hint " << c.hint << " time " << c.time;
    }
    // FindIndex gives -1 on the first and last key times. On an inner key it picks the segment to
    // the left, unlike FindIndexForSampling, which puts time 3 in segment 3 to 4.
    EXPECT_EQ(curve.FindIndex(0.0f), -1);
    EXPECT_EQ(curve.FindIndex(19.0f), -1);
    EXPECT_EQ(curve.FindIndex(4.0f), 3) << "a key's own time: the segment to its left";
    EXPECT_EQ(curve.FindIndex(4.5f), 4);
}

TEST(AnimationCurveTest, EvaluateClampOverVectorsAndRotations)
{
    AnimationCurveVec3 position;
    // Only y has an infinite out-slope. Vector components are judged one by one, so x and z still
    // interpolate while y holds 0 until the next key.
    position.m_Curve.push_back({0.0f, Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, kInf, 0)});
    position.m_Curve.push_back({1.0f, Vector3f(1, 5, 2), Vector3f(1, 0, 0), Vector3f(1, 0, 0)});
    const Vector3f mid = position.EvaluateClamp(0.5f);
    EXPECT_NEAR(mid.x, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(mid.y, 0.0f) << "y steps on its own";
    EXPECT_NEAR(mid.z, 1.0f, 1e-5f) << "z interpolates with zero slopes";
    EXPECT_EQ(position.EvaluateClamp(7.0f), Vector3f(1, 5, 2));
    // The step ends exactly at the last key: y is 5 here, no longer the held 0.
    EXPECT_EQ(position.EvaluateClamp(1.0f), Vector3f(1, 5, 2)) << "the last key's own time";

    AnimationCurveQuat rotation;
    // Stepping one component of a rotation alone would mix parts of two rotations, so a single
    // infinite slope holds all four at the left key.
    rotation.m_Curve.push_back(
        {0.0f, Quaternionf(0, 0, 0, 1), Quaternionf(0, 0, 0, 0), Quaternionf(0, 0, kInf, 0)});
    rotation.m_Curve.push_back(
        {1.0f, Quaternionf(1, 0, 0, 0), Quaternionf(0, 0, 0, 0), Quaternionf(0, 0, 0, 0)});
    EXPECT_EQ(rotation.EvaluateClamp(0.5f), Quaternionf(0, 0, 0, 1))
        << "one infinite component steps the whole rotation";
    EXPECT_EQ(rotation.EvaluateClamp(-4.0f), Quaternionf(0, 0, 0, 1));

    AnimationCurveQuat empty;
    // The result is all zeros, not the identity (0, 0, 0, 1), so it is no usable rotation.
    EXPECT_EQ(empty.EvaluateClamp(1.0f), Quaternionf(0, 0, 0, 0)) << "no keys: the zero value";
}

TEST(AnimationCurveTest, EditingKeys)
{
    AnimationCurve curve = MakeCurve({{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 0, 0, 0}});
    // Fills the cache, so that the check after the refused AddKey has something to see dropped.
    curve.Evaluate(0.5f);
    EXPECT_EQ(curve.AddKey(Keyframe{1, 9, 0, 0}), -1) << "time taken";
    EXPECT_EQ(curve.GetKeyCount(), 3);
    EXPECT_EQ(curve.GetKey(1).value, 1.0f);
    EXPECT_FALSE(curve.IsCacheValid()) << "AddKey invalidates even when refused";

    // The result is the index of the new key: 1.5 goes between 1 and 2, and the key at time 2
    // moves up to index 3.
    EXPECT_EQ(curve.AddKey(Keyframe{1.5f, 3, 0, 0}), 2);
    EXPECT_EQ(curve.GetKeyCount(), 4);
    EXPECT_EQ(curve.GetKey(3).time, 2.0f);

    // The range is half-open: indices 1 and 2 go, which are times 1 and 1.5, and the key at time 2
    // closes up to index 1.
    curve.RemoveKeys(1, 3);
    ASSERT_EQ(curve.GetKeyCount(), 2);
    EXPECT_EQ(curve.GetKey(1).time, 2.0f);

    // MoveKey: a new time within 0.00001 of a neighbour keeps the old time.
    AnimationCurve moving = MakeCurve({{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 2, 0, 0}, {3, 3, 0, 0}});
    // 2.000001 is about 0.000001 from the neighbour at 2, so the key keeps time 1 but still takes
    // the value 5.
    EXPECT_EQ(moving.MoveKey(1, Keyframe{2.000001f, 5, 0, 0}), 1);
    EXPECT_EQ(moving.GetKey(1).time, 1.0f);
    EXPECT_EQ(moving.GetKey(1).value, 5.0f);
    // Moving to 2.5 passes the key at time 2, so the index changes from 1 to 2. Callers must go on
    // with the returned index.
    EXPECT_EQ(moving.MoveKey(1, Keyframe{2.5f, 6, 0, 0}), 2);
    EXPECT_EQ(moving.GetKey(2).time, 2.5f);

    // Unsorted keys come back sorted.
    const Keyframe unsorted[] = {{3, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}, {0, 0, 0, 0}};
    AnimationCurve sorted;
    sorted.Assign(unsorted, unsorted + 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(sorted.GetKey(i).time, float(i));
}

TEST(AnimationCurveTest, SmoothTangents)
{
    // The slopes of 9 are placeholders that no result below equals. The segments rise by 2 / 1 = 2
    // and 0 / 2 = 0; an end key takes the slope of its one segment.
    AnimationCurve curve = MakeCurve({{0, 0, 9, 9}, {1, 2, 9, 9}, {3, 2, 9, 9}});
    curve.SmoothTangents(0, 0.0f);
    EXPECT_FLOAT_EQ(curve.GetKey(0).inSlope, 2.0f);
    curve.SmoothTangents(2, 0.0f);
    EXPECT_FLOAT_EQ(curve.GetKey(2).outSlope, 0.0f);
    curve.SmoothTangents(1, 0.0f);
    EXPECT_FLOAT_EQ(curve.GetKey(1).inSlope, 1.0f) << "mean of 2 and 0";
    // The weight leans between the two segments: 0 gives their plain mean, 1 the left one alone.
    curve.SmoothTangents(1, 1.0f);
    EXPECT_FLOAT_EQ(curve.GetKey(1).outSlope, 2.0f) << "weight 1: the left slope";
}

// Keys set together may share a time; an end key next to such a neighbour
// gets a flat slope, and the curve still evaluates to numbers.
TEST(AnimationCurveTest, SmoothTangentsAtEndKeysSharingTheirNeighboursTime)
{
    // The first segment would give 5 / 0, an infinite slope, which Evaluate would read as a step.
    AnimationCurve start = MakeCurve({{1, 0, 0, 0}, {1, 5, 0, 0}, {2, 1, 0, 0}});
    start.SmoothTangents(0, 0.0f);
    EXPECT_EQ(start.GetKey(0).outSlope, 0.0f);
    AnimationCurve end = MakeCurve({{0, 0, 0, 0}, {2, 5, 0, 0}, {2, 1, 0, 0}});
    end.SmoothTangents(2, 0.0f);
    EXPECT_EQ(end.GetKey(2).inSlope, 0.0f);
    EXPECT_TRUE(std::isfinite(start.Evaluate(1.5f)));
    EXPECT_TRUE(std::isfinite(end.Evaluate(1.0f)));
}

TEST(AnimationCurveTest, WrapConversions)
{
    // Unknown public codes such as 77 fall back to clamp, and unknown internal ones such as 5 to
    // public 8. Public 0, 1 and 8 share one internal code, so a round trip does not return what
    // was set: 1 reads back as 8.
    const int publicToInternal[][2] = {{0, 2}, {1, 2}, {2, 1}, {4, 0}, {8, 2}, {77, 2}};
    for (const auto& row : publicToInternal)
        EXPECT_EQ(AnimationCurve::PublicToInternalWrap(row[0]), row[1]) << "public " << row[0];
    const int internalToPublic[][2] = {{0, 4}, {1, 2}, {2, 8}, {5, 8}};
    for (const auto& row : internalToPublic)
        EXPECT_EQ(AnimationCurve::InternalToPublicWrap(row[0]), row[1]) << "internal " << row[0];

    AnimationCurve curve = Ramp(2, 2);
    curve.Evaluate(1.0f);
    curve.SetPreInfinity(AnimationCurve::kWrapOnce);
    EXPECT_EQ(curve.GetPreInfinity(), AnimationCurve::kWrapClampForever);
    EXPECT_FALSE(curve.IsCacheValid());
    curve.SetPostInfinity(AnimationCurve::kWrapPingPong);
    EXPECT_EQ(curve.m_PostInfinity, AnimationCurve::kPingPong);
}

TEST(AnimationCurveTest, Ranges)
{
    AnimationCurve empty;
    // The empty range is inverted, so merging it with another range by minimum and maximum leaves
    // the other unchanged.
    EXPECT_EQ(empty.GetRange().first, kInf);
    EXPECT_EQ(empty.GetRange().second, -kInf);
    AnimationCurve curve = MakeCurve({{-1, 0, 0, 0}, {4, 0, 0, 0}});
    EXPECT_EQ(curve.GetRange(), std::make_pair(-1.0f, 4.0f));
}

TEST(AnimationCurveTest, ScriptCalls)
{
    const Keyframe keys[] = {{2, 4, 0, 0}, {0, 0, 0, 0}, {1, 1, 0, 0}};
    // Init returns a curve that the caller owns and must hand to Cleanup. The keys come in as
    // times 2, 0, 1 and are sorted on the way in.
    AnimationCurve* curve = AnimationCurveCalls::Init(keys, 3);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(AnimationCurveCalls::get_length(*curve), 3);
    EXPECT_EQ(AnimationCurveCalls::GetKeys(*curve)[2].time, 2.0f) << "sorted";

    // A bad index changes nothing and reports failure.
    Keyframe key{9, 9, 9, 9};
    // 77 and the nines in key are markers: a failed call must leave its output arguments as they
    // were.
    int moved = 77;
    // One index below the valid range and one just past it, for three keys.
    for (int index : {-1, 3})
    {
        EXPECT_FALSE(AnimationCurveCalls::GetKey_Internal(*curve, index, key)) << index;
        EXPECT_EQ(key.time, 9.0f);
        EXPECT_FALSE(AnimationCurveCalls::INTERNAL_CALL_MoveKey(*curve, index, Keyframe{5, 5, 0, 0}, moved))
            << index;
        EXPECT_EQ(moved, 77);
        EXPECT_FALSE(AnimationCurveCalls::RemoveKey(*curve, index)) << index;
        EXPECT_FALSE(AnimationCurveCalls::SmoothTangents(*curve, index, 0.0f)) << index;
    }
    EXPECT_EQ(AnimationCurveCalls::get_length(*curve), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(curve->GetKey(i).inSlope, 0.0f);

    // AddKey smooths the keys before, at and after the new one.
    EXPECT_EQ(AnimationCurveCalls::AddKey(*curve, 1.0f, 8.0f), -1) << "time taken";
    EXPECT_EQ(curve->GetKey(0).outSlope, 0.0f) << "a refused key smooths nothing";
    EXPECT_EQ(AnimationCurveCalls::AddKey(*curve, 1.5f, 2.0f), 2);
    // The keys are now (0, 0), (1, 1), (1.5, 2), (2, 4), with segment slopes 1, 1 / 0.5 = 2 and 2
    // / 0.5 = 4. Keys 1 to 3 are smoothed with equal weight.
    EXPECT_FLOAT_EQ(curve->GetKey(1).outSlope, 1.5f) << "before: mean of 1 and 2";
    EXPECT_FLOAT_EQ(curve->GetKey(2).outSlope, 3.0f) << "new: mean of 2 and 4";
    EXPECT_FLOAT_EQ(curve->GetKey(3).outSlope, 4.0f) << "after: the last key's own segment";
    EXPECT_FLOAT_EQ(curve->GetKey(0).outSlope, 0.0f) << "two before: untouched";

    ASSERT_TRUE(AnimationCurveCalls::RemoveKey(*curve, 0));
    EXPECT_EQ(curve->GetKey(0).time, 1.0f);
    ASSERT_TRUE(AnimationCurveCalls::GetKey_Internal(*curve, 0, key));
    EXPECT_EQ(key.value, 1.0f);
    AnimationCurveCalls::set_preWrapMode(*curve, 1);
    EXPECT_EQ(AnimationCurveCalls::get_preWrapMode(*curve), 8);
    // A null pointer with count 0 clears the curve.
    AnimationCurveCalls::SetKeys(*curve, nullptr, 0);
    EXPECT_EQ(AnimationCurveCalls::get_length(*curve), 0);
    EXPECT_EQ(AnimationCurveCalls::GetKeys(*curve).size(), 0u);
    AnimationCurveCalls::Cleanup(curve);
    AnimationCurveCalls::Cleanup(nullptr);
}

TEST(AnimationCurveTest, BorrowedKeysAreCopiedBeforeChange)
{
    Keyframe image[2] = {{0, 0, 1, 1}, {1, 1, 1, 1}};
    AnimationCurve curve;
    // The array points at image without owning it. Reading works in place; AddKey has to move the
    // keys to storage of its own first, after which owns_data is true.
    curve.m_Curve = dynamic_array<Keyframe>(image, 2, 2, kMemAnimation);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 0.5f);
    EXPECT_EQ(curve.AddKey(Keyframe{2, 5, 0, 0}), 2);
    EXPECT_TRUE(curve.m_Curve.owns_data());
    // Borrowing again makes the edits below start from foreign memory once more; their results
    // belong in the curve's own copy.
    curve.m_Curve = dynamic_array<Keyframe>(image, 2, 2, kMemAnimation);
    curve.SmoothTangents(0, 0.0f);
    curve.MoveKey(1, Keyframe{3, 3, 0, 0});
    curve.RemoveKeys(0, 1);
    EXPECT_EQ(image[1].time, 1.0f) << "the borrowed bytes are never written";
    EXPECT_EQ(image[0].inSlope, 1.0f);
}
