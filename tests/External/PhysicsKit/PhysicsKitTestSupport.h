// Shared fixture of the physics kit tests: an SDK over a counting allocator
// (every test ends by checking that releasing the SDK gave every block back)
// and small scene builders.

#pragma once

#include "External/PhysicsKit/PhysicsKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace PhysicsKitTest
{

using namespace PhysicsKit;

// Gives each test its own SDK and scene, with memory going through an allocator that books live
// blocks and messages going into a stream that stores them. SetUp hands both helpers to createSdk
// by pointer, the builders fill descriptors on the stack and pass them to the scene, and step
// moves the scene forward. TearDown must release the SDK before it reads the allocator's books,
// since blocks still in use would otherwise count as left over. TestStream stands apart from the
// fixture, as a byte buffer with appending writes and one read position.
class CountingAllocator final : public Allocator
{
public:
    void* allocate(size_t size) override
    {
        // aligned_alloc wants a size that is a multiple of the alignment, so the request is
        // rounded up to 16: 20 becomes 35 with the low four bits cleared, which is 32.
        void* p = std::aligned_alloc(16, (size + 15) & ~size_t(15));
        if (p != nullptr)
        {
            ++allocations;
            live[p] = size;
        }
        return p;
    }
    void deallocate(void* memory) override
    {
        if (memory == nullptr)
            return;
        // The entry has to go because the heap may hand the same address out again.
        auto it = live.find(memory);
        if (it == live.end())
        {
            // Counted instead of asserted here, so that TearDown reports it once the release is
            // over.
            ++unknownFrees;
        }
        else
        {
            live.erase(it);
        }
        std::free(memory);
    }
    // Counts successful allocations and never goes down; live tells what is still held.
    size_t allocations = 0;
    size_t unknownFrees = 0;
    std::unordered_map<void*, size_t> live;
};

class RecordingStream final : public OutputStream
{
public:
    void reportError(ErrorCode code, const char* message, const char*, int) override
    {
        errors.push_back({code, message});
    }
    AssertResponse reportAssertViolation(const char* message, const char*, int) override
    {
        // Assertion violations share the list with errors, so a test that expects errors to be
        // empty catches both. TearDown does not look at this list.
        errors.push_back({kErrorInternal, message});
        return AssertResponse::kContinue;
    }
    void print(const char* message) override { prints.push_back(message); }
    struct Entry
    {
        ErrorCode code;
        std::string message;
    };
    std::vector<Entry> errors;
    std::vector<std::string> prints;
};

// An in-memory stream as the engine's: reads past the end copy nothing and
// typed reads then give 0.
class TestStream final : public Stream
{
public:
    TestStream() = default;
    explicit TestStream(std::vector<uint8_t> data) : bytes(std::move(data)) {}
    uint8_t readByte() const override { return read<uint8_t>(); }
    uint16_t readWord() const override { return read<uint16_t>(); }
    uint32_t readDword() const override { return read<uint32_t>(); }
    float readFloat() const override { return read<float>(); }
    double readDouble() const override { return read<double>(); }
    // A read is all or nothing: with 6 bytes and position 4, readDword fails, gives 0 and leaves
    // position at 4, so a readWord after it still succeeds.
    void readBuffer(void* buffer, uint32_t size) const override
    {
        if (position + size > bytes.size())
            return;
        std::memcpy(buffer, bytes.data() + position, size);
        position += size;
    }
    Stream& storeByte(uint8_t b) override { return storeBuffer(&b, 1); }
    Stream& storeWord(uint16_t w) override { return storeBuffer(&w, 2); }
    Stream& storeDword(uint32_t d) override { return storeBuffer(&d, 4); }
    Stream& storeFloat(float f) override { return storeBuffer(&f, 4); }
    Stream& storeDouble(double f) override { return storeBuffer(&f, 8); }
    // Writes go to the end whatever the read position is, so a test can store and then read from
    // the start without rewinding. Values keep the host's byte order both ways.
    Stream& storeBuffer(const void* buffer, uint32_t size) override
    {
        auto* p = static_cast<const uint8_t*>(buffer);
        bytes.insert(bytes.end(), p, p + size);
        return *this;
    }

    std::vector<uint8_t> bytes;
    mutable size_t position = 0;

private:
    template <typename T> T read() const
    {
        T v{};
        readBuffer(&v, sizeof(T));
        return v;
    }
};

// Dividing by the length lets the axis have any length but zero. Axis (0, 2, 0) with angle pi
// gives s = 1/2, so y = 1 and w is about 0.
inline Quat axisAngle(Vec3 axis, float angle)
{
    float len = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    float s = std::sin(angle / 2) / len;
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(angle / 2)};
}

inline Pose at(float x, float y, float z)
{
    Pose p;
    p.p = {x, y, z};
    return p;
}

class KitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sdk = createSdk(kSdkVersion, &allocator, &stream);
        ASSERT_NE(sdk, nullptr);
        SceneDesc desc;
        desc.gravity = {0, -9.81f, 0};
        scene = sdk->createScene(desc);
        ASSERT_NE(scene, nullptr);
        scene->setTiming(1.0f, 8, kTimeStepVariable);
    }
    void TearDown() override
    {
        // The scene is not released on its own, so its blocks must come back through this call
        // too; the scene pointer is dead afterwards.
        releaseSdk(sdk);
        EXPECT_EQ(allocator.live.size(), 0u) << "blocks left after the SDK was released";
        EXPECT_EQ(allocator.unknownFrees, 0u) << "frees of blocks the allocator never gave";
    }

    // Runs count steps of dt seconds, so step(50) covers one second. A failed ASSERT leaves only
    // this function, and the calling test goes on.
    void step(int count = 1, float dt = 0.02f)
    {
        for (int i = 0; i < count; ++i)
        {
            scene->simulate(dt);
            scene->flushStream();
            ASSERT_TRUE(scene->fetchResults(true));
        }
    }

    Actor* staticBox(Vec3 centre, Vec3 half, uint16_t group = 0, uint32_t flags = 0)
    {
        BoxShapeDesc box;
        box.dimensions = half;
        box.group = group;
        box.flags = flags;
        ActorDesc actor;
        actor.shapes[actor.shapeCount++] = &box;
        actor.globalPose.p = centre;
        return scene->createActor(actor);
    }

    // A null shape gives an actor without shapes, whose mass is left as the body descriptor set
    // it. The result is null if the scene refuses the actor.
    Actor* dynamicActor(const Pose& pose, const ShapeDesc* shape, float mass = 1, uint32_t flags = 0)
    {
        BodyDesc body;
        body.mass = mass;
        body.flags = flags;
        ActorDesc actor;
        if (shape != nullptr)
            actor.shapes[actor.shapeCount++] = shape;
        actor.body = &body;
        actor.globalPose = pose;
        Actor* a = scene->createActor(actor);
        if (a != nullptr && shape != nullptr)
            a->updateMassFromShapes(0, mass);
        return a;
    }

    Actor* dynamicSphere(Vec3 centre, float radius, float mass = 1, uint16_t group = 0)
    {
        SphereShapeDesc sphere;
        sphere.radius = radius;
        sphere.group = group;
        return dynamicActor(at(centre.x, centre.y, centre.z), &sphere, mass);
    }

    // Here flags go to the body, while in staticBox they go to the shape.
    Actor* dynamicBox(Vec3 centre, Vec3 half, float mass = 1, uint16_t group = 0, uint32_t flags = 0)
    {
        BoxShapeDesc box;
        box.dimensions = half;
        box.group = group;
        return dynamicActor(at(centre.x, centre.y, centre.z), &box, mass, flags);
    }

    CountingAllocator allocator;
    RecordingStream stream;
    Sdk* sdk = nullptr;
    Scene* scene = nullptr;
};

} // namespace PhysicsKitTest
