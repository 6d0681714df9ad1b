/*
 * Checks how many particles are born in a step and what values they start with.
 * EmissionRateModule::CountParticles turns a rate and a time window into a count and carries the
 * leftover fraction from call to call. StartValuesModule writes life, size, velocity and position
 * for the new range, and EmitShapeModule then reworks position and direction, so the two have to
 * run in that order. Random results are checked against a second generator with the same seed or
 * by bounds on the outcome.
 */
#include "Runtime/Graphics/ParticleSystem/ParticleModules.h"
#include "Runtime/Graphics/ParticleSystem/ParticleRandom.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
EmissionData Rate(float perSecond)
{
    EmissionData data;
    data.rate = RangedCurve::Constant(perSecond);
    return data;
}

// count particles placed by the module from the identity matrix.
ParticleArrays Place(EmitShapeModule& shape, uint32_t count)
{
    ParticleArrays particles;
    particles.Resize(count);
    StartValuesModule start;
    // The start values write the position and the +Z velocity that the shape builds on; run the
    // other way round, they would overwrite the shape's result.
    start.Start(particles, Matrix4x4f(Matrix4x4f::kIdentity), 0, 0.0f);
    shape.Start(particles, Matrix4x4f(Matrix4x4f::kIdentity), 0);
    return particles;
}
} // namespace

TEST(EmissionRate, ByTimeCarriesTheFraction)
{
    EmissionData data = Rate(25.0f);
    float spacing = 0.0f, fraction = 0.0f;
    int spread = -1;
    const Vector3f still(0.0f, 0.0f, 0.0f);
    // The amount 25 x 0.1 = 2.5 gives 2 and leaves 0.5; spacing is 1 / 2.5 = 0.4, taken from the
    // unrounded amount. The next window adds 2.5 to the 0.5 and gives 3.
    EXPECT_EQ(EmissionRateModule::CountParticles(data, spacing, fraction, still, 0.0f, 0.1f, 0.1f, 1.0f, spread), 2);
    EXPECT_EQ(spread, 2);
    EXPECT_NEAR(fraction, 0.5f, 1e-5f);
    EXPECT_NEAR(spacing, 1.0f / 2.5f, 1e-5f);
    EXPECT_EQ(EmissionRateModule::CountParticles(data, spacing, fraction, still, 0.1f, 0.2f, 0.1f, 1.0f, spread), 3);
    EXPECT_NEAR(fraction, 0.0f, 1e-5f);
    // Negative rates count as 0; a tiny count leaves spacing 1.
    EmissionData negative = Rate(-5.0f);
    EXPECT_EQ(EmissionRateModule::CountParticles(negative, spacing, fraction, still, 0.0f, 1.0f, 1.0f, 1.0f, spread),
              0);
    EXPECT_EQ(spacing, 1.0f);
}

TEST(EmissionRate, WrappedWindowsAndBursts)
{
    // The rate curve rises 0 to 10 over the cycle, so R(0.1) = 1 and R(1) = 10.
    EmissionData data;
    data.rate.mode = RangedCurve::kCurve;
    data.rate.scalar = 1.0f;
    data.rate.maxCurve.AddKey({0.0f, 0.0f, 10.0f, 10.0f});
    data.rate.maxCurve.AddKey({1.0f, 10.0f, 10.0f, 10.0f});
    data.burstCount = 4;
    const float times[4] = {0.95f, 1.0f, 0.05f, 0.5f};
    // Different sizes let the total show which bursts fired, and 30000 still fits in uint16_t,
    // whose limit is 65535.
    const uint16_t counts[4] = {100, 1000, 10000, 30000};
    for (int i = 0; i < 4; ++i)
    {
        data.burstTimes[i] = times[i];
        data.burstCounts[i] = counts[i];
    }
    float spacing, fraction = 0.0f;
    int spread = 0;
    // An end before the start means the window wraps. Both parts use the rate at their own end:
    // 0.1 s up to the duration at R(1) = 10, and 0.1 s after it at R(0.1) = 1.
    const int count = EmissionRateModule::CountParticles(data, spacing, fraction, Vector3f(0, 0, 0), 0.9f, 0.1f,
                                                         0.2f, 1.0f, spread);
    // 0.1 x 1 + 0.1 x 10 = 1.1 spread particles; bursts at 0.95, 1.0 (margin) and 0.05 fire, 0.5 does not.
    EXPECT_EQ(spread, 1);
    EXPECT_EQ(count, 1 + 100 + 1000 + 10000);
    EXPECT_NEAR(fraction, 0.1f, 1e-4f);

    // Unwrapped: [t0, t1) is half-open, and a burst at exactly the duration never fires.
    struct Case
    {
        // The windows meet end to end, so a burst on a border must fire once: 0.05 belongs to the
        // second window and 0.5 to the third. 0.95 falls in the third too, and 1.0 in none.
        float t0, t1;
        int bursts;
    } cases[] = {{0.0f, 0.05f, 0}, {0.05f, 0.5f, 10000}, {0.5f, 0.96f, 30000 + 100}, {0.96f, 1.0f, 0}};
    // With a rate of 0 the returned count is the bursts alone.
    EmissionData burstsOnly = Rate(0.0f);
    burstsOnly.burstCount = 4;
    for (int i = 0; i < 4; ++i)
    {
        burstsOnly.burstTimes[i] = times[i];
        burstsOnly.burstCounts[i] = counts[i];
    }
    for (const Case& c : cases)
    {
        float f = 0.0f;
        EXPECT_EQ(EmissionRateModule::CountParticles(burstsOnly, spacing, f, Vector3f(0, 0, 0), c.t0, c.t1, 0.1f,
                                                     1.0f, spread),
                  c.bursts)
            << c.t0 << " to " << c.t1;
    }
}

TEST(EmissionRate, ByDistance)
{
    EmissionData data = Rate(4.0f);
    data.emitType = EmissionData::kByDistance;
    data.burstCount = 1;
    data.burstCounts[0] = 50; // bursts never apply by distance
    float spacing, fraction = 0.25f;
    int spread = 0;
    EXPECT_EQ(EmissionRateModule::CountParticles(data, spacing, fraction, Vector3f(0, 0, 0), 0.0f, 0.5f, 0.5f, 1.0f,
                                                 spread),
              0);
    EXPECT_EQ(fraction, 0.25f) << "an emitter at rest keeps its fraction";
    // The speed is |(0, 3, 4)| = 5, so half a second covers 2.5 units, and 4 per unit gives 10.
    // The 0.25 carried in comes out unchanged.
    EXPECT_EQ(EmissionRateModule::CountParticles(data, spacing, fraction, Vector3f(0, 3, 4), 0.0f, 0.5f, 0.5f, 1.0f,
                                                 spread),
              10);
    EXPECT_NEAR(fraction, 0.25f, 1e-5f);
}

TEST(StartValues, StartFromCurvesAndTheMatrix)
{
    StartValuesModule start;
    start.lifetimeAtBirth = RangedCurve::Between(-1.0f, -1.0f);
    start.sizeAtBirth = RangedCurve::Between(2.0f, 4.0f);
    start.rotationAtBirth = RangedCurve::Constant(0.5f);
    start.generator.SetSeed(9);
    ParticleArrays particles;
    // Set before Resize, so that the axis array is sized with the others.
    particles.hasRotationAxes = true;
    particles.Resize(3);
    Matrix4x4f m;
    m.SetTR(Vector3f(1, 2, 3), Quaternionf(0.0f, 0.70710677f, 0.0f, 0.70710677f)); // 90 degrees about Y
    // The range starts at index 1, so particle 0 takes no draw and the replay begins with particle
    // 1. One draw per particle serves both randomValue and the size; a second would put the replay
    // out of step.
    start.Start(particles, m, 1, 0.5f);
    Xorshift128 replay(9);
    for (uint32_t i = 1; i < 3; ++i)
    {
        const float r = RandomUnitFloat(replay);
        EXPECT_EQ(particles.randomValue[i], r);
        EXPECT_FLOAT_EQ(particles.size[i], 2.0f + 2.0f * r);
        EXPECT_EQ(particles.lifetime[i], 0.0f) << "a negative start lifetime is 0";
        EXPECT_EQ(particles.rotation[i], 0.5f);
        // The matrix takes +Z to +X, while the rotation axis below stays at +Z and is not turned.
        EXPECT_TRUE(CompareApproximately(particles.velocity[i], Vector3f(1, 0, 0)));
        EXPECT_EQ(particles.position[i], Vector3f(1, 2, 3));
        EXPECT_EQ(particles.rotationAxis[i], Vector3f(0, 0, 1));
    }
}

TEST(EmitShape, ConesAndHemispheres)
{
    EmitShapeModule cone;
    cone.shapeType = EmitShapeModule::kCone;
    cone.coneAngle = 0.0f;
    cone.radius = 2.0f;
    ParticleArrays narrow = Place(cone, 200);
    for (uint32_t i = 0; i < narrow.Count(); ++i)
    {
        EXPECT_TRUE(CompareApproximately(narrow.velocity[i], Vector3f(0, 0, 1))) << "a unit direction along +Z";
        EXPECT_EQ(narrow.position[i].z, 0.0f);
        EXPECT_LE(std::hypot(narrow.position[i].x, narrow.position[i].y), 2.0f + 1e-5f);
    }
    cone.coneAngle = 90.0f;
    ParticleArrays flat = Place(cone, 200);
    for (uint32_t i = 0; i < flat.Count(); ++i)
        EXPECT_NEAR(flat.velocity[i].z, 0.0f, 1e-4f);

    for (int type : {EmitShapeModule::kHemisphere, EmitShapeModule::kHemisphereSurface})
    {
        EmitShapeModule hemisphere;
        hemisphere.shapeType = type;
        ParticleArrays p = Place(hemisphere, 500);
        for (uint32_t i = 0; i < p.Count(); ++i)
        {
            EXPECT_GE(p.velocity[i].z, 0.0f);
            EXPECT_NEAR(Magnitude(p.velocity[i]), 1.0f, 1e-4f);
            // The radius is left at its default, which has to be 1 for these bounds. The surface
            // type puts particles on the sphere, the other one anywhere within it.
            if (type == EmitShapeModule::kHemisphereSurface)
                EXPECT_NEAR(Magnitude(p.position[i]), 1.0f, 1e-4f);
            else
                EXPECT_LE(Magnitude(p.position[i]), 1.0f + 1e-5f);
        }
    }
}

TEST(EmitShape, BoxRandomDirectionAndRotationAxes)
{
    EmitShapeModule box;
    box.shapeType = EmitShapeModule::kBox;
    box.boxSize = Vector3f(2, 4, 6);
    ParticleArrays p = Place(box, 300);
    for (uint32_t i = 0; i < p.Count(); ++i)
    {
        EXPECT_LE(std::fabs(p.position[i].x), 1.0f);
        EXPECT_LE(std::fabs(p.position[i].y), 2.0f);
        EXPECT_LE(std::fabs(p.position[i].z), 3.0f);
        EXPECT_TRUE(CompareApproximately(p.velocity[i], Vector3f(0, 0, 1)));
    }

    // The axis rule: the direction's cross with Z, else the offset's, else +Y.
    EmitShapeModule shape;
    ParticleArrays axes;
    axes.hasRotationAxes = true;
    axes.Resize(3);
    for (uint32_t i = 0; i < 3; ++i)
    {
        axes.velocity[i] = Vector3f(0, 0, 1);
        axes.position[i] = Vector3f(0, 0, 0);
    }
    const Matrix4x4f identity(Matrix4x4f::kIdentity);
    // The offset comes before the direction. The sign follows Z cross the vector: Z x (1, 0, 0) =
    // (0, 1, 0). The second direction is parallel to Z, so the offset decides: Z x (0, 2, 0) =
    // (-2, 0, 0), normalised to (-1, 0, 0). The third has neither and gets +Y.
    shape.ApplyShape(identity, axes, 0, Vector3f(0, 0, 0), Vector3f(1, 0, 0));
    shape.ApplyShape(identity, axes, 1, Vector3f(0, 2, 0), Vector3f(0, 0, 1));
    shape.ApplyShape(identity, axes, 2, Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    EXPECT_TRUE(CompareApproximately(axes.rotationAxis[0], Vector3f(0, 1, 0)));
    EXPECT_TRUE(CompareApproximately(axes.rotationAxis[1], Vector3f(-1, 0, 0)));
    EXPECT_TRUE(CompareApproximately(axes.rotationAxis[2], Vector3f(0, 1, 0)));
    EXPECT_EQ(axes.velocity[2], Vector3f(0, 0, 0)) << "a zero direction normalises to zero";

    EmitShapeModule random;
    random.shapeType = EmitShapeModule::kBox;
    random.randomDirection = true;
    ParticleArrays scattered = Place(random, 100);
    int pointingDown = 0;
    for (uint32_t i = 0; i < scattered.Count(); ++i)
        pointingDown += scattered.velocity[i].z < 0.0f;
    // Without the random direction this would be 0, as the box sends particles along +Z. An even
    // spread gives about 50 of 100, so 10 leaves wide room.
    EXPECT_GT(pointingDown, 10);
}

TEST(EmitShape, MeshWithoutVerticesLeavesParticlesAtTheEmitter)
{
    EmitShapeModule shape;
    shape.shapeType = EmitShapeModule::kMesh;
    // With no mesh the shape changes nothing, so the values checked are the start values.
    ParticleArrays p = Place(shape, 4);
    for (uint32_t i = 0; i < p.Count(); ++i)
    {
        EXPECT_EQ(p.position[i], Vector3f(0, 0, 0));
        EXPECT_EQ(p.velocity[i], Vector3f(0, 0, 1));
    }
}

TEST(ParticleRandomHelpers, DrawOrderAndWeights)
{
    Xorshift128 g(3), replay(3);
    const Vector3f v = RandomUnitVector(g);
    // The replay fixes the order of the draws, first z and then the angle; swapping them would
    // give other vectors for the same seed.
    const float z = 1.0f - 2.0f * RandomUnitFloat(replay);
    const float phi = 6.2831855f * (1.0f - RandomUnitFloat(replay));
    EXPECT_FLOAT_EQ(v.z, z);
    EXPECT_NEAR(v.x, std::sqrt(1 - z * z) * std::cos(phi), 1e-6f);
    for (int i = 0; i < 200; ++i)
    {
        const Vector3f w = RandomInsideTriangle(g);
        EXPECT_NEAR(w.x + w.y + w.z, 1.0f, 1e-5f);
        EXPECT_GE(w.z, -1e-6f);
        const Vector3f e = RandomOnTriangleEdge(g);
        EXPECT_NEAR(e.x + e.y + e.z, 1.0f, 1e-5f);
        // A point on an edge has no share of the opposite corner, so one weight is exactly 0.
        EXPECT_TRUE(e.x == 0.0f || e.y == 0.0f || e.z == 0.0f);
        const Vector2f c = RandomInsideUnitCircle(g);
        EXPECT_LE(c.x * c.x + c.y * c.y, 1.0f + 1e-5f);
    }
}
