/*
 * Plays animation clips on an object's hierarchy: it advances a list of states, blends their
 * curves by weight and writes the results to transforms and float targets. m_States owns the
 * states, and m_Queue holds plain pointers to waiting copies among them. Play, CrossFade and Blend
 * set weights and enabled flags; UpdateAnimation then steps the states, removes marked ones,
 * starts queued ones and samples. Changes collect as bits in m_DirtyMask, which SampleInternal
 * answers by rebinding or sorting before it blends. The culling code decides whether the component
 * sits in the manager's update list.
 */
#include "Runtime/Animation/Animation.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/DuzadScene.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GameCode/NotificationManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Serialize/SerializationNameRegistry.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

namespace
{
// The checks against this value use a strict greater-than, so a weight of exactly 0.0001 counts as
// nothing. kStoppedSampleWeight has to stay above it, or the last pose of a stopped state would be
// skipped.
const float kWeightEpsilon = 0.0001f;
// The weight of a state that stopped in this update, sampled once more at
// its last pose: alone it gives that pose, beside others it is negligible.
const float kStoppedSampleWeight = 0.0001001f;
const char* const kQueuedCloneSuffix = " - Queued Clone";

enum
{
    kWrapDefault = 0,
    kWrapOnce = 1,
};

// The components whose UpdateAnimation is on the stack, innermost last. A
// component destroyed by an event handler during its own update marks its
// entry and hands its states to the graveyard, which is emptied when the
// outermost update returns: the stepping code up the stack still uses them.
struct UpdatingAnimation
{
    Animation* animation;
    bool destroyed;
};
// Both lists are shared by all components and have no lock, so updates must stay on one thread.
std::vector<UpdatingAnimation> s_Updating;
std::vector<AnimationState*> s_StateGraveyard;

class ScopedAnimationUpdate
{
public:
    // The entry is remembered by index, not by address, because a nested update can make the
    // vector reallocate.
    explicit ScopedAnimationUpdate(Animation* animation) : m_Index(s_Updating.size())
    {
        s_Updating.push_back({animation, false});
    }
    ~ScopedAnimationUpdate()
    {
        s_Updating.pop_back();
        if (s_Updating.empty())
        {
            // The shared list is emptied before the first delete, so the loop runs over a private
            // list that nothing called from a destructor can change.
            std::vector<AnimationState*> graveyard;
            graveyard.swap(s_StateGraveyard);
            for (AnimationState* state : graveyard)
                delete state;
        }
    }
    bool Destroyed() const { return s_Updating[m_Index].destroyed; }

private:
    size_t m_Index;
};

// Marks the entries of animation; true when it is updating.
bool MarkDestroyedWhileUpdating(Animation* animation)
{
    // The search goes on after a match: a component listed more than once needs every entry
    // marked, since each level of the stack checks its own.
    bool found = false;
    for (UpdatingAnimation& entry : s_Updating)
    {
        if (entry.animation == animation)
        {
            entry.destroyed = true;
            found = true;
        }
    }
    return found;
}

// The state order: higher layers first; within a layer the name that
// compares greater byte-wise first.
bool StateComesFirst(const AnimationState* a, const AnimationState* b)
{
    // CalculateWeights hands out weight in list order, so it depends on higher layers coming
    // first. States equal in layer and name compare as equivalent, and the stable sort in
    // SortStates leaves them in their present order.
    if (a->GetLayer() != b->GetLayer())
        return a->GetLayer() > b->GetLayer();
    return std::strcmp(a->GetName().c_str(), b->GetName().c_str()) > 0;
}

bool IsBlendable(const AnimationState& state)
{
    // AdditivePass takes the states of blend mode 1, so no state contributes to both the blend and
    // the additive pass.
    return state.GetClip() != nullptr && state.IsEnabled() && state.GetWeight() > kWeightEpsilon &&
           state.GetBlendMode() == 0;
}

// Scratch arrays of the blends: from the stack while count * 4 + 15 stays
// below 2000 bytes, else from the heap.
template <class T> class ScratchArray
{
public:
    explicit ScratchArray(size_t count)
    {
        // The test works in bytes of T: 496 floats come to 1999 and stay on the stack, 497 come to
        // 2003 and go to the heap. The elements are uninitialised in both cases, so users must
        // write them before reading.
        if (count * sizeof(T) + 15 < sizeof(m_Stack))
            m_Data = reinterpret_cast<T*>(m_Stack);
        else
        {
            m_Heap.reset(new T[count]);
            m_Data = m_Heap.get();
        }
    }
    T& operator[](size_t i) { return m_Data[i]; }

private:
    alignas(16) unsigned char m_Stack[2000];
    std::unique_ptr<T[]> m_Heap;
    T* m_Data;
};

// The layer weighting of one bound curve. states[0..count) is the list the
// groups are taken from, participates[i] whether states[i] takes part;
// weights[i] receives each participant's final weight (0 for the others).
// Higher layers take up to their full weight first; lower layers share what
// is left; within a layer weights summing to more than 1 are normalised.
void CalculateWeights(AnimationState* const* states, const bool* participates, int count, float* weights)
{
    ScratchArray<int> groupOf(size_t(count) + 1);
    ScratchArray<float> sums(size_t(count) + 1);
    int group = -1;
    for (int i = 0; i < count; ++i)
    {
        weights[i] = 0.0f;
        if (!participates[i])
            continue;
        if (group < 0 || states[i]->GetLayer() != states[i - 1]->GetLayer())
        {
            ++group;
            sums[size_t(group)] = 0.0f;
        }
        groupOf[size_t(i)] = group;
        sums[size_t(group)] += states[i]->GetWeight();
    }
    ScratchArray<float> scales(size_t(group) + 2);
    float remaining = 1.0f;
    for (int k = 0; k <= group; ++k)
    {
        const float sum = sums[size_t(k)];
        // With sums 0.5 and 2, the first scale is 1 and leaves 0.5; the second is 0.5 / 2 = 0.25
        // and leaves nothing. Dividing by at least 1 means that a sum below 1 is not stretched
        // here.
        scales[size_t(k)] = remaining * (1.0f / std::max(sum, 1.0f));
        remaining = remaining - remaining * sum;
        // Written as a negated test so that NaN ends as 0 too, along with negative remainders from
        // sums above 1.
        if (!(remaining > 0.0f))
            remaining = 0.0f;
    }
    float total = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        if (!participates[i])
            continue;
        weights[i] = states[i]->GetWeight() * scales[size_t(groupOf[size_t(i)])];
        total += weights[i];
    }
    // The participants' weights are stretched to a total of 1, so a lone state of weight 0.3 ends
    // at 1 and gives its full pose. A total at or below the epsilon zeroes them all instead of
    // dividing by a tiny number.
    const float reciprocal = total > kWeightEpsilon ? 1.0f / total : 0.0f;
    for (int i = 0; i < count; ++i)
        weights[i] *= reciprocal;
}

Quaternionf AddRotation(const Quaternionf& sum, const Quaternionf& value, float weight)
{
    // A quaternion and its negation are the same rotation, so a value pointing away from the sum
    // is subtracted; added as it is, it would cancel what is already there. With the sum still
    // zero the dot product is 0 and the first value goes in unchanged.
    return Dot(sum, value) < 0.0f ? sum - value * weight : sum + value * weight;
}

Quaternionf NLerp(const Quaternionf& a, const Quaternionf& b, float t)
{
    // Negating b when the dot product is negative makes the blend take the shorter way round.
    const Quaternionf target = Dot(a, b) < 0.0f ? b * -1.0f : b;
    return NormalizeOrIdentity(a + (target - a) * t);
}

// Writes one blended value through its binding; float targets are told
// later, once per run of bindings with the same target.
struct BlendAccumulator
{
    Quaternionf rotation = Quaternionf(0.0f, 0.0f, 0.0f, 0.0f);
    Vector3f vector = Vector3f(0.0f, 0.0f, 0.0f);
    float value = 0.0f;
    bool contributed = false;

    void Add(uint32_t bindType, const void* curve, float time, float weight)
    {
        // GeneralBlend reads this to tell a real zero from a curve no state added to. Without it,
        // a curve skipped by all states would write zeros or the identity over its target.
        contributed = true;
        switch (bindType)
        {
        case kBindTransformRotation:
            rotation =
                AddRotation(rotation,
                            const_cast<AnimationCurveQuat*>(static_cast<const AnimationCurveQuat*>(curve))
                                ->EvaluateClamp(time),
                            weight);
            break;
        case kBindTransformPosition:
        case kBindTransformScale:
            vector = vector + const_cast<AnimationCurveVec3*>(static_cast<const AnimationCurveVec3*>(curve))
                                      ->EvaluateClamp(time) *
                                  weight;
            break;
        default:
            value +=
                const_cast<AnimationCurve*>(static_cast<const AnimationCurve*>(curve))->EvaluateClamp(time) *
                weight;
            break;
        }
    }
    void Write(const BoundCurve& bound, const std::vector<RendererMaterial>& materials) const
    {
        switch (bound.bindType)
        {
        case kBindTransformRotation:
            // A weighted sum of quaternions is generally not of unit length, so it is normalised
            // here. Vectors and floats need no such step, because their weights were already
            // scaled to total 1.
            AnimationBinder::SetRotationValue(bound, NormalizeOrIdentity(rotation));
            break;
        case kBindTransformPosition:
        case kBindTransformScale:
            AnimationBinder::SetVector3Value(bound, vector);
            break;
        default:
            AnimationBinder::SetFloatValue(bound, value, &materials);
            break;
        }
    }
};
} // namespace

// m_Visible starts false, so in a running world a component of any culling type but kCullAlways
// stays out of the update list until SetVisible(true).
Animation::Animation(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_WrapMode(0), m_PlayAutomatically(true), m_AnimatePhysics(false),
      m_CullingType(kCullAlways), m_UserAABB(AABB::zero), m_TransformMask(0), m_ActiveStates(),
      m_ActiveStateCount(0), m_DirtyMask(0), m_ClipBounds(AABB::zero), m_Visible(false), m_InScene(false),
      m_ObservesTargets(false), m_UsedGeneralBlend(false), m_UpdateDepth(0), m_ManagerNode(this)
{
}

Animation::~Animation()
{
    // Renderers, the scene, the manager list and the notification manager all hold pointers to
    // this object, so these links go before the states are released.
    ClearCullingRenderers();
    LeaveScene();
    m_ManagerNode.RemoveFromList();
    ClearBindings();
    if (MarkDestroyedWhileUpdating(this))
    {
        // An event handler destroyed this component during its update: the
        // states are still in use up the stack.
        for (AnimationState* state : m_States)
        {
            state->MarkOwnerDestroyed();
            s_StateGraveyard.push_back(state);
        }
    }
    else
    {
        for (AnimationState* state : m_States)
            delete state;
    }
    m_States.clear();
}

void Animation::RegisterClass()
{
    // The base class comes first, because the registration below refers to it by its ID.
    EnsureBaseRegistered(Behaviour::kClassID);
    Object::RegisterClass(kClassID, Behaviour::kClassID, "Animation", sizeof(Animation),
                          ProduceObject<Animation>, false);
    RegisterFieldRename("Animation", "m_PlayFixedFrameRate", "m_AnimatePhysics");
    // Old data's visibility switch is read into a field this class does not
    // have, so its value is ignored.
    RegisterFieldRename("Animation", "m_AnimateIfVisible", "m_AnimateOnlyIfVisible");
}

template <class TransferFunction> void Animation::Transfer(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
    transfer.SetVersion(3);
    // The order of these calls is the order of the fields in the stored data, so moving a line
    // changes how existing data is read.
    transfer.Transfer(m_Animation, "m_Animation", 0x800);
    transfer.Transfer(m_Animations, "m_Animations", 0x800);
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    transfer.Transfer(m_PlayAutomatically, "m_PlayAutomatically", 0x800);
    transfer.Transfer(m_AnimatePhysics, "m_AnimatePhysics");
    transfer.Align();
    transfer.Transfer(m_CullingType, "m_CullingType");
    transfer.Transfer(m_UserAABB, "m_UserAABB");
}

IMPLEMENT_OBJECT_SERIALIZE(Animation)

// ---------------------------------------------------------------------------
// Settings

void Animation::SetClip(AnimationClip* clip)
{
    m_Animation = PPtr<AnimationClip>(clip);
}

AnimationClip* Animation::GetClip() const
{
    return m_Animation.Resolve();
}

void Animation::SetClips(const std::vector<AnimationClip*>& clips)
{
    // States that already exist keep their clips: EnsureStatesBuilt reads this list only while
    // m_States is empty.
    m_Animations.clear();
    for (AnimationClip* clip : clips)
        m_Animations.push_back(PPtr<AnimationClip>(clip));
}

AnimationClip* Animation::GetClipAtIndex(int index) const
{
    return index >= 0 && index < int(m_Animations.size()) ? m_Animations[size_t(index)].Resolve() : nullptr;
}

void Animation::SetAnimatePhysics(bool animatePhysics)
{
    // A listed component has to move, because fixed and ordinary updates use different lists. An
    // unlisted one is left alone and picks up the new setting when AddToManager next runs.
    m_AnimatePhysics = animatePhysics;
    if (m_ManagerNode.IsInList())
        AddToManager();
}

// ---------------------------------------------------------------------------
// States

void Animation::EnsureStatesBuilt()
{
    // Existing states make this return at once, which lets the accessors call it freely. If no
    // reference resolves, m_States stays empty and the next call tries again.
    if (!m_States.empty() || m_Animations.empty())
        return;
    TimeManager* time = GetTimeManager();
    const double now = time != nullptr ? time->GetCurTime() : 0.0;
    for (const PPtr<AnimationClip>& reference : m_Animations)
    {
        AnimationClip* clip = reference.Resolve();
        if (clip == nullptr)
            continue;
        AnimationState* state = new AnimationState();
        // The clip's own wrap mode wins; 0 there means it has none, and the component's mode is
        // used.
        state->Init(clip->GetName(), clip, now, clip->m_WrapMode != 0 ? clip->m_WrapMode : m_WrapMode, false);
        m_States.push_back(state);
    }
    if (m_CullingType == kCullByRenderers)
        SetupRendererCulling();
    // New states have no curves yet, so they need a rebind as well as a sort. AddToManager comes
    // after the list is filled because it refuses a component without states while the world runs.
    m_DirtyMask |= AnimationState::kRebindDirty | AnimationState::kLayersDirty;
    AddToManager();
}

AnimationState* Animation::GetState(const std::string& name)
{
    EnsureStatesBuilt();
    // The first match in the current order wins. A queued copy has a suffix on its name, so asking
    // for the source's name does not return the copy.
    for (AnimationState* state : m_States)
        if (state->GetName() == name)
            return state;
    return nullptr;
}

AnimationState* Animation::GetStateAtIndex(int index)
{
    EnsureStatesBuilt();
    // Indices follow the current order of m_States, which SortStates may change during a sample,
    // so an index should not be kept across updates.
    return index >= 0 && index < int(m_States.size()) ? m_States[size_t(index)] : nullptr;
}

int Animation::GetStateCount()
{
    EnsureStatesBuilt();
    return int(m_States.size());
}

bool Animation::OwnsState(const AnimationState* state) const
{
    // This compares addresses and does not read the state, so it can be asked about a pointer
    // whose state has been deleted.
    return std::find(m_States.begin(), m_States.end(), state) != m_States.end();
}

namespace
{
void LogNotFound(const std::string& name, int instanceID)
{
    ErrorStringObject(("The animation state " + name +
                       " could not be played because it couldn't be found!\nPlease attach an animation clip "
                       "with the name '" +
                       name + "' or call this function only for existing animations.")
                          .c_str(),
                      instanceID);
}

void LogNotAttached(const std::string& name, int instanceID)
{
    ErrorStringObject(
        ("The animation state " + name +
         " could not be played because it is not attached to the animation component!\nYou have "
         "to provide an animation state that is attached to the same animation component.")
            .c_str(),
        instanceID);
}
} // namespace

// ---------------------------------------------------------------------------
// Playing

void Animation::CrossFade(AnimationState& target, float fadeLength, int playMode, bool stopQueued)
{
    if (!OwnsState(&target))
    {
        LogNotAttached(target.GetName(), GetInstanceID());
        return;
    }
    // kStopAll is tested as a bit here. Without it, states and queue entries outside the target's
    // layer are left untouched.
    const bool allLayers = (playMode & kStopAll) != 0;
    const int layer = target.GetLayer();
    for (AnimationState* state : m_States)
    {
        if (!allLayers && state->GetLayer() != layer)
            continue;
        if (state == &target)
        {
            // Fades of 0.001 or less count as immediate. With the 0 that Play passes, the target
            // gets weight 1 at once and the others in reach are stopped at weight 0; with 0.3 both
            // sides move over that length instead.
            state->SetEnabled(true);
            if (fadeLength > 0.001f)
                state->SetWeightTarget(1.0f, fadeLength, false);
            else
                state->SetWeightImmediate(1.0f, false);
            state->SetFadeOutLength(fadeLength);
        }
        else if (fadeLength > 0.001f)
            state->SetWeightTarget(0.0f, fadeLength, true);
        else
        {
            state->Stop();
            state->SetWeight(0.0f);
        }
    }
    // Play and direct fades cancel waiting copies in reach. ProcessQueue passes false, since
    // starting one entry must not throw away those behind it.
    if (stopQueued)
    {
        for (size_t i = 0; i < m_Queue.size();)
        {
            AnimationState* copy = m_Queue[i].state;
            if (allLayers || copy->GetLayer() == layer)
            {
                copy->Stop();
                // The copy stays in m_States until DestroyMarkedStates runs; deleting it here
                // could pull it from under an update that is stepping it.
                copy->MarkQueuedCopy(true);
                m_Queue.erase(m_Queue.begin() + std::ptrdiff_t(i));
            }
            else
                ++i;
        }
    }
}

bool Animation::Play(const std::string& name, int playMode)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        LogNotFound(name, GetInstanceID());
        return true;
    }
    // A queued play ignores its own mode for stopping: the copy is queued with kStopSameLayer, so
    // it will affect just its own layer when it starts.
    if (playMode == kPlayQueued)
        QueueCrossFade(*state, 0.0f, false, kStopSameLayer);
    else
        CrossFade(*state, 0.0f, playMode, true);
    return true;
}

void Animation::Blend(const std::string& name, float targetWeight, float fadeLength)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        LogNotFound(name, GetInstanceID());
        return;
    }
    // Unlike CrossFade this leaves the other states and the queue as they are, so the state joins
    // whatever is already playing.
    state->SetEnabled(true);
    state->SetWeightTarget(targetWeight, fadeLength, false);
    state->SetFadeOutLength(fadeLength);
}

void Animation::Stop()
{
    for (AnimationState* state : m_States)
        state->Stop();
    // A waiting copy that no entry refers to can never play: it goes with
    // the next update instead of staying in the list for good.
    for (QueuedAnimation& entry : m_Queue)
        entry.state->MarkQueuedCopy(true);
    m_Queue.clear();
}

bool Animation::IsPlaying(const std::string& name)
{
    for (AnimationState* state : m_States)
    {
        if (!state->IsEnabled())
            continue;
        // A queued copy carries a suffixed name, so its parent's name is compared too. Asking for
        // a clip thus answers true while a copy of it plays.
        if (state->GetName() == name || (state->IsQueuedCopy() && state->GetParentName() == name))
            return true;
    }
    return false;
}

bool Animation::IsPlaying()
{
    for (AnimationState* state : m_States)
        if (state->IsEnabled())
            return true;
    return false;
}

AnimationState* Animation::QueueCrossFade(AnimationState& source, float fadeLength, bool playNow,
                                          int playMode)
{
    // The copy takes over the source's clip, layer and curve bindings, which fit just this
    // component's bound curves, so a state from elsewhere is turned away with null.
    if (!OwnsState(&source))
    {
        LogNotAttached(source.GetName(), GetInstanceID());
        return nullptr;
    }
    TimeManager* time = GetTimeManager();
    AnimationState* copy = new AnimationState();
    copy->Init(source.GetName() + kQueuedCloneSuffix, source.GetClip(),
               time != nullptr ? time->GetCurTime() : 0.0, source.GetWrapMode(), true);
    copy->SetParentName(source.GetName());
    copy->SetLayer(source.GetLayer());
    // The copy uses the source's curves, so it needs a place in the order but no rebind. That is
    // why its own dirty bits are cleared and just kLayersDirty is set on the component.
    copy->ShareCurves(source);
    copy->ClearDirtyMask();
    copy->MarkQueuedCopy(false);
    m_States.push_back(copy);
    m_DirtyMask |= AnimationState::kLayersDirty;
    if (playNow)
        CrossFade(*copy, fadeLength, playMode, true);
    else
        m_Queue.push_back({playMode, fadeLength, copy});
    return copy;
}

void Animation::PlayDefault(int playMode)
{
    EnsureStatesBuilt();
    // A missing default clip is normal and ends quietly; the message below is for a clip that is
    // set but has no state.
    AnimationClip* clip = m_Animation.Resolve();
    if (clip == nullptr)
        return;
    for (AnimationState* state : m_States)
    {
        if (state->GetClip() == clip)
        {
            if (playMode == kPlayQueued)
                QueueCrossFade(*state, 0.0f, false, kStopSameLayer);
            else
                CrossFade(*state, 0.0f, playMode, true);
            return;
        }
    }
    LogMessage("Default clip could not be found in attached animations list.", 0, __FILE__, __LINE__,
               kLogModeLog, GetInstanceID(), 0);
}

float Animation::QueueThreshold(const QueuedAnimation& entry) const
{
    // The result is the longest time left among the enabled states the entry would replace. With
    // 0.5 and 0.2 left it is 0.5, so an entry with a fade of 0.3 waits until 0.3 remains. With
    // nothing playing it is 0, and the entry can start at once.
    float threshold = 0.0f;
    bool any = false;
    for (const AnimationState* state : m_States)
    {
        if (!state->IsEnabled())
            continue;
        if (entry.playMode != kStopAll && state->GetLayer() != entry.state->GetLayer())
            continue;
        // States in other wrap modes have no end to wait for. One of them makes the threshold
        // infinite, which holds the entry back for as long as that state stays enabled.
        float remaining = std::numeric_limits<float>::infinity();
        if (state->GetWrapMode() == kWrapDefault || state->GetWrapMode() == kWrapOnce)
            remaining = float(state->GetRange().second - state->GetTime());
        threshold = any ? std::max(threshold, remaining) : remaining;
        any = true;
    }
    return any ? threshold : 0.0f;
}

void Animation::ProcessQueue(bool& needsSample)
{
    for (size_t i = 0; i < m_Queue.size();)
    {
        // The entry is copied because the erase below would leave a reference pointing at its
        // neighbour or past the end.
        const QueuedAnimation entry = m_Queue[i];
        if (entry.fadeLength >= QueueThreshold(entry))
        {
            m_Queue.erase(m_Queue.begin() + std::ptrdiff_t(i));
            // This enables the state at once, so the entries after it already see its remaining
            // time in QueueThreshold when it is within their reach.
            CrossFade(*entry.state, entry.fadeLength, entry.playMode, false);
            needsSample = true;
        }
        else
            ++i;
    }
}

// ---------------------------------------------------------------------------
// Updating and sampling

void Animation::Sample()
{
    bool needsSample = false;
    for (AnimationState* state : m_States)
    {
        // The bits move to the component even when nothing is sampled, so a rebind or sort asked
        // for now still happens at the next sample. This call does not advance any state's time.
        m_DirtyMask |= state->GetDirtyMask();
        state->ClearDirtyMask();
        if (state->IsEnabled() && state->GetClip() != nullptr && state->GetWeight() > kWeightEpsilon)
            needsSample = true;
    }
    if (needsSample)
        SampleInternal();
}

void Animation::DestroyMarkedStates()
{
    for (size_t i = 0; i < m_States.size();)
    {
        AnimationState* state = m_States[i];
        if (!state->ShouldDestroy())
        {
            ++i;
            continue;
        }
        // Queue entries hold plain pointers, so those naming this state go before it is deleted.
        m_Queue.erase(std::remove_if(m_Queue.begin(), m_Queue.end(),
                                     [state](const QueuedAnimation& entry) { return entry.state == state; }),
                      m_Queue.end());
        m_States.erase(m_States.begin() + std::ptrdiff_t(i));
        delete state;
        m_DirtyMask |= AnimationState::kLayersDirty;
        // A new state may be allocated at the address of the deleted one, and SampleInternal
        // compares addresses to detect changes. A count of 0 makes it rebuild the curve masks.
        m_ActiveStateCount = 0;
    }
}

// The order matters: states are stepped, marked ones deleted, queued ones started, and then
// everything is sampled once. A queued state therefore shows up in the same update in which its
// predecessor leaves room for it.
void Animation::UpdateAnimation(double globalTime)
{
    ScopedAnimationUpdate scope(this);
    ++m_UpdateDepth;

    // Synchronised layers: their states move at the weighted mean of their
    // normalised speeds and times.
    for (int layer : m_SyncedLayers)
    {
        float totalWeight = 0.0f, speed = 0.0f, time = 0.0f;
        for (AnimationState* state : m_States)
        {
            if (state->GetLayer() != layer || !state->IsEnabled())
                continue;
            // Negative weights count as 0 so that they cannot shrink the total the means are
            // divided by.
            const float w = std::max(state->GetWeight(), 0.0f);
            totalWeight += w;
            speed += w * state->GetNormalizedSpeed();
            time += w * float(state->GetNormalizedTime());
        }
        if (totalWeight > kWeightEpsilon)
        {
            for (AnimationState* state : m_States)
            {
                if (state->GetLayer() != layer || !state->IsEnabled())
                    continue;
                // With weights 0.75 and 0.25 and normalised times 0.2 and 0.6, the mean is 0.3. A
                // state whose range ends at 2 is then set to time 0.6, so clips of different
                // length keep in phase.
                state->SetSyncedSpeed(speed / totalWeight * state->GetRange().second);
                state->SetTime(time / totalWeight * state->GetRange().second);
            }
        }
    }

    // Step the states as they are now; states a handler adds wait for the
    // next update.
    const AnimationStates stepped = m_States;
    std::vector<AnimationState*> stopped;
    bool needsSample = false;
    for (AnimationState* state : stepped)
    {
        // A handler called for an earlier state may have changed m_States, so membership is
        // checked before the state is read.
        if (!OwnsState(state))
            continue;
        if (state->IsEnabled())
        {
            const bool stoppedNow = state->UpdateAnimation(globalTime, GetGameObjectPtr());
            // After a true answer the component's members are gone. The return must not touch
            // them, which is why m_UpdateDepth is not lowered on this path.
            if (scope.Destroyed())
                return;
            if (stoppedNow && !state->ShouldDestroy())
                stopped.push_back(state);
        }
        // This is read after the step, which may have changed the weight or the enabled flag.
        if (state->GetClip() != nullptr && state->IsEnabled() && state->GetWeight() > kWeightEpsilon)
            needsSample = true;
        m_DirtyMask |= state->GetDirtyMask();
        state->ClearDirtyMask();
    }
    DestroyMarkedStates();

    ProcessQueue(needsSample);

    // DestroyMarkedStates may have deleted states collected above. OwnsState weeds them out by
    // address before any of them is used.
    stopped.erase(std::remove_if(stopped.begin(), stopped.end(),
                                 [this](AnimationState* state) { return !OwnsState(state); }),
                  stopped.end());
    if (!stopped.empty())
    {
        // Stopped states are given a tiny weight for one sample and put back right after it.
        // Without this a clip could end short of its last pose when the final step jumps past its
        // end.
        for (AnimationState* state : stopped)
            state->PrepareStoppedSample(kStoppedSampleWeight);
        SampleInternal();
        for (AnimationState* state : stopped)
            state->RestoreAfterSample();
    }
    else if (needsSample)
        SampleInternal();
    --m_UpdateDepth;
}

void Animation::SortStates()
{
    std::stable_sort(m_States.begin(), m_States.end(), StateComesFirst);
}

// Brings bindings and order up to date, blends, adds the additive states and then tells the
// transforms. Rebinding precedes the test for bound curves, because before the first rebind there
// are none and nothing would ever be bound.
void Animation::SampleInternal()
{
    if ((m_DirtyMask & AnimationState::kRebindDirty) != 0)
        RebuildStateForEverything();
    if ((m_DirtyMask & AnimationState::kLayersDirty) != 0)
    {
        SortStates();
        m_DirtyMask &= ~AnimationState::kLayersDirty;
        m_ActiveStateCount = 0;
    }
    if (m_BoundCurves.empty())
        return;

    AnimationState* active[kMaxFastBlendStates];
    int count = 0;
    bool overflow = false;
    for (AnimationState* state : m_States)
    {
        if (!IsBlendable(*state))
            continue;
        if (count == kMaxFastBlendStates)
        {
            overflow = true;
            break;
        }
        active[count++] = state;
    }

    // More blendable states than the fixed array holds send the whole sample to GeneralBlend,
    // which needs no masks. Setting the count to 0 there makes the next fast sample rebuild them.
    m_UsedGeneralBlend = overflow;
    if (overflow)
    {
        m_ActiveStateCount = 0;
        GeneralBlend();
    }
    else
    {
        // The masks depend on which states are active and in what order, not on weights or times.
        // While the same states stay active, as during a fade, the loop over all curves is
        // skipped.
        bool changed = count != m_ActiveStateCount;
        for (int i = 0; i < count && !changed; ++i)
            changed = active[i] != m_ActiveStates[i];
        if (changed)
        {
            m_ActiveStateCount = count;
            std::copy(active, active + count, m_ActiveStates);
            for (size_t c = 0; c < m_BoundCurves.size(); ++c)
            {
                // Bit i stands for m_ActiveStates[i], so kMaxFastBlendStates cannot exceed the 32
                // bits of the mask. A state with no curve for this binding leaves its bit clear
                // and takes no share of the weight.
                uint32_t mask = 0;
                for (int i = 0; i < count; ++i)
                    if (int(c) < m_ActiveStates[i]->GetCurveCount() &&
                        m_ActiveStates[i]->GetCurve(int(c)) != nullptr)
                        mask |= 1u << i;
                m_BoundCurves[c].stateMask = mask;
            }
        }
        if (count != 0)
            FastBlend(count);
    }

    // This has to follow the blend, because it reads the values just written and adds to them.
    AdditivePass();

    // Transforms are told once each after all writes, not once per curve.
    const int mask = m_TransformMask | (m_AnimatePhysics ? 16 : 0);
    for (Transform* transform : m_AffectedTransforms)
        transform->NotifyChanged(mask);
}

// Writes each bound curve from the few active states, using the masks SampleInternal prepared.
// Those masks index m_ActiveStates, so both must come from the same rebuild.
void Animation::FastBlend(int count)
{
    float weights[kMaxFastBlendStates];
    bool participates[kMaxFastBlendStates];
    uint32_t previousMask = 0;
    for (size_t c = 0; c < m_BoundCurves.size(); ++c)
    {
        const BoundCurve& bound = m_BoundCurves[c];
        const uint32_t mask = bound.stateMask;
        if (mask == 0)
            continue;
        // Neighbouring curves often have the same contributors, and equal masks mean equal
        // weights, so the last result is reused. Starting from 0 forces the first calculation,
        // since curves with mask 0 were already skipped.
        if (mask != previousMask)
        {
            for (int i = 0; i < count; ++i)
                participates[i] = (mask & (1u << i)) != 0;
            CalculateWeights(m_ActiveStates, participates, count, weights);
            previousMask = mask;
        }
        BlendAccumulator blend;
        for (int i = 0; i < count; ++i)
            if ((mask & (1u << i)) != 0)
                blend.Add(bound.bindType, m_ActiveStates[i]->GetCurve(int(c)),
                          m_ActiveStates[i]->GetWrappedTime(), weights[i]);
        blend.Write(bound, m_RendererMaterials);
    }
    // Float targets hear of their changes here, after all values are in place.
    AnimationBinder::NotifyFloatTargets(m_BoundCurves);
}

// Does the work of FastBlend for any number of states: participation and weights are worked out
// afresh for each curve over the whole of m_States, so the arrays are sized by the state count.
void Animation::GeneralBlend()
{
    const size_t count = m_States.size();
    ScratchArray<float> weights(count + 1);
    ScratchArray<bool> participates(count + 1);
    for (size_t c = 0; c < m_BoundCurves.size(); ++c)
    {
        const BoundCurve& bound = m_BoundCurves[c];
        for (size_t i = 0; i < count; ++i)
        {
            const AnimationState& state = *m_States[i];
            // A state may have fewer curves than there are bindings, so the index is checked
            // against its count before the lookup.
            participates[i] =
                IsBlendable(state) && int(c) < state.GetCurveCount() && state.GetCurve(int(c)) != nullptr;
        }
        CalculateWeights(m_States.data(), &participates[0], int(count), &weights[0]);
        BlendAccumulator blend;
        for (size_t i = 0; i < count; ++i)
            if (participates[i] && weights[i] > kWeightEpsilon)
                blend.Add(bound.bindType, m_States[i]->GetCurve(int(c)), m_States[i]->GetWrappedTime(),
                          weights[i]);
        // A curve without contributors is not written and its target keeps its value, as a mask of
        // 0 does in FastBlend.
        if (blend.contributed)
            blend.Write(bound, m_RendererMaterials);
    }
    AnimationBinder::NotifyFloatTargets(m_BoundCurves);
}

// Adds the change since the first key of each additive clip to the value now in the target. It
// covers rotations, positions and scales; other bindings are passed over.
void Animation::AdditivePass()
{
    std::vector<AnimationState*> additive;
    for (AnimationState* state : m_States)
        if (state->GetBlendMode() == 1 && state->GetClip() != nullptr && state->IsEnabled() &&
            state->GetWeight() > kWeightEpsilon)
            additive.push_back(state);
    if (additive.empty())
        return;
    for (size_t c = 0; c < m_BoundCurves.size(); ++c)
    {
        const BoundCurve& bound = m_BoundCurves[c];
        if (bound.bindType == kBindTransformRotation)
        {
            Quaternionf value = *static_cast<const Quaternionf*>(bound.targetPtr);
            bool contributed = false;
            for (AnimationState* state : additive)
            {
                auto* curve = static_cast<const AnimationCurveQuat*>(
                    int(c) < state->GetCurveCount() ? state->GetCurve(int(c)) : nullptr);
                if (curve == nullptr)
                    continue;
                // Clamped to 0 to 1, because additive weights do not pass through CalculateWeights
                // and are not normalised against each other.
                const float w = std::min(std::max(state->GetWeight(), 0.0f), 1.0f);
                const Quaternionf sampled =
                    const_cast<AnimationCurveQuat*>(curve)->EvaluateClamp(state->GetWrappedTime());
                // This is the rotation from the first key to the sampled one. Scaling it from the
                // identity by w and multiplying on the right applies it after the pose in the
                // local frame. Key 0 exists because curves with fewer than two keys are not stored
                // in a state.
                const Quaternionf delta = Conjugate(curve->GetKey(0).value) * sampled;
                value = value * NLerp(Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), delta, w);
                contributed = true;
            }
            if (contributed)
                AnimationBinder::SetRotationValue(bound, NormalizeOrIdentity(value));
        }
        else if (bound.bindType == kBindTransformPosition || bound.bindType == kBindTransformScale)
        {
            Vector3f value = *static_cast<const Vector3f*>(bound.targetPtr);
            bool contributed = false;
            for (AnimationState* state : additive)
            {
                auto* curve = static_cast<const AnimationCurveVec3*>(
                    int(c) < state->GetCurveCount() ? state->GetCurve(int(c)) : nullptr);
                if (curve == nullptr)
                    continue;
                const float w = std::min(std::max(state->GetWeight(), 0.0f), 1.0f);
                const Vector3f sampled =
                    const_cast<AnimationCurveVec3*>(curve)->EvaluateClamp(state->GetWrappedTime());
                // With 1 at the first key, 3 sampled and weight 0.5, this adds 1 to the value.
                value = value + (sampled - curve->GetKey(0).value) * w;
                contributed = true;
            }
            if (contributed)
                AnimationBinder::SetVector3Value(bound, value);
        }
    }
}

// ---------------------------------------------------------------------------
// Binding

void Animation::ClearBindings()
{
    // Removal names the message and this component but no target, so one call matches all the
    // registrations made when binding. The flag avoids the call when none were made.
    if (m_ObservesTargets)
    {
        if (NotificationManager* notifications = GetNotificationManagerPtr())
            notifications->RemoveObserver(EngineMessages::kOnDestroyedComponent, this);
        m_ObservesTargets = false;
    }
    m_BoundCurves.clear();
    m_RendererMaterials.clear();
    m_AffectedTransforms.clear();
    m_TransformMask = 0;
    m_ActiveStateCount = 0;
}

void Animation::TargetDestroyed(Object*, void* userData)
{
    // Bindings hold raw pointers into the destroyed target, so all of them are dropped, not just
    // the ones concerned. The dirty bit makes the next sample bind again to what is left.
    Animation& animation = *static_cast<Animation*>(userData);
    animation.ClearBindings();
    animation.m_DirtyMask |= AnimationState::kRebindDirty;
}

namespace
{
template <class Curves> void AddTransformIdentities(Curves& curves, const char* attribute, CurveIDSet& set)
{
    for (auto& record : curves)
    {
        CurveID id(record.path, Transform::kClassID, attribute, PPtr<MonoScript>(), uint32_t(record.hash));
        // The hash goes back into the clip's record, and StoreTransformCurves later passes it in
        // again to look up the same identity.
        record.hash = int(id.hash);
        set.Insert(id);
    }
}

CurveID FloatIdentity(FloatCurve& record)
{
    CurveID id(record.path, record.classID, record.attribute,
               PPtr<MonoScript>::FromInstanceID(record.script.GetInstanceID()), uint32_t(record.hash));
    record.hash = int(id.hash);
    return id;
}

template <class Curves>
void StoreTransformCurves(Curves& curves, const char* attribute, const CurveIDSet& set, AnimationState& state)
{
    for (auto& record : curves)
    {
        // A curve of fewer than two keys has an identity and a binding but is not given to the
        // state. If no other state supplies that curve, nothing drives the target and it keeps its
        // own value.
        if (record.curve.GetKeyCount() < 2)
            continue;
        const int index = set.Find(
            CurveID(record.path, Transform::kClassID, attribute, PPtr<MonoScript>(), uint32_t(record.hash)));
        // The state receives a pointer into the clip's record, so the clip's curve lists must not
        // grow or shrink while the state may still be sampled.
        if (index >= 0)
            state.SetCurve(index, &record.curve);
    }
}
} // namespace

// Collects the identities of all clips into one set, binds the set to the hierarchy and then gives
// each state a curve slot per binding. A set index is also the index into m_BoundCurves and into
// each state's curves, and the blends depend on all three agreeing.
void Animation::RebuildStateForEverything()
{
    ClearBindings();
    m_CurveIDs.Clear();
    for (AnimationState* state : m_States)
    {
        AnimationClip* clip = state->GetClip();
        if (clip == nullptr)
            continue;
        AddTransformIdentities(clip->m_RotationCurves, "m_LocalRotation", m_CurveIDs);
        AddTransformIdentities(clip->m_PositionCurves, "m_LocalPosition", m_CurveIDs);
        AddTransformIdentities(clip->m_ScaleCurves, "m_LocalScale", m_CurveIDs);
        for (FloatCurve& record : clip->m_FloatCurves)
            m_CurveIDs.Insert(FloatIdentity(record));
    }

    // Without a root nothing can be bound. The set is emptied to match the empty m_BoundCurves, so
    // the lookups below find no index and no state is given a curve outside its array.
    Transform* root = GetGameObjectPtr() != nullptr ? GetGameObjectPtr()->GetTransformPtr() : nullptr;
    if (root != nullptr)
        AnimationBinder::BindCurves(m_CurveIDs, *root, m_BoundCurves, m_RendererMaterials,
                                    m_AffectedTransforms, m_TransformMask);
    else
        m_CurveIDs.Clear();

    if (NotificationManager* notifications = GetNotificationManagerPtr())
    {
        // Several curves often drive the same object. Gathering distinct targets first registers
        // one observer per object instead of one per curve.
        std::vector<Object*> targets;
        for (const BoundCurve& bound : m_BoundCurves)
            if (bound.targetObject != nullptr &&
                std::find(targets.begin(), targets.end(), bound.targetObject) == targets.end())
                targets.push_back(bound.targetObject);
        for (Object* target : targets)
            notifications->AddObserver(EngineMessages::kOnDestroyedComponent, TargetDestroyed, this, target);
        m_ObservesTargets = !targets.empty();
    }

    for (AnimationState* state : m_States)
    {
        // States without a clip get their array too, which replaces any size left from earlier
        // bindings.
        state->AllocateCurves(int(m_BoundCurves.size()));
        AnimationClip* clip = state->GetClip();
        if (clip == nullptr)
            continue;
        StoreTransformCurves(clip->m_RotationCurves, "m_LocalRotation", m_CurveIDs, *state);
        StoreTransformCurves(clip->m_PositionCurves, "m_LocalPosition", m_CurveIDs, *state);
        StoreTransformCurves(clip->m_ScaleCurves, "m_LocalScale", m_CurveIDs, *state);
        for (FloatCurve& record : clip->m_FloatCurves)
        {
            if (record.curve.GetKeyCount() < 2)
                continue;
            const int index = m_CurveIDs.Find(FloatIdentity(record));
            if (index >= 0)
                state->SetCurve(index, &record.curve);
        }
    }
    // The new bindings have no masks yet; a count of 0 makes SampleInternal fill them before the
    // next fast blend.
    m_ActiveStateCount = 0;
    m_DirtyMask &= ~AnimationState::kRebindDirty;
}

// ---------------------------------------------------------------------------
// Managers, loading and culling

void Animation::AddToManager()
{
    // The node is taken out before any condition is checked, so calling this again both
    // re-evaluates and moves the component. When a check fails it simply stays out of the list.
    m_ManagerNode.RemoveFromList();
    AnimationManager* manager = GetAnimationManagerPtr();
    if (manager == nullptr)
        return;
    // Outside a running world an active object is enough: the enabled flag, the states and
    // visibility are not looked at, and m_AnimatePhysics does not pick the list.
    if (IsWorldRunning())
    {
        if (!GetEnabled() || !IsGameObjectActive() || m_States.empty())
            return;
        if (!m_Visible && m_CullingType != kCullAlways)
            return;
        if (m_AnimatePhysics)
            manager->AddFixedAnimation(m_ManagerNode);
        else
            manager->AddAnimation(m_ManagerNode);
    }
    else if (IsGameObjectActive())
        manager->AddAnimation(m_ManagerNode);
}

void Animation::RemoveFromManager()
{
    m_ManagerNode.RemoveFromList();
}

void Animation::SetVisible(bool visible)
{
    m_Visible = visible;
    if (!IsWorldRunning())
        return;
    // AddToManager unlinks the node before deciding, so the earlier membership has to be read
    // first.
    const bool wasListed = m_ManagerNode.IsInList();
    AddToManager();
    // A component that comes back into view catches up at once; not while
    // it is updating already (a handler made it visible).
    if (!wasListed && m_ManagerNode.IsInList() && m_UpdateDepth == 0)
    {
        if (TimeManager* time = GetTimeManager())
            UpdateAnimation(time->GetCurTime());
    }
}

void Animation::RendererVisibilityChanged()
{
    CheckRendererVisibility();
}

void Animation::CheckRendererVisibility()
{
    // The component is visible as soon as one renderer is seen. With no renderers the answer is
    // false, which takes a component culled this way out of the update list while the world runs.
    bool visible = false;
    for (Renderer* renderer : m_CullingRenderers)
        visible = visible || renderer->IsSeenByCamera();
    SetVisible(visible);
}

void Animation::RendererDestroyed(Renderer& renderer)
{
    // The list holds plain pointers, so a renderer that goes away must leave it before
    // CheckRendererVisibility or ClearCullingRenderers walks it again.
    m_CullingRenderers.erase(std::remove(m_CullingRenderers.begin(), m_CullingRenderers.end(), &renderer),
                             m_CullingRenderers.end());
}

void Animation::ClearCullingRenderers()
{
    // A renderer that by now reports to another component is left as it is; just links that still
    // point here are cut.
    for (Renderer* renderer : m_CullingRenderers)
        if (renderer->GetCullingAnimation() == this)
            renderer->SetCullingAnimation(nullptr);
    m_CullingRenderers.clear();
}

namespace
{
// Walks the hierarchy depth first with the object itself before its children, and takes at most
// one renderer from each object.
void CollectRenderers(Transform& transform, std::vector<Renderer*>& out)
{
    if (GameObject* go = transform.GetGameObjectPtr())
        if (Renderer* renderer = go->QueryComponent<Renderer>())
            out.push_back(renderer);
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        if (Transform* child = transform.GetChild(i))
            CollectRenderers(*child, out);
}
} // namespace

void Animation::SetupRendererCulling()
{
    ClearCullingRenderers();
    Transform* root = GetGameObjectPtr() != nullptr ? GetGameObjectPtr()->GetTransformPtr() : nullptr;
    if (root == nullptr)
        return;
    std::vector<Renderer*> renderers;
    CollectRenderers(*root, renderers);
    for (Renderer* renderer : renderers)
    {
        CullingAnimation* owner = renderer->GetCullingAnimation();
        if (owner != nullptr && owner != this)
        {
            // A renderer can report to one component only, so on a clash this one gives up culling
            // altogether. Renderers claimed earlier in the loop are handed back, and AddToManager
            // lists the component without regard to visibility.
            m_CullingType = kCullAlways;
            ClearCullingRenderers();
            LogMessageString(
                "Multiple visibility culling animations in the same hierarchy, animation culling for "
                "animation component in " +
                    std::string(GetName()) + " will be turned off.",
                0, __FILE__, __LINE__, kLogModeLog, GetInstanceID(), 0);
            AddToManager();
            return;
        }
        renderer->SetCullingAnimation(this);
        m_CullingRenderers.push_back(renderer);
    }
    // The renderers may be on screen already, so visibility is worked out now instead of waiting
    // for the next change.
    CheckRendererVisibility();
}

void Animation::LeaveScene()
{
    // m_InScene records a registration made in AfterLoad, so a component that never joined the
    // scene does not ask to be removed from it.
    if (!m_InScene)
        return;
    if (Duzad::Scene* scene = GetScene())
        scene->RemoveCulledAnimation(this);
    m_InScene = false;
}

void Animation::RecomputeClipBounds()
{
    MinMaxBox box;
    box.Init();
    for (const PPtr<AnimationClip>& reference : m_Animations)
        if (AnimationClip* clip = reference.Resolve())
            box.EncapsulateAABB(clip->m_Bounds);
    // Corners still at infinity mean that no clip added its bounds, because there are no clips or
    // none resolves. Zero bounds are used then, so that infinite values do not reach
    // GetCullingBounds.
    const float infinity = std::numeric_limits<float>::infinity();
    const bool minUnset = box.m_Min.x == infinity && box.m_Min.y == infinity && box.m_Min.z == infinity;
    const bool maxUnset = box.m_Max.x == -infinity && box.m_Max.y == -infinity && box.m_Max.z == -infinity;
    m_ClipBounds = minUnset || maxUnset ? AABB::zero : AABB(box);
}

AABB Animation::GetCullingBounds()
{
    // Both boxes are in the root's local space and are moved to world space below. Without a
    // transform the local box is returned as it is.
    const AABB& local = m_CullingType == kCullByUserBounds ? m_UserAABB : m_ClipBounds;
    Transform* root = GetGameObjectPtr() != nullptr ? GetGameObjectPtr()->GetTransformPtr() : nullptr;
    if (root == nullptr)
        return local;
    AABB world;
    TransformAABB(local, root->GetLocalToWorldMatrix(), world);
    return world;
}

int Animation::GetCullingLayer() const
{
    const GameObject* go = GetGameObjectPtr();
    return go != nullptr ? int(go->GetLayer()) : 0;
}

void Animation::AfterLoad(int mode)
{
    Behaviour::AfterLoad(mode);
    // An earlier call may have registered the component already, so both kinds of culling link are
    // dropped and rebuilt from the loaded m_CullingType.
    ClearCullingRenderers();
    LeaveScene();
    if (m_CullingType == kCullByClipBounds || m_CullingType == kCullByUserBounds)
    {
        // The clip box is refreshed before the scene takes the component, so that bounds asked for
        // on joining are current.
        if (m_CullingType == kCullByClipBounds)
            RecomputeClipBounds();
        if (Duzad::Scene* scene = GetScene())
        {
            scene->AddCulledAnimation(this);
            m_InScene = true;
        }
    }
    else if (m_CullingType == kCullByRenderers && !m_States.empty())
        SetupRendererCulling();
    // Playback starts by itself after these three kinds of load, and then just for an active
    // object in a running world. PlayDefault builds the states if needed, which also sets up
    // renderer culling when that was put off for want of states.
    const int playModes = kDidLoadFromDisk | kInstantiateOrCreateFromCode | kActivateAwakeFromLoad;
    if (m_PlayAutomatically && (mode & playModes) != 0 && IsGameObjectActive() && IsWorldRunning())
        PlayDefault(kStopAll);
}

void Animation::Deactivate(int operation)
{
    Behaviour::Deactivate(operation);
    // When the whole scene is being unloaded, stopping and unbinding are left out.
    if (operation == kWillUnloadSceneDeactivate)
        return;
    Stop();
    // Targets may change or vanish while the object is inactive, so the bindings are not kept. The
    // states survive, and the dirty bit has them bound afresh at the next sample.
    ClearBindings();
    m_DirtyMask |= AnimationState::kRebindDirty;
}
