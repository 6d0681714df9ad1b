// The root of every engine class that can be created by number, found by
// number, saved and loaded, and the run-time class registry behind it.
//
// Every class has a fixed numeric ClassID, registers itself (after its base)
// with Object::RegisterClass, and is made through Object::Produce. Whether a
// class derives from another is one bit of the derivation matrix. Objects are
// found by instance ID through the process-wide instance-ID map, guarded by
// one recursive mutex (the ID-map lock).
//
// Instance IDs: run-time objects get even negative IDs (-12, -14, ...; after
// ReserveRuntimeIDRange from -10002 down); objects from files get even
// positive IDs from the persistent manager; 0 means no object.
#pragma once

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Allocator/STLAllocator.h"

#include <cstddef>
#include <new>
#include <cstdint>
#include <string>
#include <vector>

class Object;
class BinaryWriteTransfer;
class BinaryReadTransfer;
class PPtrRemapTransfer;
class TypeTreeTransfer;

enum ObjectCreationMode
{
    kCreateObjectDefault = 0,        // main thread; takes the ID-map lock
    kCreateObjectFromLoadingThread = 1, // not entered in the map here
    kCreateObjectLockHeld = 2,       // the caller holds the ID-map lock
};

enum HideFlags
{
    kHideFlagsDontSave = 4,
};

enum AfterLoadMode
{
    kDefaultAwakeFromLoad = 0,
    kDidLoadFromDisk = 1,
    kDidLoadThreaded = 3,
    kInstantiateOrCreateFromCode = 4,
    kActivateAwakeFromLoad = 8,
};

typedef Object* (*ObjectFactory)(MemoryLabel label, ObjectCreationMode mode);
typedef void (*ClassCallback)();

struct ClassRegistration
{
    ClassRegistration* base;
    ObjectFactory factory;
    int classID;
    std::string name;
    size_t size;
    bool isAbstract;
};

// A text held under a memory label (names of objects are held under "STL").
typedef std::basic_string<char, std::char_traits<char>, stl_allocator<char>> LabelledString;

class Object
{
public:
    Object(MemoryLabel label, ObjectCreationMode mode);

    // Slots in their fixed order; every class keeps it and appends its own.
    virtual ~Object();
    virtual void AfterLoad(int mode) {}
    virtual void AfterLoadThreaded() {}
    virtual void CheckConsistency() {}
    virtual void Reset() {}
    virtual void ResetToContext() {}
    virtual const char* GetName() const { return ""; }
    virtual void SetName(const char* name) {}
    virtual void ClearAfterCopy() { m_HideFlags = 0; }
    virtual bool IsReferenceLeaf() const { return false; }
    virtual int GetClassID() const { return 0; }
    virtual void SetHideFlags(int flags) { m_HideFlags = uint32_t(flags) & 0xF; }
    virtual size_t GetMemorySize() const { return 0; }
    virtual bool IsScriptComponent() const { return false; }
    // The transfers: a class that is saved and loaded overrides all four
    // (DECLARE_OBJECT_SERIALIZE); the defaults visit nothing.
    virtual void WriteBinary(BinaryWriteTransfer& transfer) {}
    virtual void ReadBinary(BinaryReadTransfer& transfer) {}
    virtual void RemapReferences(PPtrRemapTransfer& transfer) {}
    virtual void BuildTypeTree(TypeTreeTransfer& transfer) {}

    int GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(int id) { m_InstanceID = id; }
    bool IsPersistent() const { return m_IsPersistent; }
    void SetIsPersistent(bool persistent) { m_IsPersistent = persistent; }
    MemoryLabel GetMemoryLabel() const { return m_MemLabel; }
    int GetHideFlags() const { return int(m_HideFlags); }
    uint32_t GetTemporaryFlags() const { return m_TemporaryFlags; }
    void SetTemporaryFlags(uint32_t flags) { m_TemporaryFlags = flags & 0xFF; }
    uint32_t GetScriptingHandle() const { return m_ScriptingHandle; }
    // The wrapper bound through the weak handle, fetched from the handle (the
    // collector may move it); null when the handle is strong or there is none.
    void* GetCachedScriptingObject() const;
    const char* GetClassName() const;

    // Class registry.
    static void RegisterClass(int classID, int baseClassID, const char* name, size_t size, ObjectFactory factory,
                              bool isAbstract);
    static void RegisterObjectClass();
    static bool IsClassRegistered(int classID);
    static void InitializeAllClasses();
    static void CallInitializeClassCallbacks();
    // Runs every cleanup callback, then frees the callback table and the
    // instance-ID map.
    static void CallCleanupClassCallbacks();
    // Process exit (and tests): also forgets every class, N and the matrix.
    static void CleanupAllClasses();
    static const ClassRegistration* GetClassRegistration(int classID);
    static int GetBaseClassID(int classID);
    static int ClassIDOfName(const char* name);
    static const char* ClassNameOf(int classID);
    static bool IsDerivedFrom(int derivedClassID, int baseClassID);
    static bool DerivesFromClassID(const Object* object, int classID);
    static void ListDerivedClassIDs(int classID, std::vector<int>& out, bool concreteOnly);
    static int GetMaximumClassID();

    // Objects.
    static Object* Produce(int classID, int instanceID, MemoryLabel label, ObjectCreationMode mode);
    static void AllocateInstanceID(Object* object);
    static void AllocateInstanceIDNoLock(Object* object);
    static void RegisterInstanceID(Object* object);
    static void RegisterInstanceIDNoLock(Object* object);
    static Object* IDToPointer(int id);
    static Object* IDToPointerThreadSafe(int id);
    static void DestroyObject(Object* object);
    static size_t FindAllDerivedObjects(int classID, std::vector<int>* outIDs, bool sorted);
    static size_t FindAllDerivedObjectPointers(int classID, std::vector<Object*>& out);
    static void ClearLoadedInstanceIDs(int* ids, size_t count);
    static void ReserveRuntimeIDRange();
    // The instance-ID map's bucket count (131072 until it grows).
    static size_t GetInstanceIDMapBucketCount();

    // The managed wrapper.
    static void SetScriptingObjectWeak(Object* object, void* wrapper);
    static void MakeScriptingHandleStrong(Object* object);
    static bool MakeScriptingHandleWeak(Object* object);

    // The thread that started the engine.
    static void RecordMainThread();
    static bool CurrentThreadIsMainThread();

protected:
    // Registers a class's base first when it is missing: classes' registration
    // functions use this so a class registered before its base still links it.
    static void EnsureBaseRegistered(int baseClassID);

private:
    int m_InstanceID;
    bool m_IsPersistent : 1;
    uint32_t m_HideFlags : 4;
    uint32_t m_TemporaryFlags : 8;
    MemoryLabel m_MemLabel;
    uint32_t m_ScriptingHandle;
    bool m_ScriptingHandleIsWeak;
};

// The three callbacks of a class; any may be null.
void RegisterClassCallbacks(int classID, ClassCallback registration, ClassCallback initialize, ClassCallback cleanup);
// Sets N, the number of ClassID slots of the derivation matrix.
void RegisterMaximumClassID(int n);

void LockObjectIDMap();
void UnlockObjectIDMap();
// Destructor, then frees the memory under the object's label.
void DeleteObjectWithLabel(Object* object);
bool IsObjectAvailable(int instanceID);
void SetDisableImmediateDestruction(bool disable);
bool GetDisableImmediateDestruction();

// The program installs its class list at start; engine start-up calls it
// without depending on the libraries whose classes it lists.
void SetRegisterAllClassesFunction(ClassCallback registerAllClasses);
// Calls the installed function; false when none was installed.
bool CallRegisterAllClasses();

// Hooks of the persistent manager (serialization fills them in): forgetting a
// destroyed persistent object, and whether an ID can still be loaded.
typedef void (*PersistentObjectForgetter)(Object* object);
typedef bool (*PersistentObjectAvailability)(int instanceID);
void SetPersistentManagerHooks(PersistentObjectForgetter forget, PersistentObjectAvailability available);

// Makes an object of class T under label (used by factories).
template <class T>
Object* ProduceObject(MemoryLabel label, ObjectCreationMode mode)
{
    void* memory = MallocAlignedWithLabel(sizeof(T), alignof(T) < 16 ? 16 : alignof(T), label, 0, __FILE__, __LINE__);
    return memory != nullptr ? new (memory) T(label, mode) : nullptr;
}

// The object, when it derives from T's ClassID; null otherwise.
template <class T>
T* dynamic_pptr_cast(Object* object)
{
    return object != nullptr && Object::DerivesFromClassID(object, T::kClassID) ? static_cast<T*>(object) : nullptr;
}

class EditorExtension : public Object
{
public:
    enum { kClassID = 18 };
    EditorExtension(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    int GetClassID() const override { return kClassID; }
    virtual bool IsPrefab() const { return false; }
    static void RegisterClass();
};

class NamedObject : public EditorExtension
{
public:
    enum { kClassID = 130 };
    NamedObject(MemoryLabel label, ObjectCreationMode mode)
        : EditorExtension(label, mode), m_Name(stl_allocator<char>(kMemSTL))
    {
    }
    int GetClassID() const override { return kClassID; }
    const char* GetName() const override { return m_Name.c_str(); }
    void SetName(const char* name) override;
    static void RegisterClass();

protected:
    LabelledString m_Name;
};
