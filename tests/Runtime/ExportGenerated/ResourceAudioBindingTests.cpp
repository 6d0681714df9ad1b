// DovedArizez.Resources, SystemInfo, AudioSource and AudioClip, and the text
// of script components, as scripts see them: the resource search by path
// and type, new unload operations, the device texts, preferences of another
// kind, and sources and clips over a silent output at 22050 Hz.
#include "tests/Runtime/ExportGenerated/BindingTestEnvironment.h"

#include "PlatformDependent/zEroziVidode/DeviceInfo.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/MainThreadReleaseQueue.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectBinding.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Serialize/AsyncOperation.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using bindingtest::CheckManagedIn;

// Every test starts with the reports cleared and ends with its objects destroyed and the release
// queue drained. The exact counts of reports and of pending releases in the tests depend on both.
class ResourceBindings : public ::testing::Test
{
protected:
    void SetUp() override { bindingtest::ClearReports(); }
    void TearDown() override
    {
        bindingtest::DestroyEverything();
        // The queue is reached through a global accessor and outlives the test. An entry left in
        // it would be added to the exact number of pending operations another test expects.
        GetMainThreadReleaseQueue().Drain();
    }
};

TEST_F(ResourceBindings, LoadFindsTheFirstEntryOfTheTypeIgnoringCaseAndComponentsOfGameObjects)
{
    auto* resources = static_cast<ResourceManager*>(
        Object::Produce(ResourceManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // The hand-made manager has to be in its slot before the script loads anything, because the
    // script names only a path and a type and never sees this pointer.
    SetManagerByIndex(kResourceManager, resources);
    GameObject* holder = CreateGameObject("Holder", "Transform", nullptr);
    auto* notes = static_cast<TextAsset*>(
        Object::Produce(TextAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    notes->SetName("notes");
    // Both entries go under the one key "mixed", so the path alone does not decide the result. A
    // search for a text has to pass over the game object to reach "notes", and a search for a
    // Transform has to look into "Holder", since no Transform was stored itself.
    resources->m_Container.insert({"mixed", PPtr<Object>(holder)});
    resources->m_Container.insert({"mixed", PPtr<Object>(notes)});

    EXPECT_EQ(CheckManagedIn("BridgeChecks", "Load", {}),
              "TextAsset:notes|Transform:Holder|null|null|System.NullReferenceException: (null)");

    // The slot is emptied before the manager is destroyed, so it never holds a pointer to a dead
    // object.
    SetManagerByIndex(kResourceManager, nullptr);
    Object::DestroyObject(resources);
    DestroyObjectImmediate(notes);
}

TEST_F(ResourceBindings, EveryUnloadIsANewOperationAndDeviceTextsStayAsFetched)
{
    EXPECT_EQ(CheckManagedIn("BridgeChecks", "Operations", {}), "True|True|DovedArizez.AsyncOperation");
    // Two entries of this kind show that the script's two unloads did not share one operation. The
    // number holds only if the queue had none of them at the start.
    EXPECT_EQ(GetMainThreadReleaseQueue().GetPendingCount(kMainThreadReleaseAsyncOperation), 2u);
    const std::string name = GetDeviceName();
    // The expected text is put together from the same native functions the bindings should reach,
    // so the test does not depend on the machine it runs on. The system text is the name and the
    // version joined by one space.
    EXPECT_EQ(CheckManagedIn("BridgeChecks", "SystemTexts", {}),
              name + "|" + name + "|" + GetDeviceModel() + "|" + GetSystemName() + " " +
                  GetSystemVersionText() + "|True|fallback");
}

// A bundle request answers the bundle its operation stored, and null before
// the bundle exists or once it is gone.
TEST_F(ResourceBindings, ABundleRequestAnswersTheBundleItsOperationLoaded)
{
    // The smallest operation that can carry a bundle. An instance ID of 0 means that no bundle is
    // stored yet, so storing an ID turns it from not done to done and its progress from 0 to 1 in
    // one step.
    struct BundleLoad : AsyncOperation
    {
        bool IsDone() override { return GetAssetBundleInstanceID() != 0; }
        float GetProgress() override { return IsDone() ? 1.0f : 0.0f; }
    };
    BundleLoad* load = new BundleLoad();
    // The script side gets a bare number, so the pointer is converted to the AsyncOperation base
    // before it becomes an integer. The number itself is passed by its address, as the managed
    // runtime takes value arguments, and must therefore outlive each call of the lambda below.
    int64_t address = int64_t(reinterpret_cast<intptr_t>(static_cast<AsyncOperation*>(load)));
    auto bundleOf = [&]
    { return bindingtest::CallManaged("BridgeChecks", "BundleOfRequest", {reinterpret_cast<MonoObject*>(&address)}); };
    EXPECT_EQ(bundleOf(), nullptr) << "not loaded yet";

    Object* bundle = Object::Produce(AssetBundle::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(bundle, nullptr);
    // The operation keeps the bundle's ID and not a pointer. Once the bundle is destroyed the ID
    // finds nothing, which is how the last call can answer null.
    load->SetAssetBundleInstanceID(bundle->GetInstanceID());
    MonoObject* wrapper = bundleOf();
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(WrapperInstanceID(wrapper), bundle->GetInstanceID());
    EXPECT_EQ(wrapper, GetManagedWrapper(bundle)) << "the bundle's one managed object";

    Object::DestroyObject(bundle);
    EXPECT_EQ(bundleOf(), nullptr) << "a destroyed bundle";
    // The operation is given up only after the last request, because the script side knows it by
    // address alone.
    load->Release();
}

TEST_F(ResourceBindings, ScriptComponentsShowTheirClassesFullName)
{
    // One class lies in a namespace and one does not, so the expected text shows the dot in
    // "Probes.Namespaced" and none before "Plain".
    MonoScript* namespaced = CreateScriptForClass(bindingtest::BehaviourClass("Probes", "Namespaced"));
    MonoScript* plain = CreateScriptForClass(bindingtest::BehaviourClass("", "Plain"));
    ASSERT_NE(namespaced, nullptr);
    ASSERT_NE(plain, nullptr);
    GameObject* holder = CreateGameObject("Holder", "Transform", nullptr);
    Component* a = AddComponent(*holder, MonoBehaviour::kClassID, namespaced);
    Component* b = AddComponent(*holder, MonoBehaviour::kClassID, plain);
    Component* c = AddComponent(*holder, MonoBehaviour::kClassID, plain);
    // The wrapper is fetched while the component still lives. After the destruction the script
    // holds a managed object without a native one, and that has to read as "null".
    MonoObject* gone = GetManagedWrapper(c);
    DestroyObjectImmediate(c);
    EXPECT_EQ(CheckManagedIn("BridgeChecks", "Describe", {GetManagedWrapper(a), GetManagedWrapper(b), gone}),
              "Holder (Probes.Namespaced)|Holder (Plain)|null");
    DestroyObjectImmediate(holder);
    DestroyObjectImmediate(namespaced);
    DestroyObjectImmediate(plain);
}

// A sound system on the kit's hand-stepped silent output at 22050 Hz.
class AudioBindings : public ResourceBindings
{
protected:
    void SetUp() override
    {
        ResourceBindings::SetUp();
        audio = static_cast<AudioManager*>(
            Object::Produce(AudioManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerByIndex(kAudioManager, audio);
        audio->AfterLoad(0);
        // A failed assertion here ends SetUp and skips the test body, but TearDown still runs.
        // That is why the manager is already stored in its field and its slot by this point.
        ASSERT_TRUE(audio->IsSoundSystemRunning());
        // The first AfterLoad has started the sound system with its own output. It is closed so
        // that the silent output and the 22050 Hz rate can be set before it starts again.
        audio->CloseSoundSystem();
        ASSERT_EQ(audio->GetSystem()->setOutput(AudioKit::kOutputNoSoundManual), AudioKit::kOk);
        ASSERT_EQ(audio->GetSystem()->setSoftwareFormat(22050, 2), AudioKit::kOk);
        ASSERT_TRUE(audio->StartSoundSystem());
        audio->AfterLoad(0);
    }
    void TearDown() override
    {
        bindingtest::DestroyEverything();
        // Clips still alive after the general clean-up are collected first and deleted afterwards,
        // so the search is not disturbed by deletions. They go while the manager still exists, and
        // the manager's slot is emptied before the manager is deleted.
        std::vector<Object*> clips;
        Object::FindAllDerivedObjectPointers(AudioClip::kClassID, clips);
        for (Object* clip : clips)
            DeleteObjectWithLabel(clip);
        SetManagerByIndex(kAudioManager, nullptr);
        DeleteObjectWithLabel(audio);
        ResourceBindings::TearDown();
    }

    AudioManager* audio = nullptr;
};

TEST_F(AudioBindings, PlayDelaysAtTheOutputRateAndOneShotsWithoutAClipRaiseNothing)
{
    GameObject* go = CreateGameObject("Speaker", "Transform", "AudioSource", nullptr);
    AudioSource* source = go->QueryComponent<AudioSource>();
    GameObject* goneObject = CreateGameObject("Gone", "Transform", "AudioSource", nullptr);
    // Taken before its object is destroyed, this wrapper gives the script a source without a
    // native side. The two exceptions at the end of the expected text belong to it.
    MonoObject* gone = GetManagedWrapper(goneObject->QueryComponent<AudioSource>());
    DestroyObjectImmediate(goneObject);
    MonoObject* clip = bindingtest::CallManaged("BridgeChecks", "NewSilentClip", {});
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(CheckManagedIn("BridgeChecks", "Sources", {GetManagedWrapper(source), clip, gone}),
              "1|quiet|System.NullReferenceException: |System.NullReferenceException: ");
    // The fixture's rate makes the conversion visible: 44100 * 22050 / 44100 = 22050. On a 44100
    // Hz output the result would be 44100 with or without it.
    EXPECT_EQ(source->GetScheduledDelay(), 22050u) << "44100 samples at 44100 Hz are 22050 at 22050 Hz";
}

TEST_F(AudioBindings, SampleDataIsCountedInWholeFramesAndAClipWithoutChannelsTakesNone)
{
    MonoObject* stereo = bindingtest::CallManaged("BridgeChecks", "NewStereoClip", {});
    MonoObject* empty = bindingtest::CallManaged("BridgeChecks", "NewEmptyClip", {});
    ASSERT_NE(stereo, nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(CheckManagedIn("BridgeChecks", "ClipData", {stereo, empty}), "2|0|77|True");
    // 1000 floats of a stereo clip are 500 frames: 100 more than its 400.
    EXPECT_EQ(bindingtest::CountReports("Data too long to fit the audioclip: c. 100 sample(s) discarded"), 1);
}

} // namespace
