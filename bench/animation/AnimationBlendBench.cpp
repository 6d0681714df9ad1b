// Microseconds per Animation::UpdateAnimation over 100 bound position curves
// (one per child transform): the fast blend with 32 enabled states in two
// layers, and the general blend that 40 states need.
#include "Classes/RegisterAllClasses.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Shared by the clips and the hierarchy, so that each curve path "C0" to "C99" has a child of the
// same name.
const int kCurveCount = 100;

// Both benchmarks may run in one process, and the static flag keeps the second from repeating the
// registration.
void StartEngineClasses()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    RegisterAllClasses();
    Object::InitializeAllClasses();
    InitializeEngineMessages();
    Object::CallInitializeClassCallbacks();
    BuildEngineMessageTables();
    RegisterDefaultTagsAndLayers();
    AnimationState::InitializeClass();
}

// Builds a clip whose curves have 8 keys each, from 0 to 1.75 s. The index shifts the phase of x,
// so clips hold different values; where c is a multiple of 5, y stays at 1.
AnimationClip* MakeClip(int index)
{
    AnimationClip* clip = static_cast<AnimationClip*>(
        Object::Produce(AnimationClip::kClassID, 0, kMemAnimation, kCreateObjectDefault));
    clip->SetName(("clip" + std::to_string(index)).c_str());
    clip->m_WrapMode = 2;
    for (int c = 0; c < kCurveCount; ++c)
    {
        Vector3Curve curve;
        curve.path = "C" + std::to_string(c);
        for (int k = 0; k < 8; ++k)
        {
            const float t = float(k) * 0.25f;
            const Vector3f value(std::sin(t + float(index)), std::cos(t * float(c % 5)), float(k));
            curve.curve.AddKey(KeyframeTpl<Vector3f>{t, value, Vector3f(), Vector3f()});
        }
        clip->m_PositionCurves.push_back(curve);
    }
    clip->AfterLoad(0);
    return clip;
}

// Builds the hierarchy, the clips and the Animation, then times only the updates. All setup,
// including the first update, comes before the loop, so binding does not enter the average.
void BlendStates(benchmark::State& state, int stateCount)
{
    StartEngineClasses();
    GameObject* root = CreateGameObject("root", "Transform", nullptr);
    for (int c = 0; c < kCurveCount; ++c)
    {
        GameObject* child = CreateGameObject("C" + std::to_string(c), "Transform", nullptr);
        child->GetTransformPtr()->SetParent(root->GetTransformPtr(), 0);
    }
    std::vector<AnimationClip*> clips;
    for (int i = 0; i < stateCount; ++i)
        clips.push_back(MakeClip(i));
    Animation* animation =
        static_cast<Animation*>(ProduceComponentAndAttach(*root, Animation::kClassID, nullptr, nullptr));
    animation->SetPlayAutomatically(false);
    animation->SetClips(clips);
    for (int i = 0; i < animation->GetStateCount(); ++i)
    {
        AnimationState* s = animation->GetStateAtIndex(i);
        // Layers alternate between 0 and 1: 32 states put 16 in each, 40 put 20 in each.
        s->SetLayer(i % 2);
        s->SetEnabled(true);
        // Weights rise by 0.01 per state, from 0.1 to 0.41 for 32 states and to 0.49 for 40.
        s->SetWeight(0.1f + 0.01f * float(i));
    }
    double time = 0.0;
    animation->UpdateAnimation(time); // binds
    for (auto _ : state)
    {
        // Time moves on by a sixtieth of a second before each update, so no iteration repeats the
        // previous sample time.
        time += 1.0 / 60.0;
        animation->UpdateAnimation(time);
    }
    // Reports 1 or 0 for the blend that was really used, which shows whether the state count led
    // to the path in the benchmark's name.
    state.counters["general"] = animation->UsedGeneralBlend() ? 1 : 0;
    // The root carries the Animation that was given the clips, so it is destroyed before them.
    DestroyObjectImmediate(root);
    for (AnimationClip* clip : clips)
        DestroyObjectImmediate(clip);
}

void BM_FastBlend32States(benchmark::State& state)
{
    BlendStates(state, 32);
}
void BM_GeneralBlend40States(benchmark::State& state)
{
    BlendStates(state, 40);
}
} // namespace

BENCHMARK(BM_FastBlend32States)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GeneralBlend40States)->Unit(benchmark::kMicrosecond);
