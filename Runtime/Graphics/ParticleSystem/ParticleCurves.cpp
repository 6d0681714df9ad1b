/*
 * Turns a time t and a per-particle random value r into start values, colours and axis numbers. In
 * the random modes r is the weight of the upper curve or colour and 1 - r that of the lower, so a
 * caller that passes the same r again stays on the same blend. Nothing is drawn from shared random
 * state, which makes the results repeatable.
 */
#include "Runtime/Graphics/ParticleSystem/ParticleCurves.h"

#include "Runtime/Utilities/RandomHelpers.h"

#include <cstring>

float PolynomialCurve::Evaluate(float t) const
{
    const float* c = segment0;
    if (t > split)
    {
        // The second cubic counts time from the split: with a split of 0.5, t 0.7 is evaluated at
        // 0.2.
        c = segment1;
        t -= split;
    }
    return ((c[0] * t + c[1]) * t + c[2]) * t + c[3];
}

namespace
{
float FirstKeyValue(const AnimationCurve& curve)
{
    return curve.GetKeyCount() > 0 ? curve.GetKey(0).value : 0.0f;
}
} // namespace

float RangedCurve::Evaluate(float t, float r) const
{
    if (mode == kConstant)
        return scalar;
    // Only the first keys count and t is ignored. Between(2, 6) at r 0.25 gives 0.25 * 6 + 0.75 *
    // 2 = 3.
    if (mode == kRandomBetweenConstants)
        return scalar * (r * FirstKeyValue(maxCurve) + (1.0f - r) * FirstKeyValue(minCurve));
    // The scalar is not applied here, so the coefficients must already contain it. The blend runs
    // for a single curve too, which depends on r unless both polynomials agree.
    if (isOptimized)
        return r * maxPolynomial.Evaluate(t) + (1.0f - r) * minPolynomial.Evaluate(t);
    // Evaluation moves the curve's segment cache only; the keys stay as they are.
    const float upper = scalar * const_cast<AnimationCurve&>(maxCurve).Evaluate(t);
    if (mode == kRandomBetweenCurves)
        return r * upper + (1.0f - r) * scalar * const_cast<AnimationCurve&>(minCurve).Evaluate(t);
    return upper;
}

RangedCurve RangedCurve::Constant(float value)
{
    RangedCurve curve;
    curve.mode = kConstant;
    curve.scalar = value;
    return curve;
}

RangedCurve RangedCurve::Between(float lower, float upper)
{
    RangedCurve curve;
    curve.mode = kRandomBetweenConstants;
    curve.scalar = 1.0f;
    const Keyframe low = {0.0f, lower, 0.0f, 0.0f};
    const Keyframe high = {0.0f, upper, 0.0f, 0.0f};
    curve.minCurve.AddKey(low);
    curve.maxCurve.AddKey(high);
    return curve;
}

ColorRGBAf RangedGradient::Evaluate(float t, float r) const
{
    switch (mode)
    {
    case kGradient:
        return ColorRGBAf::FromColorRGBA(maxGradient.Evaluate(t));
    case kRandomBetweenColors:
        // Adding 0.5 rounds r to the nearest byte weight.
        return ColorRGBAf::FromColorRGBA(ColorLerpByte(minColor, maxColor, uint32_t(r * 255.0f + 0.5f)));
    case kRandomBetweenGradients:
    {
        const ColorRGBAf upper = ColorRGBAf::FromColorRGBA(maxGradient.Evaluate(t));
        const ColorRGBAf lower = ColorRGBAf::FromColorRGBA(minGradient.Evaluate(t));
        const float q = 1.0f - r;
        return ColorRGBAf(r * upper.r + q * lower.r, r * upper.g + q * lower.g, r * upper.b + q * lower.b,
                          r * upper.a + q * lower.a);
    }
    default:
        return ColorRGBAf::FromColorRGBA(maxColor);
    }
}

ColorRGBA ColorMultiply(const ColorRGBA& a, const ColorRGBA& b)
{
    // Dividing by 255 makes 255 the neutral factor; 128 times 128 gives 64.
    return ColorRGBA(uint8_t(uint32_t(a.r) * b.r / 255u), uint8_t(uint32_t(a.g) * b.g / 255u),
                     uint8_t(uint32_t(a.b) * b.b / 255u), uint8_t(uint32_t(a.a) * b.a / 255u));
}

namespace
{
uint8_t LerpChannel(uint8_t a, uint8_t b, int k)
{
    // Integer division truncates towards zero, so the step stops short of b
    // in either direction.
    return uint8_t(int(a) + (int(b) - int(a)) * k / 256);
}
} // namespace

ColorRGBA ColorLerpByte(const ColorRGBA& a, const ColorRGBA& b, uint32_t k)
{
    // The weight stops at 255 while the divisor is 256, so 0 towards 255 ends at 254.
    const int weight = k > 255u ? 255 : int(k);
    return ColorRGBA(LerpChannel(a.r, b.r, weight), LerpChannel(a.g, b.g, weight), LerpChannel(a.b, b.b, weight),
                     LerpChannel(a.a, b.a, weight));
}

Vector3f GenerateAxisRandoms(float randomValue)
{
    uint32_t seed;
    // The float's bits become the seed, so one random value yields the same three numbers on each
    // call and needs no extra storage.
    std::memcpy(&seed, &randomValue, sizeof seed);
    Xorshift128 generator(seed);
    const float y = RandomUnitFloat(generator);
    const float z = RandomUnitFloat(generator);
    return Vector3f(randomValue, y, z);
}
