#include "Runtime/Animation/AnimationManager.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Input/TimeManager.h"

AnimationManager::AnimationManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
}

AnimationManager::~AnimationManager()
{
    m_Animations.Clear();
    m_FixedAnimations.Clear();
}

void AnimationManager::RegisterClass()
{
    if (!IsClassRegistered(GlobalGameManager::kClassID))
        GlobalGameManager::RegisterClass();
    Object::RegisterClass(kClassID, GlobalGameManager::kClassID, "AnimationManager", sizeof(AnimationManager),
                          ProduceObject<AnimationManager>, false);
}

void AnimationManager::Update()
{
    TimeManager* time = GetTimeManager();
    if (time == nullptr)
        return;
    const double now = time->GetCurTime();
    List<Animation>& list = time->IsUsingFixedTimeStep() ? m_FixedAnimations : m_Animations;

    // Each component goes back into the real list before its update, so one
    // that leaves during its update is simply gone from it, and one that
    // joins is not updated in this pass.
    List<Animation> pending;
    pending.Swap(list);
    while (!pending.empty())
    {
        ListNode<Animation>* node = pending.front();
        list.PushBack(node);
        node->GetData()->UpdateAnimation(now);
    }
}

AnimationManager* GetAnimationManagerPtr()
{
    return dynamic_cast<AnimationManager*>(GetManagerByIndexOrNull(kAnimationManager));
}
