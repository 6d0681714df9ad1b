// The legacy particle components: an emitter that creates particles, an
// animator that moves, colours, grows and ages them, and a world collider
// that bounces them off physics colliders. Only the abstract emitter class
// is in the engine's class list, so scenes hold none of these; the update
// below is what runs for every emitter once one exists.
#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

// The layout scripts see as the managed particle struct.
struct LegacyParticle
{
    Vector3f position;
    Vector3f velocity;
    float size;
    float rotation;
    float spinSpeed;
    float remainingLife;
    float initialLife;
    ColorRGBA color;
};
static_assert(sizeof(LegacyParticle) == 48, "a legacy particle is 48 bytes");

typedef dynamic_array<LegacyParticle> LegacyParticleArray;

// Shared by an emitter with the animator, collider and renderer beside it.
struct LegacyParticleState
{
    Vector3f boundsMin = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f boundsMax = Vector3f(0.0f, 0.0f, 0.0f);
    float maxSize = 0.0f;
    float maxGrownSize = 0.0f;
    float maxLife = 0.0f;
    bool inWorldSpace = false;
    bool hasEmitted = false;
    bool emitting = false;
};

namespace LegacyParticles
{
// The most particles one emitter holds.
constexpr uint32_t kMaxParticles = 16250;
// Copies the last particle over index and shrinks the array by one.
void RemoveParticle(LegacyParticleArray& particles, uint32_t index);
} // namespace LegacyParticles

class ParticleEmitter : public Component
{
public:
    enum { kClassID = 88 };
    static const char* GetTypeString() { return "ParticleEmitter"; }

    ParticleEmitter(MemoryLabel label, ObjectCreationMode mode);
    ~ParticleEmitter() override;
    int GetClassID() const override { return kClassID; }
    // Abstract, without a factory.
    static void RegisterClass();

    // Per frame after LateUpdate, and once after a level load.
    static void UpdateAll();
    static void UpdateAllWithDeltaTime(float dt);

    void UpdateParticleSystem(float dt);
    void UpdateEmission(float dt);
    void EmitParticles(int count, float invDt);
    void ComputeStartVelocity(Vector3f& velocity, Matrix3x3f& rotation, float invDt);
    void ResetEmitterPosition();

    // Gives the new particles [firstNewIndex, count) their start values.
    virtual void SetupParticles(LegacyParticleArray& particles, const Vector3f& velocity,
                                const Matrix3x3f& rotation, uint32_t firstNewIndex) = 0;

    Vector3f emitterPosition = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f previousEmitterPosition = Vector3f(0.0f, 0.0f, 0.0f);
    LegacyParticleArray particles;
    LegacyParticleState state;
    float emissionFraction = 0.0f;
    float sizeRange[2] = {0.1f, 0.1f};
    float lifeRange[2] = {3.0f, 3.0f};
    float rateRange[2] = {50.0f, 50.0f};
    float emitterVelocityShare = 0.05f;
    Vector3f worldStartVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f localStartVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    bool simulateInWorldSpace = true;
    bool enabled = true;
    bool emitting = true;
    bool burstOnce = false;
    bool positionUnset = true;

private:
    ListNode<ParticleEmitter> m_ListNode;
    uint32_t m_ReservedCapacity = 0;
};

class ParticleAnimator : public Component
{
public:
    enum { kClassID = 12 };
    static const char* GetTypeString() { return "ParticleAnimator"; }
    ParticleAnimator(MemoryLabel label, ObjectCreationMode mode);
    int GetClassID() const override { return kClassID; }
    // The engine's class list does not call this.
    static void RegisterClass();

    void UpdateAnimator(LegacyParticleArray& particles, LegacyParticleState& state, float dt);
    bool CheckSelfDestruct(const LegacyParticleState& state) const;

    Vector3f worldSpinAxis = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f localSpinAxis = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f randomForce = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f steadyForce = Vector3f(0.0f, 0.0f, 0.0f);
    float dragFactor = 1.0f;
    float growthRate = 0.0f;
    ColorRGBA colorSteps[5];
    int32_t selfDestruct = 0;
    bool animatesColor = false;
    bool frozen = false;
    int32_t hadParticles = 0;
};

class WorldParticleCollider : public Component
{
public:
    enum { kClassID = 76 };
    static const char* GetTypeString() { return "WorldParticleCollider"; }
    WorldParticleCollider(MemoryLabel label, ObjectCreationMode mode);
    int GetClassID() const override { return kClassID; }
    // The engine's class list does not call this.
    static void RegisterClass();

    void UpdateCollider(LegacyParticleArray& particles, LegacyParticleState& state, float dt);

    float dieBelowSpeed = 0.0f;
    float reboundFactor = 1.0f;
    float lifeLossPerHit = 0.0f;
    int32_t hitLayers = -1;
    bool notifyHits = false;
};

class Mesh;

// The emitter that places particles on a mesh. Its placement is not part of
// this engine, so the class stays abstract; the mesh filter hands it its mesh
// through SetMeshOfGameObject once the mesh filter exists.
class MeshSurfaceEmitter : public ParticleEmitter
{
public:
    enum { kClassID = 87 };
    static const char* GetTypeString() { return "MeshParticleEmitter"; }
    MeshSurfaceEmitter(MemoryLabel label, ObjectCreationMode mode) : ParticleEmitter(label, mode) {}
    int GetClassID() const override { return kClassID; }
    // Abstract, without a factory; the engine's class list does not call it.
    static void RegisterClass();

    // Stores the mesh reference of the mesh emitter.
    static void SetMesh(MeshSurfaceEmitter& emitter, Mesh* mesh);
    // The call a mesh filter makes when its mesh changes: the game object's
    // mesh emitter, if it has one, takes the mesh.
    static void SetMeshOfGameObject(GameObject& go, Mesh* mesh);
    Mesh* GetMesh() const;

private:
    PPtr<Mesh> m_Mesh;
};
