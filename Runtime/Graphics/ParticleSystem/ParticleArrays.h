// The live particles of a particle system as parallel arrays: particle i is
// element i of every array, so each module sweeps only what it needs, and a
// killed particle is replaced by the last one.
#pragma once

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

struct ParticleArrays
{
    ParticleArrays();

    dynamic_array<Vector3f> position;
    dynamic_array<Vector3f> velocity;
    dynamic_array<Vector3f> moduleVelocity;
    dynamic_array<Vector3f> rotationAxis; // only while hasRotationAxes
    dynamic_array<float> rotation;
    dynamic_array<float> spinSpeed;
    dynamic_array<float> size;
    dynamic_array<ColorRGBA> color;
    dynamic_array<float> randomValue;
    dynamic_array<float> lifetime;
    dynamic_array<float> initialLifetime;
    dynamic_array<float> birthEmitFraction; // only while hasBirthEmitFractions
    bool hasRotationAxes = false;
    bool hasBirthEmitFractions = false;

    // The most bytes one particle takes across the arrays.
    static constexpr uint32_t kMaxBytesPerParticle = 80;

    uint32_t Count() const { return position.size(); }
    // Every present array to count elements; new elements are left unset.
    void Resize(uint32_t count);
    void Swap(uint32_t i, uint32_t j);
    void MoveParticle(uint32_t to, uint32_t from);
    // Copies every array of other to [atIndex, atIndex + other count); the
    // arrays must already hold that many. Optional arrays are copied when
    // both sets have them; an axis missing in other is written as (0, 1, 0).
    void CopyFrom(const ParticleArrays& other, uint32_t atIndex);
    // Lays every array end to end over block, which must hold count x
    // BytesPerParticle bytes and outlive the arrays: the three vector arrays,
    // rotations, spin speeds, sizes, colours, random values, lifetimes and
    // initial lifetimes, then the rotation axes and birth fractions when
    // their flags are set. The arrays are borrowed, so they do not grow.
    void MapOnto(void* block, uint32_t count);
    uint32_t BytesPerParticle() const;
};
