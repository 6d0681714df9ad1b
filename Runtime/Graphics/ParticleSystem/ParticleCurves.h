// The value types of the particle modules: a float that may vary over a
// normalised time and between particles (RangedCurve), the same for a colour
// (RangedGradient), and the byte-colour and random helpers the modules share.
#pragma once

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/AnimationCurve.h"
#include "Runtime/Utilities/Xorshift128.h"

#include <cstdint>

// Two cubic segments split at s; each is ((a t + b) t + c) t + d, the second
// one evaluated at t - s.
struct PolynomialCurve
{
    float segment0[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float segment1[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float split = 1.0f;

    float Evaluate(float t) const;
};

struct RangedCurve
{
    enum Mode : int16_t
    {
        kConstant = 0,
        kCurve = 1,
        kRandomBetweenCurves = 2,
        kRandomBetweenConstants = 3,
    };

    PolynomialCurve maxPolynomial;
    PolynomialCurve minPolynomial;
    float scalar = 1.0f;
    int16_t mode = kConstant;
    // The polynomial forms (which already hold the scalar) replace the curves.
    bool isOptimized = false;
    AnimationCurve maxCurve;
    AnimationCurve minCurve;

    // t in [0, 1] (age, cycle time or speed position), r in [0, 1] choosing
    // between the bounds. Mode 3 reads the first key of each curve; a curve
    // without keys counts as 0 there.
    float Evaluate(float t, float r) const;

    // Test and set-up helpers.
    static RangedCurve Constant(float value);
    static RangedCurve Between(float lower, float upper);
};

struct RangedGradient
{
    enum Mode : int16_t
    {
        kConstantColor = 0,
        kGradient = 1,
        kRandomBetweenColors = 2,
        kRandomBetweenGradients = 3,
    };

    Gradient maxGradient;
    Gradient minGradient;
    ColorRGBA minColor = ColorRGBA(255, 255, 255, 255);
    ColorRGBA maxColor = ColorRGBA(255, 255, 255, 255);
    int16_t mode = kConstantColor;

    ColorRGBAf Evaluate(float t, float r) const;
    // Evaluate converted to bytes (clamped, x 255 + 0.5).
    ColorRGBA EvaluateBytes(float t, float r) const { return ColorRGBA::FromColorRGBAf(Evaluate(t, r)); }
};

// Each channel floor(a x b / 255): white keeps a colour, black gives black.
ColorRGBA ColorMultiply(const ColorRGBA& a, const ColorRGBA& b);
// a + (b - a) k / 256 per channel, truncated; k is 0 to 255 (larger counts
// as 255), so 255 stops one step short of b.
ColorRGBA ColorLerpByte(const ColorRGBA& a, const ColorRGBA& b, uint32_t k);

// The random factors of the three axes of a particle: x is randomValue, y and
// z the first two unit draws of a generator seeded with randomValue's bits,
// so that a particle gets the same factors at every step.
Vector3f GenerateAxisRandoms(float randomValue);
