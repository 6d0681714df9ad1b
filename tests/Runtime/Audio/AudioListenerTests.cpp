// The audio listener: registration, the velocity it feeds the kit, the update
// mode chosen once by the rigid-body test, and the filter chain on the master group.
#include "tests/Runtime/Audio/AudioTestFixture.h"

#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace
{
AudioKit::Vector ListenerVelocity(AudioManager& audio)
{
    AudioKit::Vector position{}, velocity{}, forward{}, up{};
    audio.GetSystem()->get3DListenerAttributes(0, &position, &velocity, &forward, &up);
    return velocity;
}

AudioKit::Vector ListenerPosition(AudioManager& audio)
{
    AudioKit::Vector position{}, velocity{}, forward{}, up{};
    audio.GetSystem()->get3DListenerAttributes(0, &position, &velocity, &forward, &up);
    return position;
}
} // namespace

class AudioListenerTest : public AudioTest
{
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        audio->AfterLoad(0);
        time->ResetTime();
        time->Update();
    }

    // One frame of 0.02 s.
    void Frame()
    {
        clock.Advance(0.02);
        time->Update();
    }
};

TEST_F(AudioListenerTest, ReportsItsVelocityAndZeroOnTheFirstUpdate)
{
    GameObject* go = CreateGameObject("Ear", "Transform", "AudioListener", nullptr);
    AudioListener* listener = go->QueryComponent<AudioListener>();
    ASSERT_NE(listener, nullptr);
    EXPECT_EQ(audio->GetActiveListener(), listener);
    Transform& transform = *go->QueryComponent<Transform>();

    Frame();
    audio->Update();
    EXPECT_EQ(listener->GetVelocityUpdateMode(), AudioListener::kVelocityDynamic);
    AudioKit::Vector v = ListenerVelocity(*audio);
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(v.z, 0.0f);

    transform.SetPosition(Vector3f(1, 0, 0));
    Frame();
    audio->FixedUpdate(); // a dynamic listener ignores the fixed pass
    EXPECT_EQ(ListenerPosition(*audio).x, 0.0f);
    audio->Update();
    v = ListenerVelocity(*audio);
    EXPECT_NEAR(v.x, 50.0f, 1e-3);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(ListenerPosition(*audio).x, 1.0f);

    // Disabled, it leaves the registry; re-enabled it starts from its place.
    listener->SetEnabled(false);
    EXPECT_EQ(audio->GetActiveListener(), nullptr);
    transform.SetPosition(Vector3f(5, 0, 0));
    listener->SetEnabled(true);
    Frame();
    audio->Update();
    EXPECT_EQ(ListenerVelocity(*audio).x, 0.0f);
    EXPECT_EQ(ListenerPosition(*audio).x, 5.0f);
}

TEST_F(AudioListenerTest, UnderARigidbodyUpdatesInTheFixedPassOnlyAndTheChoiceIsKept)
{
    GameObject* body = CreateGameObject("Body", "Transform", nullptr);
    ASSERT_NE(AddComponent(*body, 54), nullptr);
    GameObject* ear = CreateGameObject("Ear", "Transform", "AudioListener", nullptr);
    ear->QueryComponent<Transform>()->SetParent(body->QueryComponent<Transform>());
    AudioListener* listener = ear->QueryComponent<AudioListener>();

    ear->QueryComponent<Transform>()->SetPosition(Vector3f(0, 2, 0));
    audio->Update();
    EXPECT_EQ(listener->GetVelocityUpdateMode(), AudioListener::kVelocityFixed);
    EXPECT_EQ(ListenerPosition(*audio).y, 0.0f);
    audio->FixedUpdate();
    EXPECT_EQ(ListenerPosition(*audio).y, 2.0f);

    // A plain listener decides "dynamic" and keeps it when a body is added later.
    GameObject* plain = CreateGameObject("Plain", "Transform", "AudioListener", nullptr);
    AudioListener* second = plain->QueryComponent<AudioListener>();
    EXPECT_EQ(audio->GetActiveListener(), second);
    audio->Update();
    EXPECT_EQ(second->GetVelocityUpdateMode(), AudioListener::kVelocityDynamic);
    ASSERT_NE(AddComponent(*plain, 54), nullptr);
    audio->Update();
    EXPECT_EQ(second->GetVelocityUpdateMode(), AudioListener::kVelocityDynamic);
}

namespace
{
std::vector<AudioKit::DSP> gFilterDSPs;
std::vector<Component*> gFilterComponents;
std::vector<Component*> gCleaned;
std::atomic<int> gSequence{0};
std::atomic<int> gLastRun[2];

AudioKit::DSP TestFilter(Component& component)
{
    for (size_t i = 0; i < gFilterComponents.size(); ++i)
        if (gFilterComponents[i] == &component)
            return gFilterDSPs[i];
    return AudioKit::DSP();
}

void TestCleanup(Component& component)
{
    gCleaned.push_back(&component);
}

// Records when each of the two filters last ran on the mixer thread.
AudioKit::Result RecordRun(AudioKit::DSPState* state, float*, float*, unsigned, int, int)
{
    void* which = nullptr;
    state->instance.getUserData(&which);
    gLastRun[reinterpret_cast<intptr_t>(which)] = ++gSequence;
    return AudioKit::kOk;
}

AudioKit::DSP MakeFilterDSP(AudioKit::System& system, intptr_t index)
{
    AudioKit::DSPDescription description{};
    std::snprintf(description.name, sizeof description.name, "filter %d", int(index));
    description.read = RecordRun;
    description.userData = reinterpret_cast<void*>(index);
    AudioKit::DSP dsp;
    EXPECT_EQ(system.createDSP(&description, &dsp), AudioKit::kOk);
    dsp.setUserData(reinterpret_cast<void*>(index));
    return dsp;
}
} // namespace

TEST_F(AudioListenerTest, FilterDSPsGoOnTheMasterGroupInComponentOrder)
{
    gFilterDSPs.clear();
    gFilterComponents.clear();
    gCleaned.clear();
    gLastRun[0] = gLastRun[1] = 0;
    AudioListener::SetFilterHooks(TestFilter, TestCleanup);
    GameObject* go = CreateGameObject("Ear", "Transform", nullptr);
    Component* listener = AddComponent(*go, AudioListener::kClassID);
    ASSERT_NE(listener, nullptr);
    // The second filter component comes later in component order but its DSP
    // is made first: the chain follows the components.
    Component* later = AddComponent(*go, 54);
    gFilterComponents = {later, go->QueryComponent<Transform>()};
    gFilterDSPs = {MakeFilterDSP(*audio->GetSystem(), 1), MakeFilterDSP(*audio->GetSystem(), 0)};
    // A component added to the object re-applies the chain ("OnDidAddComponent").
    ASSERT_NE(AddComponent(*go, 65), nullptr);
    for (int i = 0; i < 200 && (gLastRun[0] == 0 || gLastRun[1] == 0); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    audio->GetSystem()->lockDSP();
    const int first = gLastRun[0], second = gLastRun[1];
    audio->GetSystem()->unlockDSP();
    ASSERT_GT(first, 0) << "the filters never ran on the mix";
    EXPECT_EQ(second, first + 1) << "the Transform's filter runs first";
    EXPECT_TRUE(s_Entries.empty());

    // A DSP that cannot be taken out is reported, and the chain goes on.
    gFilterDSPs[1].release();
    EXPECT_EQ(static_cast<AudioListener*>(listener)->ApplyFilters(), 4);
    ASSERT_EQ(s_Entries.size(), 1u);
    EXPECT_EQ(s_Entries[0].message, "An invalid object handle was used. ");

    audio->CloseSoundSystem();
    EXPECT_EQ(gCleaned.size(), 4u);
    AudioListener::SetFilterHooks(nullptr, nullptr);
}
