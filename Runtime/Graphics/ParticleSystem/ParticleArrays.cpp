/*
 * Keeps the parallel particle arrays in step: sizing, swapping, moving, copying and mapping each
 * walk the same list of arrays, so an array added to the struct must be added to all of them and
 * to the byte count. The two optional arrays take part only while their flags are set, so a flag
 * has to be set before the Resize or MapOnto that is to give its array elements. Indices are not
 * checked here; callers keep them below Count.
 */
#include "Runtime/Graphics/ParticleSystem/ParticleArrays.h"

#include <utility>

ParticleArrays::ParticleArrays()
    : position(kMemParticles), velocity(kMemParticles), moduleVelocity(kMemParticles), rotationAxis(kMemParticles),
      rotation(kMemParticles), spinSpeed(kMemParticles), size(kMemParticles), color(kMemParticles),
      randomValue(kMemParticles), lifetime(kMemParticles), initialLifetime(kMemParticles),
      birthEmitFraction(kMemParticles)
{
}

void ParticleArrays::Resize(uint32_t count)
{
    position.resize_no_init(count);
    velocity.resize_no_init(count);
    moduleVelocity.resize_no_init(count);
    rotation.resize_no_init(count);
    spinSpeed.resize_no_init(count);
    size.resize_no_init(count);
    color.resize_no_init(count);
    randomValue.resize_no_init(count);
    lifetime.resize_no_init(count);
    initialLifetime.resize_no_init(count);
    // While the flag is clear the array keeps its old size, so turning the flag on later needs
    // another Resize before the axes are indexed.
    if (hasRotationAxes)
        rotationAxis.resize_no_init(count);
    if (hasBirthEmitFractions)
        birthEmitFraction.resize_no_init(count);
}

void ParticleArrays::Swap(uint32_t i, uint32_t j)
{
    std::swap(position[i], position[j]);
    std::swap(velocity[i], velocity[j]);
    std::swap(moduleVelocity[i], moduleVelocity[j]);
    std::swap(rotation[i], rotation[j]);
    std::swap(spinSpeed[i], spinSpeed[j]);
    std::swap(size[i], size[j]);
    std::swap(color[i], color[j]);
    std::swap(randomValue[i], randomValue[j]);
    std::swap(lifetime[i], lifetime[j]);
    std::swap(initialLifetime[i], initialLifetime[j]);
    if (hasRotationAxes)
        std::swap(rotationAxis[i], rotationAxis[j]);
    if (hasBirthEmitFractions)
        std::swap(birthEmitFraction[i], birthEmitFraction[j]);
}

// Overwrites slot to and leaves slot from and the count alone. To drop particle 2 of 10, move 9 to
// 2, then Resize to 9.
void ParticleArrays::MoveParticle(uint32_t to, uint32_t from)
{
    position[to] = position[from];
    velocity[to] = velocity[from];
    moduleVelocity[to] = moduleVelocity[from];
    rotation[to] = rotation[from];
    spinSpeed[to] = spinSpeed[from];
    size[to] = size[from];
    color[to] = color[from];
    randomValue[to] = randomValue[from];
    lifetime[to] = lifetime[from];
    initialLifetime[to] = initialLifetime[from];
    if (hasRotationAxes)
        rotationAxis[to] = rotationAxis[from];
    if (hasBirthEmitFractions)
        birthEmitFraction[to] = birthEmitFraction[from];
}

void ParticleArrays::CopyFrom(const ParticleArrays& other, uint32_t atIndex)
{
    const uint32_t n = other.Count();
    for (uint32_t k = 0; k < n; ++k)
    {
        const uint32_t i = atIndex + k;
        position[i] = other.position[k];
        velocity[i] = other.velocity[k];
        moduleVelocity[i] = other.moduleVelocity[k];
        rotation[i] = other.rotation[k];
        spinSpeed[i] = other.spinSpeed[k];
        size[i] = other.size[k];
        color[i] = other.color[k];
        randomValue[i] = other.randomValue[k];
        lifetime[i] = other.lifetime[k];
        initialLifetime[i] = other.initialLifetime[k];
        if (hasRotationAxes)
            rotationAxis[i] = other.hasRotationAxes ? other.rotationAxis[k] : Vector3f(0.0f, 1.0f, 0.0f);
        // A fraction that other does not carry becomes 0, since Resize leaves new elements unset.
        if (hasBirthEmitFractions)
            birthEmitFraction[i] = other.hasBirthEmitFractions ? other.birthEmitFraction[k] : 0.0f;
    }
}

uint32_t ParticleArrays::BytesPerParticle() const
{
    // Comes to 36 + 12 + 4 + 12 = 64 bytes; the axis makes it 76 and the birth fraction 80, which
    // is kMaxBytesPerParticle. The sum must match what MapOnto borrows.
    uint32_t bytes = 3 * sizeof(Vector3f) + 3 * sizeof(float) + sizeof(ColorRGBA) + 3 * sizeof(float);
    if (hasRotationAxes)
        bytes += sizeof(Vector3f);
    if (hasBirthEmitFractions)
        bytes += sizeof(float);
    return bytes;
}

namespace
{
template <class T>
void Borrow(dynamic_array<T>& array, uint8_t*& cursor, uint32_t count)
{
    array = dynamic_array<T>(reinterpret_cast<T*>(cursor), count, count, kMemParticles);
    // The next array starts right behind this one without padding, which works because the
    // elements consist of four-byte values or smaller.
    cursor += size_t(count) * sizeof(T);
}
} // namespace

void ParticleArrays::MapOnto(void* block, uint32_t count)
{
    // With 10 particles the velocities start at byte 120, the rotations at 360, and the block ends
    // at 640 when neither flag is set.
    uint8_t* cursor = static_cast<uint8_t*>(block);
    Borrow(position, cursor, count);
    Borrow(velocity, cursor, count);
    Borrow(moduleVelocity, cursor, count);
    Borrow(rotation, cursor, count);
    Borrow(spinSpeed, cursor, count);
    Borrow(size, cursor, count);
    Borrow(color, cursor, count);
    Borrow(randomValue, cursor, count);
    Borrow(lifetime, cursor, count);
    Borrow(initialLifetime, cursor, count);
    if (hasRotationAxes)
        Borrow(rotationAxis, cursor, count);
    if (hasBirthEmitFractions)
        Borrow(birthEmitFraction, cursor, count);
}
