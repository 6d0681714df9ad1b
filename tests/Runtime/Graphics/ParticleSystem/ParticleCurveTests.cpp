/*
 * Evaluates ranged curves, ranged gradients, byte colour arithmetic and the random helpers by
 * direct calls and compares the results with values worked out by hand. The tests need no engine
 * start-up and share no state; each builds its own curves, colours and generators. Random results
 * are checked either by range or by replaying a second generator from the same seed.
 */
#include "Runtime/Graphics/ParticleSystem/ParticleCurves.h"
#include "Runtime/Utilities/RandomHelpers.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Both tangents equal the slope over the unit interval, so the cubic between the keys becomes a
// straight line: Line(0, 4) gives 2 at t 0.5.
AnimationCurve Line(float v0, float v1)
{
    AnimationCurve curve;
    curve.AddKey({0.0f, v0, v1 - v0, v1 - v0});
    curve.AddKey({1.0f, v1, v1 - v0, v1 - v0});
    return curve;
}
} // namespace

TEST(RangedCurve, ModesAtTheRandomFactor)
{
    RangedCurve constants = RangedCurve::Between(2.0f, 5.0f);
    RangedCurve curve;
    curve.mode = RangedCurve::kCurve;
    curve.scalar = 2.0f;
    curve.maxCurve = Line(0.0f, 1.0f);
    // A flat lower curve of 10 times the scalar 2 gives 20, while the upper line at t 0.5 gives
    // 0.5 x 2 = 1. Factor 0 therefore picks 20, factor 1 picks 1, and 0.5 gives 10.5.
    curve.minCurve = Line(10.0f, 10.0f);
    RangedCurve between = curve;
    between.mode = RangedCurve::kRandomBetweenCurves;
    RangedCurve constant = RangedCurve::Constant(7.0f);
    struct Case
    {
        const RangedCurve* curve;
        float t, r, expected;
    } cases[] = {
        {&constants, 0.3f, 0.0f, 2.0f},  {&constants, 0.3f, 1.0f, 5.0f}, {&constants, 0.9f, 0.5f, 3.5f},
        {&curve, 0.25f, 0.0f, 0.5f},     {&curve, 0.25f, 1.0f, 0.5f},    {&between, 0.5f, 1.0f, 1.0f},
        {&between, 0.5f, 0.0f, 20.0f},   {&between, 0.5f, 0.5f, 10.5f},  {&constant, 0.5f, 0.2f, 7.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.curve->Evaluate(c.t, c.r), c.expected) << "t " << c.t << " r " << c.r;
}

TEST(RangedCurve, OptimizedFormsUseThePolynomialsWithoutTheScalar)
{
    RangedCurve curve;
    curve.mode = RangedCurve::kCurve;
    // Large on purpose: if the scalar were applied to the polynomials, the first result would be
    // 150 instead of 1.5.
    curve.scalar = 100.0f;
    curve.isOptimized = true;
    // Upper: 1 + t up to 0.5, then 2 + 3u; lower: constant 4.
    curve.maxPolynomial = {{0.0f, 0.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 3.0f, 2.0f}, 0.5f};
    curve.minPolynomial = {{0.0f, 0.0f, 0.0f, 4.0f}, {0.0f, 0.0f, 0.0f, 4.0f}, 0.5f};
    // The split time still belongs to the first segment: 1 + 0.5 = 1.5, where the second would
    // start at 2.
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f, 1.0f), 1.5f);
    // The second segment counts from the split: u = 0.75 - 0.5 = 0.25, so 2 + 3 x 0.25 = 2.75.
    EXPECT_FLOAT_EQ(curve.Evaluate(0.75f, 1.0f), 2.75f);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.75f, 0.5f), 0.5f * 2.75f + 0.5f * 4.0f);
}

TEST(RangedGradient, ModesAndTheOneStepShortfallOfTheLerp)
{
    RangedGradient gradient;
    gradient.minColor = ColorRGBA(0, 255, 10, 200);
    gradient.maxColor = ColorRGBA(255, 0, 10, 100);
    EXPECT_EQ(gradient.EvaluateBytes(0.3f, 0.7f), gradient.maxColor);

    gradient.mode = RangedGradient::kRandomBetweenColors;
    // Factor 1 becomes a byte weight of 255 out of 256. 255 x 255 / 256 = 254.004 is cut to 254,
    // so a rising channel ends at 254 and a falling one at 1.
    const ColorRGBA top = gradient.EvaluateBytes(0.0f, 1.0f);
    EXPECT_EQ(top, ColorRGBA(254, 1, 10, 101)) << "one step short of the upper colour in either direction";
    EXPECT_EQ(gradient.EvaluateBytes(0.0f, 0.0f), gradient.minColor);

    gradient.mode = RangedGradient::kRandomBetweenGradients;
    gradient.maxGradient.SetColorKey(0, ColorRGBA(255, 255, 255), 0.0f);
    gradient.maxGradient.SetAlphaKey(0, 255, 0.0f);
    gradient.maxGradient.m_NumColorKeys = 1;
    gradient.maxGradient.m_NumAlphaKeys = 1;
    gradient.minGradient.SetColorKey(0, ColorRGBA(0, 0, 0), 0.0f);
    gradient.minGradient.SetAlphaKey(0, 0, 0.0f);
    gradient.minGradient.m_NumColorKeys = 1;
    gradient.minGradient.m_NumAlphaKeys = 1;
    // One key per gradient makes the time irrelevant, so the float result is just the factor
    // between black and white.
    const ColorRGBAf mid = gradient.Evaluate(0.5f, 0.25f);
    EXPECT_FLOAT_EQ(mid.r, 0.25f);
    EXPECT_FLOAT_EQ(mid.a, 0.25f);
    gradient.mode = RangedGradient::kGradient;
    // Factor 0 would pick the lower gradient in the random mode; here the upper one is used
    // whatever the factor.
    EXPECT_EQ(gradient.EvaluateBytes(0.5f, 0.0f), ColorRGBA(255, 255, 255, 255));
}

TEST(ParticleColors, MultiplyAndLerp)
{
    const ColorRGBA colors[] = {ColorRGBA(0, 1, 128, 255), ColorRGBA(17, 200, 254, 3), ColorRGBA(255, 255, 255, 0)};
    for (const ColorRGBA& c : colors)
    {
        // 255 has to act as exactly one, or repeated tinting with white would darken a colour.
        EXPECT_EQ(ColorMultiply(c, ColorRGBA(255, 255, 255, 255)), c);
        EXPECT_EQ(ColorMultiply(ColorRGBA(255, 255, 255, 255), c), c);
        EXPECT_EQ(ColorMultiply(c, ColorRGBA(0, 0, 0, 0)), ColorRGBA(0, 0, 0, 0));
    }
    // Products are divided by 255 and cut, not rounded: 128 x 128 / 255 = 64.25 gives 64, and 3 x
    // 254 / 255 = 2.99 gives 2.
    EXPECT_EQ(ColorMultiply(ColorRGBA(128, 100, 3, 255), ColorRGBA(128, 51, 254, 1)), ColorRGBA(64, 20, 2, 1));
    const ColorRGBA a(10, 200, 0, 255), b(250, 40, 0, 0);
    EXPECT_EQ(ColorLerpByte(a, b, 0), a);
    // The change is cut towards zero: alpha moves by 127.5, cut to 127, and lands on 128.
    EXPECT_EQ(ColorLerpByte(a, b, 128), ColorRGBA(130, 120, 0, 128));
    EXPECT_EQ(ColorLerpByte(a, b, 255), ColorRGBA(249, 41, 0, 1));
}

TEST(ParticleRandomHelpers, UnitFloatRangeAndAxisRandoms)
{
    Xorshift128 g(1);
    for (int i = 0; i < 1000; ++i)
    {
        const float u = RandomUnitFloat(g);
        EXPECT_GE(u, 0.0f);
        EXPECT_LE(u, 1.0f);
    }
    // All 23 low bits set give exactly 1.
    uint32_t bits = 0x34000001u;
    float k;
    std::memcpy(&k, &bits, 4);
    // The factor is one float step above 2^-23. The exact product is 1 - 2^-46, which rounds to 1;
    // plain 2^-23 would stop just below 1.
    EXPECT_EQ(float(0x7FFFFF) * k, 1.0f);

    const float rv = 0.37f;
    const Vector3f a = GenerateAxisRandoms(rv);
    const Vector3f b = GenerateAxisRandoms(rv);
    EXPECT_EQ(a.x, rv);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.z, b.z);
    uint32_t seed;
    std::memcpy(&seed, &rv, 4);
    // The seed is the bit pattern of the float, not its converted value, which would be 0 for
    // 0.37. Y takes the first draw and Z the second, so the order of the two checks below matters.
    Xorshift128 fresh(seed);
    EXPECT_EQ(a.y, RandomUnitFloat(fresh));
    EXPECT_EQ(a.z, RandomUnitFloat(fresh));
}

TEST(ParticleRandomHelpers, RangedRandomInt)
{
    Xorshift128 g(42);
    Xorshift128 untouched(42);
    EXPECT_EQ(RangedRandomInt(g, 5, 5), 5);
    EXPECT_EQ(g.Next(), untouched.Next()) << "equal bounds draw nothing";
    bool seen[2] = {false, false};
    for (int i = 0; i < 200; ++i)
    {
        const int v = RangedRandomInt(g, 0, 2);
        // An assertion that ends the test, because v indexes the two-element array next.
        ASSERT_TRUE(v == 0 || v == 1) << v;
        seen[v] = true;
        // With reversed bounds the first is still included and the second excluded: 3, 2, 1, 0 and
        // -1 are allowed.
        const int down = RangedRandomInt(g, 3, -2);
        ASSERT_TRUE(down <= 3 && down > -2) << down;
    }
    EXPECT_TRUE(seen[0] && seen[1]);
    // The modulo is unsigned: the full int range stays inside its bounds.
    for (int i = 0; i < 100; ++i)
    {
        // The span of 4000000000 exceeds the largest int but fits in 32 unsigned bits.
        const int v = RangedRandomInt(g, -2000000000, 2000000000);
        ASSERT_GE(v, -2000000000);
        ASSERT_LT(v, 2000000000);
    }
}
