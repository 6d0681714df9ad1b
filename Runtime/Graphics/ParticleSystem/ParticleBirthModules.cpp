// Counting, start values and shape placement of new particles.
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Graphics/ParticleSystem/ParticleModules.h"
#include "Runtime/Graphics/ParticleSystem/ParticleRandom.h"

#include <cmath>

namespace
{
// The upper bound of the rate at t, never negative.
float UpperRate(const EmissionData& data, float t)
{
    // A random weight of 1 gives the maximum curve full weight and the minimum none, so a rate
    // between 10 and 20 counts as 20.
    return std::fmax(data.rate.Evaluate(t, 1.0f), 0.0f);
}

// Multiplies by the transpose of the upper 3x3 part, which equals the inverse only for a pure
// rotation; any scale in m carries over into the result.
Vector3f InverseRotate(const Matrix4x4f& m, const Vector3f& v)
{
    return Vector3f(m[0] * v.x + m[1] * v.y + m[2] * v.z, m[4] * v.x + m[5] * v.y + m[6] * v.z,
                    m[8] * v.x + m[9] * v.y + m[10] * v.z);
}
} // namespace

// Returns the rate-based particles plus any bursts due between t0 and t1, while spreadCount
// receives the rate-based part alone. The caller must keep fraction between calls, and duration
// must not be zero. At a rate of 50 and a step of 0.03 s, n is 1.5: the first call gives 1
// particle and leaves 0.5, the second reaches 2.0 and gives 2.
int EmissionRateModule::CountParticles(const EmissionData& data, float& spacing, float& fraction,
                                       const Vector3f& emitterVelocity, float t0, float t1, float dt,
                                       float duration, int& spreadCount)
{
    const bool byTime = data.emitType != EmissionData::kByDistance;
    float n;
    if (!byTime)
    {
        n = dt * UpperRate(data, t1 / duration) * Magnitude(emitterVelocity);
    }
    else
    {
        t0 = std::fmax(t0, 0.0f);
        t1 = std::fmax(t1, 0.0f);
        // A start time after the end time means that the cycle wrapped. With duration 5, t0 4.9
        // and t1 0.1, the last 0.1 s counts at the rate of the cycle's end and the first 0.1 s at
        // the rate at t1.
        if (t0 > t1)
            n = t1 * UpperRate(data, t1 / duration) + (duration - t0) * UpperRate(data, 1.0f);
        else
            n = (t1 - t0) * UpperRate(data, t1 / duration);
    }
    // The spacing is the share of the step between two particles, 0.25 when n is 4. The threshold
    // keeps a rate of zero from dividing by zero.
    spacing = n >= 1e-4f ? 1.0f / n : 1.0f;
    fraction += n;
    int count = int(fraction);
    fraction -= float(count);
    spreadCount = count;
    // Emission by distance has no bursts.
    if (!byTime)
        return count;

    const int bursts = data.burstCount < EmissionData::kMaxBursts ? data.burstCount : EmissionData::kMaxBursts;
    for (int i = 0; i < bursts; ++i)
    {
        const float bt = data.burstTimes[i];
        // The interval includes t0 but not t1, so a burst exactly at t1 waits for the call that
        // starts there and does not fire twice. After a wrap both pieces are tested, and the small
        // slack lets a burst set exactly at duration fire.
        const bool fires = t0 > t1 ? ((bt >= 0.0f && bt < t1) || (bt >= t0 && bt < duration + 1e-4f))
                                   : (bt >= t0 && bt < t1);
        if (fires)
            count += data.burstCounts[i];
    }
    return count;
}

// Writes a value to every present array from first to the end, because Resize leaves new elements
// unset. It must run before EmitShapeModule::Start, which adds to this position and reads its
// speed from this velocity.
void StartValuesModule::Start(ParticleArrays& particles, const Matrix4x4f& matrix, uint32_t first, float cycleTime)
{
    const Vector3f direction = matrix.MultiplyVector3(Vector3f(0.0f, 0.0f, 1.0f));
    const Vector3f origin = matrix.GetPosition();
    const uint32_t count = particles.Count();
    for (uint32_t i = first; i < count; ++i)
    {
        // One random number per particle picks its colour, size, lifetime and rotation together,
        // so a particle near the upper size is also near the upper lifetime. It is stored so that
        // later evaluations can repeat the choice.
        const float r = RandomUnitFloat(generator);
        particles.color[i] = colorAtBirth.EvaluateBytes(cycleTime, r);
        particles.size[i] = std::fmax(sizeAtBirth.Evaluate(cycleTime, r), 0.0f);
        particles.velocity[i] = direction;
        const float life = std::fmax(lifetimeAtBirth.Evaluate(cycleTime, r), 0.0f);
        particles.lifetime[i] = life;
        particles.initialLifetime[i] = life;
        particles.rotation[i] = rotationAtBirth.Evaluate(cycleTime, r);
        particles.position[i] = origin;
        particles.moduleVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
        particles.spinSpeed[i] = 0.0f;
        particles.randomValue[i] = r;
        if (particles.hasRotationAxes)
            particles.rotationAxis[i] = Vector3f(0.0f, 0.0f, 1.0f);
        if (particles.hasBirthEmitFractions)
            particles.birthEmitFraction[i] = 0.0f;
    }
}

void StartValuesModule::Update(const ParticleModuleContext& context, ParticleArrays& particles, uint32_t from,
                               uint32_t to, float dt) const
{
    const PhysicsManager* physics = GetPhysicsManager();
    Vector3f gravity = physics != nullptr ? physics->GetGravity() * gravityScale : Vector3f(0.0f, 0.0f, 0.0f);
    // Velocities are local in this mode, so world gravity is turned into the emitter's frame once,
    // ahead of the loop.
    if (context.settings.simulateInLocalSpace)
        gravity = InverseRotate(context.state.localToWorld, gravity);
    for (uint32_t i = from; i < to; ++i)
    {
        // Module velocity and spin speed start from zero in each update, so anything that adds to
        // them has to run after this; velocity itself accumulates.
        particles.moduleVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
        particles.velocity[i] += gravity * dt;
        particles.spinSpeed[i] = 0.0f;
    }
}

void EmitShapeModule::Start(ParticleArrays& particles, const Matrix4x4f& matrix, uint32_t first)
{
    const uint32_t count = particles.Count();
    for (uint32_t i = first; i < count; ++i)
    {
        Vector3f offset, direction;
        switch (shapeType)
        {
        case kSphere:
        case kHemisphere:
            offset = RandomInsideUnitSphere(generator) * radius;
            // Mirroring the lower half upwards keeps the points evenly spread over the hemisphere.
            if (shapeType == kHemisphere)
                offset.z = std::fabs(offset.z);
            direction = offset;
            break;
        case kSphereSurface:
        case kHemisphereSurface:
            offset = RandomUnitVector(generator) * radius;
            if (shapeType == kHemisphereSurface)
                offset.z = std::fabs(offset.z);
            direction = offset;
            break;
        case kCone:
        {
            // Degrees to radians: 90 becomes about 1.571. A spread point on the rim of the unit
            // disc tilts the direction by exactly this angle, one at the centre not at all.
            const float angle = coneAngle / 360.0f * 6.2831855f;
            const Vector2f disc = RandomInsideUnitCircle(generator);
            offset = Vector3f(radius * disc.x, radius * disc.y, 0.0f);
            const Vector2f spread = RandomInsideUnitCircle(generator);
            direction = Vector3f(std::sin(angle) * spread.x, std::sin(angle) * spread.y, std::cos(angle));
            break;
        }
        case kBox:
            offset = RandomInsideBox(generator, boxSize * 0.5f);
            direction = Vector3f(0.0f, 0.0f, 1.0f);
            break;
        case kMesh:
            PlaceOnMesh(matrix, particles, i);
            // PlaceOnMesh calls ApplyShape itself, so the shared call below must be skipped or the
            // offset would be added twice.
            continue;
        default:
            // An unknown shape leaves the particle at the emitter with its start direction.
            continue;
        }
        ApplyShape(matrix, particles, i, offset, direction);
    }
}

// Takes offset and direction in emitter space. The direction is replaced, but the length of the
// old velocity survives as the speed.
void EmitShapeModule::ApplyShape(const Matrix4x4f& matrix, ParticleArrays& particles, uint32_t i,
                                 const Vector3f& offset, Vector3f direction)
{
    if (randomDirection)
        direction = RandomUnitVector(generator);
    direction = NormalizeOrDefault(direction);
    particles.velocity[i] = matrix.MultiplyVector3(direction) * Magnitude(particles.velocity[i]);
    const Vector3f moved = matrix.MultiplyVector3(offset);
    particles.position[i] += moved;
    if (particles.hasRotationAxes)
    {
        // This axis is perpendicular to the direction, but it shrinks to nothing as the direction
        // nears z. Below a length of 0.1 the offset supplies the axis instead, and failing that
        // the y axis, so the division never meets a zero length. A direction of (0.6, 0, 0.8)
        // gives (0, 1, 0).
        Vector3f axis(-direction.y, direction.x, 0.0f);
        if (SqrMagnitude(axis) <= 0.01f)
            axis = Cross(-moved, Vector3f(0.0f, 0.0f, 1.0f));
        if (SqrMagnitude(axis) <= 0.01f)
            axis = Vector3f(0.0f, 1.0f, 0.0f);
        particles.rotationAxis[i] = axis / Magnitude(axis);
    }
}

// Each early return comes before the particle is written, so it keeps the position, velocity and
// colour it already had.
void EmitShapeModule::PlaceOnMesh(const Matrix4x4f& matrix, ParticleArrays& particles, uint32_t i)
{
    if (mesh == nullptr || mesh->GetVertexCount() == 0)
        return;
    const VertexData& vertices = mesh->GetVertexData();
    const uint32_t vertexCount = vertices.GetVertexCount();
    const StrideIterator<Vector3f> positions = vertices.MakeVertexIterator();
    const StrideIterator<Vector3f> normals = vertices.MakeNormalIterator();
    const StrideIterator<ColorRGBA> colors = vertices.MakeColorIterator();
    if (positions.IsNull())
        return;
    auto normalAt = [&](uint32_t k) { return normals.IsNull() ? Vector3f(0.0f, 0.0f, 0.0f) : normals[k]; };
    // White is neutral in ColorMultiply, so a mesh without colours leaves the birth colour as it
    // is.
    auto colorAt = [&](uint32_t k) { return colors.IsNull() ? ColorRGBA(255, 255, 255, 255) : colors[k]; };

    Vector3f offset, normal;
    ColorRGBA meshColor;
    if (meshPlacement == kVertex)
    {
        const uint32_t k = uint32_t(RangedRandomInt(generator, 0, int(vertexCount)));
        offset = positions[k];
        normal = normalAt(k);
        meshColor = colorAt(k);
    }
    else
    {
        if (triangleAreas == nullptr || triangleCount <= 0)
            return;
        const float u = RandomUnitFloat(generator);
        // Picks a triangle with a chance proportional to its area. With areas 1 and 3 and u at 0.5
        // the threshold is 2: the sum reaches 1, then 4, so the second is chosen. If rounding
        // keeps the sum below the threshold, the first triangle stands.
        const float threshold = totalArea * (1.0f - u);
        int chosen = 0;
        float sum = 0.0f;
        for (int t = 0; t < triangleCount; ++t)
        {
            sum += triangleAreas[t].area;
            if (sum >= threshold)
            {
                chosen = t;
                break;
            }
        }
        const Vector3f w = meshPlacement == kEdge ? RandomOnTriangleEdge(generator) : RandomInsideTriangle(generator);
        offset = Vector3f(0.0f, 0.0f, 0.0f);
        normal = Vector3f(0.0f, 0.0f, 0.0f);
        float c[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        for (int corner = 0; corner < 3; ++corner)
        {
            const uint32_t k = triangleAreas[chosen].indices[corner];
            if (k >= vertexCount)
                return; // a table that does not fit the mesh places nothing
            // The same corner weights blend position, normal and colour, so all three belong to
            // one point.
            offset += positions[k] * w[corner];
            normal += normalAt(k) * w[corner];
            const ColorRGBAf vc = ColorRGBAf::FromColorRGBA(colorAt(k));
            c[0] += vc.r * w[corner];
            c[1] += vc.g * w[corner];
            c[2] += vc.b * w[corner];
            c[3] += vc.a * w[corner];
        }
        meshColor = ColorRGBA::FromColorRGBAf(ColorRGBAf(c[0], c[1], c[2], c[3]));
    }
    ApplyShape(matrix, particles, i, offset, normal);
    particles.color[i] = ColorMultiply(particles.color[i], meshColor);
}
