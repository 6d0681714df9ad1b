/*
 * Implements the component list of a game object and the back reference that ties each component
 * to its owner. Attaching, activation, tag and layer changes and teardown walk that list by index
 * and call into the components. Two cached states follow from the fields: the mask of supported
 * messages, -1 while unknown, and the membership in the tagged or untagged active list. Code that
 * changes the components, the active flag or the tag has to refresh the matching one. The two
 * CheckConsistency methods repair broken links, one from the component's side and one from the
 * game object's.
 */
#include "Runtime/BaseClasses/GameObject.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Utilities/Log.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
// The lists are created on first use and not deleted, so they outlast static destruction; the exit
// hook below only unlinks their nodes.
GameObject::ActiveList* s_TaggedList = nullptr;
GameObject::ActiveList* s_UntaggedList = nullptr;
ComponentDestroyedNotifier s_ComponentDestroyedNotifier = nullptr;

void LogError(const std::string& text, int instanceID)
{
    LogMessageString(text, 0, __FILE__, __LINE__, kLogModeError, instanceID, 0);
}
} // namespace

// ---------------------------------------------------------------------------
// Component

IMPLEMENT_OBJECT_SERIALIZE(Component)

Component::Component(MemoryLabel label, ObjectCreationMode mode) : EditorExtension(label, mode) {}

Component::~Component()
{
    // The notification manager clears its own slot when destroyed, so components that die after it
    // post nothing.
    if (s_ComponentDestroyedNotifier != nullptr && GetManagerByIndexOrNull(kNotificationManager) != nullptr)
        s_ComponentDestroyedNotifier(this);
}

void SetComponentDestroyedNotifier(ComponentDestroyedNotifier notifier)
{
    s_ComponentDestroyedNotifier = notifier;
}

void Component::CheckConsistency()
{
    GameObject* gameObject = m_GameObject.Resolve();
    // An unattached component is left alone. Only the one-sided case goes on, where the game
    // object is known but does not list this component.
    if (gameObject == nullptr || gameObject->GetComponentIndex(this) != -1)
        return;
    LogError(std::string("CheckConsistency: GameObject does not reference component ") + GetClassName() +
                 ". Fixing.",
             GetInstanceID());
    // This is the full attach path, so the component also gets the hide flags, AfterLoad and the
    // kOnDidAddComponent message.
    gameObject->AddComponentInternal(this);
}

const char* Component::GetName() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetName() : GetClassName();
}

void Component::SetName(const char* name)
{
    // The name belongs to the game object, so renaming one component renames it for its siblings
    // too; without a game object the call does nothing.
    if (GameObject* gameObject = GetGameObjectPtr())
        gameObject->SetName(name);
}

void Component::ClearAfterCopy()
{
    EditorExtension::ClearAfterCopy();
    // AddComponentInternal sets the back reference again when the copy is attached.
    m_GameObject.SetPointer(nullptr);
}

// A game object stored in an asset file (a prefab) is never live, whatever
// its active flag says: its copies are.
bool Component::IsGameObjectActive() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive() && !gameObject->IsPersistent();
}

Transform* Component::GetTransformPtr()
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
}

void Component::SendEngineMessage(const MessageIdentifier& message, MessageData& data)
{
    if (GameObject* gameObject = GetGameObjectPtr())
        gameObject->SendMessageToAllComponents(message, data);
}

void Component::RegisterClass()
{
    if (!IsClassRegistered(EditorExtension::kClassID))
        EditorExtension::RegisterClass();
    Object::RegisterClass(kClassID, EditorExtension::kClassID, "Component", sizeof(Component),
                          ProduceObject<Component>, false);
}

// ---------------------------------------------------------------------------
// GameObject

IMPLEMENT_OBJECT_SERIALIZE(GameObject)

GameObject::GameObject(MemoryLabel label, ObjectCreationMode mode)
    : EditorExtension(label, mode), m_Component(kMemBaseObject), m_Layer(0), m_Tag(0), m_IsActive(false),
      m_IsDestroying(false), m_SupportedMessages(-1), m_Name(stl_allocator<char>(kMemSTL)), m_ActiveGONode(this)
{
}

GameObject::~GameObject()
{
    // The list node lives inside this object, so it must leave its list before the memory goes.
    m_ActiveGONode.RemoveFromList();
    m_Component.clear_dealloc();
}

GameObject::ActiveList& GameObject::GetActiveTaggedGameObjects()
{
    if (s_TaggedList == nullptr)
        s_TaggedList = new ActiveList();
    return *s_TaggedList;
}

GameObject::ActiveList& GameObject::GetActiveUntaggedGameObjects()
{
    if (s_UntaggedList == nullptr)
        s_UntaggedList = new ActiveList();
    return *s_UntaggedList;
}

void GameObject::ClearActiveLists()
{
    // The pointers are tested directly because the getters would create missing lists during
    // process exit.
    if (s_TaggedList != nullptr)
        s_TaggedList->Clear();
    if (s_UntaggedList != nullptr)
        s_UntaggedList->Clear();
}

namespace
{
// Unlinks the nodes of both lists when the process ends, so no game object
// freed later touches a list that is gone.
struct ActiveListsExitHook
{
    ~ActiveListsExitHook() { GameObject::ClearActiveLists(); }
} s_ActiveListsExitHook;
} // namespace

void GameObject::AfterLoad(int mode)
{
    // Loading sets the fields directly, so the mask and the list membership are brought up to date
    // here.
    SetSupportedMessagesDirty();
    UpdateActiveList();
}

void GameObject::Reset()
{
    m_Layer = 0;
    m_Tag = 0;
}

void GameObject::SetName(const char* name)
{
    // A null name is stored as the empty string.
    m_Name.assign(name != nullptr ? name : "");
}

void GameObject::ClearAfterCopy()
{
    EditorExtension::ClearAfterCopy();
    m_Component.clear();
}

void GameObject::SetHideFlags(int flags)
{
    EditorExtension::SetHideFlags(flags);
    // Reaches the components present now; AddComponentInternal passes the flags to those added
    // later.
    for (int i = 0; i < GetComponentCount(); ++i)
        if (Component* component = GetComponentAtIndex(i))
            component->SetHideFlags(flags);
}

Component* GameObject::QueryComponentExactClass(int classID)
{
    // The first entry of the class decides: if its object does not resolve, the result is null
    // even when a later entry has the same class.
    for (ComponentPair& pair : m_Component)
        if (pair.classID == classID)
            return pair.component.Resolve();
    return nullptr;
}

Component* GameObject::QueryComponentDerivedFrom(int classID)
{
    // Follows the same first-entry rule, but also accepts subclasses, so list order picks among
    // several candidates.
    for (ComponentPair& pair : m_Component)
        if (Object::IsDerivedFrom(pair.classID, classID))
            return pair.component.Resolve();
    return nullptr;
}

int GameObject::CountDerivedComponents(int classID) const
{
    int count = 0;
    // Counts by stored ClassID, so entries whose object is not loaded count as well.
    for (const ComponentPair& pair : m_Component)
        if (Object::IsDerivedFrom(pair.classID, classID))
            ++count;
    return count;
}

int GameObject::GetComponentIndex(const Component* component) const
{
    // RefersTo compares without resolving, so this search loads no components.
    for (int i = 0; i < GetComponentCount(); ++i)
        if (RefersTo(m_Component.data()[i].component, component))
            return i;
    return -1;
}

Transform* GameObject::GetTransformPtr()
{
    return static_cast<Transform*>(QueryComponentExactClass(Transform::kClassID));
}

void GameObject::SetLayer(int layer)
{
    // GetLayerMask shifts 1u by the layer, so it must stay below 32: layer 5 gives mask 32, while
    // a shift by 32 is undefined.
    if (layer < 0 || layer >= 32)
    {
        LogError("A game object can only be in one layer. The layer needs to be in the range [0...31]",
                 GetInstanceID());
        return;
    }
    m_Layer = uint32_t(layer);
    MessageData data;
    SendMessageToAllComponents(EngineMessages::kOnLayersChanged, data);
}

void GameObject::SetTag(int tag)
{
    m_Tag = uint16_t(tag);
    // Moves the node to the other list when needed: an active scene object going from tag 0 to tag
    // 3 leaves the untagged list for the tagged one.
    UpdateActiveList();
    MessageData data;
    // Tag changes reach the components through the same message as layer changes.
    SendMessageToAllComponents(EngineMessages::kOnLayersChanged, data);
}

void GameObject::AddComponentInternal(Component* component)
{
    if (component == nullptr)
        return;
    // The entry comes first, so code run by AfterLoad or by the message already finds the
    // component in the list.
    m_Component.push_back(ComponentPair{component->GetClassID(), CachedPPtr<Component>(component)});
    component->SetHideFlags(GetHideFlags());
    // Must precede AfterLoad, which may ask the component for its game object.
    component->SetGameObjectInternal(this);
    // On an inactive game object this is only the default load; Activate later calls AfterLoad
    // again with the activating mode.
    component->AfterLoad(m_IsActive ? kActivateAwakeFromLoad : kDefaultAwakeFromLoad);
    MessageData data(Component::kClassID, reinterpret_cast<intptr_t>(component));
    SendMessageToAllComponents(EngineMessages::kOnDidAddComponent, data);
    // Comes last so that the mask includes the new component; an active game object tells its
    // components if the mask changed.
    SetSupportedMessagesDirty();
}

void GameObject::EraseComponentEntry(int index)
{
    ComponentPair* entries = m_Component.data();
    const int count = GetComponentCount();
    // Shifts later entries down to keep their order: erasing index 1 of [A, B, C] gives [A, C, C],
    // and pop_back leaves [A, C]. The index must be valid, as there is no check here.
    for (int i = index; i + 1 < count; ++i)
        entries[i] = entries[i + 1];
    m_Component.pop_back();
}

void GameObject::RemoveComponentAtIndex(int index)
{
    if (index < 0 || index >= GetComponentCount())
        return;
    // Fetched before the entry is erased. The component is only detached, not destroyed.
    Component* component = GetComponentAtIndex(index);
    EraseComponentEntry(index);
    if (component != nullptr)
        component->SetGameObjectInternal(nullptr);
    SetSupportedMessagesDirty();
}

void GameObject::Activate()
{
    // A second call does nothing, so the components do not get AfterLoad twice.
    if (m_IsActive)
        return;
    if (IsPersistent())
    {
        LogError(std::string("GameObjects stored in assets can not be made active! (") + GetName() + ")",
                 GetInstanceID());
        return;
    }
    // Set before the loop, so components see an active owner in AfterLoad, and components added
    // from there take the activating mode.
    m_IsActive = 1;
    // The count is read again: an AfterLoad may add components.
    for (int i = 0; i < GetComponentCount(); ++i)
    {
        if (Component* component = GetComponentAtIndex(i))
        {
            component->SetGameObjectInternal(this);
            component->AfterLoad(kActivateAwakeFromLoad);
        }
    }
    UpdateActiveList();
}

void GameObject::Deactivate(int operation)
{
    if (!m_IsActive)
        return;
    // Cleared before the loop, so a component asking during its Deactivate already finds its owner
    // inactive.
    m_IsActive = 0;
    for (int i = 0; i < GetComponentCount(); ++i)
        if (Component* component = GetComponentAtIndex(i))
            component->Deactivate(operation);
    m_ActiveGONode.RemoveFromList();
}

namespace
{
// The game objects of the hierarchy below and including root, children
// before their parent.
void CollectHierarchyChildrenFirst(GameObject& root, std::vector<GameObject*>& out)
{
    // Iterative post-order walk: deep hierarchies must not exhaust the stack.
    struct Frame
    {
        Transform* transform;
        int next;
    };
    Transform* rootTransform = root.GetTransformPtr();
    // Without a transform no children can be found, so the result is root alone.
    if (rootTransform == nullptr)
    {
        out.push_back(&root);
        return;
    }
    // Each frame remembers the next child to visit. For a root with children A and B, where A has
    // child C, the output is C, A, B, root.
    std::vector<Frame> stack;
    stack.push_back({rootTransform, 0});
    while (!stack.empty())
    {
        Frame& top = stack.back();
        if (top.next < top.transform->GetChildrenCount())
        {
            // next advances before the push, because push_back may reallocate the stack and leave
            // top dangling; the loop then fetches the new top.
            Transform* child = top.transform->GetChild(top.next++);
            if (child != nullptr)
                stack.push_back({child, 0});
            continue;
        }
        // Reached once the transform has no children left to visit, which puts it after its whole
        // subtree.
        if (GameObject* gameObject = top.transform->GetGameObjectPtr())
            out.push_back(gameObject);
        stack.pop_back();
    }
}
} // namespace

void GameObject::SetActiveRecursively(bool state)
{
    std::vector<GameObject*> hierarchy;
    // The list is a snapshot: children attached during the callbacks below are not visited.
    CollectHierarchyChildrenFirst(*this, hierarchy);
    for (GameObject* gameObject : hierarchy)
        gameObject->m_IsActive = state ? 1 : 0;
    // Objects already in the requested state are not skipped, so their components get the call
    // again.
    for (GameObject* gameObject : hierarchy)
    {
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
        {
            Component* component = gameObject->GetComponentAtIndex(i);
            if (component == nullptr)
                continue;
            if (state)
            {
                component->SetGameObjectInternal(gameObject);
                component->AfterLoad(kActivateAwakeFromLoad);
            }
            else
                component->Deactivate(kNormalDeactivate);
        }
        gameObject->UpdateActiveList();
    }
}

void GameObject::WillDestroyGameObject()
{
    // Set first, so SetSupportedMessagesDirty only marks the mask unknown from here on and dying
    // components hear of no mask changes.
    m_IsDestroying = true;
    Deactivate(kWillDestroyGameObjectDeactivate);
    // A separate pass, so deactivation of the components is over before the first
    // WillDestroyComponent. It also runs when the game object was inactive and Deactivate returned
    // at once.
    for (int i = 0; i < GetComponentCount(); ++i)
        if (Component* component = GetComponentAtIndex(i))
            component->WillDestroyComponent();
}

int GameObject::GetSupportedMessages()
{
    if (m_SupportedMessages == -1)
        UpdateSupportedMessages();
    return m_SupportedMessages;
}

void GameObject::UpdateSupportedMessages()
{
    // Masks of 1 and 8 combine to 9. Entries that do not resolve add nothing.
    int mask = 0;
    for (int i = 0; i < GetComponentCount(); ++i)
        if (Component* component = GetComponentAtIndex(i))
            mask |= component->GetSupportedMessages();
    m_SupportedMessages = mask;
}

void GameObject::SetSupportedMessagesDirty()
{
    // Kept for the comparison below, so components are told only of a real change.
    const int old = m_SupportedMessages;
    m_SupportedMessages = -1;
    // The mask stays unknown here, and GetSupportedMessages computes it on demand.
    if (m_IsDestroying || !m_IsActive)
        return;
    UpdateSupportedMessages();
    if (m_SupportedMessages == old)
        return;
    for (int i = 0; i < GetComponentCount(); ++i)
        if (Component* component = GetComponentAtIndex(i))
            component->SupportedMessagesDidChange(m_SupportedMessages);
}

void GameObject::UpdateActiveList()
{
    // The node can sit in one list at a time, and the tag or flag that chose it may have changed,
    // so it is unlinked before a list is chosen again.
    m_ActiveGONode.RemoveFromList();
    // Prefabs in asset files are not found as scene objects.
    if (!m_IsActive || IsPersistent())
        return;
    if (m_Tag != 0)
        GetActiveTaggedGameObjects().PushBack(&m_ActiveGONode);
    else
        GetActiveUntaggedGameObjects().PushBack(&m_ActiveGONode);
}

void GameObject::SendMessageToAllComponents(const MessageIdentifier& message, MessageData& data)
{
    const MessageHandler& handler = GetEngineMessageHandler();
    // The count is read again after each call: a receiver may add components.
    for (int i = 0; i < GetComponentCount(); ++i)
    {
        // The stored ClassID is tested first, so entries whose class does not handle the message
        // are not resolved.
        const int classID = m_Component.data()[i].classID;
        if (!handler.HasMessageHandler(classID, message))
            continue;
        if (Component* component = GetComponentAtIndex(i))
            handler.HandleMessage(component, classID, message.messageID, data);
    }
}

bool GameObject::WillHandleMessage(const MessageIdentifier& message)
{
    const MessageHandler& handler = GetEngineMessageHandler();
    for (int i = 0; i < GetComponentCount(); ++i)
    {
        const int classID = m_Component.data()[i].classID;
        if (!handler.HasMessageHandler(classID, message))
            continue;
        Component* component = GetComponentAtIndex(i);
        // A handler for the class is not enough: the component itself must accept the message too.
        // The first that does ends the search.
        if (component != nullptr && handler.CanHandleMessage(component, classID, message))
            return true;
    }
    return false;
}

void GameObject::CheckConsistency()
{
    // 1. Entries whose object is gone and cannot be loaded again.
    for (int i = 0; i < GetComponentCount();)
    {
        const ComponentPair& pair = m_Component.data()[i];
        if (!pair.component.IsResolved() && !IsObjectAvailable(pair.component.GetInstanceID()))
        {
            LogError(std::string("Component ") + Object::ClassNameOf(pair.classID) +
                         " could not be loaded when loading game object. Cleaning up!",
                     GetInstanceID());
            // i stays where it is, since the next entry has moved into this slot.
            EraseComponentEntry(i);
            continue;
        }
        ++i;
    }

    // 2. Resolve the rest.
    for (int i = 0; i < GetComponentCount(); ++i)
        GetComponentAtIndex(i);

    // 3. Entries must point back at this game object.
    for (int i = 0; i < GetComponentCount();)
    {
        ComponentPair& pair = m_Component.data()[i];
        Component* component = pair.component.Resolve();
        if (component != nullptr)
        {
            // Three cases: this object's ID keeps the entry, 0 means no owner and the component is
            // adopted, and another ID means it belongs elsewhere, so the entry is dropped.
            const int owner = component->GetGameObjectInstanceID();
            if (owner == GetInstanceID())
            {
                ++i;
                continue;
            }
            if (owner == 0)
            {
                component->SetGameObjectInternal(this);
                LogError(std::string("Component (") + component->GetClassName() +
                             ") has a broken GameObject reference. Fixing!",
                         GetInstanceID());
                ++i;
                continue;
            }
            LogError(std::string("Failed to load component (") + component->GetClassName() + ")! Removing it!",
                     GetInstanceID());
            component->SetHideFlags(13);
        }
        else
        {
            LogError(std::string("Failed to load component (") + Object::ClassNameOf(pair.classID) +
                         ")! Removing it!",
                     GetInstanceID());
        }
        // Reached for components that did not resolve or name another owner; i again stays in
        // place.
        EraseComponentEntry(i);
    }

    // 4. Every game object has a transform.
    bool hasTransform = false;
    // Goes by the stored ClassID and accepts Transform itself, not a subclass, just as
    // GetTransformPtr does.
    for (const ComponentPair& pair : m_Component)
        hasTransform = hasTransform || pair.classID == Transform::kClassID;
    if (!hasTransform)
    {
        LogError("Transform component could not be found on game object. Adding one!", GetInstanceID());
        ProduceComponentAndAttach(*this, Transform::kClassID, nullptr, nullptr);
    }

    // EraseComponentEntry does not touch the mask, so dropped entries are accounted for here.
    SetSupportedMessagesDirty();
}

void GameObject::RegisterClass()
{
    // EditorExtension must be registered first, because its ClassID is passed as the base below.
    if (!IsClassRegistered(EditorExtension::kClassID))
        EditorExtension::RegisterClass();
    Object::RegisterClass(kClassID, EditorExtension::kClassID, "GameObject", sizeof(GameObject),
                          ProduceObject<GameObject>, false);
}
