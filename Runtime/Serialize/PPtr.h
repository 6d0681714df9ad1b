// Object references.
//
// PPtr<T> holds an instance ID (0 = null) and resolves it on every access:
// the live object from the instance-ID map, else the object loaded from its
// serialized file (IDs > 0), else null. CachedPPtr<T> is one word that holds
// either the object's address, or an unresolved instance ID with bit 0 set,
// or 0; the first access resolves the ID once and keeps the result (so an
// unresolvable ID turns into null once).
//
// Both are serialized as (SInt32 m_FileID, SInt32 m_PathID): with
// kTransferFileReferences relative to the serialized file, converted through
// the persistent manager; in other streams (copies, clones) as
// (instance ID, 0). Reading never resolves a reference.
//
// Resolve runs on the main thread (it reads the map without its lock, may
// load from disk and writes the cache word); other threads use
// ResolveInstanceIDAnyThread.
#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Serialize/PersistentObjectProvider.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

#include <cstdint>
#include <string>
#include <type_traits>

// The object of the ID: live, else loaded from its file; null for 0.
Object* ResolveInstanceID(int instanceID);
// ResolveInstanceID on the main thread; elsewhere the map under its lock,
// then the persistent manager's threaded load.
Object* ResolveInstanceIDAnyThread(int instanceID);

// The object behind a managed wrapper (main thread): its cached pointer when
// set, else its instance ID resolved like a PPtr. Null for a null wrapper.
Object* ScriptingWrapperToObject(void* wrapper);

// Reads the two fields a managed wrapper carries after its header. The
// scripting bridge installs the real reader; with none every wrapper reads
// as (0, null).
class ScriptingWrapperFieldReader
{
public:
    virtual ~ScriptingWrapperFieldReader() = default;
    virtual int GetInstanceID(void* wrapper) = 0;
    virtual Object* GetCachedPointer(void* wrapper) = 0;
};
void SetScriptingWrapperFieldReader(ScriptingWrapperFieldReader* reader);

namespace serialize_detail
{
// The name of T's class for "PPtr<...>" type names.
template <class T>
const char* ReferencedClassName()
{
    if constexpr (std::is_same_v<T, Object>)
        return "Object";
    else if constexpr (requires { T::GetTypeString(); })
        return T::GetTypeString();
    else
    {
        const char* name = Object::ClassNameOf(T::kClassID);
        return name != nullptr ? name : "";
    }
}

template <class T>
T* CheckedCast(Object* object)
{
    if constexpr (std::is_same_v<T, Object>)
        return object;
    else
        return dynamic_pptr_cast<T>(object);
}

void WriteReferenceIdentifiers(BinaryWriteTransfer& transfer, int instanceID);
int ReadReferenceIdentifiers(BinaryReadTransfer& transfer);
void AddReferenceIdentifierNodes(TypeTreeTransfer& transfer);
} // namespace serialize_detail

template <class T>
class PPtr
{
public:
    PPtr() : m_InstanceID(0) {}
    PPtr(const T* object) : m_InstanceID(object != nullptr ? object->GetInstanceID() : 0) {}

    static PPtr FromInstanceID(int instanceID)
    {
        PPtr reference;
        reference.m_InstanceID = instanceID;
        return reference;
    }

    int GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(int instanceID) { m_InstanceID = instanceID; }
    bool IsNull() const { return m_InstanceID == 0; }

    // The object, or null (also when the object is not a T).
    T* Resolve() const { return serialize_detail::CheckedCast<T>(ResolveInstanceID(m_InstanceID)); }
    operator T*() const { return Resolve(); }
    T* operator->() const { return Resolve(); }
    T& operator*() const { return *Resolve(); }

    bool operator==(const PPtr& other) const { return m_InstanceID == other.m_InstanceID; }
    bool operator!=(const PPtr& other) const { return m_InstanceID != other.m_InstanceID; }

    // "PPtr<" + class name + ">", built once per class.
    static const char* GetTypeString()
    {
        static const std::string name = std::string("PPtr<") + serialize_detail::ReferencedClassName<T>() + ">";
        return name.c_str();
    }

private:
    SInt32 m_InstanceID;
};

template <class T>
class CachedPPtr
{
public:
    CachedPPtr() : m_Word(0) {}
    CachedPPtr(T* object) : m_Word(reinterpret_cast<uintptr_t>(object)) {}

    // Stores the ID unresolved (bit 0 set); 0 is the null reference.
    void SetInstanceID(int instanceID)
    {
        m_Word = instanceID == 0 ? 0 : (uintptr_t(intptr_t(instanceID)) | 1u);
    }
    void SetPointer(T* object) { m_Word = reinterpret_cast<uintptr_t>(object); }
    CachedPPtr& operator=(T* object)
    {
        SetPointer(object);
        return *this;
    }

    // The ID without resolving.
    int GetInstanceID() const
    {
        if (m_Word == 0 || (m_Word & 1u) != 0)
            return int(intptr_t(m_Word & ~uintptr_t(1)));
        return reinterpret_cast<const Object*>(m_Word)->GetInstanceID();
    }
    bool IsResolved() const { return (m_Word & 1u) == 0; }
    // The raw word (pointer, ID | 1, or 0).
    uintptr_t GetWord() const { return m_Word; }

    T* Resolve() const
    {
        if ((m_Word & 1u) != 0)
        {
            Object* object = ResolveInstanceID(int(intptr_t(m_Word & ~uintptr_t(1))));
            m_Word = reinterpret_cast<uintptr_t>(serialize_detail::CheckedCast<T>(object));
        }
        return reinterpret_cast<T*>(m_Word);
    }
    operator T*() const { return Resolve(); }
    T* operator->() const { return Resolve(); }

    static const char* GetTypeString() { return PPtr<T>::GetTypeString(); }

private:
    // Objects are at least 16-byte aligned and instance IDs are even, so bit 0
    // tells the two apart.
    mutable uintptr_t m_Word;
};

static_assert(sizeof(PPtr<Object>) == 4, "a reference is one instance ID");
static_assert(sizeof(CachedPPtr<Object>) == sizeof(uintptr_t), "a cached reference is one word");

// Transfers of references, one per transfer kind.
template <class T>
void TransferReference(PPtr<T>& data, BinaryWriteTransfer& transfer)
{
    serialize_detail::WriteReferenceIdentifiers(transfer, data.GetInstanceID());
}
template <class T>
void TransferReference(PPtr<T>& data, BinaryReadTransfer& transfer)
{
    data.SetInstanceID(serialize_detail::ReadReferenceIdentifiers(transfer));
}
template <class T>
void TransferReference(PPtr<T>& data, PPtrRemapTransfer& transfer)
{
    const int remapped = transfer.RemapInstanceID(data.GetInstanceID(), 0);
    if (transfer.IsWritingBack())
        data.SetInstanceID(remapped);
}
template <class T>
void TransferReference(PPtr<T>&, TypeTreeTransfer& transfer)
{
    serialize_detail::AddReferenceIdentifierNodes(transfer);
}

template <class T>
void TransferReference(CachedPPtr<T>& data, BinaryWriteTransfer& transfer)
{
    serialize_detail::WriteReferenceIdentifiers(transfer, data.GetInstanceID());
}
template <class T>
void TransferReference(CachedPPtr<T>& data, BinaryReadTransfer& transfer)
{
    data.SetInstanceID(serialize_detail::ReadReferenceIdentifiers(transfer));
}
template <class T>
void TransferReference(CachedPPtr<T>& data, PPtrRemapTransfer& transfer)
{
    const int remapped = transfer.RemapInstanceID(data.GetInstanceID(), 0);
    if (transfer.IsWritingBack())
        data.SetInstanceID(remapped);
}
template <class T>
void TransferReference(CachedPPtr<T>&, TypeTreeTransfer& transfer)
{
    serialize_detail::AddReferenceIdentifierNodes(transfer);
}

template <class Reference>
struct SerializeReferenceTraits
{
    static const char* GetTypeString() { return Reference::GetTypeString(); }
    static constexpr bool kIsBasic = false;
    static constexpr bool kIsPlainMemory = false;
    static constexpr bool kMayHoldReferences = true;
    static constexpr bool kIsCompactValue = false;
    static constexpr unsigned kMinimumSize = 8;
    template <class TransferFunction>
    static void Transfer(Reference& data, TransferFunction& transfer)
    {
        TransferReference(data, transfer);
    }
};
template <class T>
struct SerializeTraits<PPtr<T>> : SerializeReferenceTraits<PPtr<T>>
{
};
template <class T>
struct SerializeTraits<CachedPPtr<T>> : SerializeReferenceTraits<CachedPPtr<T>>
{
};

// The object of the ID when it derives from T, else null.
template <class T>
T* dynamic_instanceID_cast(int instanceID)
{
    return serialize_detail::CheckedCast<T>(ResolveInstanceID(instanceID));
}
