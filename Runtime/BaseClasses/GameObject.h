// Game objects and components: the containers of a scene.
//
// A GameObject is a named, ordered list of components with a layer, a tag and
// an active flag; it drives their activation, deactivation, hide flags and
// engine messages. Component is the base of everything attached to a game
// object and holds the back reference. Every active game object sits in one of
// two process-wide lists (tagged, untagged), which tag searches and path
// lookups walk.
//
// Adding components with their requirements, removing and destroying them
// live in Runtime/GameCode/GameObjectUtility.h; the transform in
// Runtime/Graphics/Transform.h.
//
// Main thread only.
#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class GameObject;
class Transform;

// The unresolved form of a reference (what reading stores).
template <class T>
CachedPPtr<T> UnresolvedReference(int instanceID)
{
    CachedPPtr<T> reference;
    reference.SetInstanceID(instanceID);
    return reference;
}

// Whether reference names object, without resolving it.
template <class T>
bool RefersTo(const CachedPPtr<T>& reference, const Object* object)
{
    if (object == nullptr)
        return reference.GetWord() == 0;
    if (reference.IsResolved())
        return reference.GetWord() == reinterpret_cast<uintptr_t>(object);
    return reference.GetInstanceID() == object->GetInstanceID();
}

// Why a component's Deactivate is called.
enum DeactivateOperation
{
    kNormalDeactivate = 0,             // made inactive by a script
    kWillUnloadSceneDeactivate = 1,    // set aside while a level loads
    kWillDestroySingleComponentDeactivate = 2, // the component alone is destroyed
    kWillDestroyGameObjectDeactivate = 3,      // the game object is destroyed
};

// Bits of the supported-message mask.
enum SupportedMessages
{
    kSupportsCollisionStay = 1,
    kSupportsCollisionEnterExit = 2,
    kSupportsTransformChanged = 8,
    kSupportsWillRenderObject = 16,
};

class Component : public EditorExtension
{
public:
    enum { kClassID = 2 };
    static const char* GetTypeString() { return "Component"; }

    Component(MemoryLabel label, ObjectCreationMode mode);
    ~Component() override;

    void CheckConsistency() override;
    const char* GetName() const override;
    void SetName(const char* name) override;
    void ClearAfterCopy() override;
    int GetClassID() const override { return kClassID; }

    // Slots 20-23.
    virtual int GetSupportedMessages() { return 0; }
    virtual void SupportedMessagesDidChange(int mask) {}
    virtual void WillDestroyComponent() {}
    virtual void Deactivate(int operation) {}

    // The game object, resolved; null when not attached.
    GameObject* GetGameObjectPtr() { return m_GameObject.Resolve(); }
    const GameObject* GetGameObjectPtr() const { return const_cast<Component*>(this)->m_GameObject.Resolve(); }
    GameObject& GetGameObject() { return *GetGameObjectPtr(); }
    int GetGameObjectInstanceID() const { return m_GameObject.GetInstanceID(); }
    void SetGameObjectInternal(GameObject* gameObject) { m_GameObject.SetPointer(gameObject); }
    bool IsGameObjectActive() const;
    // Shorthands for the game object's transform and queries.
    Transform* GetTransformPtr();

    // Sends message to every component of this component's game object;
    // nothing when not attached.
    void SendEngineMessage(const MessageIdentifier& message, MessageData& data);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        if ((transfer.GetFlags() & kTransferCloning) == 0)
            transfer.Transfer(m_GameObject, "m_GameObject", kMetaHidden | kMetaStrongReference | kMetaHierarchyLink);
    }
    void WriteBinary(BinaryWriteTransfer& transfer) override;
    void ReadBinary(BinaryReadTransfer& transfer) override;
    void RemapReferences(PPtrRemapTransfer& transfer) override;
    void BuildTypeTree(TypeTreeTransfer& transfer) override;

    static void RegisterClass();

private:
    CachedPPtr<GameObject> m_GameObject;
};

// A component's destruction posts "OnDestroyedComponent" through the
// notification manager; the manager installs the poster. Nothing is posted
// while none is installed or the manager slot is empty.
typedef void (*ComponentDestroyedNotifier)(Component* component);
void SetComponentDestroyedNotifier(ComponentDestroyedNotifier notifier);

class GameObject : public EditorExtension
{
public:
    enum { kClassID = 1 };
    static const char* GetTypeString() { return "GameObject"; }

    struct ComponentPair
    {
        int32_t classID; // the class at the time it was added
        CachedPPtr<Component> component;

        // The serialized pair: "first" (SInt32), "second" (PPtr<Component>).
        static const char* GetTypeString() { return "pair"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(classID, "first");
            transfer.Transfer(component, "second");
        }
    };
    typedef dynamic_array<ComponentPair> Container;

    GameObject(MemoryLabel label, ObjectCreationMode mode);
    ~GameObject() override;

    void AfterLoad(int mode) override;
    void CheckConsistency() override;
    void Reset() override;
    const char* GetName() const override { return m_Name.c_str(); }
    void SetName(const char* name) override;
    void ClearAfterCopy() override;
    int GetClassID() const override { return kClassID; }
    void SetHideFlags(int flags) override;

    // Queries: the stored ClassIDs are tested, not the objects.
    int GetComponentCount() const { return int(m_Component.size()); }
    int GetComponentClassIDAtIndex(int index) const { return m_Component.data()[index].classID; }
    Component* GetComponentAtIndex(int index) { return m_Component.data()[index].component.Resolve(); }
    Component* QueryComponentExactClass(int classID);
    Component* QueryComponentDerivedFrom(int classID);
    int CountDerivedComponents(int classID) const;
    int GetComponentIndex(const Component* component) const;
    template <class T>
    T* QueryComponent()
    {
        return static_cast<T*>(QueryComponentDerivedFrom(T::kClassID));
    }
    // The first component of exactly class T; callers rely on it being
    // there (every game object of a scene has a Transform).
    template <class T>
    T& GetComponent()
    {
        return *static_cast<T*>(QueryComponentExactClass(T::kClassID));
    }
    // Every game object of a scene has one (CheckConsistency adds it).
    Transform* GetTransformPtr();
    Container& GetComponentContainer() { return m_Component; }

    uint32_t GetLayer() const { return m_Layer; }
    uint32_t GetLayerMask() const { return 1u << m_Layer; }
    uint16_t GetTag() const { return m_Tag; }
    bool IsActive() const { return m_IsActive != 0; }
    bool IsDestroying() const { return m_IsDestroying; }
    // The player keeps no static flag.
    bool IsStatic() const { return false; }
    bool IsStaticBatchable() const { return false; }
    void SetStatic(bool) {}

    void SetLayer(int layer);
    void SetTag(int tag);

    void AddComponentInternal(Component* component);
    void RemoveComponentAtIndex(int index);

    void Activate();
    void Deactivate(int operation);
    // Sets every flag of the hierarchy first, then tells the components,
    // children before their parents.
    void SetActiveRecursively(bool state);
    void WillDestroyGameObject();

    // The OR of the components' message masks; recomputed here when unknown.
    int GetSupportedMessages();
    // The stored mask; -1 while unknown.
    int GetSupportedMessagesCached() const { return m_SupportedMessages; }
    void UpdateSupportedMessages();
    void SetSupportedMessagesDirty();
    void UpdateActiveList();

    void SendMessageToAllComponents(const MessageIdentifier& message, MessageData& data);
    bool WillHandleMessage(const MessageIdentifier& message);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(3);
        if ((transfer.GetFlags() & kTransferCloning) == 0)
            transfer.Transfer(m_Component, "m_Component", kMetaHidden | kMetaStrongReference | kMetaHierarchyLink);
        transfer.Transfer(m_Layer, "m_Layer");
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_Tag, "m_Tag");
        transfer.Transfer(m_IsActive, "m_IsActive");
    }
    void WriteBinary(BinaryWriteTransfer& transfer) override;
    void ReadBinary(BinaryReadTransfer& transfer) override;
    void RemapReferences(PPtrRemapTransfer& transfer) override;
    void BuildTypeTree(TypeTreeTransfer& transfer) override;

    // The two active-object lists.
    typedef List<GameObject> ActiveList;
    static ActiveList& GetActiveTaggedGameObjects();
    static ActiveList& GetActiveUntaggedGameObjects();
    // Unlinks every node of both lists (process exit).
    static void ClearActiveLists();

    static void RegisterClass();

private:
    void EraseComponentEntry(int index);

    Container m_Component;
    uint32_t m_Layer;
    uint16_t m_Tag;
    uint8_t m_IsActive; // 0 or 1; serialized as one byte
    bool m_IsDestroying;
    int m_SupportedMessages;
    LabelledString m_Name;
    ListNode<GameObject> m_ActiveGONode;
};
