/*
 * Holds the class registry and the instance-ID map, and ties each object's lifetime to both.
 * Registration callbacks fill the registry, then InitializeAllClasses turns the base links into a
 * bit matrix that answers derivation tests with one lookup. Produce finds a class's factory, makes
 * the object, gives it an ID and, except for loading threads, enters it in the map; the destructor
 * takes it out again. The map and the run-time ID counter are shared between threads under one
 * lock, while the registry has none. Objects also carry a handle to their managed wrapper, which
 * can be switched between weak and strong.
 */
#include "Runtime/BaseClasses/BaseObject.h"

#include "Runtime/BaseClasses/DynamicBitSet.h"
#include "Runtime/BaseClasses/ScriptingBackend.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Log.h"

#include <sparsehash/dense_hash_map>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

namespace
{
// Robert Jenkins' 32-bit integer mix.
struct InstanceIDHash
{
    // Unsigned arithmetic makes the overflow in these steps wrap as intended. IDs are mostly even
    // numbers close together, and the mixing spreads them over the buckets.
    size_t operator()(int key) const
    {
        uint32_t a = uint32_t(key);
        a = (a + 0x7ed55d16u) + (a << 12);
        a = (a ^ 0xc761c23cu) ^ (a >> 19);
        a = (a + 0x165667b1u) + (a << 5);
        a = (a + 0xd3a2646cu) ^ (a << 9);
        a = (a + 0xfd7046c5u) + (a << 3);
        a = (a ^ 0xb55a4f09u) ^ (a >> 16);
        return a;
    }
};

typedef google::dense_hash_map<int, Object*, InstanceIDHash, std::equal_to<int>,
                               stl_allocator<std::pair<const int, Object*>>>
    InstanceIDMap;

// 65535 expected items give the 131072 buckets the map starts with (the
// library keeps the load below one half).
const size_t kInstanceIDMapExpectedItems = 65535;

// Compares the text, not the addresses, so a name from any buffer finds the key stored in the
// registry.
struct CStringLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

// One slot of the callback table, whose index is the ClassID. A slot with three nulls counts as
// free.
struct ClassCallbacks
{
    ClassCallback registration = nullptr;
    ClassCallback initialize = nullptr;
    ClassCallback cleanup = nullptr;
};

// The keys of names point into the name strings of the records in classes, so a record must not be
// freed or renamed while its key is there.
struct Registry
{
    std::map<int, ClassRegistration*> classes;
    std::map<const char*, int, CStringLess> names;
    std::vector<ClassCallbacks>* callbacks = nullptr;
    int maximumClassID = -1; // N; -1 while unset
    DynamicBitSet derivation;
    DynamicBitSet registered;
};

Registry& GetRegistry()
{
    // Made on first use, so static initialisers in other files can register classes in any order.
    // It is never deleted, so it also outlives static destructors.
    static Registry* registry = new Registry();
    return *registry;
}

Mutex& IDMapLock()
{
    static Mutex* mutex = new Mutex();
    return *mutex;
}

InstanceIDMap* s_IDMap = nullptr;
// The last run-time ID handed out. It is lowered by 2 before use, so the first object gets -12.
int s_LowestRuntimeID = -10;
bool s_DisableImmediateDestruction = false;
Thread::ThreadID s_MainThread = Thread::GetCurrentThreadID(); // static initialisation runs on the main thread
PersistentObjectForgetter s_ForgetPersistent = nullptr;
PersistentObjectAvailability s_PersistentAvailable = nullptr;
ClassCallback s_RegisterAllClasses = nullptr;

void CreateIDMapIfNeeded()
{
    if (s_IDMap != nullptr)
        return;
    s_IDMap = new InstanceIDMap(kInstanceIDMapExpectedItems, InstanceIDHash(), std::equal_to<int>(),
                                stl_allocator<std::pair<const int, Object*>>(kMemSTL));
    // dense_hash_map needs its empty key before the first insert and its deleted key before the
    // first erase. Both values are thereby lost as IDs, which is why the functions here turn away
    // -1 and -2.
    s_IDMap->set_empty_key(-1);
    s_IDMap->set_deleted_key(-2);
}

// Takes no lock; the caller holds it where other threads may use the map. After the map is freed
// this does nothing, so objects may outlive it.
void EraseFromIDMap(int id)
{
    if (s_IDMap != nullptr && id != 0 && id != -1 && id != -2)
        s_IDMap->erase(id);
}

// The caller holds the ID-map lock. An object whose ID is 0, -1 or -2 is silently left out, and a
// second object with the same ID replaces the first entry.
void InsertIntoIDMap(Object* object)
{
    CreateIDMapIfNeeded();
    const int id = object->GetInstanceID();
    if (id == 0 || id == -1 || id == -2)
        return;
    (*s_IDMap)[id] = object;
}

int HighestRegisteredClassID()
{
    const Registry& registry = GetRegistry();
    // The map is ordered by ClassID, so its last key is the highest.
    return registry.classes.empty() ? -1 : registry.classes.rbegin()->first;
}

bool InMatrix(int classID)
{
    const Registry& registry = GetRegistry();
    // RegisterMaximumClassID can set N before the bits exist, so the size of the bit set is tested
    // too. Until InitializeAllClasses has run, every ClassID is outside.
    return classID >= 0 && classID < registry.maximumClassID && size_t(classID) < registry.registered.Size();
}
} // namespace

Object::Object(MemoryLabel label, ObjectCreationMode mode)
    : m_InstanceID(0), m_IsPersistent(false), m_HideFlags(0), m_TemporaryFlags(0), m_MemLabel(label),
      m_ScriptingHandle(0), m_ScriptingHandleIsWeak(false)
{
}

Object::~Object()
{
    // Done without locking here: DestroyObject holds the lock around the whole destructor.
    EraseFromIDMap(m_InstanceID);
    // A script that still holds the wrapper of a strong handle
    // (MakeScriptingHandleStrong) sees a destroyed object instead of a
    // dangling address.
    if (!m_ScriptingHandleIsWeak && m_ScriptingHandle != 0)
    {
        ScriptingBackend& backend = GetScriptingBackend();
        if (void* wrapper = backend.GetTarget(m_ScriptingHandle))
            backend.ClearNativePointer(wrapper);
    }
    // Unbinds a weak handle and zeroes it. A strong handle is left alone by this call and is freed
    // just below.
    SetScriptingObjectWeak(this, nullptr);
    if (m_ScriptingHandle != 0)
    {
        GetScriptingBackend().FreeHandle(m_ScriptingHandle);
        m_ScriptingHandle = 0;
    }
    m_InstanceID = 0;
}

const char* Object::GetClassName() const
{
    return ClassNameOf(GetClassID());
}

void RegisterClassCallbacks(int classID, ClassCallback registration, ClassCallback initialize, ClassCallback cleanup)
{
    if (classID < 0)
        return;
    Registry& registry = GetRegistry();
    if (registry.callbacks == nullptr)
        registry.callbacks = new std::vector<ClassCallbacks>();
    std::vector<ClassCallbacks>& table = *registry.callbacks;
    // The table grows to the highest ClassID seen; for ClassID 130 it gets 131 slots. The
    // reference to the slot is taken only after the resize, which may move the table.
    if (table.size() < size_t(classID) + 1)
        table.resize(size_t(classID) + 1);
    ClassCallbacks& entry = table[size_t(classID)];
    if (entry.registration != nullptr || entry.initialize != nullptr || entry.cleanup != nullptr)
    {
        char text[128];
        std::snprintf(text, sizeof text, "ClassID: %d is already registered. ClassID's have to be unique", classID);
        LogMessage(text, 0, __FILE__, __LINE__, kLogModeFatal, 0, 0);
    }
    entry.registration = registration;
    entry.initialize = initialize;
    entry.cleanup = cleanup;
}

void RegisterMaximumClassID(int n)
{
    // Must come before InitializeAllClasses: N is also the row length of the matrix, so changing
    // it afterwards would make IsDerivedFrom look at the wrong bits.
    GetRegistry().maximumClassID = n;
}

int Object::GetMaximumClassID()
{
    return GetRegistry().maximumClassID;
}

void Object::RegisterClass(int classID, int baseClassID, const char* name, size_t size, ObjectFactory factory,
                           bool isAbstract)
{
    Registry& registry = GetRegistry();
    // The first registration wins, so registration functions may run repeatedly, as happens when a
    // derived class has already pulled in its base.
    if (registry.classes.count(classID) != 0)
        return;
    ClassRegistration* record = new ClassRegistration();
    // The base is linked only if it is registered by now. Otherwise the link stays null for good
    // and the class derives from nothing but itself.
    auto base = registry.classes.find(baseClassID);
    record->base = base != registry.classes.end() ? base->second : nullptr;
    record->factory = factory;
    record->classID = classID;
    record->name = name;
    record->size = size;
    record->isAbstract = isAbstract;
    registry.classes[classID] = record;
    // The key is the record's own copy of the name, since the caller's string may not last.
    registry.names[record->name.c_str()] = classID;
}

void Object::RegisterObjectClass()
{
    RegisterClass(0, -1, "Object", sizeof(Object), nullptr, true);
}

bool Object::IsClassRegistered(int classID)
{
    return GetRegistry().classes.count(classID) != 0;
}

void Object::EnsureBaseRegistered(int baseClassID)
{
    if (IsClassRegistered(baseClassID))
        return;
    if (baseClassID == 0)
    {
        RegisterObjectClass();
        return;
    }
    Registry& registry = GetRegistry();
    // A negative ClassID becomes a huge size_t and fails this test. With no callback for the base,
    // nothing is registered and the derived class stays unlinked.
    if (registry.callbacks != nullptr && size_t(baseClassID) < registry.callbacks->size())
    {
        ClassCallback registration = (*registry.callbacks)[size_t(baseClassID)].registration;
        if (registration != nullptr)
            registration();
    }
}

// Runs all registration callbacks, then builds the derivation matrix from the result. Classes
// registered later are missing from the matrix until this runs again.
void Object::InitializeAllClasses()
{
    CreateIDMapIfNeeded();
    Registry& registry = GetRegistry();
    if (registry.callbacks == nullptr)
        return;
    // Goes in ClassID order, not base before derived, so registration functions have to ensure
    // their own base. The table is indexed afresh on each pass because a callback may add entries
    // and move it.
    for (size_t id = 0; id < registry.callbacks->size(); ++id)
    {
        ClassCallback registration = (*registry.callbacks)[id].registration;
        if (registration != nullptr)
            registration();
    }

    const int highest = HighestRegisteredClassID();
    if (registry.maximumClassID >= 0 && registry.maximumClassID < highest + 1)
        LogMessage("Predefined maximum classID is too low. Please change RegisterMaximumClassID in "
                   "RegisterAllClasses.cpp to the highest possible classID used in a player + 1.",
                   0, __FILE__, __LINE__, kLogModeFatal, 0, 0);
    // Without a preset N the matrix is just large enough: a highest ClassID of 130 gives N = 131.
    if (registry.maximumClassID < 0)
        registry.maximumClassID = highest + 1;

    const size_t n = size_t(registry.maximumClassID);
    // Emptied first so that no bit from an earlier build is carried over.
    registry.derivation.Resize(0);
    registry.registered.Resize(0);
    registry.derivation.Resize(n * n, false);
    registry.registered.Resize(n, false);
    for (const auto& entry : registry.classes)
    {
        const int k = entry.first;
        // Classes beyond a preset N get no row, so every derivation test on them is false.
        if (k < 0 || size_t(k) >= n)
            continue;
        registry.registered.Set(size_t(k));
        // Row k gets a bit for the class itself and for each ancestor. With N = 131, class 130
        // over 18 over 0 sets bits 17160, 17048 and 17030, which is 130 * 131 plus each ClassID.
        for (const ClassRegistration* r = entry.second; r != nullptr; r = r->base)
            if (r->classID >= 0 && size_t(r->classID) < n)
                registry.derivation.Set(size_t(r->classID) + size_t(k) * n);
    }
}

// A separate pass after registration, so that an initialize callback can rely on every class being
// known. It runs in ClassID order.
void Object::CallInitializeClassCallbacks()
{
    Registry& registry = GetRegistry();
    if (registry.callbacks == nullptr)
        return;
    for (size_t id = 0; id < registry.callbacks->size(); ++id)
        if (ClassCallback initialize = (*registry.callbacks)[id].initialize)
            initialize();
}

void Object::CallCleanupClassCallbacks()
{
    Registry& registry = GetRegistry();
    if (registry.callbacks != nullptr)
    {
        for (size_t id = 0; id < registry.callbacks->size(); ++id)
            if (ClassCallback cleanup = (*registry.callbacks)[id].cleanup)
                cleanup();
        // With the table gone, a second call runs no callback again; classes need
        // RegisterClassCallbacks once more before the next start.
        delete registry.callbacks;
        registry.callbacks = nullptr;
    }
    // Only the map is freed, not the objects in it. Lookups then find nothing, and the next insert
    // would create a new map.
    MutexLock lock(IDMapLock());
    delete s_IDMap;
    s_IDMap = nullptr;
}

void Object::CleanupAllClasses()
{
    CallCleanupClassCallbacks();
    Registry& registry = GetRegistry();
    // Cleared before the records are deleted, because its keys point into their names.
    registry.names.clear();
    for (auto& entry : registry.classes)
        delete entry.second;
    registry.classes.clear();
    registry.maximumClassID = -1;
    registry.derivation.Resize(0);
    registry.registered.Resize(0);
    s_LowestRuntimeID = -10;
}

const ClassRegistration* Object::GetClassRegistration(int classID)
{
    const Registry& registry = GetRegistry();
    auto found = registry.classes.find(classID);
    return found != registry.classes.end() ? found->second : nullptr;
}

// Returns 0 for a class without a base and for an unknown class alike, so 0 does not prove that
// the class is registered.
int Object::GetBaseClassID(int classID)
{
    const ClassRegistration* record = GetClassRegistration(classID);
    return record != nullptr && record->base != nullptr ? record->base->classID : 0;
}

// The name must not be null, as it goes to strcmp. An unknown name gives -1.
int Object::ClassIDOfName(const char* name)
{
    const Registry& registry = GetRegistry();
    auto found = registry.names.find(name);
    return found != registry.names.end() ? found->second : -1;
}

const char* Object::ClassNameOf(int classID)
{
    const ClassRegistration* record = GetClassRegistration(classID);
    // The pointer belongs to the record and is valid until CleanupAllClasses.
    return record != nullptr ? record->name.c_str() : "";
}

bool Object::IsDerivedFrom(int derivedClassID, int baseClassID)
{
    // ClassIDs come from files as 16-bit numbers: anything outside the matrix
    // is "not derived" instead of a read past it.
    if (!InMatrix(derivedClassID) || !InMatrix(baseClassID))
        return false;
    const Registry& registry = GetRegistry();
    return registry.derivation.Test(size_t(baseClassID) + size_t(derivedClassID) * size_t(registry.maximumClassID));
}

bool Object::DerivesFromClassID(const Object* object, int classID)
{
    return object != nullptr && IsDerivedFrom(object->GetClassID(), classID);
}

// Appends to out in ascending ClassID order. The class itself is included, unless it is abstract
// and concreteOnly is set.
void Object::ListDerivedClassIDs(int classID, std::vector<int>& out, bool concreteOnly)
{
    if (!InMatrix(classID))
        return;
    for (const auto& entry : GetRegistry().classes)
    {
        if (concreteOnly && entry.second->isAbstract)
            continue;
        if (IsDerivedFrom(entry.first, classID))
            out.push_back(entry.first);
    }
}

// Makes an object through its class's factory and gives it an ID: the one passed in, or the next
// free run-time ID when instanceID is 0. Returns null for an unknown class, a class without a
// factory or a failed allocation.
Object* Object::Produce(int classID, int instanceID, MemoryLabel label, ObjectCreationMode mode)
{
    const ClassRegistration* record = GetClassRegistration(classID);
    if (record == nullptr || record->factory == nullptr)
        return nullptr;
#ifndef NDEBUG
    if (mode != kCreateObjectFromLoadingThread && !CurrentThreadIsMainThread())
        ErrorString("Objects that enter the instance-ID map are made on the main thread");
#endif
    Object* object = record->factory(label, mode);
    if (object == nullptr)
        return nullptr;
    if (instanceID != 0)
    {
        object->m_InstanceID = instanceID;
        // With kCreateObjectFromLoadingThread neither branch is taken: the object has its ID but
        // cannot be found by it until RegisterInstanceID is called.
        if (mode == kCreateObjectDefault)
            RegisterInstanceID(object);
        else if (mode == kCreateObjectLockHeld)
            RegisterInstanceIDNoLock(object);
        return object;
    }
    if (mode == kCreateObjectLockHeld)
        AllocateInstanceIDNoLock(object);
    else if (mode == kCreateObjectFromLoadingThread)
    {
        // The ID is taken now; the map entry is left to whoever integrates
        // the object on the main thread, which readers rely on.
        MutexLock lock(IDMapLock());
        s_LowestRuntimeID -= 2;
        object->m_InstanceID = s_LowestRuntimeID;
    }
    else
        AllocateInstanceID(object);
    return object;
}

void Object::AllocateInstanceID(Object* object)
{
    MutexLock lock(IDMapLock());
    AllocateInstanceIDNoLock(object);
}

// The caller holds the ID-map lock, which guards both the counter and the map. Two calls in a row
// give, for example, -12 and -14.
void Object::AllocateInstanceIDNoLock(Object* object)
{
    s_LowestRuntimeID -= 2;
    object->m_InstanceID = s_LowestRuntimeID;
    InsertIntoIDMap(object);
}

// Enters an object under the ID it already has, so the ID must be set first.
void Object::RegisterInstanceID(Object* object)
{
    MutexLock lock(IDMapLock());
    RegisterInstanceIDNoLock(object);
}

void Object::RegisterInstanceIDNoLock(Object* object)
{
    InsertIntoIDMap(object);
}

// Takes no lock: no other thread may change the map meanwhile, since an insert can move all its
// buckets. The reserved keys are turned away because dense_hash_map must not be searched for them.
Object* Object::IDToPointer(int id)
{
    if (s_IDMap == nullptr || id == 0 || id == -1 || id == -2)
        return nullptr;
    auto found = s_IDMap->find(id);
    return found != s_IDMap->end() ? found->second : nullptr;
}

// The lock covers the lookup only. A thread that goes on using the object holds LockObjectIDMap
// around both, which makes DestroyObject wait.
Object* Object::IDToPointerThreadSafe(int id)
{
    MutexLock lock(IDMapLock());
    return IDToPointer(id);
}

void Object::DestroyObject(Object* object)
{
    if (object == nullptr)
        return;
    // The hook runs first, while the object is still whole and can be found by its ID.
    if (object->m_IsPersistent && s_ForgetPersistent != nullptr)
        s_ForgetPersistent(object);
    // Held through the destructor, which erases the map entry without locking.
    MutexLock lock(IDMapLock());
    DeleteObjectWithLabel(object);
}

void DeleteObjectWithLabel(Object* object)
{
    if (object == nullptr)
        return;
    // Read before the destructor runs, because the label is a member of the object and is needed
    // to free its memory.
    const MemoryLabel label = object->GetMemoryLabel();
    object->~Object();
    FreeWithLabel(object, label);
}

// Counts the mapped objects of a class and its descendants, appending their IDs when outIDs is
// given. It walks the whole map without locking, so the map must not change meanwhile.
size_t Object::FindAllDerivedObjects(int classID, std::vector<int>* outIDs, bool sorted)
{
    if (s_IDMap == nullptr)
        return 0;
    size_t count = 0;
    const size_t first = outIDs != nullptr ? outIDs->size() : 0;
    for (const auto& entry : *s_IDMap)
    {
        if (entry.second != nullptr && DerivesFromClassID(entry.second, classID))
        {
            ++count;
            if (outIDs != nullptr)
                outIDs->push_back(entry.first);
        }
    }
    // The map's order follows the hash. Only the newly appended IDs are sorted; what the caller
    // had in the vector stays in place.
    if (sorted && outIDs != nullptr)
        std::sort(outIDs->begin() + std::ptrdiff_t(first), outIDs->end());
    return count;
}

size_t Object::FindAllDerivedObjectPointers(int classID, std::vector<Object*>& out)
{
    std::vector<int> ids;
    // Sorted by ID for a repeatable order: run-time objects come first, the newest leading (-14
    // before -12), then objects from files.
    const size_t count = FindAllDerivedObjects(classID, &ids, true);
    for (int id : ids)
        out.push_back(IDToPointer(id));
    return count;
}

// Zeroes the IDs whose objects are already in memory, leaving those still to be loaded. The array
// keeps its length and order.
void Object::ClearLoadedInstanceIDs(int* ids, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (IDToPointer(ids[i]) != nullptr)
            ids[i] = 0;
}

void Object::ReserveRuntimeIDRange()
{
    MutexLock lock(IDMapLock());
    // Only ever lowers the counter. If it has already passed -10000 it stays, since raising it
    // would hand out IDs that are in use.
    if (s_LowestRuntimeID > -10000)
        s_LowestRuntimeID = -10000;
}

size_t Object::GetInstanceIDMapBucketCount()
{
    return s_IDMap != nullptr ? s_IDMap->bucket_count() : 0;
}

void* Object::GetCachedScriptingObject() const
{
    if (!m_ScriptingHandleIsWeak || m_ScriptingHandle == 0)
        return nullptr;
    return GetScriptingBackend().GetTarget(m_ScriptingHandle);
}

// With a wrapper, replaces whatever handle the object had by a weak one. With null, unbinds a weak
// handle, while a strong one is deliberately left untouched.
void Object::SetScriptingObjectWeak(Object* object, void* wrapper)
{
    ScriptingBackend& backend = GetScriptingBackend();
    if (wrapper != nullptr)
    {
        if (object->m_ScriptingHandle != 0)
            backend.FreeHandle(object->m_ScriptingHandle);
        object->m_ScriptingHandle = backend.NewWeakHandle(wrapper);
        object->m_ScriptingHandleIsWeak = true;
        return;
    }
    if (!object->m_ScriptingHandleIsWeak)
        return;
    // The wrapper may have been collected meanwhile (the handle is weak): only
    // a live one has a back pointer to clear.
    if (object->m_ScriptingHandle != 0)
    {
        if (void* alive = backend.GetTarget(object->m_ScriptingHandle))
            backend.ClearNativePointer(alive);
        backend.FreeHandle(object->m_ScriptingHandle);
    }
    object->m_ScriptingHandle = 0;
    object->m_ScriptingHandleIsWeak = false;
}

void Object::MakeScriptingHandleStrong(Object* object)
{
    if (object->m_ScriptingHandle == 0)
        return;
    ScriptingBackend& backend = GetScriptingBackend();
    void* target = backend.GetTarget(object->m_ScriptingHandle);
    // Taken before the weak handle is freed, so the wrapper is never without a handle. If it was
    // already collected, the object ends up with no handle.
    const uint32_t strong = target != nullptr ? backend.NewStrongHandle(target) : 0;
    // The weak link goes; the wrapper keeps pointing at this object, which
    // the strong handle now keeps alive.
    backend.FreeHandle(object->m_ScriptingHandle);
    object->m_ScriptingHandleIsWeak = false;
    object->m_ScriptingHandle = strong;
}

// Returns false when there was no handle or its wrapper is gone; the object then has no handle at
// all.
bool Object::MakeScriptingHandleWeak(Object* object)
{
    if (object->m_ScriptingHandle == 0)
        return false;
    ScriptingBackend& backend = GetScriptingBackend();
    void* target = backend.GetTarget(object->m_ScriptingHandle);
    backend.FreeHandle(object->m_ScriptingHandle);
    // Zeroed because SetScriptingObjectWeak frees any handle it still finds, and this one has just
    // been freed.
    object->m_ScriptingHandle = 0;
    object->m_ScriptingHandleIsWeak = false;
    if (target == nullptr)
        return false;
    SetScriptingObjectWeak(object, target);
    return true;
}

void Object::RecordMainThread()
{
    // Replaces the value from static initialisation with the calling thread, so it has to be
    // called on the main thread.
    s_MainThread = Thread::GetCurrentThreadID();
}

bool Object::CurrentThreadIsMainThread()
{
    return Thread::EqualsCurrentThreadID(s_MainThread);
}

// For callers that use the NoLock functions or kCreateObjectLockHeld. Each call needs a matching
// UnlockObjectIDMap; the lock is recursive, so functions that lock for themselves can be called in
// between.
void LockObjectIDMap()
{
    IDMapLock().Lock();
}

void UnlockObjectIDMap()
{
    IDMapLock().Unlock();
}

// True when the object is in memory or the installed hook says the ID can be loaded. Without a
// hook only objects in memory count. The map lookup takes no lock.
bool IsObjectAvailable(int instanceID)
{
    if (Object::IDToPointer(instanceID) != nullptr)
        return true;
    return s_PersistentAvailable != nullptr && s_PersistentAvailable(instanceID);
}

void SetDisableImmediateDestruction(bool disable)
{
    // Only stored here: DestroyObject does not consult it, so code that must respect it asks
    // GetDisableImmediateDestruction.
    s_DisableImmediateDestruction = disable;
}

bool GetDisableImmediateDestruction()
{
    return s_DisableImmediateDestruction;
}

void SetRegisterAllClassesFunction(ClassCallback registerAllClasses)
{
    s_RegisterAllClasses = registerAllClasses;
}

bool CallRegisterAllClasses()
{
    if (s_RegisterAllClasses == nullptr)
        return false;
    s_RegisterAllClasses();
    return true;
}

// Either hook may be null: a destroyed object is then not reported, or only objects in memory
// count as available.
void SetPersistentManagerHooks(PersistentObjectForgetter forget, PersistentObjectAvailability available)
{
    s_ForgetPersistent = forget;
    s_PersistentAvailable = available;
}

void EditorExtension::RegisterClass()
{
    EnsureBaseRegistered(0);
    Object::RegisterClass(kClassID, 0, "EditorExtension", sizeof(EditorExtension), ProduceObject<EditorExtension>,
                          false);
}

void NamedObject::SetName(const char* name)
{
    if (name == nullptr)
        name = "";
    // An unchanged name is not assigned again, so passing the object's own GetName() is harmless.
    // Null counts as the empty name.
    if (std::strcmp(m_Name.c_str(), name) != 0)
        m_Name.assign(name);
}

void NamedObject::RegisterClass()
{
    // Calls the base's function directly, so the link is made even when no callback table exists.
    if (!IsClassRegistered(EditorExtension::kClassID))
        EditorExtension::RegisterClass();
    // The null factory means Produce returns null for this class; it exists to be derived from.
    Object::RegisterClass(kClassID, EditorExtension::kClassID, "NamedObject", sizeof(NamedObject), nullptr, true);
}
