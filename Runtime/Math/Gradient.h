// Colour-key gradient, as the particle colour modules use it.
//
// Up to eight colour keys and eight alpha keys share eight 4-byte slots: slot i
// holds the colour (r, g, b) of colour key i and, in its fourth byte, the alpha
// of alpha key i. Key times are 16-bit fractions of 0..1 (value / 65535) and the
// keys of each kind are expected in ascending time order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Math/Color.h"

struct Gradient
{
    static constexpr int kMaxKeys = 8;

    ColorRGBA m_Keys[kMaxKeys];
    uint16_t m_ColorTimes[kMaxKeys];
    uint16_t m_AlphaTimes[kMaxKeys];
    uint8_t m_NumColorKeys;
    uint8_t m_NumAlphaKeys;

    Gradient();

    // t clamped to 0..1, stored as (unsigned)(t * 65535 + 0.5).
    static uint16_t TimeToStored(float t);
    static float StoredToTime(uint16_t stored) { return stored / 65535.0f; }

    // Sets colour key i (0..7) without touching the alpha byte of its slot.
    void SetColorKey(int index, const ColorRGBA& color, float time);
    // Sets alpha key i (0..7) without touching the colour bytes of its slot.
    void SetAlphaKey(int index, uint8_t alpha, float time);

    // The colour at time t (clamped to 0..1). With no colour keys the colour is
    // white; with no alpha keys the alpha is 1. Counts above eight are read as
    // eight.
    ColorRGBA Evaluate(float t) const;
};

static_assert(sizeof(Gradient) == 66, "Gradient packs its keys, times and counts");
static_assert(offsetof(Gradient, m_ColorTimes) == 32, "colour-key times follow the eight key slots");
static_assert(offsetof(Gradient, m_AlphaTimes) == 48, "alpha-key times follow the colour-key times");
static_assert(offsetof(Gradient, m_NumColorKeys) == 64, "key counts follow the times");
static_assert(offsetof(Gradient, m_NumAlphaKeys) == 65, "alpha-key count is the last byte");
