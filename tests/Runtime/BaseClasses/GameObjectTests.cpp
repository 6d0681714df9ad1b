/*
 * Exercises game objects and their components in a scene: attaching and removing, layer, tag and
 * activation changes, messages, repair of damaged links, and transfer to bytes and back. Many
 * tests attach a recording component, clear the shared event list, perform one action and compare
 * what was logged as "object name:value". The clear has to come right before the action, since
 * setting up logs events too. Active objects also sit in one of two static lists, tagged or
 * untagged. MakeGameObject gives an object its transform at index 0, so the first component added
 * gets index 1.
 */
#include "tests/Runtime/BaseClasses/SceneFixture.h"
#include "tests/Runtime/BaseClasses/SceneTransfers.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Serialize/CollectReferences.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "tests/support/engine/ConsoleCapture.h"

#include <algorithm>
#include <set>

namespace
{
bool InList(GameObject::ActiveList& list, const GameObject* go)
{
    // Compares addresses rather than names, so objects that share a name are told apart.
    for (ListNode<GameObject>* node = list.begin(); node != list.end(); node = node->GetNext())
        if (node->GetData() == go)
            return true;
    return false;
}

} // namespace

TEST_F(SceneTest, AddingAComponentAttachesItAndTellsEveryComponent)
{
    GameObject& go = MakeGameObject("go");
    RecordingComponent& first = AddRecorder(go);
    // Attaching the first recorder logs the same kind of events, which would otherwise stand in
    // front of the sequence under test.
    SceneEvents().clear();
    RecordingComponent& second = *static_cast<RecordingComponent*>(
        ProduceComponentAndAttach(go, RecordingComponent::kClassID, nullptr, nullptr));

    EXPECT_EQ(second.GetGameObjectPtr(), &go);
    // Index 0 is the transform and 1 the first recorder, so the new one is appended at 2.
    EXPECT_EQ(go.GetComponentIndex(&second), 2);
    EXPECT_EQ(go.GetComponentClassIDAtIndex(2), RecordingComponent::kClassID);
    // Reset, attach (AfterLoad 8 on an active game object, then the message to
    // both recorders), Reset, ResetToContext, AfterLoad 4.
    std::vector<std::string> sequence;
    // Mask changes are filtered out, so this test fixes the order of the other events but not when
    // the mask is announced.
    for (const SceneEvent& event : SceneEvents())
        if (event.what != "SupportedMessagesDidChange")
            sequence.push_back(event.what + "(" + std::to_string(event.value) + ")");
    // The message carries the added component's address as its integer data. It appears twice
    // because the new recorder is already in the list when the message goes out and hears of
    // itself.
    const intptr_t added = reinterpret_cast<intptr_t>(&second);
    const std::vector<std::string> expected = {
        "Reset(0)", "AfterLoad(8)", "OnDidAddComponent(" + std::to_string(added) + ")",
        "OnDidAddComponent(" + std::to_string(added) + ")", "Reset(0)", "ResetToContext(0)", "AfterLoad(4)"};
    EXPECT_EQ(sequence, expected);
    (void)first;
}

TEST_F(SceneTest, QueriesTestTheStoredClassIDs)
{
    GameObject& go = MakeGameObject("go");
    ASSERT_NE(AddComponent(go, 65 /* BoxCollider */), nullptr);
    ASSERT_NE(AddComponent(go, 135 /* SphereCollider */), nullptr);
    EXPECT_EQ(go.QueryComponentExactClass(56), nullptr) << "Collider is abstract: no exact match";
    // The derived query returns the first match in list order: the box at index 1, not the sphere
    // at 2.
    EXPECT_EQ(go.QueryComponentDerivedFrom(56), go.GetComponentAtIndex(1));
    EXPECT_EQ(go.CountDerivedComponents(56), 2);
    // Three counts the transform along with the two colliders, as it is a component as well.
    EXPECT_EQ(go.CountDerivedComponents(Component::kClassID), 3);
    EXPECT_EQ(go.GetTransformPtr(), go.GetComponentAtIndex(0));
    EXPECT_EQ(&go.GetComponent<Transform>(), go.GetTransformPtr());
    EXPECT_EQ(go.GetComponentIndex(nullptr), -1);
}

TEST_F(SceneTest, LayerOutOfRangeIsRefusedAndAValidOneIsAnnounced)
{
    GameObject& go = MakeGameObject("go");
    AddRecorder(go);
    // A layer other than the one under test is set first, so the refused 32 can be seen to leave 4
    // in place rather than reset or clamp it.
    go.SetLayer(4);
    SceneEvents().clear();
    {
        ConsoleCapture console;
        go.SetLayer(32);
        EXPECT_EQ(console.Count("A game object can only be in one layer. The layer needs to be in the range [0...31]"),
                  1);
    }
    EXPECT_EQ(go.GetLayer(), 4u);
    EXPECT_TRUE(SceneEvents().empty());
    go.SetLayer(31);
    EXPECT_EQ(go.GetLayer(), 31u);
    EXPECT_EQ(EventsNamed("OnLayersChanged"), std::vector<std::string>{"go:0"});
}

TEST_F(SceneTest, TagChangesMoveActiveGameObjectsBetweenTheLists)
{
    GameObject& go = MakeGameObject("go");
    AddRecorder(go);
    EXPECT_TRUE(InList(GameObject::GetActiveUntaggedGameObjects(), &go));
    SceneEvents().clear();
    // Tag 0 means untagged. Going from 0 to 5 has to take the object out of one list and put it in
    // the other, so that it is never in both.
    go.SetTag(5);
    EXPECT_TRUE(InList(GameObject::GetActiveTaggedGameObjects(), &go));
    EXPECT_FALSE(InList(GameObject::GetActiveUntaggedGameObjects(), &go));
    EXPECT_EQ(EventsNamed("OnLayersChanged").size(), 1u);
    go.SetTag(0);
    EXPECT_TRUE(InList(GameObject::GetActiveUntaggedGameObjects(), &go));

    go.Deactivate(kNormalDeactivate);
    // The tag still changes while the object is inactive, but the change must not insert it into a
    // list as it does for an active one.
    go.SetTag(7);
    EXPECT_FALSE(InList(GameObject::GetActiveTaggedGameObjects(), &go)) << "inactive game objects are in no list";
    EXPECT_FALSE(InList(GameObject::GetActiveUntaggedGameObjects(), &go));
}

TEST_F(SceneTest, ActivationTellsComponentsOnceAndSkipsTheCurrentState)
{
    GameObject& go = MakeGameObject("go");
    AddRecorder(go);
    SceneEvents().clear();
    go.Activate();
    EXPECT_TRUE(SceneEvents().empty()) << "already active";
    go.Deactivate(kWillUnloadSceneDeactivate);
    // The second call finds the object inactive already and logs nothing, so only the first call's
    // reason, 1, reaches the components.
    go.Deactivate(kNormalDeactivate);
    EXPECT_EQ(EventsNamed("Deactivate"), std::vector<std::string>{"go:1"});
    go.Activate();
    EXPECT_EQ(EventsNamed("AfterLoad"), std::vector<std::string>{"go:8"});

    GameObject* asset = static_cast<GameObject*>(Object::Produce(GameObject::kClassID, 0, kMemBaseObject,
                                                                 kCreateObjectDefault));
    asset->SetName("stored");
    // The persistent flag is what makes Activate() refuse: it logs an error with the object's name
    // and leaves the active flag off.
    asset->SetIsPersistent(true);
    ConsoleCapture console;
    asset->Activate();
    EXPECT_EQ(console.Count("GameObjects stored in assets can not be made active! (stored)"), 1);
    EXPECT_FALSE(asset->IsActive());
}

TEST_F(SceneTest, AStoredGameObjectIsNeverLiveWhateverItsLoadedFlag)
{
    // A prefab read from an asset file keeps the active flag it was saved
    // with; only its copies are scene objects.
    GameObject& go = MakeGameObject("prefab");
    RecordingComponent& component = AddRecorder(go);
    go.SetIsPersistent(true);
    // Setting the tag works out the list membership again. With the persistent flag on, the object
    // ends up in neither list even though IsActive() still answers true.
    go.SetTag(5);
    EXPECT_TRUE(go.IsActive());
    EXPECT_FALSE(InList(GameObject::GetActiveTaggedGameObjects(), &go));
    EXPECT_FALSE(InList(GameObject::GetActiveUntaggedGameObjects(), &go));
    // The component's answer takes in the owner's persistent flag as well as its active flag, so
    // it can differ from go.IsActive().
    EXPECT_FALSE(component.IsGameObjectActive());

    go.SetIsPersistent(false);
    // The tag is set once more after the flag is dropped, and only then is the membership checked.
    go.SetTag(0);
    EXPECT_TRUE(InList(GameObject::GetActiveUntaggedGameObjects(), &go));
    EXPECT_TRUE(component.IsGameObjectActive());
}

TEST_F(SceneTest, SetActiveRecursivelySetsEveryFlagFirstAndWalksChildrenFirst)
{
    GameObject& root = MakeGameObject("root");
    GameObject& child = MakeGameObject("child", &TransformOf(root));
    GameObject& grandchild = MakeGameObject("grandchild", &TransformOf(child));
    GameObject& sibling = MakeGameObject("sibling", &TransformOf(root));
    // With recordParentState each recorder also logs the parent's active flag at the moment it is
    // told, which makes the order of the two passes visible.
    for (GameObject* go : {&root, &child, &grandchild, &sibling})
        AddRecorder(*go).recordParentState = true;
    SceneEvents().clear();

    // The flags of the whole subtree change before any component is told. In a single pass the
    // grandchild would be told while its parent was still active and would log ":1".
    root.SetActiveRecursively(false);
    EXPECT_EQ(EventsNamed("Deactivate"),
              (std::vector<std::string>{"grandchild:0", "child:0", "sibling:0", "root:0"}));
    // The last two characters hold the logged flag, so the check works whatever the length of the
    // object's name.
    for (const std::string& state : EventsNamed("ParentActive"))
        EXPECT_EQ(state.substr(state.size() - 2), ":0") << state << ": parent flag set before any component heard";
    for (GameObject* go : {&root, &child, &grandchild, &sibling})
    {
        EXPECT_FALSE(go->IsActive());
        EXPECT_FALSE(InList(GameObject::GetActiveUntaggedGameObjects(), go));
    }

    // Only the events of switching on may remain, as the next check compares the complete list of
    // AfterLoad entries.
    SceneEvents().clear();
    root.SetActiveRecursively(true);
    EXPECT_EQ(EventsNamed("AfterLoad"),
              (std::vector<std::string>{"grandchild:8", "child:8", "sibling:8", "root:8"}));
    EXPECT_TRUE(InList(GameObject::GetActiveUntaggedGameObjects(), &grandchild));
}

TEST_F(SceneTest, SupportedMessagesOfAnInactiveGameObjectStayUnknown)
{
    GameObject& go = MakeGameObject("go");
    RecordingComponent& recorder = AddRecorder(go);
    recorder.supportedMessages = kSupportsCollisionStay;
    // The mask is cached, so a changed supportedMessages field goes unnoticed until it is marked
    // dirty. On an active object that recomputes it at once, as the plain cached value read next
    // shows.
    go.SetSupportedMessagesDirty();
    // The transform adds 8: the recorder handles "OnTransformChanged".
    EXPECT_EQ(go.GetSupportedMessagesCached(), kSupportsCollisionStay | kSupportsTransformChanged);
    // Nine is the recorder's own bit, 1, plus the 8 for transform changes.
    EXPECT_EQ(EventsNamed("SupportedMessagesDidChange").back(), "go:9");

    // Without a transform nothing on the activation path reads the mask.
    GameObject* bare = static_cast<GameObject*>(
        Object::Produce(GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    AddRecorder(*bare).supportedMessages = kSupportsWillRenderObject;
    // The value -1 stands for "not computed" and must stay distinct from 0, a computed mask with
    // no message in it.
    EXPECT_EQ(bare->GetSupportedMessagesCached(), -1) << "inactive: left unknown";
    bare->Activate();
    EXPECT_EQ(bare->GetSupportedMessagesCached(), -1) << "activation does not recompute the mask";
    EXPECT_EQ(bare->GetSupportedMessages(), kSupportsWillRenderObject) << "a reader recomputes it";
    // The read above filled the cache, so the object is made inactive and marked dirty to get back
    // to -1. AfterLoad then leaves the mask alone while the object is inactive and computes it
    // once it is active.
    bare->Deactivate(kNormalDeactivate);
    bare->SetSupportedMessagesDirty();
    bare->AfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(bare->GetSupportedMessagesCached(), -1);
    bare->Activate();
    bare->AfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(bare->GetSupportedMessagesCached(), kSupportsWillRenderObject) << "AfterLoad recomputes it";
}

TEST_F(SceneTest, MessagesReachComponentsAddedWhileSending)
{
    GameObject& go = MakeGameObject("go");
    RecordingComponent& recorder = AddRecorder(go);
    bool added = false;
    recorder.onMessage = [&](RecordingComponent& self, const char* name) {
        // The flag lets the callback attach just one recorder. Without it the later send through
        // recorder would attach a third and log three events instead of two.
        if (!added && std::string(name) == "OnApplicationQuit")
        {
            added = true;
            ProduceComponentAndAttach(self.GetGameObject(), RecordingComponent::kClassID, nullptr, nullptr);
        }
    };
    SceneEvents().clear();
    MessageData data;
    // The component list grows while the message is being sent, so the loop has to look at the
    // current size at each step. A count taken at the start would miss the new recorder and give
    // one event.
    go.SendMessageToAllComponents(EngineMessages::kOnApplicationQuit, data);
    EXPECT_EQ(EventsNamed("OnApplicationQuit").size(), 2u) << "the recorder added by the first one hears it too";

    EXPECT_TRUE(go.WillHandleMessage(EngineMessages::kOnApplicationQuit));
    EXPECT_FALSE(go.WillHandleMessage(EngineMessages::kOnApplicationPause));

    // A component that is not attached sends nothing.
    Component* loose = static_cast<Component*>(
        Object::Produce(RecordingComponent::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    SceneEvents().clear();
    // This component's class does handle the message, but without an owner there is no list to
    // send to, so not even the sender hears it.
    loose->SendEngineMessage(EngineMessages::kOnApplicationQuit, data);
    EXPECT_TRUE(SceneEvents().empty());
    // Sending through an attached component goes to its whole game object: the sender and the
    // recorder it added earlier.
    recorder.SendEngineMessage(EngineMessages::kOnApplicationQuit, data);
    EXPECT_EQ(EventsNamed("OnApplicationQuit").size(), 2u);
}

TEST_F(SceneTest, RemovingAComponentDetachesIt)
{
    GameObject& go = MakeGameObject("go");
    RecordingComponent& a = AddRecorder(go);
    RecordingComponent& b = AddRecorder(go);
    // Index 1 is the first recorder, behind the transform. Removal only undoes the link and does
    // not destroy the component, which is why it can still be asked for its owner and name below.
    go.RemoveComponentAtIndex(1);
    EXPECT_EQ(a.GetGameObjectPtr(), nullptr);
    EXPECT_EQ(go.GetComponentCount(), 2);
    EXPECT_EQ(go.GetComponentAtIndex(1), &b) << "later entries move up";
    EXPECT_STREQ(a.GetName(), "RecordingComponent") << "a detached component answers its class name";
    // An attached component has no name of its own to set: the call passes through to the game
    // object and renames that.
    b.SetName("renamed");
    EXPECT_STREQ(go.GetName(), "renamed");
}

TEST_F(SceneTest, DyingComponentsAreReportedOnlyWithANotificationManager)
{
    // The list is static so that the lambda can reach it without a capture. It therefore keeps its
    // contents if the test is run again in the same process, hence the clear.
    static std::vector<int> s_Reported;
    s_Reported.clear();
    SetComponentDestroyedNotifier([](Component* component) { s_Reported.push_back(component->GetInstanceID()); });
    GameObject& go = MakeGameObject("go");
    RecordingComponent& first = AddRecorder(go);
    // The notifier is installed already, yet nothing is reported: the filled manager slot is a
    // second condition.
    DestroyObjectImmediate(&first);
    EXPECT_TRUE(s_Reported.empty()) << "manager slot 12 is empty";

    Object* manager = Object::Produce(52 /* NotificationManager */, 0, kMemBaseObject, kCreateObjectDefault);
    SetManagerByIndex(kNotificationManager, manager);
    RecordingComponent& second = AddRecorder(go);
    // The ID is read before the component is destroyed, because the reference must not be used
    // afterwards.
    const int id = second.GetInstanceID();
    DestroyObjectImmediate(&second);
    EXPECT_EQ(s_Reported, std::vector<int>{id});
    // The slot and the notifier are not part of the game object, so both are reset by hand to keep
    // them from acting on whatever is destroyed later.
    SetManagerByIndex(kNotificationManager, nullptr);
    SetComponentDestroyedNotifier(nullptr);
}

TEST_F(SceneTest, BroadcastReachesTheSubtreeParentsFirst)
{
    GameObject& root = MakeGameObject("root");
    GameObject& a = MakeGameObject("a", &TransformOf(root));
    GameObject& aa = MakeGameObject("aa", &TransformOf(a));
    GameObject& b = MakeGameObject("b", &TransformOf(root));
    for (GameObject* go : {&root, &a, &aa, &b})
        AddRecorder(*go);
    SceneEvents().clear();
    MessageData data;
    // Starting at a leaves out its parent and its sibling b. The walk goes depth first with each
    // object before its children, the reverse of activation, so from the root aa comes before b.
    TransformOf(a).BroadcastMessageInHierarchy(EngineMessages::kOnApplicationQuit, data);
    EXPECT_EQ(EventsNamed("OnApplicationQuit"), (std::vector<std::string>{"a:0", "aa:0"}));
    SceneEvents().clear();
    TransformOf(root).BroadcastMessageInHierarchy(EngineMessages::kOnApplicationQuit, data);
    EXPECT_EQ(EventsNamed("OnApplicationQuit"), (std::vector<std::string>{"root:0", "a:0", "aa:0", "b:0"}));
}

TEST_F(SceneTest, HideFlagsAndClearAfterCopy)
{
    GameObject& go = MakeGameObject("go");
    RecordingComponent& recorder = AddRecorder(go);
    // Hide flags are pushed down to every component, the transform included, rather than being
    // looked up through the owner.
    go.SetHideFlags(5);
    EXPECT_EQ(recorder.GetHideFlags(), 5);
    EXPECT_EQ(TransformOf(go).GetHideFlags(), 5);
    // The list is emptied but the components live on. Each side drops only its own half of the
    // link, so the recorder needs its own call to forget the owner.
    go.ClearAfterCopy();
    EXPECT_EQ(go.GetComponentCount(), 0);
    EXPECT_EQ(go.GetHideFlags(), 0);
    recorder.ClearAfterCopy();
    EXPECT_EQ(recorder.GetGameObjectPtr(), nullptr);
}

TEST_F(SceneTest, LoadedComponentListIsRepaired)
{
    GameObject& other = MakeGameObject("other");
    Component* foreign = AddComponent(other, 65 /* BoxCollider */);

    // Produced directly instead of through MakeGameObject, so there is no transform and the list
    // holds exactly the entries pushed below.
    GameObject* loaded = static_cast<GameObject*>(
        Object::Produce(GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    loaded->SetName("loaded");
    Component* orphan = static_cast<Component*>(
        Object::Produce(RecordingComponent::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    GameObject::Container& list = loaded->GetComponentContainer();
    // The class ID stored beside the reference is what lets the message name Rigidbody although no
    // object with that instance ID exists.
    list.push_back({54, UnresolvedReference<Component>(-99998)}); // gone for good
    // This entry resolves, but its component names another game object as owner, so it must be
    // dropped here without harming that owner's list.
    list.push_back({65, UnresolvedReference<Component>(foreign->GetInstanceID())});
    // This one resolves and has no owner at all, so it can be adopted instead of removed.
    list.push_back({RecordingComponent::kClassID, UnresolvedReference<Component>(orphan->GetInstanceID())});

    ConsoleCapture console;
    loaded->CheckConsistency();
    EXPECT_EQ(console.Count("Component Rigidbody could not be loaded when loading game object. Cleaning up!"), 1);
    EXPECT_EQ(console.Count("Failed to load component (BoxCollider)! Removing it!"), 1);
    EXPECT_EQ(console.Count("Component (RecordingComponent) has a broken GameObject reference. Fixing!"), 1);
    EXPECT_EQ(console.Count("Transform component could not be found on game object. Adding one!"), 1);
    EXPECT_EQ(foreign->GetHideFlags(), 13);
    EXPECT_EQ(other.GetComponentIndex(foreign), 1) << "the owner keeps it";
    // Of three entries two are dropped and one is kept; the added transform makes two. It is
    // appended, so here index 0 is the orphan and not the transform.
    ASSERT_EQ(loaded->GetComponentCount(), 2);
    EXPECT_EQ(loaded->GetComponentAtIndex(0), orphan);
    EXPECT_EQ(orphan->GetGameObjectPtr(), loaded);
    EXPECT_NE(loaded->GetTransformPtr(), nullptr);
}

TEST_F(SceneTest, ComponentListingAGameObjectThatDoesNotListItIsAdded)
{
    GameObject& go = MakeGameObject("go");
    Component* component = static_cast<Component*>(
        Object::Produce(RecordingComponent::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // Sets only the component's half of the link; the game object's list still holds nothing but
    // the transform.
    component->SetGameObjectInternal(&go);
    ConsoleCapture console;
    component->CheckConsistency();
    EXPECT_EQ(console.Count("CheckConsistency: GameObject does not reference component RecordingComponent. Fixing."),
              1);
    EXPECT_EQ(go.GetComponentIndex(component), 1);
    // The repair has to be repeatable: a second run must find the entry and not append it again,
    // so the count stays at transform plus component.
    component->CheckConsistency();
    EXPECT_EQ(go.GetComponentCount(), 2) << "a listed component is left alone";
}

TEST_F(SceneTest, TransfersKeepFieldOrderAndRoundTrip)
{
    GameObject& go = MakeGameObject("hero");
    AddRecorder(go);
    go.SetLayer(9);
    go.SetTag(20001);

    FieldVisitor visitor;
    go.Transfer(visitor);
    EXPECT_EQ(visitor.version, 3);
    std::vector<std::string> names;
    for (const FieldVisitor::Field& field : visitor.fields)
        names.push_back(field.name);
    // The order is part of the stored form: the byte count below and the reading back both depend
    // on it, so moving or inserting a field changes the layout.
    EXPECT_EQ(names, (std::vector<std::string>{"m_Component", "m_Layer", "m_Name", "m_Tag", "m_IsActive"}));
    EXPECT_EQ(visitor.fields[0].metaFlags, 0x10041u);

    // With the cloning flag neither side writes its link: the game object leaves out its component
    // list, and the component writes no field at all.
    FieldVisitor cloning(kTransferCloning);
    go.Transfer(cloning);
    EXPECT_EQ(cloning.fields.front().name, "m_Layer") << "cloning skips the component list";
    FieldVisitor componentCloning(kTransferCloning);
    go.GetComponentAtIndex(1)->Transfer(componentCloning);
    EXPECT_TRUE(componentCloning.fields.empty());

    dynamic_array<uint8_t> bytes;
    WriteObjectToBytes(go, bytes, 0);
    // count 2, (4, id, 0), (200, id, 0), layer, "hero", tag, active.
    ASSERT_EQ(bytes.size(), 4u + 2 * 12 + 4 + 8 + 2 + 1);

    GameObject* copy = static_cast<GameObject*>(
        Object::Produce(GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ReadObjectFromBytes(*copy, bytes, 0);
    EXPECT_STREQ(copy->GetName(), "hero");
    EXPECT_EQ(copy->GetLayer(), 9u);
    EXPECT_EQ(copy->GetTag(), 20001);
    EXPECT_TRUE(copy->IsActive());
    ASSERT_EQ(copy->GetComponentCount(), 2);
    // Looks at the raw entry because GetComponentAtIndex() would resolve the reference, and the
    // unresolved state could no longer be seen.
    const GameObject::ComponentPair& pair = copy->GetComponentContainer().data()[1];
    EXPECT_FALSE(pair.component.IsResolved()) << "reading stores the ID form";
    EXPECT_EQ(pair.component.GetInstanceID(), go.GetComponentAtIndex(1)->GetInstanceID());
    EXPECT_EQ(copy->GetComponentAtIndex(1), go.GetComponentAtIndex(1)) << "resolved on first access";
    EXPECT_TRUE(copy->GetComponentContainer().data()[1].component.IsResolved());
    // The copy lists components that belong to go, so its list is emptied before they can be taken
    // for its own.
    copy->GetComponentContainer().clear();

    TypeTree tree;
    BuildObjectTypeTree(go, tree);
    EXPECT_EQ(tree.m_Type, "GameObject");
    EXPECT_EQ(tree.m_Version, 3);
    // The dotted path steps from the list through its array to the element type, whose "second"
    // child is the component reference.
    const TypeTree* element = FindTypeTreeChild(tree, "m_Component.Array.data");
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->m_Type, "pair");
    EXPECT_EQ(FindTypeTreeChild(*element, "second")->m_Type, "PPtr<Component>");
    EXPECT_EQ(FindTypeTreeChild(tree, "m_Tag")->m_Type, "UInt16");
    EXPECT_EQ(FindTypeTreeChild(tree, "m_IsActive")->m_Type, "UInt8");
}

TEST_F(SceneTest, StrongReferencesReachTheSubtreeButNotTheParent)
{
    GameObject& parent = MakeGameObject("parent");
    GameObject& go = MakeGameObject("go", &TransformOf(parent));
    GameObject& child = MakeGameObject("child", &TransformOf(go));
    RecordingComponent& recorder = AddRecorder(go);

    std::set<int32_t> found;
    CollectReferences(go, found);
    // From go the walk passes through its component list to the transform and the recorder, then
    // from the transform to the child's transform and on to the child itself. If the parent link
    // were followed too, collecting any object would bring in the entire hierarchy above it.
    const std::set<int32_t> expected = {go.GetInstanceID(), TransformOf(go).GetInstanceID(), recorder.GetInstanceID(),
                                    TransformOf(child).GetInstanceID(), child.GetInstanceID()};
    EXPECT_EQ(found, expected);
    EXPECT_EQ(found.count(parent.GetInstanceID()), 0u);
    EXPECT_EQ(found.count(TransformOf(parent).GetInstanceID()), 0u);
}
