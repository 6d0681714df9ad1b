/*
 * Checks how components and game objects are added, described, searched, messaged, removed and
 * destroyed, mostly against exact error texts, component lists and event sequences. An in-memory
 * backend stands in for scripting: tests fill its maps with classes and scripts, and the engine
 * functions query it while they run. The fixture installs this backend and afterwards removes it
 * along with the other global hooks, since they would outlive the test. Destruction is followed
 * through the events of recording components and through instance IDs, which can be looked up
 * after the object is gone.
 */
#include "tests/Runtime/BaseClasses/SceneFixture.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ScriptingBackend.h"
#include "tests/support/engine/ConsoleCapture.h"

#include <map>

namespace
{
enum
{
    kRigidbody = 54,
    kHingeJoint = 59,
    kBoxCollider = 65,
    kSphereCollider = 135,
    kCamera = 20,
    kFlareLayer = 124,
    kMonoBehaviour = 114,
    kMonoScript = 115,
    kMaterial = 21,
    kCollider = 56,
    kAssetBundle = 142,
    kDelayedCallManagerClass = 98,
};

// Keeps the order in which the components sit on the object, so comparing the result also checks
// that required components were placed before the ones that need them.
std::vector<int> ClassIDsOf(GameObject& go)
{
    std::vector<int> ids;
    for (int i = 0; i < go.GetComponentCount(); ++i)
        ids.push_back(go.GetComponentClassIDAtIndex(i));
    return ids;
}

// Managed classes, scripts and script components of the tests.
struct FakeClass
{
    // Tests initialise these fields by position, as in {"", "Good", &monoBehaviour}, so reordering
    // them would change what those initialisers mean.
    std::string nameSpace;
    std::string name;
    FakeClass* base = nullptr;
    bool isInterface = false;
    bool isGeneric = false;
    // Holds FakeClass pointers, typed as void* because the backend interface passes class handles
    // that way.
    std::vector<void*> required = {};
};

struct FakeScript
{
    // Null stands for a script that defines no class, which AddComponent refuses.
    FakeClass* klass = nullptr;
    // With 0 the checks go on to look at the class itself; the other values used in ScriptChecks
    // lead to a refusal of their own.
    int state = 0;
    bool editor = false;
};

// The void* class handles in this interface are FakeClass pointers owned by the fixture or by a
// test, and they must stay alive while a script or another class refers to them.
class FakeScripts : public ScriptComponentBackend
{
public:
    // Looking up a script that was never registered inserts a default entry, with state 0 and no
    // class, instead of failing. The two other lookups that index this map do the same.
    int GetScriptState(Object* script) override { return scripts[script].state; }
    bool IsEditorScript(Object* script) override { return scripts[script].editor; }
    std::string GetScriptName(Object* script) override { return script->GetName(); }
    void* GetScriptClass(Object* script) override { return scripts[script].klass; }
    bool IsInterfaceClass(void* klass) override { return static_cast<FakeClass*>(klass)->isInterface; }
    bool IsGenericClass(void* klass) override { return static_cast<FakeClass*>(klass)->isGeneric; }
    std::string GetClassNamespace(void* klass) override { return static_cast<FakeClass*>(klass)->nameSpace; }
    std::string GetClassName(void* klass) override { return static_cast<FakeClass*>(klass)->name; }
    // Climbs the base chain starting at the class itself, so a class counts as its own subclass
    // and a null class matches nothing.
    bool IsSubclassOf(void* klass, void* base) override
    {
        for (FakeClass* c = static_cast<FakeClass*>(klass); c != nullptr; c = c->base)
            if (c == base)
                return true;
        return false;
    }
    // Null means that the native class has no managed counterpart here. The fixture registers
    // Rigidbody alone.
    void* GetEngineClass(int classID) override
    {
        auto found = engineClasses.find(classID);
        return found != engineClasses.end() ? found->second : nullptr;
    }
    void GetRequiredComponents(void* klass, std::vector<void*>& types) override
    {
        types = static_cast<FakeClass*>(klass)->required;
    }
    // The map is ordered by address, so if two scripts shared a class, the one at the lower
    // address would be returned.
    Object* FindScriptForClass(void* klass) override
    {
        for (auto& entry : scripts)
            if (entry.second.klass == klass)
                return entry.first;
        return nullptr;
    }
    // Compares the bare class name and ignores the namespace. Scripts without a class are skipped,
    // as there is no name to read.
    Object* FindScriptByClassName(const char* name) override
    {
        for (auto& entry : scripts)
            if (entry.second.klass != nullptr && entry.second.klass->name == name)
                return entry.first;
        return nullptr;
    }
    Object* GetBehaviourScript(Component& behaviour) override
    {
        auto found = behaviourScripts.find(&behaviour);
        return found != behaviourScripts.end() ? found->second : nullptr;
    }
    void SetBehaviourScript(Component& behaviour, Object* script) override { behaviourScripts[&behaviour] = script; }
    bool IsDestroyCallbackStarted(Component& behaviour) override { return destroying.count(&behaviour) != 0; }

    std::map<Object*, FakeScript> scripts;
    std::map<Component*, Object*> behaviourScripts;
    std::map<int, FakeClass*> engineClasses;
    std::set<Component*> destroying;
};

class GameObjectUtilityTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        SetScriptComponentBackend(&scripts);
        monoBehaviour = {"DovedArizez", "MonoBehaviour"};
        rigidbody = {"DovedArizez", "Rigidbody"};
        // Links the native class ID with its managed class, so that a script requiring &rigidbody
        // can be given, and matched with, the native component.
        scripts.engineClasses[kRigidbody] = &rigidbody;
    }
    void TearDown() override
    {
        // The backend is a member of this fixture, so the global pointer to it would dangle after
        // the test. The two hooks below are reset here because the tests that set them leave them
        // in place.
        SetScriptComponentBackend(nullptr);
        SetCallDelayedFunction(nullptr);
        SetBehaviourEnabledQuery(nullptr);
        SceneTest::TearDown();
    }

    // Registers the script's class, state and editor flag before returning it, so that
    // AddComponent finds them when it queries the backend.
    Object* MakeScript(const char* name, FakeClass* klass, int state = 0, bool editor = false)
    {
        Object* script = Object::Produce(kMonoScript, 0, kMemBaseObject, kCreateObjectDefault);
        script->SetName(name);
        scripts.scripts[script] = FakeScript{klass, state, editor};
        return script;
    }

    FakeScripts scripts;
    FakeClass monoBehaviour;
    FakeClass rigidbody;
};
} // namespace

TEST_F(GameObjectUtilityTest, RequirementTable)
{
    // The table is one level deep: the Transform that Rigidbody needs in turn is not part of this
    // answer.
    EXPECT_EQ(FindRequiredComponents(kHingeJoint), std::vector<int>{kRigidbody}) << "inherited from Joint";
    EXPECT_EQ(FindRequiredComponents(kRigidbody), std::vector<int>{Transform::kClassID});
    EXPECT_EQ(FindRequiredComponents(23 /* MeshRenderer */), std::vector<int>{Transform::kClassID});
    EXPECT_EQ(FindRequiredComponents(kFlareLayer), std::vector<int>{kCamera});
    // Transform requires nothing, which ends the chain of requirements.
    EXPECT_TRUE(FindRequiredComponents(Transform::kClassID).empty());
    EXPECT_TRUE(DoesComponentAllowMultiple(kHingeJoint));
    EXPECT_TRUE(DoesComponentAllowMultiple(kMonoBehaviour));
    EXPECT_FALSE(DoesComponentAllowMultiple(57 /* Joint */)) << "exact classes only";
    EXPECT_FALSE(DoesComponentAllowMultiple(kRigidbody));
}

TEST_F(GameObjectUtilityTest, RequiredComponentsComeFirstAndDuplicatesAreRefused)
{
    GameObject* go = CreateGameObject("Crate", nullptr);
    ASSERT_NE(go, nullptr);
    EXPECT_TRUE(go->IsActive());
    EXPECT_STREQ(go->GetName(), "Crate");

    std::string error;
    // One call adds two components: the missing Rigidbody is added ahead of the joint that needs
    // it.
    ASSERT_NE(AddComponent(*go, kHingeJoint, nullptr, &error), nullptr) << error;
    EXPECT_EQ(ClassIDsOf(*go), (std::vector<int>{Transform::kClassID, kRigidbody, kHingeJoint}));
    ASSERT_NE(AddComponent(*go, kHingeJoint, nullptr, &error), nullptr) << "hinge joints may repeat";
    // The body that came in as a requirement counts as present, so asking for one explicitly is a
    // duplicate.
    EXPECT_EQ(AddComponent(*go, kRigidbody, nullptr, &error), nullptr);
    EXPECT_EQ(error, "Can't add component 'Rigidbody' to Crate because such a component is already added to the "
                     "game object!");

    // Both shapes share the Collider base, and the duplicate check must not treat one as a copy of
    // the other.
    ASSERT_NE(AddComponent(*go, kSphereCollider, nullptr, &error), nullptr);
    ASSERT_NE(AddComponent(*go, kBoxCollider, nullptr, &error), nullptr) << "a sibling collider class is allowed";
    EXPECT_EQ(AddComponent(*go, kBoxCollider, nullptr, &error), nullptr);
    EXPECT_EQ(error, "Can't add component 'BoxCollider' to Crate because such a component is already added to the "
                     "game object!");
}

TEST_F(GameObjectUtilityTest, AddComponentRefusals)
{
    GameObject& go = MakeGameObject("Box");
    struct Row
    {
        int classID;
        const char* error;
    };
    const Row rows[] = {
        {kMaterial, "Can't add component because 'Material' is not derived from Component."},
        {kCollider, "Cannot add component of type 'Collider' because it is abstract. Add component of type that is "
                    "derived from 'Collider' instead."},
        {Transform::kClassID,
         "Can't add component 'Transform' to Box because such a component is already added to the game object!"},
        {kMonoBehaviour, "Can't add script behaviour because the script couldn't be found."},
    };
    for (const Row& row : rows)
    {
        std::string error;
        EXPECT_EQ(AddComponent(go, row.classID, nullptr, &error), nullptr) << row.classID;
        EXPECT_EQ(error, row.error);
    }
    // The count of 1 is the Transform alone: no refused call left a component behind.
    EXPECT_EQ(go.GetComponentCount(), 1);

    go.SetHideFlags(8);
    // The flags above and persistence together bring about the generated-prefab refusal.
    // Persistence is taken back at the end, before the fixture tears the object down.
    go.SetIsPersistent(true);
    std::string error;
    EXPECT_EQ(AddComponent(go, kRigidbody, nullptr, &error), nullptr);
    EXPECT_EQ(error, "Can't add component 'Rigidbody' to Box because the game object is a generated prefab and can "
                     "only be modified through an AssetPostprocessor.");
    go.SetIsPersistent(false);
}

TEST_F(GameObjectUtilityTest, AnAbstractRequirementNamesItsConcreteClasses)
{
    GameObject& go = MakeGameObject("Speaker");
    const int filter = Object::ClassIDOfName("AudioLowPassFilter");
    // The requirement is an abstract class, which can't be added on the caller's behalf, so the
    // call fails and names the concrete classes to choose from.
    ASSERT_EQ(FindRequiredComponents(filter), std::vector<int>{180 /* AudioBehaviour */});
    const char* expected = "Adding component failed. Add required component of type 'AudioListener' or "
                           "'AudioSource' to the game object 'Speaker' first.";
    std::string error;
    {
        ConsoleCapture console;
        EXPECT_EQ(AddComponent(go, filter, nullptr, &error), nullptr);
        EXPECT_EQ(console.Count(expected), 1) << "logged where it happens";
        EXPECT_EQ(console.Count("Line: 176)"), 1);
    }
    EXPECT_EQ(error, expected);
    // AudioSource is one of the two classes the message offered, and its presence lets the same
    // call succeed.
    ASSERT_NE(AddComponent(go, 82 /* AudioSource */), nullptr);
    EXPECT_NE(AddComponent(go, filter, nullptr, &error), nullptr) << "any class derived from it satisfies it";
}

TEST_F(GameObjectUtilityTest, AddingByName)
{
    GameObject& go = MakeGameObject("Named");
    std::string error;
    // The class is found with this exact prefix in front of its name; the lower-case spelling
    // further down finds nothing.
    EXPECT_NE(AddComponentByName(go, "DovedArizez.Rigidbody", &error), nullptr) << error;
    EXPECT_EQ(AddComponentByName(go, "Nope", &error), nullptr);
    EXPECT_EQ(error, "Can't add component because class 'Nope' doesn't exist!");
    EXPECT_EQ(AddComponentByName(go, "Material", &error), nullptr);
    EXPECT_EQ(error, "Can't add component because 'Material' is not derived from Component.");
    EXPECT_EQ(AddComponentByName(go, "dovedarizez.Camera", &error), nullptr) << "the prefix compares exactly";

    ConsoleCapture console;
    // The names end at the null. A name that fails is logged and the rest still go ahead, so
    // Camera is added between two failures.
    AddComponents(go, "Nope", "Camera", "Missing", nullptr);
    EXPECT_EQ(console.Count("Can't add component because class 'Nope' doesn't exist!"), 1);
    EXPECT_EQ(console.Count("Line: 375)"), 1);
    EXPECT_EQ(console.Count("Can't add component because class 'Missing' doesn't exist!"), 1);
    EXPECT_EQ(console.Count("Line: 383)"), 1);
    EXPECT_EQ(ClassIDsOf(go), (std::vector<int>{Transform::kClassID, kRigidbody, kCamera}));
}

TEST_F(GameObjectUtilityTest, RemovalIsRefusedWhileOthersDependOnIt)
{
    GameObject& go = MakeGameObject("Door");
    Component* body = AddComponent(go, kRigidbody);
    Component* hinge = AddComponent(go, kHingeJoint);
    GameObject& eye = MakeGameObject("Eye");
    Component* camera = AddComponent(eye, kCamera);
    AddComponent(eye, kFlareLayer);

    std::string error;
    EXPECT_FALSE(CanRemoveComponent(*body, error));
    EXPECT_EQ(error, "Can't remove Rigidbody because HingeJoint depends on it");
    EXPECT_FALSE(CanRemoveComponent(*camera, error));
    EXPECT_EQ(error, "Can't remove Camera because FlareLayer depends on it");
    EXPECT_FALSE(CanRemoveComponent(*go.GetTransformPtr(), error));
    EXPECT_EQ(error, "Can't destroy Transform component. If you want to destroy the game object please call "
                     "'Destroy' on the game object instead. Destroying the transform component is not allowed.");
    // The string still holds the previous refusal, and success has to empty it, as the next check
    // shows.
    EXPECT_TRUE(CanRemoveComponent(*hinge, error));
    EXPECT_EQ(error, "");

    {
        ConsoleCapture console;
        // This call returns nothing to test, so a refusal shows in the console and in the
        // unchanged component list below.
        DestroyObjectImmediate(body);
        EXPECT_EQ(console.Count("Can't remove Rigidbody because HingeJoint depends on it"), 1);
        EXPECT_EQ(console.Count("Line: 972)"), 1);
        DestroyObjectImmediate(go.GetTransformPtr());
        EXPECT_EQ(console.Count("Destroying the transform component is not allowed."), 1);
    }
    EXPECT_EQ(ClassIDsOf(go), (std::vector<int>{Transform::kClassID, kRigidbody, kHingeJoint}));

    const int hingeID = hinge->GetInstanceID();
    // The joint has to go first; once it is gone, the body it kept in place can be removed.
    DestroyObjectImmediate(hinge);
    EXPECT_EQ(Object::IDToPointer(hingeID), nullptr);
    EXPECT_TRUE(CanRemoveComponent(*body, error)) << "nothing depends on it any more";
    DestroyObjectImmediate(body);
    EXPECT_EQ(ClassIDsOf(go), std::vector<int>{Transform::kClassID});
}

TEST_F(GameObjectUtilityTest, DestroyingOneComponentDeactivatesItFirst)
{
    GameObject& go = MakeGameObject("go");
    RecordingComponent& recorder = AddRecorder(go);
    const int id = recorder.GetInstanceID();
    // Drops the events recorded while the component was being added, so the sequence starts with
    // the destruction.
    SceneEvents().clear();
    DestroyObjectImmediate(&recorder);
    std::vector<std::string> sequence;
    // The value recorded with a deletion is replaced by 0, which keeps the comparison from
    // depending on it.
    for (const SceneEvent& event : SceneEvents())
        sequence.push_back(event.what + ":" + std::to_string(event.what == "Deleted" ? 0 : event.value));
    // Deactivate carries 2 when a single component goes, against 3 when its whole game object is
    // destroyed, as in the hierarchy test below.
    EXPECT_EQ(sequence, (std::vector<std::string>{"Deactivate:2", "WillDestroyComponent:0", "Deleted:0"}));
    EXPECT_EQ(Object::IDToPointer(id), nullptr);
    EXPECT_EQ(go.GetComponentCount(), 1);

    // A component on no game object is told and destroyed.
    Component* loose = static_cast<Component*>(
        Object::Produce(RecordingComponent::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    SceneEvents().clear();
    DestroyObjectImmediate(loose);
    // Two events instead of three: a component on no game object gets no Deactivate, just the
    // notice and the deletion.
    EXPECT_EQ(SceneEvents().size(), 2u);
    EXPECT_EQ(SceneEvents().front().what, "WillDestroyComponent");
}

TEST_F(GameObjectUtilityTest, DestroyingAHierarchyTellsEveryoneBeforeDeletingAnything)
{
    GameObject& parent = MakeGameObject("parent");
    GameObject& go = MakeGameObject("go", &TransformOf(parent));
    GameObject& child = MakeGameObject("child", &TransformOf(go));
    GameObject& grandchild = MakeGameObject("grandchild", &TransformOf(child));
    // The parent gets no recorder, because it is to survive; the events then come from the three
    // objects of the destroyed branch.
    for (GameObject* g : {&go, &child, &grandchild})
        AddRecorder(*g);
    // Gathers the IDs of the three objects and of their components, Transforms included, while the
    // pointers are still valid.
    std::vector<int> ids;
    for (GameObject* g : {&go, &child, &grandchild})
    {
        ids.push_back(g->GetInstanceID());
        for (int i = 0; i < g->GetComponentCount(); ++i)
            ids.push_back(g->GetComponentAtIndex(i)->GetInstanceID());
    }
    SceneEvents().clear();

    DestroyObjectImmediate(&go);
    std::vector<std::string> order;
    // Deactivate events are left out here and compared separately, so this list shows that the
    // three notices come before the first deletion.
    for (const SceneEvent& event : SceneEvents())
        if (event.what == "WillDestroyComponent" || event.what == "Deleted")
            order.push_back(event.what == "Deleted" ? "Deleted" : event.who);
    EXPECT_EQ(order, (std::vector<std::string>{"go", "child", "grandchild", "Deleted", "Deleted", "Deleted"}))
        << "parents first when told, children first when deleted";
    EXPECT_EQ(EventsNamed("Deactivate"), (std::vector<std::string>{"go:3", "child:3", "grandchild:3"}));
    for (int id : ids)
        EXPECT_EQ(Object::IDToPointer(id), nullptr) << id;
    // The surviving parent must drop the destroyed child from its list, or it would keep a
    // dangling entry.
    EXPECT_EQ(TransformOf(parent).GetChildrenCount(), 0);
    EXPECT_TRUE(parent.IsActive());
}

TEST_F(GameObjectUtilityTest, DestroyRefusals)
{
    GameObject& go = MakeGameObject("go");
    RecordingComponent& recorder = AddRecorder(go);
    ConsoleCapture console;

    // The switch is global, so it is turned off again right after the refused call; otherwise the
    // destructions further down would be refused for this reason instead of their own.
    SetDisableImmediateDestruction(true);
    DestroyObjectImmediate(&go);
    SetDisableImmediateDestruction(false);
    EXPECT_EQ(console.Count("Destroying object immediately is not permitted during physics trigger and contact "
                            "callbacks. You must use Destroy instead."),
              1);
    EXPECT_EQ(console.Count("Line: 940)"), 1);

    Object* bundle = Object::Produce(kAssetBundle, 0, kMemBaseObject, kCreateObjectDefault);
    DestroyObjectImmediate(bundle);
    EXPECT_EQ(console.Count("Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle to "
                            "destroy an asset bundle."),
              1);
    // The ID still leads to the same object, so the refusal left the bundle alive.
    EXPECT_EQ(Object::IDToPointer(bundle->GetInstanceID()), bundle);

    // Marks the object as already being destroyed. The component and the object are then refused
    // separately, which makes two messages, and both the Transform and the recorder stay.
    go.WillDestroyGameObject();
    DestroyObjectImmediate(&recorder);
    DestroyObjectImmediate(&go);
    EXPECT_EQ(console.Count("Destroying object multiple times. Don't use DestroyImmediate on the same object in "
                            "OnDisable or OnDestroy."),
              2);
    EXPECT_EQ(console.Count("Line: 965)"), 1);
    EXPECT_EQ(console.Count("Line: 1029)"), 1);
    EXPECT_EQ(go.GetComponentCount(), 2);

    Object* material = Object::Produce(kMaterial, 0, kMemBaseObject, kCreateObjectDefault);
    const int materialID = material->GetInstanceID();
    DestroyObjectImmediate(material);
    EXPECT_EQ(Object::IDToPointer(materialID), nullptr) << "other objects are destroyed directly";
}

TEST_F(GameObjectUtilityTest, DelayedDestructionGoesThroughTheDelayedCallManager)
{
    // The hook is a plain function pointer and its lambda can't capture locals, so what it records
    // goes into static variables. They keep their contents between runs, hence the clear.
    static std::vector<std::string> calls;
    static DelayedCallback pending;
    static Object* pendingObject;
    calls.clear();
    SetCallDelayedFunction([](Object* o, DelayedCallback callback, float time, void* userData, float repeatRate,
                              DelayedCleanup cleanup, int mode) {
        // std::to_string writes floats with six decimals, so a delay of 2.5, no repeat and mode 3
        // become "2.500000/0.000000/3". Any user data or cleanup would append "/extra" and fail
        // the comparison.
        calls.push_back(std::to_string(time) + "/" + std::to_string(repeatRate) + "/" + std::to_string(mode) +
                        (userData == nullptr && cleanup == nullptr ? "" : "/extra"));
        pending = callback;
        pendingObject = o;
    });
    GameObject& go = MakeGameObject("later");
    // With the manager slot empty the request is dropped before it reaches the hook, so nothing is
    // recorded.
    DestroyObjectDelayed(&go, 2.5f);
    EXPECT_TRUE(calls.empty()) << "no delayed-call manager in slot 9";

    Object* manager = Object::Produce(kDelayedCallManagerClass, 0, kMemBaseObject, kCreateObjectDefault);
    SetManagerByIndex(kDelayedCallManager, manager);
    DestroyObjectDelayed(&go, 2.5f);
    ASSERT_EQ(calls, std::vector<std::string>{"2.500000/0.000000/3"});
    const int id = go.GetInstanceID();
    // Calls the stored callback by hand in place of a pass, showing that this callback is what
    // destroys the object.
    pending(pendingObject, nullptr);
    EXPECT_EQ(Object::IDToPointer(id), nullptr);
    // The slot is global, so it is emptied to keep this manager out of later tests.
    SetManagerByIndex(kDelayedCallManager, nullptr);
}

TEST_F(GameObjectUtilityTest, RawDeletionCallsNothing)
{
    GameObject& go = MakeGameObject("raw");
    RecordingComponent& recorder = AddRecorder(go);
    const int goID = go.GetInstanceID();
    const int recorderID = recorder.GetInstanceID();
    SceneEvents().clear();
    // Unlike DestroyObjectImmediate, this sends neither Deactivate nor WillDestroyComponent; the
    // one event left is recorded as the component's memory is released.
    DeleteGameObjectAndComponents(go);
    EXPECT_EQ(EventsNamed("WillDestroyComponent").size(), 0u);
    EXPECT_EQ(EventsNamed("Deactivate").size(), 0u);
    EXPECT_EQ(SceneEvents().size(), 1u) << "only the recorder's destructor";
    EXPECT_EQ(Object::IDToPointer(goID), nullptr);
    EXPECT_EQ(Object::IDToPointer(recorderID), nullptr);
}

TEST_F(GameObjectUtilityTest, TagSearchesAndTheMainCamera)
{
    GameObject& untagged = MakeGameObject("untagged");
    GameObject& player = MakeGameObject("player");
    player.SetTag(6);
    GameObject& first = MakeGameObject("first camera");
    first.SetTag(5);
    // Despite the variable's name, this camera counts as enabled until the query below is
    // installed.
    Component* disabled = AddComponent(first, kCamera);
    GameObject& second = MakeGameObject("second camera");
    second.SetTag(5);
    Component* enabled = AddComponent(second, kCamera);
    (void)untagged;

    EXPECT_EQ(FindGameObjectWithTag(0), nullptr) << "untagged game objects are in no tagged list";
    EXPECT_EQ(FindGameObjectWithTag(6), &player);
    std::vector<GameObject*> cameras;
    FindGameObjectsWithTag(5, cameras);
    EXPECT_EQ(cameras, (std::vector<GameObject*>{&first, &second}));
    // Without an enabled query the first camera found under tag 5 wins, in the order the objects
    // were made.
    EXPECT_EQ(FindMainCamera(), disabled);
    // The query can't capture, so the camera it has to reject is handed over in a static variable.
    static Component* s_Disabled;
    s_Disabled = disabled;
    SetBehaviourEnabledQuery([](Component* behaviour) { return behaviour != s_Disabled; });
    EXPECT_EQ(FindMainCamera(), enabled);
    // Takes the second object out of the search while the first camera is still reported as
    // disabled, so no candidate remains.
    second.Deactivate(kNormalDeactivate);
    EXPECT_EQ(FindMainCamera(), nullptr);
}

TEST_F(GameObjectUtilityTest, MessageToEveryoneSkipsWhatAnEarlierReceiverDestroyed)
{
    GameObject& victim = MakeGameObject("victim"); // made first: the higher instance ID
    AddRecorder(victim);
    GameObject& sleeper = MakeGameObject("sleeper");
    AddRecorder(sleeper);
    // An inactive object must not get the message, although its recorder would log one.
    sleeper.Deactivate(kNormalDeactivate);
    GameObject& killer = MakeGameObject("killer");
    // Receivers are visited from the lowest instance ID up. The case means something only if the
    // killer's turn comes before the victim's, so that is asserted first.
    ASSERT_LT(killer.GetInstanceID(), victim.GetInstanceID());
    static GameObject* s_Victim;
    s_Victim = &victim;
    AddRecorder(killer).onMessage = [](RecordingComponent&, const char*) {
        if (s_Victim != nullptr)
        {
            DestroyObjectImmediate(s_Victim);
            // Cleared after use, so another message to the killer could not destroy the same
            // object twice.
            s_Victim = nullptr;
        }
    };
    SceneEvents().clear();
    SendMessageToEveryone(EngineMessages::kOnApplicationQuit, MessageData());
    // The killer alone remains: the victim was destroyed before its turn and the sleeper is
    // inactive. Using a stale pointer to the victim would crash here or log a further entry.
    EXPECT_EQ(EventsNamed("OnApplicationQuit"), std::vector<std::string>{"killer:0"});
}

TEST_F(GameObjectUtilityTest, ScriptChecks)
{
    FakeClass good{"", "Good", &monoBehaviour};
    FakeClass generic{"", "Generic", &monoBehaviour};
    generic.isGeneric = true;
    FakeClass iface{"", "Shape"};
    iface.isInterface = true;
    struct Row
    {
        int state;
        bool editor;
        FakeClass* klass;
        const char* error;
    };
    // A state other than 0 decides the refusal, with state 5 split by whether the class is an
    // interface. State 0 passes on to the class, where a missing or a generic one is refused.
    const Row rows[] = {
        {4, false, &good,
         "Can't add script behaviour S. The scripts file name does not match the name of the class defined in the "
         "script!"},
        {3, true, &good,
         "Can't add script behaviour S because it is an editor script. To attach a script it needs to be outside the "
         "'Editor' folder."},
        {-1, false, &good,
         "Script S has not finished compilation yet. Please wait until compilation of the script has finished and "
         "try again."},
        {5, false, &iface, "Can't add script behaviour S. The script can't be an interface!"},
        {5, false, &good, "Can't add script behaviour S. The script class can't be abstract!"},
        {2, false, &good, "Can't add script behaviour S. The script needs to derive from MonoBehaviour!"},
        {0, false, nullptr, "Can't add script behaviour 'S'. The script needs to derive from MonoBehaviour!"},
        {0, false, &generic, "Can't add script behaviour 'S'. Generic MonoBehaviours are not supported."},
    };
    GameObject& go = MakeGameObject("go");
    for (const Row& row : rows)
    {
        Object* script = MakeScript("S", row.klass, row.state, row.editor);
        std::string error;
        EXPECT_EQ(AddComponent(go, kMonoBehaviour, script, &error), nullptr) << row.error;
        EXPECT_EQ(error, row.error);
        // Most refused scripts share the class Good, and the search by class name at the end could
        // pick one of them if they stayed registered.
        scripts.scripts.erase(script);
    }
    Object* script = MakeScript("S", &good);
    Component* behaviour = AddComponent(go, kMonoBehaviour, script);
    ASSERT_NE(behaviour, nullptr);
    EXPECT_EQ(scripts.GetBehaviourScript(*behaviour), script);
    // The display name is taken from the script, "S", while the description below uses the class
    // name, "Good".
    EXPECT_EQ(GetComponentDisplayName(*behaviour), "S (Script)");
    EXPECT_EQ(DescribeObject(behaviour), "go (Good)");
    // The description asks the backend for the namespace on each call, so the change shows at once
    // on an existing component.
    good.nameSpace = "Game";
    EXPECT_EQ(DescribeObject(behaviour), "go (Game.Good)");
    EXPECT_EQ(DescribeObject(go.GetTransformPtr()), "go (DovedArizez.Transform)");
    EXPECT_EQ(DescribeObject(nullptr), "null");
    // The script's class derives from monoBehaviour, so a search for the base type finds it. A
    // null managed type, in the next check, matches nothing.
    EXPECT_EQ(GetComponentOfType(go, kMonoBehaviour, &monoBehaviour), behaviour);
    EXPECT_EQ(GetComponentOfType(go, kMonoBehaviour, nullptr), nullptr);
    EXPECT_NE(AddComponentByName(go, "Good"), nullptr) << "found by its class name; scripts may repeat";
}

TEST_F(GameObjectUtilityTest, ScriptRequirementsAndRemoval)
{
    FakeClass helper{"", "Helper", &monoBehaviour};
    FakeClass needy{"", "Needy", &monoBehaviour};
    // Mixes a native component and another script, so requirements have to be resolved both
    // through the engine class table and through the registered scripts.
    needy.required = {&rigidbody, &helper};
    Object* helperScript = MakeScript("Helper", &helper);
    Object* needyScript = MakeScript("Needy", &needy);

    GameObject& go = MakeGameObject("go");
    Component* needyComponent = AddComponent(go, kMonoBehaviour, needyScript);
    ASSERT_NE(needyComponent, nullptr);
    EXPECT_EQ(ClassIDsOf(go), (std::vector<int>{Transform::kClassID, kRigidbody, kMonoBehaviour, kMonoBehaviour}));
    // Index 2 holds the helper: the requirements follow the Transform in their listed order, and
    // the script that asked for them comes last.
    Component* firstHelper = go.GetComponentAtIndex(2);
    EXPECT_EQ(scripts.GetBehaviourScript(*firstHelper), helperScript);

    std::string error;
    EXPECT_FALSE(CanRemoveComponent(*firstHelper, error));
    EXPECT_EQ(error, "Can't remove Helper (Script) because Needy (Script) depends on it");
    EXPECT_FALSE(CanRemoveComponent(*go.GetComponentAtIndex(1), error));
    EXPECT_EQ(error, "Can't remove Rigidbody because Needy (Script) depends on it");

    // A requirement is met by one component of the type, so a second helper frees the first for
    // removal.
    Component* secondHelper = AddComponent(go, kMonoBehaviour, helperScript);
    ASSERT_NE(secondHelper, nullptr);
    EXPECT_TRUE(CanRemoveComponent(*firstHelper, error)) << "another helper remains";
    // A native component is matched through its class ID, which the backend maps to &rigidbody.
    EXPECT_TRUE(IsComponentOfManagedType(*go.GetComponentAtIndex(1), &rigidbody));
    EXPECT_FALSE(IsComponentOfManagedType(*go.GetComponentAtIndex(1), &helper));
}

TEST_F(GameObjectUtilityTest, ResetAndAwakeOrder)
{
    GameObject& go = MakeGameObject("go");
    RecordingComponent& recorder = AddRecorder(go);
    SceneEvents().clear();
    ResetAndAwake(recorder);
    std::vector<std::string> sequence;
    for (const SceneEvent& event : SceneEvents())
        sequence.push_back(event.what + ":" + std::to_string(event.value));
    // Both reset steps come before AfterLoad, so the component's values are already reset when it
    // wakes. No Deactivate appears, as the component stays on its object throughout.
    EXPECT_EQ(sequence, (std::vector<std::string>{"Reset:0", "ResetToContext:0", "AfterLoad:0"}));
}
