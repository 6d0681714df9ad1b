/*
 * Turns the transform's movement into kit listener attributes, either per frame or per fixed step,
 * and moves filter DSPs onto the master group. The first Update or FixedUpdate decides the
 * velocity mode, which is then kept. AddToManager seeds m_LastPosition, and UpdateAttributes reads
 * and replaces it to derive the velocity. Filters are reached through two static hooks, so
 * SetFilterHooks has to run before ApplyFilters or ReleaseFilters can touch a DSP.
 */
#include "Runtime/Audio/AudioListener.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Utilities/Log.h"

namespace
{
const char* const kSourceFile = "Runtime/Audio/AudioListener";

// A vector of length 1e-5 or less comes back as zero instead of being divided by a near-zero
// length; (0, 0, 2) becomes (0, 0, 1).
Vector3f NormalizeSafe(const Vector3f& v)
{
    const float length = Magnitude(v);
    if (length <= 1e-5f)
        return Vector3f(0.0f, 0.0f, 0.0f);
    return v / length;
}

void OnDidAddComponent(Object* receiver, int, MessageData&)
{
    // The new component may be a filter, so the whole chain is hung again to keep component order.
    // The cast relies on the handler being registered for this class ID.
    static_cast<AudioListener*>(receiver)->ApplyFilters();
}
} // namespace

void AudioBehaviour::RegisterClass()
{
    if (!IsClassRegistered(Behaviour::kClassID))
        Behaviour::RegisterClass();
    Object::RegisterClass(kClassID, Behaviour::kClassID, "AudioBehaviour", sizeof(AudioBehaviour), nullptr, true);
}

AudioListener::AudioListener(MemoryLabel label, ObjectCreationMode mode)
    : AudioBehaviour(label, mode), m_LastPosition(0.0f, 0.0f, 0.0f), m_VelocityUpdateMode(kVelocityUndecided),
      m_Node(this)
{
}

AudioListener::~AudioListener()
{
    m_Node.RemoveFromList();
}

void AudioListener::RegisterClass()
{
    if (!IsClassRegistered(AudioBehaviour::kClassID))
        AudioBehaviour::RegisterClass();
    Object::RegisterClass(kClassID, AudioBehaviour::kClassID, "AudioListener", sizeof(AudioListener),
                          ProduceObject<AudioListener>, false);
}

void AudioListener::InitializeClass()
{
    RegisterMessageCallback(kClassID, EngineMessages::kOnDidAddComponent, OnDidAddComponent,
                            EngineMessages::kOnDidAddComponent.parameterClassID);
}

IMPLEMENT_OBJECT_SERIALIZE(AudioListener)

void AudioListener::AddToManager()
{
    Transform* transform = GetGameObject().QueryComponent<Transform>();
    // Without this seed the first velocity would be measured from an old position: a listener
    // enabled at x = 100 would seem to have jumped there in one step.
    m_LastPosition = transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return;
    manager->AddListener(*this);
    ApplyFilters();
}

void AudioListener::RemoveFromManager()
{
    m_Node.RemoveFromList();
}

void AudioListener::Update()
{
    if (m_VelocityUpdateMode == kVelocityUndecided)
        m_VelocityUpdateMode = AudioManager::GetVelocityUpdateMode(GetGameObject());
    if (m_VelocityUpdateMode == kVelocityDynamic)
        UpdateAttributes();
}

void AudioListener::FixedUpdate()
{
    if (m_VelocityUpdateMode == kVelocityUndecided)
        m_VelocityUpdateMode = AudioManager::GetVelocityUpdateMode(GetGameObject());
    // Update tests for the other mode, so one listener sends its attributes from just one of the
    // two. Sending from both would shorten the distance measured while still scaling it by a full
    // step.
    if (m_VelocityUpdateMode == kVelocityFixed)
        UpdateAttributes();
}

void AudioListener::UpdateAttributes()
{
    Transform* transform = GetGameObject().QueryComponent<Transform>();
    if (transform == nullptr)
        return;
    const Vector3f position = transform->GetPosition();
    const TimeManager* time = static_cast<TimeManager*>(GetManagerByIndexOrNull(kTimeManager));
    const float invDeltaTime = time != nullptr ? time->GetInvDeltaTime() : 0.0f;
    // Moving from x = 2 to x = 2.5 with an inverse delta time of 50 gives 25 units per second.
    // Without a time manager the velocity is zero.
    const Vector3f velocity = (position - m_LastPosition) * invDeltaTime;
    const Vector3f up = NormalizeSafe(transform->TransformDirection(Vector3f(0.0f, 1.0f, 0.0f)));
    const Vector3f forward = NormalizeSafe(transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f)));
    AudioManager* manager = GetAudioManagerPtr();
    if (manager != nullptr)
        manager->SetListenerAttributes(position, velocity, forward, up);
    m_LastPosition = position;
}

AudioListener::FilterDSPProvider AudioListener::s_FilterDSP = nullptr;
AudioListener::FilterCleanup AudioListener::s_FilterCleanup = nullptr;

void AudioListener::SetFilterHooks(FilterDSPProvider provider, FilterCleanup cleanup)
{
    s_FilterDSP = provider;
    s_FilterCleanup = cleanup;
}

int AudioListener::ApplyFilters()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return 0;
    const int count = gameObject->GetComponentCount();
    AudioManager* manager = GetAudioManagerPtr();
    if (s_FilterDSP == nullptr || manager == nullptr)
        return count;
    AudioKit::ChannelGroup master = manager->GetMasterGroup();
    for (int i = 0; i < count; ++i)
    {
        Component* component = gameObject->GetComponentAtIndex(i);
        if (component == nullptr)
            continue;
        AudioKit::DSP dsp = s_FilterDSP(*component);
        if (dsp.isNull())
            continue;
        // Detaching first lets this run repeatedly on the same DSPs. A failed detach is logged,
        // and the DSP is added all the same.
        const AudioKit::Result result = dsp.remove();
        if (result != AudioKit::kOk)
            LogMessage((AudioKit::ErrorString)(result), 0, kSourceFile, 0, kLogModeError, GetInstanceID(), 0);
        master.addDSP(dsp);
    }
    return count;
}

void AudioListener::ReleaseFilters()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || s_FilterCleanup == nullptr)
        return;
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
        if (Component* component = gameObject->GetComponentAtIndex(i))
            s_FilterCleanup(*component);
}
