/*
 * Runs the modules that act over a particle's life on small hand-made particle arrays, without a
 * particle system or engine start-up. Simulation modules change the particle arrays through Update
 * over an index range, while drawing modules change a separate ParticleRenderData through Apply.
 * Most curves are constants or straight lines, so the expected values follow from the particle's
 * age of one half, its speed or its random value.
 */
#include "Runtime/Graphics/ParticleSystem/ParticleModules.h"
#include "Runtime/Utilities/RandomHelpers.h"

#include <gtest/gtest.h>

namespace
{
// n particles halfway through a 2 s life, random value 0.5.
ParticleArrays Particles(uint32_t n, const Vector3f& velocity)
{
    ParticleArrays p;
    p.Resize(n);
    for (uint32_t i = 0; i < n; ++i)
    {
        p.position[i] = Vector3f(0, 0, 0);
        p.velocity[i] = velocity;
        p.moduleVelocity[i] = Vector3f(0, 0, 0);
        p.rotation[i] = 0.0f;
        p.spinSpeed[i] = 0.0f;
        p.size[i] = 2.0f;
        p.color[i] = ColorRGBA(200, 100, 50, 255);
        p.randomValue[i] = 0.5f;
        // Lifetime is the time remaining, counting down from initialLifetime: 1 of 2 seconds left
        // is an age of 0.5.
        p.lifetime[i] = 1.0f;
        p.initialLifetime[i] = 2.0f;
    }
    return p;
}

// Tangents equal to the slope keep the curve straight between its two keys, so its value at age t
// is v0 + (v1 - v0) x t.
AnimationCurve Line(float v0, float v1)
{
    AnimationCurve curve;
    curve.AddKey({0.0f, v0, v1 - v0, v1 - v0});
    curve.AddKey({1.0f, v1, v1 - v0, v1 - v0});
    return curve;
}
} // namespace

TEST(SpeedLimit, DampenKeepsAShareOfTheExcess)
{
    struct Case
    {
        // Speed 6 against a limit of 2 leaves an excess of 4, of which the share 1 - dampen stays:
        // dampen 0.5 gives 2 + 4 x 0.5 = 4.
        float dampen, expected;
    } cases[] = {{0.5f, 4.0f}, {1.0f, 2.0f}, {0.0f, 6.0f}};
    for (const Case& c : cases)
    {
        SpeedLimitModule limit;
        limit.magnitude = RangedCurve::Constant(2.0f);
        limit.dampen = c.dampen;
        ParticleArrays p = Particles(1, Vector3f(0, 6, 0));
        limit.Update(p, 0, 1);
        EXPECT_TRUE(CompareApproximately(p.velocity[0], Vector3f(0, c.expected, 0))) << "dampen " << c.dampen;

        // Per axis, the module velocity counts towards the limit but is not changed.
        SpeedLimitModule axes = limit;
        axes.separateAxes = true;
        axes.curveX = axes.curveY = axes.curveZ = RangedCurve::Constant(2.0f);
        ParticleArrays q = Particles(1, Vector3f(-5, 1, 0));
        // The X total is -5 - 1 = -6, which is limited to -4 at dampen 0.5. Taking the module's -1
        // out again leaves a velocity of -3. Y is 1, within its limit, and stays.
        q.moduleVelocity[0] = Vector3f(-1, 0, 0);
        axes.Update(q, 0, 1);
        EXPECT_FLOAT_EQ(q.velocity[0].x, -c.expected + 1.0f);
        EXPECT_FLOAT_EQ(q.velocity[0].y, 1.0f);
    }
    SpeedLimitModule limit;
    limit.magnitude = RangedCurve::Constant(0.5f);
    // A particle at rest has no direction to scale along; the result has to be exactly zero and
    // not NaN, which would fail the comparison.
    ParticleArrays still = Particles(1, Vector3f(0, 0, 0));
    limit.Update(still, 0, 1);
    EXPECT_EQ(still.velocity[0], Vector3f(0, 0, 0));
}

TEST(LifetimeStepModules, SpinVelocityAndForce)
{
    ParticleSystemSettings settings;
    ParticleRunState state;
    // The turn takes +X to +Y. The offset of 9 is there to show that directions are rotated but
    // not translated.
    state.localToWorld.SetTR(Vector3f(9, 9, 9), Quaternionf(0.0f, 0.0f, 0.70710677f, 0.70710677f)); // 90 about Z
    const ParticleModuleContext context{settings, state};

    ParticleArrays p = Particles(2, Vector3f(3, 4, 0));
    p.lifetime[1] = 2.0f; // age 0
    RotationOverLifeModule rotation;
    rotation.curve.mode = RangedCurve::kCurve;
    rotation.curve.scalar = 1.0f;
    rotation.curve.maxCurve = Line(0.0f, 4.0f);
    // Ages 0.5 and 0 on a line from 0 to 4 give spins of 2 and 0.
    rotation.Update(p, 0, 2);
    SpeedToRotationModule speedRotation;
    speedRotation.curve.mode = RangedCurve::kCurve;
    speedRotation.curve.scalar = 1.0f;
    speedRotation.curve.maxCurve = Line(0.0f, 10.0f);
    // The speed of (3, 4, 0) is 5, halfway through the range, so the line from 0 to 10 gives 5 for
    // both particles.
    speedRotation.speedRange = {0.0f, 10.0f};
    speedRotation.Update(p, 0, 2);
    EXPECT_FLOAT_EQ(p.spinSpeed[0], 2.0f + 5.0f) << "both modules add to the spin";
    EXPECT_FLOAT_EQ(p.spinSpeed[1], 0.0f + 5.0f);

    // A local module in a world system turns with the emitter.
    VelocityOverLifeModule velocity;
    velocity.curveX = RangedCurve::Constant(1.0f);
    // Index ranges exclude their end: this call handles particle 0, and the one with inWorldSpace
    // set handles particle 1. The result goes to moduleVelocity, leaving the particle's own
    // velocity alone.
    velocity.Update(context, p, 0, 1);
    EXPECT_TRUE(CompareApproximately(p.moduleVelocity[0], Vector3f(0, 1, 0)));
    velocity.inWorldSpace = true;
    velocity.Update(context, p, 1, 2);
    EXPECT_TRUE(CompareApproximately(p.moduleVelocity[1], Vector3f(1, 0, 0)));

    // A world force in a local system is turned back into the emitter's space.
    ParticleSystemSettings local;
    local.simulateInLocalSpace = true;
    const ParticleModuleContext localContext{local, state};
    ForceOverLifeModule force;
    force.inWorldSpace = true;
    force.curveY = RangedCurve::Constant(2.0f);
    ParticleArrays f = Particles(1, Vector3f(0, 0, 0));
    // A force of 2 over 0.5 s changes the velocity by 1. Undoing the emitter's quarter turn takes
    // world +Y to local +X.
    force.Update(localContext, f, 0, 1, 0.5f);
    EXPECT_TRUE(CompareApproximately(f.velocity[0], Vector3f(1, 0, 0)));

    // Per-step random factors come from the module's generator.
    ForceOverLifeModule randomForce;
    randomForce.randomizePerStep = true;
    randomForce.inWorldSpace = false;
    // Between 0 and 1 the curve returns the random factor itself, and a step of 1 s passes it
    // unchanged into the velocity.
    randomForce.curveX = RangedCurve::Between(0.0f, 1.0f);
    randomForce.generator.SetSeed(77);
    ParticleArrays r = Particles(1, Vector3f(0, 0, 0));
    randomForce.Update(localContext, r, 0, 1, 1.0f);
    Xorshift128 replay(77);
    // X uses the first draw of the step, so a single draw from the same seed reproduces it.
    EXPECT_FLOAT_EQ(r.velocity[0].x, RandomUnitFloat(replay));
}

TEST(LifetimeDrawModules, SizeColourAndFrames)
{
    ParticleArrays p = Particles(1, Vector3f(0, 0, 0));
    ParticleRenderData data;
    // Drawing data starts as a copy of the particle's values; the modules then work on the copy,
    // one after another.
    data.color.resize_initialized(1, p.color[0]);
    data.size.resize_initialized(1, p.size[0]);
    data.frame.resize_initialized(1, 0.0f);

    SizeOverLifeModule size;
    size.curve = RangedCurve::Constant(-3.0f);
    size.Apply(p, data);
    EXPECT_EQ(data.size[0], 0.0f) << "a negative size curve gives size 0";

    ColorOverLifeModule colour;
    colour.gradient.maxColor = ColorRGBA(128, 255, 0, 255);
    colour.Apply(p, data);
    // Red is 200 x 128 / 255 = 100.4, cut to 100; green is multiplied by one and blue by zero.
    EXPECT_EQ(data.color[0], ColorRGBA(100, 100, 0, 255));
    EXPECT_EQ(p.color[0], ColorRGBA(200, 100, 50, 255)) << "the particle keeps its colour";

    // Age 0.5 with a line 0 to 1 gives d = 0.5.
    TileAnimationModule tiles;
    tiles.tilesX = tiles.tilesY = 4;
    // Type 1 stays in one row of the sheet: (2 + 0.5) / 4 = 0.625 of the whole sheet.
    tiles.animationType = 1;
    tiles.rowIndex = 2;
    tiles.frameOverTime.mode = RangedCurve::kCurve;
    tiles.frameOverTime.scalar = 1.0f;
    tiles.frameOverTime.maxCurve = Line(0.0f, 1.0f);
    tiles.Apply(p, data);
    EXPECT_FLOAT_EQ(data.frame[0], 0.625f);
    tiles.randomRow = true; // row floor(0.5 x 4) = 2 again
    tiles.cycles = 3.0f;    // 1.5 cycles: d 0.5
    tiles.Apply(p, data);
    EXPECT_FLOAT_EQ(data.frame[0], 0.625f);
    // Type 0 runs over the whole sheet, so the cycle fraction of 0.5 is the frame and the row
    // settings have no effect.
    tiles.animationType = 0;
    tiles.Apply(p, data);
    EXPECT_FLOAT_EQ(data.frame[0], 0.5f);

    SpeedToSizeModule speedSize;
    speedSize.curve.mode = RangedCurve::kCurve;
    speedSize.curve.scalar = 1.0f;
    speedSize.curve.maxCurve = Line(1.0f, 3.0f);
    speedSize.speedRange = {2.0f, 4.0f};
    struct Case
    {
        // Speed is mapped to the range and clamped: 0 lies below it and gives the line's start, 3
        // is halfway and gives 2, and 10 lies above it and gives 3.
        float speed, factor;
    } cases[] = {{0.0f, 1.0f}, {3.0f, 2.0f}, {10.0f, 3.0f}};
    for (const Case& c : cases)
    {
        ParticleArrays q = Particles(1, Vector3f(c.speed, 0, 0));
        // Set again for every case, because Apply multiplies the size in place.
        data.size[0] = 2.0f;
        speedSize.Apply(q, data);
        EXPECT_FLOAT_EQ(data.size[0], 2.0f * c.factor) << "speed " << c.speed;
    }
}
