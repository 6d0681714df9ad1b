// The Animation component: plays clips on its game object and the
// transform hierarchy below it. It owns one AnimationState per assigned clip
// plus queued copies, cross-fades and blends them by weight and layer, binds
// the curves of all their clips into one table and writes the blended values
// into transforms, component fields and material properties every update.
//
// The AnimationManager updates it while it sits in one of its lists. With a
// culling type other than CullAlways it stays out of the lists while nothing
// sees it: by the visibility of the renderers below it (CullByRenderers) or
// by a box the cameras test (CullByClipBounds, CullByUserBounds).
//
// Event handlers run inside UpdateAnimation and may destroy the component or
// its game object: the states are then kept until the update returns, and
// the update touches nothing of the component after that.
//
// ClassID 111. Main thread only.
#pragma once

#include "Runtime/Animation/AnimationBinder.h"
#include "Runtime/Camera/CullingAnimation.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Utilities/LinkedList.h"

#include <string>
#include <vector>

class AnimationClip;
class AnimationState;
class Renderer;

class Animation : public Behaviour, public CullingAnimation
{
public:
    enum
    {
        kClassID = 111
    };
    enum CullingType
    {
        kCullAlways = 0,
        kCullByRenderers = 1,
        kCullByClipBounds = 2,
        kCullByUserBounds = 3,
    };
    enum PlayMode
    {
        kStopSameLayer = 0,
        kPlayQueued = 1,
        kStopAll = 4, // the bit that makes a cross-fade act on every layer
    };
    enum
    {
        kMaxFastBlendStates = 32
    };
    typedef std::vector<AnimationState*> AnimationStates;

    Animation(MemoryLabel label, ObjectCreationMode mode);
    ~Animation() override;
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    DECLARE_OBJECT_SERIALIZE(Animation)

    void AfterLoad(int mode) override;
    void Deactivate(int operation) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // States.
    void EnsureStatesBuilt();
    AnimationState* GetState(const std::string& name);
    // Null outside 0..count-1.
    AnimationState* GetStateAtIndex(int index);
    int GetStateCount();
    const AnimationStates& GetStates() const { return m_States; }

    // Playing.
    void CrossFade(AnimationState& state, float fadeLength, int playMode, bool stopQueued);
    bool Play(const std::string& name, int playMode);
    void Blend(const std::string& name, float targetWeight, float fadeLength);
    void Stop();
    bool IsPlaying(const std::string& name);
    bool IsPlaying();
    // A copy of state that plays after the others (or now); null for a
    // state of another component.
    AnimationState* QueueCrossFade(AnimationState& state, float fadeLength, bool playNow, int playMode);
    void PlayDefault(int playMode);
    int GetQueueLength() const { return int(m_Queue.size()); }

    // Writes the current pose of the enabled states.
    void Sample();
    // The per-update step to global time.
    void UpdateAnimation(double globalTime);

    // Culling.
    void RendererVisibilityChanged() override;
    void RendererDestroyed(Renderer& renderer) override;
    void SetVisible(bool visible) override;
    AABB GetCullingBounds() override;
    int GetCullingLayer() const override;
    bool IsVisible() const { return m_Visible; }
    const AABB& GetClipBounds() const { return m_ClipBounds; }
    // The union of the clips' bounds; the zero box when no clip resolves.
    void RecomputeClipBounds();
    const std::vector<Renderer*>& GetCullingRenderers() const { return m_CullingRenderers; }

    // Serialized settings.
    void SetClip(AnimationClip* clip);
    AnimationClip* GetClip() const;
    void SetClips(const std::vector<AnimationClip*>& clips);
    int GetClipCount() const { return int(m_Animations.size()); }
    AnimationClip* GetClipAtIndex(int index) const;
    void SetWrapMode(int mode) { m_WrapMode = mode; }
    int GetWrapMode() const { return m_WrapMode; }
    void SetPlayAutomatically(bool play) { m_PlayAutomatically = play; }
    bool GetPlayAutomatically() const { return m_PlayAutomatically; }
    void SetAnimatePhysics(bool animatePhysics);
    bool GetAnimatePhysics() const { return m_AnimatePhysics; }
    void SetCullingType(int type) { m_CullingType = type; }
    int GetCullingType() const { return m_CullingType; }
    void SetUserAABB(const AABB& box) { m_UserAABB = box; }
    const AABB& GetUserAABB() const { return m_UserAABB; }

    // The bindings of the last rebuild.
    const std::vector<BoundCurve>& GetBoundCurves() const { return m_BoundCurves; }
    const CurveIDSet& GetCurveIDs() const { return m_CurveIDs; }
    // True while the last sample used the general blend (more than 32
    // active states).
    bool UsedGeneralBlend() const { return m_UsedGeneralBlend; }

    ListNode<Animation>& GetManagerNode() { return m_ManagerNode; }

private:
    struct QueuedAnimation
    {
        int playMode;
        float fadeLength;
        AnimationState* state;
    };

    void SampleInternal();
    void RebuildStateForEverything();
    void ClearBindings();
    void SortStates();
    void FastBlend(int activeCount);
    void GeneralBlend();
    void AdditivePass();
    void ProcessQueue(bool& needsSample);
    float QueueThreshold(const QueuedAnimation& entry) const;
    void DestroyMarkedStates();
    void SetupRendererCulling();
    void ClearCullingRenderers();
    void CheckRendererVisibility();
    void LeaveScene();
    bool OwnsState(const AnimationState* state) const;
    static void TargetDestroyed(Object* target, void* userData);

    // Serialized.
    PPtr<AnimationClip> m_Animation;
    std::vector<PPtr<AnimationClip>> m_Animations;
    int m_WrapMode;
    bool m_PlayAutomatically;
    bool m_AnimatePhysics;
    int m_CullingType;
    AABB m_UserAABB;

    // Runtime.
    AnimationStates m_States;
    std::vector<BoundCurve> m_BoundCurves;
    std::vector<RendererMaterial> m_RendererMaterials;
    std::vector<Transform*> m_AffectedTransforms;
    int m_TransformMask;
    CurveIDSet m_CurveIDs;
    AnimationState* m_ActiveStates[kMaxFastBlendStates];
    int m_ActiveStateCount;
    int m_DirtyMask;
    std::vector<QueuedAnimation> m_Queue;
    std::vector<int> m_SyncedLayers;
    std::vector<Renderer*> m_CullingRenderers;
    AABB m_ClipBounds;
    bool m_Visible;
    bool m_InScene;
    bool m_ObservesTargets;
    bool m_UsedGeneralBlend;
    int m_UpdateDepth;
    ListNode<Animation> m_ManagerNode;
};
