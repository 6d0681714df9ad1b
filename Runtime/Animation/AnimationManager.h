// The global manager that updates every listed Animation component once per
// update pass. The player calls Update once inside each fixed step and once
// after the scripts' Update; the time manager's fixed-step flag picks the
// physics list (components with m_AnimatePhysics) or the normal list.
//
// Components link themselves in and out (Animation::AddToManager and its
// removal); the walk moves the list aside first, so a component that leaves
// or joins during its own update is handled safely.
//
// Global manager, ClassID 71, manager-table slot 8. Main thread only.
#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Utilities/LinkedList.h"

class Animation;

class AnimationManager : public GlobalGameManager
{
public:
    enum
    {
        kClassID = 71
    };
    static const char* GetTypeString() { return "AnimationManager"; }

    AnimationManager(MemoryLabel label, ObjectCreationMode mode);
    ~AnimationManager() override;
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();

    void Update();

    void AddAnimation(ListNode<Animation>& node) { m_Animations.PushBack(&node); }
    void AddFixedAnimation(ListNode<Animation>& node) { m_FixedAnimations.PushBack(&node); }
    const List<Animation>& GetAnimations() const { return m_Animations; }
    const List<Animation>& GetFixedAnimations() const { return m_FixedAnimations; }

private:
    List<Animation> m_Animations;
    List<Animation> m_FixedAnimations;
};

// The manager of slot 8, or null.
AnimationManager* GetAnimationManagerPtr();
