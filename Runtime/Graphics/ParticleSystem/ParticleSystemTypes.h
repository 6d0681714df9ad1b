// Settings and per-frame run state of a module-based particle system, and the
// record of a particle event that another system turns into particles.
#pragma once

#include "Runtime/Graphics/ParticleSystem/ParticleCurves.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

// What one system emits per step: by time (rate per second plus up to four
// bursts in the cycle) or by distance (rate per unit the emitter moves).
struct EmissionData
{
    enum EmitType : int32_t
    {
        kByTime = 0,
        kByDistance = 1,
    };
    static constexpr int kMaxBursts = 4;

    int32_t emitType = kByTime;
    RangedCurve rate = RangedCurve::Constant(10.0f);
    float burstTimes[kMaxBursts] = {0.0f, 0.0f, 0.0f, 0.0f};
    uint16_t burstCounts[kMaxBursts] = {0, 0, 0, 0};
    uint8_t burstCount = 0;
};

struct ParticleSystemSettings
{
    float duration = 5.0f;
    float delayBeforeStart = 0.0f;
    float playbackSpeed = 1.0f;
    bool looping = true;
    bool simulateInLocalSpace = false;
};

// A particle event waiting to be spawned by a sub-emitter: fourteen words.
struct SubEmission
{
    enum Slot : int32_t
    {
        kBirth = 0,
        kDeath = 1,
        kCollision = 2,
    };

    float emissionSpacing;
    float emissionFraction;
    Vector3f position; // world space
    Vector3f velocity; // world space
    int32_t slot;
    int32_t particleCount;
    int32_t spreadCount;
    float dt;
    float t0;
    float age;
};
static_assert(sizeof(SubEmission) == 56, "a sub-emission record is fourteen 4-byte words");

struct ParticleRunState
{
    ParticleRunState() : localToWorld(Matrix4x4f::kIdentity) {}

    float accumulatedTime = 0.0f;
    float delayRemaining = 0.0f;
    bool playing = false;
    bool finished = false;
    bool emissionStopped = false;
    bool emitByDistance = false;
    int32_t pendingEmitCount = 0;
    Matrix4x4f localToWorld;
    Vector3f emitterVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f boundsMin = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f boundsMax = Vector3f(0.0f, 0.0f, 0.0f);
    float time = 0.0f;
    Vector3f previousEmitterPosition = Vector3f(0.0f, 0.0f, 0.0f);
    int32_t remainingSubsteps = 0;
    float maxParticleSize = 1.0f;
    int32_t tilesX = 1;
    int32_t tilesY = 1;
    int32_t sortMode = 0;
    SubEmission* subEmissions = nullptr;
    int32_t subEmissionCount = 0;
    int32_t subEmissionCapacity = 0;
    EmissionData subEmitterEmission[3];
    float birthDelayBeforeStart = 0.0f;
    float birthDuration = 0.0f;
    float birthInitialLifetime = 0.0f;
    bool subEmitterPresent[3] = {false, false, false};
    float emissionSpacing = 1.0f;
    float emissionFraction = 0.0f;

    bool SubEmissionSliceHasRoom() const { return subEmissionCount < subEmissionCapacity; }
};
