/*
 * Checks which objects an AfterLoadQueue calls AfterLoad on, and in what order. The fixture
 * registers a small class tree whose concrete classes are Recording instances, and each AfterLoad
 * appends the object's instance ID, class ID and mode to the shared s_Calls. A test makes objects,
 * adds them to a queue, runs it and compares s_Calls with the expected list. Because that list is
 * global, it is cleared in SetUp and again between two runs within one test.
 */
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Serialize/AfterLoadQueue.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Call
{
    int instanceID;
    int classID;
    int mode;
    bool operator==(const Call& other) const
    {
        return instanceID == other.instanceID && classID == other.classID && mode == other.mode;
    }
};
// Global because the objects are produced by class ID and have no way to be handed a list of their
// own.
std::vector<Call> s_Calls;

// An object of ClassID ID that records its AfterLoad calls.
template <int ID, class Base>
class Recording : public Base
{
public:
    Recording(MemoryLabel label, ObjectCreationMode mode) : Base(label, mode) {}
    int GetClassID() const override { return ID; }
    void AfterLoad(int mode) override { s_Calls.push_back({this->GetInstanceID(), ID, mode}); }
};

enum
{
    kGameObject = 1,
    kBehaviour = 8,
    kTexture2D = 28,
    kRigidbody = 54,
    kCollider = 56,
    kBoxCollider = 65,
    kMonoBehaviour = 114,
};

class AfterLoadQueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Cleaned here as well as in TearDown, so the fixture doesn't depend on what ran before it
        // in the same process.
        Object::CleanupAllClasses();
        RegisterMaximumClassID(221);
        Component::RegisterClass();
        // Behaviour and Collider have no producer: they are just parents in the tree and can't be
        // made by a test. They are registered before MonoBehaviour and BoxCollider, which name
        // them as their base.
        Object::RegisterClass(kBehaviour, Component::kClassID, "Behaviour", sizeof(Component), nullptr, true);
        Object::RegisterClass(kCollider, Component::kClassID, "Collider", sizeof(Component), nullptr, true);
        Register<kGameObject, EditorExtension>(EditorExtension::kClassID, "GameObject");
        Register<kTexture2D, EditorExtension>(EditorExtension::kClassID, "Texture2D");
        Register<kRigidbody, Component>(Component::kClassID, "Rigidbody");
        Register<kBoxCollider, Component>(kCollider, "BoxCollider");
        Register<kMonoBehaviour, Component>(kBehaviour, "MonoBehaviour");
        // The derivation matrix is built when classes are initialised, which
        // needs at least one class callback.
        RegisterClassCallbacks(kGameObject, [] {}, nullptr, nullptr);
        Object::InitializeAllClasses();
        s_Calls.clear();
    }
    void TearDown() override
    {
        // Objects go before the classes are cleaned up, since they are instances of classes
        // registered in SetUp.
        for (Object* object : m_Made)
            Object::DestroyObject(object);
        Object::CleanupAllClasses();
    }

    // The size and the producer both come from the same Recording type, so the registered size
    // can't differ from the object made.
    template <int ID, class Base>
    static void Register(int baseID, const char* name)
    {
        Object::RegisterClass(ID, baseID, name, sizeof(Recording<ID, Base>), ProduceObject<Recording<ID, Base>>,
                              false);
    }

    // Objects made here are destroyed by TearDown. A test that destroys one itself must also take
    // it out of m_Made, or it would be destroyed twice.
    Object* Make(int classID)
    {
        Object* object = Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
        m_Made.push_back(object);
        return object;
    }

    std::vector<Object*> m_Made;
};

TEST_F(AfterLoadQueueTest, RunsAssetsThenBodiesThenSceneObjectsThenScripts)
{
    // Made and added in an order unlike the expected one, so the test can't pass by keeping the
    // order of adding.
    Object* script = Make(kMonoBehaviour);
    Object* collider = Make(kBoxCollider);
    Object* texture = Make(kTexture2D);
    Object* body = Make(kRigidbody);
    Object* gameObject = Make(kGameObject);
    Object* doomed = Make(kTexture2D);

    AfterLoadQueue queue;
    queue.Reserve(6);
    for (Object* object : {script, collider, texture, body, gameObject, doomed})
        queue.Add(object);
    EXPECT_EQ(queue.GetCount(), 6u);
    const int doomedID = doomed->GetInstanceID();
    Object::DestroyObject(doomed);
    // Works because doomed was the last object made and so is the last entry.
    m_Made.pop_back();

    // Six objects were added, but five calls are expected: the destroyed one still counted in the
    // queue and is passed over when it runs. The 3 is handed through to each AfterLoad as its
    // mode.
    queue.RunSorted(3);
    // Run-time IDs fall as objects are made, so within the scene group the
    // game object (made last) sorts before the collider.
    const std::vector<Call> expected = {
        {texture->GetInstanceID(), kTexture2D, 3},  {body->GetInstanceID(), kRigidbody, 3},
        {gameObject->GetInstanceID(), kGameObject, 3}, {collider->GetInstanceID(), kBoxCollider, 3},
        {script->GetInstanceID(), kMonoBehaviour, 3},
    };
    EXPECT_EQ(s_Calls, expected);
    for (const Call& call : s_Calls)
        EXPECT_NE(call.instanceID, doomedID) << "a destroyed object is skipped";
}

// All three objects have the same class, so grouping plays no part and the order of IDs alone
// decides. As IDs fall with each object made, c has the lowest and comes first when sorted.
TEST_F(AfterLoadQueueTest, RunKeepsTheOrderOfAddingAndRunSortedSortsByID)
{
    Object* a = Make(kTexture2D);
    Object* b = Make(kTexture2D);
    Object* c = Make(kTexture2D);
    AfterLoadQueue queue;
    for (Object* object : {a, b, c})
        queue.Add(object);

    queue.Run(4);
    EXPECT_EQ(s_Calls, (std::vector<Call>{{a->GetInstanceID(), kTexture2D, 4},
                                          {b->GetInstanceID(), kTexture2D, 4},
                                          {c->GetInstanceID(), kTexture2D, 4}}));
    s_Calls.clear();
    // The second run uses the same queue without adding again, so this also shows that Run leaves
    // its entries in place.
    queue.RunSorted(4);
    EXPECT_EQ(s_Calls, (std::vector<Call>{{c->GetInstanceID(), kTexture2D, 4},
                                          {b->GetInstanceID(), kTexture2D, 4},
                                          {a->GetInstanceID(), kTexture2D, 4}}));
}
} // namespace
