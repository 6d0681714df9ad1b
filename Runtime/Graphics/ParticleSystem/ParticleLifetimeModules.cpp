// Modules that change particles while they live: the step modules on the
// particle arrays and the draw modules on per-draw copies.
#include "Runtime/Graphics/ParticleSystem/ParticleModules.h"
#include "Runtime/Utilities/RandomHelpers.h"

#include <cmath>

// Stays unclamped: initialLifetime 5 with 2 left gives (5 - 2) / 5 = 0.6, and a remaining lifetime
// below zero gives more than 1.
float ParticleAge(const ParticleArrays& particles, uint32_t i)
{
    const float initial = particles.initialLifetime[i];
    // A particle born with no life is at the end of it.
    if (initial <= 0.0f)
        return 1.0f;
    return (initial - particles.lifetime[i]) / initial;
}

float ParticleSpeed(const ParticleArrays& particles, uint32_t i)
{
    return Magnitude(particles.velocity[i] + particles.moduleVelocity[i]);
}

float SpeedRange::Position(float speed) const
{
    const float span = upper - lower;
    // Written as a negated test so that a NaN span is caught along with equal or reversed bounds;
    // no division follows and the range becomes a step at upper. With both bounds at 3, speed 2.9
    // gives 0 and speed 3 gives 1.
    if (!(span > 0.0f))
        return speed >= upper ? 1.0f : 0.0f;
    const float p = (speed - lower) / span;
    return p < 0.0f ? 0.0f : (p > 1.0f ? 1.0f : p);
}

Vector3f MatchModuleSpace(const ParticleModuleContext& context, bool moduleInWorldSpace, const Vector3f& v)
{
    const bool systemInWorldSpace = !context.settings.simulateInLocalSpace;
    if (moduleInWorldSpace == systemInWorldSpace)
        return v;
    const Matrix4x4f& m = context.state.localToWorld;
    if (systemInWorldSpace)
        return m.MultiplyVector3(v);
    // Dots v with the three axes held in the matrix, which multiplies by the transpose. That
    // equals the inverse for a pure rotation, so no matrix inversion is needed; translation plays
    // no part because v is a direction.
    return Vector3f(m[0] * v.x + m[1] * v.y + m[2] * v.z, m[4] * v.x + m[5] * v.y + m[6] * v.z,
                    m[8] * v.x + m[9] * v.y + m[10] * v.z);
}

void RotationOverLifeModule::Update(ParticleArrays& particles, uint32_t from, uint32_t to) const
{
    // Adds to spinSpeed instead of setting it, so this module and SpeedToRotationModule stack.
    for (uint32_t i = from; i < to; ++i)
        particles.spinSpeed[i] += curve.Evaluate(ParticleAge(particles, i), particles.randomValue[i]);
}

void VelocityOverLifeModule::Update(const ParticleModuleContext& context, ParticleArrays& particles, uint32_t from,
                                    uint32_t to) const
{
    for (uint32_t i = from; i < to; ++i)
    {
        const float age = ParticleAge(particles, i);
        const Vector3f f = GenerateAxisRandoms(particles.randomValue[i]);
        const Vector3f v(curveX.Evaluate(age, f.x), curveY.Evaluate(age, f.y), curveZ.Evaluate(age, f.z));
        // Goes to moduleVelocity, not velocity, so the curve's contribution stays separate from
        // the motion the particle has built up; ParticleSpeed and the speed limit add the two
        // together.
        particles.moduleVelocity[i] += MatchModuleSpace(context, inWorldSpace, v);
    }
}

void ForceOverLifeModule::Update(const ParticleModuleContext& context, ParticleArrays& particles, uint32_t from,
                                 uint32_t to, float dt)
{
    for (uint32_t i = from; i < to; ++i)
    {
        const float age = ParticleAge(particles, i);
        Vector3f f;
        // Per-step factors come from the module's own generator, three draws per particle in x, y,
        // z order, so the results depend on how many particles were handled before. The other
        // branch derives them from randomValue and repeats them at each step.
        if (randomizePerStep)
        {
            f.x = RandomUnitFloat(generator);
            f.y = RandomUnitFloat(generator);
            f.z = RandomUnitFloat(generator);
        }
        else
        {
            f = GenerateAxisRandoms(particles.randomValue[i]);
        }
        const Vector3f force(curveX.Evaluate(age, f.x), curveY.Evaluate(age, f.y), curveZ.Evaluate(age, f.z));
        // Scaled by dt and added to velocity, so the force accumulates as an acceleration;
        // particle mass does not enter.
        particles.velocity[i] += MatchModuleSpace(context, inWorldSpace, force) * dt;
    }
}

float SpeedLimitModule::Limit(float v, float limit) const
{
    const float magnitudeV = std::fabs(v);
    if (magnitudeV <= limit)
        return v;
    // Only the excess over the limit is damped. With v = -10, limit 4 and dampen 0.25 the result
    // is 4 + 6 x 0.75 = 8.5, returned as -8.5. A dampen of 1 cuts to the limit, 0 leaves v as it
    // was.
    const float limited = limit + (magnitudeV - limit) * (1.0f - dampen);
    return v < 0.0f ? -limited : limited;
}

void SpeedLimitModule::Update(ParticleArrays& particles, uint32_t from, uint32_t to) const
{
    for (uint32_t i = from; i < to; ++i)
    {
        const float age = ParticleAge(particles, i);
        const float rv = particles.randomValue[i];
        Vector3f& velocity = particles.velocity[i];
        const Vector3f& module = particles.moduleVelocity[i];
        if (separateAxes)
        {
            const Vector3f f = GenerateAxisRandoms(rv);
            const RangedCurve* curves[3] = {&curveX, &curveY, &curveZ};
            // The limit applies to the total speed on the axis, but only velocity may be written,
            // so the module part is added first and taken off afterwards. Velocity 3 with module
            // 5, limit 6 and dampen 1 gives 6 - 5 = 1.
            for (int c = 0; c < 3; ++c)
                velocity[c] = Limit(velocity[c] + module[c], curves[c]->Evaluate(age, f[c])) - module[c];
        }
        else
        {
            const Vector3f total = velocity + module;
            const float n = Limit(Magnitude(total), magnitude.Evaluate(age, rv));
            // Rescales the total without turning it, then removes the module part so that velocity
            // + moduleVelocity has length n.
            velocity = NormalizeOrDefault(total) * n - module;
        }
    }
}

void SpeedToRotationModule::Update(ParticleArrays& particles, uint32_t from, uint32_t to) const
{
    // Reads the speed as it stands at this point of the step, so velocity changes made before this
    // call affect the spin and later ones do not.
    for (uint32_t i = from; i < to; ++i)
        particles.spinSpeed[i] +=
            curve.Evaluate(speedRange.Position(ParticleSpeed(particles, i)), particles.randomValue[i]);
}

void ColorOverLifeModule::Apply(const ParticleArrays& particles, ParticleRenderData& data) const
{
    const uint32_t count = particles.Count();
    // Covers the whole array, not a from-to range, so data.color must already hold an entry for
    // each particle. Multiplying into the existing value lets the colour modules combine.
    for (uint32_t i = 0; i < count; ++i)
        data.color[i] =
            ColorMultiply(data.color[i], gradient.EvaluateBytes(ParticleAge(particles, i), particles.randomValue[i]));
}

void SpeedToColorModule::Apply(const ParticleArrays& particles, ParticleRenderData& data) const
{
    const uint32_t count = particles.Count();
    for (uint32_t i = 0; i < count; ++i)
    {
        const float p = speedRange.Position(ParticleSpeed(particles, i));
        data.color[i] = ColorMultiply(data.color[i], gradient.EvaluateBytes(p, particles.randomValue[i]));
    }
}

void SizeOverLifeModule::Apply(const ParticleArrays& particles, ParticleRenderData& data) const
{
    const uint32_t count = particles.Count();
    // A curve that dips below zero gives size 0 rather than a negative size.
    for (uint32_t i = 0; i < count; ++i)
        data.size[i] *= std::fmax(curve.Evaluate(ParticleAge(particles, i), particles.randomValue[i]), 0.0f);
}

void SpeedToSizeModule::Apply(const ParticleArrays& particles, ParticleRenderData& data) const
{
    const uint32_t count = particles.Count();
    for (uint32_t i = 0; i < count; ++i)
    {
        const float p = speedRange.Position(ParticleSpeed(particles, i));
        data.size[i] *= std::fmax(curve.Evaluate(p, particles.randomValue[i]), 0.0f);
    }
}

void TileAnimationModule::Apply(const ParticleArrays& particles, ParticleRenderData& data) const
{
    const uint32_t count = particles.Count();
    for (uint32_t i = 0; i < count; ++i)
    {
        const float rv = particles.randomValue[i];
        const float t = cycles * frameOverTime.Evaluate(ParticleAge(particles, i), rv);
        // Keeps the fractional part, so the animation repeats for each whole unit of t: 2.25 gives
        // 0.25 and -0.25 gives 0.75. A t of exactly 1 is back at the first frame.
        const float d = t - std::floor(t);
        if (animationType == 0)
        {
            data.frame[i] = d;
        }
        else if (animationType == 1 && tilesY > 0)
        {
            // randomValue picks the row, so a particle keeps its row between draws. With tilesY 4
            // and rv 0.6 the row is floor(2.4) = 2, and d = 0.5 gives (2 + 0.5) / 4 = 0.625.
            const float row = randomRow ? std::floor(rv * float(tilesY)) : float(rowIndex);
            data.frame[i] = (row + d) / float(tilesY);
        }
    }
}
