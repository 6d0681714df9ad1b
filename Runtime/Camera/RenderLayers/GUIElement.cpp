/*
 * Keeps the enabled screen elements as a sorted set of instance IDs and tests points against an
 * element's rectangle. Enabling or disabling only appends to a pending list, and ApplyPending
 * replays that list into the set, so GetRegistered does not see a change before then. The registry
 * and the node pool behind its set are file-wide state: the registry can be destroyed and made
 * again, while the pool stays for the next one.
 */
#include "Runtime/Camera/RenderLayers/GUIElement.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Utilities/MemoryPool.h"

#include <cstddef>
#include <new>
#include <set>

namespace
{
// The set's nodes come from one small-node pool made on first use; its
// block size is the node's own size.
MemoryPool* s_NodePool = nullptr;
size_t s_NodeSize = 0;

// std::set rebinds this to its node type, so T in allocate is the node and not int. Nodes are
// requested one at a time, which is the case the pool serves.
template <class T>
struct SmallNodeAllocator
{
    typedef T value_type;
    SmallNodeAllocator() = default;
    template <class U>
    SmallNodeAllocator(const SmallNodeAllocator<U>&)
    {
    }
    T* allocate(size_t count)
    {
        if (count == 1)
        {
            if (s_NodePool == nullptr)
            {
                s_NodePool = new (std::nothrow) MemoryPool(true, "mempoolalloc", int(sizeof(T)), 0x8000, kMemPoolAlloc);
                s_NodeSize = sizeof(T);
            }
            // The pool has blocks of one size, fixed by the first type to reach it, so a type of
            // another size goes to operator new. The size and count tests here and in deallocate
            // have to stay alike.
            if (s_NodePool != nullptr && s_NodeSize == sizeof(T))
                if (void* block = s_NodePool->Allocate())
                    return static_cast<T*>(block);
        }
        return static_cast<T*>(::operator new(count * sizeof(T)));
    }
    void deallocate(T* pointer, size_t count)
    {
        if (count == 1 && s_NodePool != nullptr && s_NodeSize == sizeof(T))
            s_NodePool->Deallocate(pointer);
        else
            ::operator delete(pointer);
    }
    template <class U>
    bool operator==(const SmallNodeAllocator<U>&) const
    {
        // The allocators hold no state of their own and share one pool, so any of them may free
        // what another allocated.
        return true;
    }
    template <class U>
    bool operator!=(const SmallNodeAllocator<U>&) const
    {
        return false;
    }
};

struct PendingChange
{
    bool add;
    int32_t instanceID;
};

struct Registry
{
    std::set<int, std::less<int>, SmallNodeAllocator<int>> elements;
    std::vector<PendingChange> pending;
};

Registry* s_Registry = nullptr;

Registry& GetRegistry()
{
    // Elements may be enabled before any GUILayer class start-up (tools,
    // tests); the registry is then made on first use.
    if (s_Registry == nullptr)
        s_Registry = new Registry();
    return *s_Registry;
}
} // namespace

namespace GUIElementRegistry
{
void Create()
{
    GetRegistry();
}

void Destroy()
{
    // Deleting the set hands its nodes back to the pool, so the pool has to outlive the registry.
    // Changes still queued are dropped with it.
    delete s_Registry;
    s_Registry = nullptr;
}

void QueueAdd(int instanceID)
{
    GetRegistry().pending.push_back(PendingChange{true, instanceID});
}

void QueueRemove(int instanceID)
{
    // Elements destroyed after the class clean-up have nothing to leave.
    if (s_Registry != nullptr)
        s_Registry->pending.push_back(PendingChange{false, instanceID});
}

void ApplyPending(std::vector<int>& outIDs)
{
    Registry& registry = GetRegistry();
    for (const PendingChange& change : registry.pending)
    {
        // The order decides the outcome: add 7, remove 7 leaves 7 out, while remove 7, add 7
        // leaves it in. Adding a present ID or removing an absent one changes nothing.
        if (change.add)
            registry.elements.insert(change.instanceID);
        else
            registry.elements.erase(change.instanceID);
    }
    registry.pending.clear();
    GetRegistered(outIDs);
}

void GetRegistered(std::vector<int>& outIDs)
{
    outIDs.clear();
    if (s_Registry == nullptr)
        return;
    outIDs.assign(s_Registry->elements.begin(), s_Registry->elements.end());
}

size_t PendingCount()
{
    return s_Registry != nullptr ? s_Registry->pending.size() : 0;
}
} // namespace GUIElementRegistry

GUIElement::GUIElement(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode)
{
}

void GUIElement::RegisterClass()
{
    EnsureBaseRegistered(Behaviour::kClassID);
    // No factory is passed, since the class has pure virtual methods and cannot be instantiated.
    Object::RegisterClass(kClassID, Behaviour::kClassID, "GUIElement", sizeof(GUIElement), nullptr, true);
}

void GUIElement::AddToManager()
{
    GUIElementRegistry::QueueAdd(GetInstanceID());
}

void GUIElement::RemoveFromManager()
{
    GUIElementRegistry::QueueRemove(GetInstanceID());
}

bool GUIElement::HitTest(const Vector2f& point, const Rectf& cameraRect)
{
    const Rectf rect = ComputeScreenRect(cameraRect);
    // With x 10 and width 20, a point at 10 hits and one at 30 misses. A rectangle of zero width
    // or height is never hit.
    return point.x >= rect.x && point.x < rect.x + rect.width && point.y >= rect.y &&
           point.y < rect.y + rect.height;
}

bool GUIElement_CUSTOM_INTERNAL_CALL_HitTest(GUIElement& element, const Vector3f& screenPosition, Camera* camera)
{
    Rectf rect;
    if (camera != nullptr)
        rect = camera->GetPixelRect();
    else if (RenderManager* manager = GetRenderManagerPtr())
    {
        rect = manager->GetWindowRect();
        rect.x = 0.0f;
        rect.y = 0.0f;
    }
    return element.HitTest(Vector2f(screenPosition.x, screenPosition.y), rect);
}

OverlayTransformValues ReadOverlayTransform(Component& component)
{
    OverlayTransformValues values;
    if (component.GetGameObjectPtr() == nullptr)
        return values;
    if (Transform* transform = component.GetTransformPtr())
    {
        values.position = transform->GetPosition();
        values.lossyScale = transform->GetWorldScaleLossy();
        values.localPosition = transform->GetLocalPosition();
    }
    return values;
}
