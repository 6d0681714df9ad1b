// The modules of a particle system: the three birth modules every system
// has, the ten optional modules that change particles while they live, and
// the render-time data the draw modules fill.
#pragma once

#include "Runtime/Graphics/ParticleSystem/ParticleArrays.h"
#include "Runtime/Graphics/ParticleSystem/ParticleCurves.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemTypes.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Utilities/Xorshift128.h"

class Mesh;

// What the module passes read of the system they belong to.
struct ParticleModuleContext
{
    const ParticleSystemSettings& settings;
    const ParticleRunState& state;
};

struct EmissionRateModule
{
    bool enabled = true;
    EmissionData data;

    // Particles to emit over [t0, t1) of a cycle of duration (by time) or
    // for a move at emitterVelocity over dt (by distance). spacing and
    // fraction carry the emission between calls; spreadCount receives how
    // many of the particles are spread over the step (the rest are bursts).
    static int CountParticles(const EmissionData& data, float& spacing, float& fraction,
                              const Vector3f& emitterVelocity, float t0, float t1, float dt, float duration,
                              int& spreadCount);
};

struct StartValuesModule
{
    RangedCurve lifetimeAtBirth = RangedCurve::Constant(5.0f);
    RangedCurve speedAtBirth = RangedCurve::Constant(5.0f);
    RangedGradient colorAtBirth;
    RangedCurve sizeAtBirth = RangedCurve::Constant(1.0f);
    RangedCurve rotationAtBirth = RangedCurve::Constant(0.0f);
    float gravityScale = 0.0f;
    float velocityInheritance = 0.0f;
    int32_t particleLimit = 1000;
    Xorshift128 generator;

    // Start values of particles [first, count) for the normalised cycle
    // time: colour, size, lifetime and rotation from the curves, direction
    // +Z of matrix, position at its translation.
    void Start(ParticleArrays& particles, const Matrix4x4f& matrix, uint32_t first, float cycleTime);
    // The per-step reset and gravity (physics gravity x gravityScale, turned
    // into the emitter's space when the system simulates in local space).
    void Update(const ParticleModuleContext& context, ParticleArrays& particles, uint32_t from, uint32_t to,
                float dt) const;
};

struct EmitShapeModule
{
    enum ShapeType : int32_t
    {
        kSphere = 0,
        kSphereSurface = 1,
        kHemisphere = 2,
        kHemisphereSurface = 3,
        kCone = 4,
        kBox = 5,
        kMesh = 6,
    };
    enum MeshPlacement : int32_t
    {
        kVertex = 0,
        kEdge = 1,
        kTriangle = 2,
    };
    // One entry of the triangle table of mesh placement.
    struct TriangleArea
    {
        float area;
        uint16_t indices[3];
    };
    static_assert(sizeof(TriangleArea) == 12, "a triangle entry is 12 bytes");

    bool enabled = true;
    int32_t shapeType = kCone;
    float radius = 1.0f;
    float coneAngle = 25.0f;
    Vector3f boxSize = Vector3f(1.0f, 1.0f, 1.0f);
    int32_t meshPlacement = kVertex;
    const Mesh* mesh = nullptr;
    const TriangleArea* triangleAreas = nullptr;
    int32_t triangleCount = 0;
    float totalArea = 0.0f;
    bool randomDirection = false;
    Xorshift128 generator;

    // Places and aims particles [first, count).
    void Start(ParticleArrays& particles, const Matrix4x4f& matrix, uint32_t first);
    // Aims particle i along direction (rotated by matrix, keeping its speed)
    // and moves it by the rotated offset; sets its rotation axis when the
    // particles have axes.
    void ApplyShape(const Matrix4x4f& matrix, ParticleArrays& particles, uint32_t i, const Vector3f& offset,
                    Vector3f direction);

private:
    void PlaceOnMesh(const Matrix4x4f& matrix, ParticleArrays& particles, uint32_t i);
};

// Step modules (they change the particle arrays).

struct RotationOverLifeModule
{
    bool enabled = false;
    RangedCurve curve = RangedCurve::Constant(0.0f);
    void Update(ParticleArrays& particles, uint32_t from, uint32_t to) const;
};

struct VelocityOverLifeModule
{
    bool enabled = false;
    RangedCurve curveX = RangedCurve::Constant(0.0f);
    RangedCurve curveY = RangedCurve::Constant(0.0f);
    RangedCurve curveZ = RangedCurve::Constant(0.0f);
    bool inWorldSpace = false;
    void Update(const ParticleModuleContext& context, ParticleArrays& particles, uint32_t from, uint32_t to) const;
};

struct ForceOverLifeModule
{
    bool enabled = false;
    RangedCurve curveX = RangedCurve::Constant(0.0f);
    RangedCurve curveY = RangedCurve::Constant(0.0f);
    RangedCurve curveZ = RangedCurve::Constant(0.0f);
    bool inWorldSpace = false;
    bool randomizePerStep = false;
    Xorshift128 generator;
    void Update(const ParticleModuleContext& context, ParticleArrays& particles, uint32_t from, uint32_t to,
                float dt);
};

struct SpeedLimitModule
{
    bool enabled = false;
    RangedCurve curveX = RangedCurve::Constant(1.0f);
    RangedCurve curveY = RangedCurve::Constant(1.0f);
    RangedCurve curveZ = RangedCurve::Constant(1.0f);
    RangedCurve magnitude = RangedCurve::Constant(1.0f);
    bool separateAxes = false;
    float dampen = 1.0f;
    void Update(ParticleArrays& particles, uint32_t from, uint32_t to) const;
    // v limited to L in magnitude, the excess kept by 1 - dampen.
    float Limit(float v, float limit) const;
};

struct SpeedRange
{
    float lower = 0.0f;
    float upper = 1.0f;
    // clamp((speed - lower) / (upper - lower), 0, 1).
    float Position(float speed) const;
};

struct SpeedToRotationModule
{
    bool enabled = false;
    RangedCurve curve = RangedCurve::Constant(0.0f);
    SpeedRange speedRange;
    void Update(ParticleArrays& particles, uint32_t from, uint32_t to) const;
};

// Draw modules (they change copies made for one draw).

struct ParticleRenderData
{
    dynamic_array<ColorRGBA> color{kMemParticles};
    dynamic_array<float> size{kMemParticles};
    // Empty unless the tile animation is enabled.
    dynamic_array<float> frame{kMemParticles};
};

struct SizeOverLifeModule
{
    bool enabled = false;
    RangedCurve curve = RangedCurve::Constant(1.0f);
    void Apply(const ParticleArrays& particles, ParticleRenderData& data) const;
};

struct ColorOverLifeModule
{
    bool enabled = false;
    RangedGradient gradient;
    void Apply(const ParticleArrays& particles, ParticleRenderData& data) const;
};

struct TileAnimationModule
{
    bool enabled = false;
    RangedCurve frameOverTime = RangedCurve::Constant(0.0f);
    int32_t tilesX = 1;
    int32_t tilesY = 1;
    int32_t animationType = 0; // 0 whole sheet, 1 single row
    int32_t rowIndex = 0;
    float cycles = 1.0f;
    bool randomRow = false;
    void Apply(const ParticleArrays& particles, ParticleRenderData& data) const;
};

struct SpeedToSizeModule
{
    bool enabled = false;
    RangedCurve curve = RangedCurve::Constant(1.0f);
    SpeedRange speedRange;
    void Apply(const ParticleArrays& particles, ParticleRenderData& data) const;
};

struct SpeedToColorModule
{
    bool enabled = false;
    RangedGradient gradient;
    SpeedRange speedRange;
    void Apply(const ParticleArrays& particles, ParticleRenderData& data) const;
};

// The normalised age of particle i, (initial - remaining) / initial.
float ParticleAge(const ParticleArrays& particles, uint32_t i);
// |velocity + moduleVelocity| of particle i.
float ParticleSpeed(const ParticleArrays& particles, uint32_t i);
// v turned from a module's space to the system's: unchanged when both are
// world or both local; by localToWorld's rotation for a local module in a
// world system; by its inverse for a world module in a local system.
Vector3f MatchModuleSpace(const ParticleModuleContext& context, bool moduleInWorldSpace, const Vector3f& v);
