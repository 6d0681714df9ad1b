// The module-based particle component. Every playing system is simulated
// once per frame as a job on the job scheduler and finished on the main
// thread; events of its particles can spawn particles in other systems
// (sub-emitters). The class registry has no entry for it, so scenes never
// hold one; code (and the tests) can make and start systems directly.
#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/ParticleSystem/ParticleArrays.h"
#include "Runtime/Graphics/ParticleSystem/ParticleModules.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemTypes.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Utilities/LinkedList.h"

class ParticleSystem;
class Transform;

struct CollisionPlanesModule
{
    static constexpr int kMaxPlanes = 6;
    struct Plane
    {
        Vector3f normal;
        float distance;
    };

    bool enabled = false;
    int32_t collisionType = 0; // 0 planes, the only type that collides
    PPtr<Transform> planeTransforms[kMaxPlanes];
    Plane planes[kMaxPlanes] = {};
    int32_t planeCount = 0;
    float velocityDamping = 0.0f;
    float bounciness = 1.0f;
    float lifetimeLoss = 0.0f;
    float killSpeed = 0.0f;

    // The planes through each transform's position with its up vector (in
    // the emitter's space when the system simulates locally).
    void UpdatePlanes(const ParticleSystemSettings& settings, const ParticleRunState& state);
    // Bounces particles [from, to) that crossed a plane this step; kills may
    // lower to.
    void Collide(ParticleSystem& system, uint32_t from, uint32_t& to, float dt);
};

struct SubEmitterModule
{
    bool enabled = false;
    PPtr<ParticleSystem> emitters[3]; // birth, death, collision

    void GetEmitters(ParticleSystem* out[3]) const;
    // Clears slot i of each pair i < j naming the same system.
    static void RemoveDuplicates(ParticleSystem* emitters[3]);
    // Records birth sub-emissions for the living particles [from, to).
    void EmitBirth(ParticleSystem& system, uint32_t from, uint32_t to, float dt) const;
};

class ParticleSystem : public Component
{
public:
    enum { kClassID = 198 };
    static const char* GetTypeString() { return "ParticleSystem"; }

    ParticleSystem(MemoryLabel label, ObjectCreationMode mode);
    ~ParticleSystem() override;
    int GetClassID() const override { return kClassID; }
    // Enters the class in the registry; the engine's class list does not call it.
    static void RegisterClass();

    // Per frame on the main thread: simulates every playing system.
    static void UpdateAll();
    // UpdateAll with a given frame delta (the time manager's in UpdateAll).
    static void UpdateAllWithDeltaTime(float dt);
    // Whether system is in the list of playing systems.
    static bool IsInPlayingList(const ParticleSystem& system);
    static int PlayingCount();

    // Starts playing: state consistent with the settings (delay from
    // delayBeforeStart, time and accumulated time 0), then the playing list.
    void Play();

    // The frame, in the order UpdateAll uses.
    bool PrepareFrame(float deltaTime);
    static int32_t SimulateJob(void* system);
    void StepSimulation(float substep);
    void SimulateStep(uint32_t fromIndex, float dt);
    void Emit(float t0, float t1, float dt, bool emitByTime);
    void SpawnParticles(uint32_t first, float& spacing, float& fraction, const Vector3f& emitterVelocity,
                        const Matrix4x4f& matrix, float dt, float t, int spreadCount);
    uint32_t AddParticles(uint32_t count);
    void KillParticle(uint32_t index, uint32_t& count);
    void UpdateModules(uint32_t from, uint32_t to, float dt);
    void Integrate(uint32_t from, float dt);
    void UpdateEvents(uint32_t from, uint32_t to, float dt);
    void AdvanceTime(float dt);
    void ComputeMaxSize();
    void ComputeBounds();
    static void SortParticles(const Matrix4x4f& matrix, ParticleArrays& particles, int sortMode);
    void FinishFrame();
    void EnableRotationAxes(bool force);
    void EnableBirthEmitFractions();
    static float ComputeSubstep(float scaledDeltaTime);

    // Sub-emission.
    void RecordSubEmission(float& spacing, float& fraction, int slot, uint32_t index, float t0, float dt,
                           float duration);
    int32_t EstimateSubEmissions(float dt);
    void ProcessSubEmissions();
    void StartAsSubEmitter();

    // The render-time copies of colours, sizes and frames of particles (the
    // system's own or a combined set), with this system's draw modules.
    void PrepareRenderData(const ParticleArrays& particles, ParticleRenderData& data) const;
    void PrepareRenderData(ParticleRenderData& data) const { PrepareRenderData(particles, data); }

    ParticleArrays particles;
    ParticleSystemSettings settings;
    ParticleRunState state;
    StartValuesModule startValues;
    EmitShapeModule shape;
    EmissionRateModule emission;
    SizeOverLifeModule sizeOverLife;
    RotationOverLifeModule rotationOverLife;
    ColorOverLifeModule colorOverLife;
    TileAnimationModule tileAnimation;
    VelocityOverLifeModule velocityOverLife;
    ForceOverLifeModule forceOverLife;
    SpeedLimitModule speedLimit;
    SpeedToSizeModule speedToSize;
    SpeedToRotationModule speedToRotation;
    SpeedToColorModule speedToColor;
    CollisionPlanesModule collisionPlanes;
    SubEmitterModule subEmitters;
    float jobDeltaTime = 0.0f;

private:
    ParticleModuleContext Context() const { return ParticleModuleContext{settings, state}; }
    void AddToPlayingList();
    ListNode<ParticleSystem> m_ListNode;
};
