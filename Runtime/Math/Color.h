// Colour types and the active colour space.
//
// ColorRGBAf holds float channels, normally 0 to 1; ColorRGBA holds bytes.
#pragma once

#include <cstdint>

struct ColorRGBA;

struct ColorRGBAf
{
    float r, g, b, a;

    constexpr ColorRGBAf() : r(0.0f), g(0.0f), b(0.0f), a(0.0f) {}
    constexpr ColorRGBAf(float inR, float inG, float inB, float inA = 1.0f) : r(inR), g(inG), b(inB), a(inA) {}

    bool operator==(const ColorRGBAf& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
    bool operator!=(const ColorRGBAf& c) const { return !(*this == c); }

    // Each byte / 255.
    static ColorRGBAf FromColorRGBA(const ColorRGBA& c);
};

struct ColorRGBA
{
    uint8_t r, g, b, a;

    constexpr ColorRGBA() : r(0), g(0), b(0), a(0) {}
    constexpr ColorRGBA(uint8_t inR, uint8_t inG, uint8_t inB, uint8_t inA = 255) : r(inR), g(inG), b(inB), a(inA) {}

    bool operator==(const ColorRGBA& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
    bool operator!=(const ColorRGBA& c) const { return !(*this == c); }

    // Each channel clamped to 0..1, then rounded to the nearest byte.
    static ColorRGBA FromColorRGBAf(const ColorRGBAf& c);
};

static_assert(sizeof(ColorRGBA) == 4, "ColorRGBA is four bytes");
static_assert(sizeof(ColorRGBAf) == 16, "ColorRGBAf is four floats");

// The colour space the renderer works in.
enum ColorSpace
{
    kUninitializedColorSpace = -1, // graphics start-up has not set it yet
    kGammaColorSpace = 0,
    kLinearColorSpace = 1,
};

// -1 until graphics start-up sets it from the player settings.
int32_t GetActiveColorSpace();
void SetActiveColorSpace(int32_t colorSpace);
