/*
 * Clones an object, or a game object with its components and children, by producing empty
 * counterparts first and copying the data afterwards. CloneObjectImpl fills a table of source and
 * clone IDs, then writes each source into memory blocks, reads them into its clone and redirects
 * the clone's references through the table. All clones must exist before the first redirection,
 * since a reference may lead to any of them. The public functions then rename and place the
 * result, and only after that does AwakeClonedObjects wake everything listed in the table.
 */
#include "Runtime/GameCode/CloneObject.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ScriptingBackend.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/AfterLoadQueue.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>

// ---------------------------------------------------------------------------
// TempRemapTable

TempRemapTable::const_iterator TempRemapTable::lower_bound(int32_t source) const
{
    // A binary search, valid only while the pairs are in ascending order of source ID.
    return std::lower_bound(m_Pairs.begin(), m_Pairs.end(), source,
                            [](const Pair& pair, int32_t key) { return pair.first < key; });
}

// Keeps the pairs sorted: with sources 3, 7 and 9, inserting 8 finds index 2, moves one pair up
// and gives 3, 7, 8, 9. A source already present keeps its first clone and the result is false, as
// it is when memory runs out.
bool TempRemapTable::insert(int32_t source, int32_t clone)
{
    const uint32_t index = uint32_t(lower_bound(source) - m_Pairs.begin());
    if (index < m_Pairs.size() && m_Pairs[index].first == source)
        return false;
    const uint32_t oldSize = m_Pairs.size();
    if (!m_Pairs.resize_no_init(oldSize + 1, true))
        return false;
    // Fetched after the resize, which may have moved the storage; for the same reason the position
    // is held as an index.
    Pair* data = m_Pairs.data();
    std::memmove(static_cast<void*>(data + index + 1), data + index, size_t(oldSize - index) * sizeof(Pair));
    data[index] = Pair{source, clone};
    return true;
}

TempRemapTable::const_iterator TempRemapTable::find(int32_t source) const
{
    const_iterator found = lower_bound(source);
    // The search gives the first source that is not smaller, which may be a different one or the
    // end, hence the comparison.
    return found != end() && found->first == source ? found : end();
}

void TempRemapTable::sort()
{
    std::sort(m_Pairs.begin(), m_Pairs.end(), [](const Pair& a, const Pair& b) { return a.first < b.first; });
}

// An ID that is not in the table comes back unchanged. References inside the cloned set thus lead
// to the clones, while references to anything outside it still lead to the same object as in the
// source.
int32_t RemapFunctorTempRemapTable::RemapInstanceID(int32_t instanceID, uint32_t)
{
    TempRemapTable::const_iterator found = m_Table->find(instanceID);
    return found != m_Table->end() ? found->second : instanceID;
}

// ---------------------------------------------------------------------------
// BlockMemoryCacheWriter

namespace
{
// Counts block pointers, not bytes.
const uint32_t kReservedBlockEntries = 256;
} // namespace

BlockMemoryCacheWriter::BlockMemoryCacheWriter(MemoryLabel label)
    : m_Length(0), m_LockCount(0), m_Label(label), m_Blocks(kMemFile)
{
    m_Blocks.reserve(kReservedBlockEntries);
}

BlockMemoryCacheWriter::~BlockMemoryCacheWriter()
{
    // The blocks go first, because the array holds the pointers needed to free them.
    ResizeBlocks(0);
    m_Blocks.clear_dealloc();
}

// Shrinks or grows to exactly n blocks. On false, the blocks obtained so far remain in the array,
// so a later shrink or the destructor frees them.
bool BlockMemoryCacheWriter::ResizeBlocks(size_t n)
{
    size_t count = m_Blocks.size();
    // Freed from the last down, the reverse of allocation: the blocks come
    // from the thread's stack allocator under a temporary label.
    while (count > n)
    {
        --count;
        FreeWithLabel(m_Blocks[uint32_t(count)], m_Label);
    }
    // Reached after shrinking and also when nothing changes; the resize drops the pointers just
    // freed.
    if (count == n)
    {
        m_Blocks.resize_no_init(uint32_t(n));
        return true;
    }
    // At least doubles the pointer array: a capacity of 256 with 257 blocks wanted becomes 512.
    if (m_Blocks.capacity() < n)
    {
        const size_t twice = size_t(m_Blocks.capacity()) * 2;
        if (!m_Blocks.reserve(uint32_t(std::max(twice, n))))
            return false;
    }
    for (; count < n; ++count)
    {
        void* block = MallocAlignedWithLabel(kBlockSize, 16, m_Label, 0, __FILE__, __LINE__);
        if (block == nullptr)
            break;
        m_Blocks.push_back(static_cast<uint8_t*>(block));
    }
    return count == n;
}

// Keeps the block in which the data ends and releases those after it. Less than one block of data
// keeps one block; exactly two blocks of data keep three.
bool BlockMemoryCacheWriter::FinishWriting(size_t finalSize)
{
    m_Length = int32_t(finalSize);
    return ResizeBlocks(finalSize / kBlockSize + 1);
}

// Grows the storage on demand up to the requested block and never shrinks it, so blocks locked
// earlier keep their contents. A failure is reported as a null range, and the lock count has gone
// up even then.
void BlockMemoryCacheWriter::LockBlock(int index, uint8_t** start, uint8_t** end)
{
    ++m_LockCount;
    if (index < 0 || !ResizeBlocks(std::max(m_Blocks.size(), uint32_t(index) + 1)))
    {
        *start = nullptr;
        *end = nullptr;
        return;
    }
    *start = m_Blocks[uint32_t(index)];
    *end = *start + kBlockSize;
}

// ---------------------------------------------------------------------------
// Producing the clones

namespace
{
// Visits a game object's fields only to set its active flag: GameObject has
// no way to set the flag without activating its components, and the clones
// must stay asleep until AwakeClonedObjects.
class ActiveFlagSetter
{
public:
    uint32_t GetFlags() const { return kTransferCloning; }
    void SetVersion(int) {}
    template <class T>
    void Transfer(T& data, const char* name, uint32_t = 0)
    {
        // The type test is made at compile time, since the assignment would not compile for every
        // field type that is visited.
        if constexpr (std::is_same<T, uint8_t>::value)
            if (std::strcmp(name, "m_IsActive") == 0)
                data = 1;
    }
};

void SetGameObjectActiveFlag(GameObject& go)
{
    ActiveFlagSetter setter;
    go.Transfer(setter);
}

// Null for an object that is neither a game object nor a component, and for a component that is
// attached to none; CloneObjectImpl then clones the object by itself.
GameObject* GameObjectOf(Object& object)
{
    if (GameObject* go = dynamic_pptr_cast<GameObject>(&object))
        return go;
    if (Component* component = dynamic_pptr_cast<Component>(&object))
        return component->GetGameObjectPtr();
    return nullptr;
}

// The suffix accumulates: "Cube" becomes "Cube(Clone)", and a clone of that "Cube(Clone)(Clone)".
std::string CloneName(Object& object)
{
    return std::string(object.GetName()) + "(Clone)";
}
} // namespace

Object* ProduceClone(Object& o)
{
    Object* clone = Object::Produce(o.GetClassID(), 0, kMemBaseObject, kCreateObjectDefault);
    if (clone == nullptr)
    {
        LogMessageString(std::string("Could not clone an object of class ") + o.GetClassName(), 0, __FILE__,
                         __LINE__, kLogModeError, o.GetInstanceID(), 0);
        return nullptr;
    }
    if (clone->IsScriptComponent())
    {
        // Assigned here so that the script is in place before CloneObjectImpl reads the source's
        // data into the component.
        if (ScriptComponentBackend* scripts = GetScriptComponentBackend())
            scripts->SetBehaviourScript(*static_cast<Component*>(clone),
                                        scripts->GetBehaviourScript(static_cast<Component&>(o)));
    }
    return clone;
}

// Produces the copy of g with its components, then calls itself for each child of t, adding every
// pair to the table on the way. The returned transform lets the caller link the copy to its
// parent. Null means that there is nothing to link; objects produced up to then are in the table
// all the same.
Transform* ProduceHierarchy(GameObject& g, Transform* t, TempRemapTable& table)
{
    GameObject* copy = static_cast<GameObject*>(Object::Produce(GameObject::kClassID, 0, kMemBaseObject,
                                                                kCreateObjectDefault));
    if (copy == nullptr)
        return nullptr;
    table.insert(g.GetInstanceID(), copy->GetInstanceID());

    // The container is filled directly, because the copies are still empty and must not be
    // activated yet.
    GameObject::Container& components = copy->GetComponentContainer();
    components.reserve(uint32_t(g.GetComponentCount()));
    for (int i = 0; i < g.GetComponentCount(); ++i)
    {
        Component* component = g.GetComponentAtIndex(i);
        if (component == nullptr)
            continue; // a missing component has nothing to copy
        Object* produced = ProduceClone(*component);
        if (produced == nullptr)
            continue;
        Component* componentCopy = static_cast<Component*>(produced);
        GameObject::ComponentPair pair;
        pair.classID = g.GetComponentClassIDAtIndex(i);
        pair.component.SetPointer(componentCopy);
        components.push_back(pair);
        componentCopy->SetGameObjectInternal(copy);
        table.insert(component->GetInstanceID(), componentCopy->GetInstanceID());
    }

    if (t == nullptr)
        return nullptr;
    // The component loop above has produced this copy, if the source has a transform and it could
    // be cloned.
    Transform* transformCopy = static_cast<Transform*>(copy->QueryComponentExactClass(Transform::kClassID));
    if (transformCopy == nullptr)
        return nullptr;
    Transform::TransformList& children = transformCopy->GetChildrenInternal();
    children.reserve(uint32_t(t->GetChildrenCount()));
    for (int i = 0; i < t->GetChildrenCount(); ++i)
    {
        Transform* child = t->GetChild(i);
        GameObject* childObject = child != nullptr ? child->GetGameObjectPtr() : nullptr;
        if (childObject == nullptr)
            continue;
        Transform* childCopy = ProduceHierarchy(*childObject, child, table);
        if (childCopy == nullptr)
            continue;
        // Both directions are set by hand: the parent in the child, and the child in the parent's
        // list below.
        childCopy->SetParentInternal(transformCopy);
        CachedPPtr<Transform> entry;
        entry.SetPointer(childCopy);
        children.push_back(entry);
    }
    return transformCopy;
}

// ---------------------------------------------------------------------------
// Cloning

Object* CloneObjectImpl(Object& source, TempRemapTable& table)
{
    table.reserve(64);
    // A component is never cloned alone when it belongs to a game object: the whole game object
    // and its children are cloned with it.
    if (GameObject* go = GameObjectOf(source))
        ProduceHierarchy(*go, go->GetTransformPtr(), table);
    else if (Object* clone = ProduceClone(source))
        table.insert(source.GetInstanceID(), clone->GetInstanceID());
    table.sort();

    // One writer serves every object in turn, so the blocks kept from one are written over by the
    // next.
    BlockMemoryCacheWriter writer(kMemIOTemp);
    RemapFunctorTempRemapTable functor(table);
    PPtrRemapTransfer remap(kTransferCloning, true);
    remap.SetGenerateIDFunctor(&functor);

    for (const TempRemapTable::Pair& pair : table)
    {
        Object* original = ResolveInstanceID(pair.first);
        Object* clone = ResolveInstanceID(pair.second);
        if (original == nullptr || clone == nullptr)
            continue;

        BinaryWriteTransfer write;
        write.SetFlags(kTransferCloning);
        write.GetCachedWriter().BeginWrite(writer);
        original->WriteBinary(write);
        // The number of bytes written, taken before finishing; it limits the read below to this
        // object's data.
        const size_t size = write.GetCachedWriter().GetPosition();
        if (!write.GetCachedWriter().FinishWriting())
        {
            // The clone stays in the table in the state in which it was produced, and the others
            // are still copied.
            LogMessageString(std::string("Could not write ") + original->GetClassName() + " for cloning", 0,
                             __FILE__, __LINE__, kLogModeError, original->GetInstanceID(), 0);
            continue;
        }

        MemoryCacherReadBlocks blocks(writer.GetBlocks(), writer.GetLength(), BlockMemoryCacheWriter::kBlockSize);
        BinaryReadTransfer read;
        read.SetFlags(kTransferCloning);
        read.GetCachedReader().BeginRead(blocks, 0, size);
        clone->ReadBinary(read);
        read.GetCachedReader().EndRead();

        // Done after the read, so that whatever flag came from the source is replaced by 1.
        if (GameObject* go = dynamic_pptr_cast<GameObject>(clone))
            SetGameObjectActiveFlag(*go);

        // The read has just brought in the source's own references, so remapping any earlier would
        // be overwritten.
        clone->RemapReferences(remap);
    }

    // Looked up by the ID of the source itself: for a component the result is the matching
    // component of the clone, not its game object. Null when the source could not be cloned.
    TempRemapTable::const_iterator found = table.find(source.GetInstanceID());
    return found != table.end() ? ResolveInstanceID(found->second) : nullptr;
}

void AwakeClonedObjects(TempRemapTable& table)
{
    AfterLoadQueue queue;
    queue.Reserve(table.size());
    for (const TempRemapTable::Pair& pair : table)
    {
        // Resolved again from the ID, so a clone that no longer exists is passed over.
        if (Object* clone = ResolveInstanceID(pair.second))
        {
            clone->SetHideFlags(0);
            queue.Add(clone);
        }
    }
    // Run once, after every clone has been queued, so that the whole set is handled together.
    queue.Run(kInstantiateOrCreateFromCode);
}

namespace
{
// Renames result and, when it is or belongs to a game object, places that
// game object's transform.
void RenameAndPlace(Object& result, const Vector3f* position, const Quaternionf* rotation)
{
    GameObject* go = GameObjectOf(result);
    // Without a position the result itself is renamed, even if it is a component; with one, its
    // game object is. The two pointers come as a pair, since rotation is read whenever position is
    // given.
    if (go == nullptr || position == nullptr)
    {
        result.SetName(CloneName(result).c_str());
        return;
    }
    go->SetName(CloneName(*go).c_str());
    if (Transform* transform = static_cast<Transform*>(go->QueryComponentExactClass(Transform::kClassID)))
    {
        transform->SetPosition(*position);
        transform->SetRotation(*rotation);
    }
}
} // namespace

// Leaves the clones asleep: the caller must pass the same table to AwakeClonedObjects, and can
// still change the clones before that.
Object* CloneAndPlace(Object& source, const Vector3f& position, const Quaternionf& rotation, TempRemapTable& table)
{
    Object* result = CloneObjectImpl(source, table);
    if (result != nullptr)
        RenameAndPlace(*result, &position, &rotation);
    return result;
}

Object* CloneObject(Object& source)
{
    TempRemapTable table;
    Object* result = CloneObjectImpl(source, table);
    if (result != nullptr)
        RenameAndPlace(*result, nullptr, nullptr);
    // Comes after the renaming, so that code run on waking sees the final name. It is called for a
    // null result too, as the table may hold clones nevertheless.
    AwakeClonedObjects(table);
    return result;
}

Object* CloneObject(Object& source, const Vector3f& position, const Quaternionf& rotation)
{
    TempRemapTable table;
    Object* result = CloneAndPlace(source, position, rotation, table);
    // The position and rotation are already set when the clones wake.
    AwakeClonedObjects(table);
    return result;
}
