// CachedRef<T>: a reference field of the scene classes (a game object's
// components, a component's game object, a transform's parent and children).
//
// One pointer-sized word holding either
//   - the object's address (bit 0 clear),
//   - an instance ID with bit 0 set: not resolved yet (what reading stores), or
//   - 0, the null reference.
// The first Resolve turns the ID form into the address (or into null when no
// object answers the ID).
//
// The transfer visits the two serialized fields m_FileID and m_PathID. In a
// stream that is a serialized file (kSceneTransferFileReferences) they are
// file-relative and converted through the hooks the persistent manager
// installs; elsewhere (copies, clones) m_FileID is the instance ID itself and
// m_PathID is 0.
#pragma once

#include "Runtime/BaseClasses/BaseObject.h"

#include <cstdint>
#include <string>

// The transfer-flag and field-meta bits the scene classes read or give.
// They carry the transfer framework's values.
enum SceneTransferBits : uint32_t
{
    kSceneTransferFileReferences = 0x00000001,
    kSceneTransferCloning = 0x00004000,
    kSceneMetaHidden = 0x00000001,
    kSceneMetaStrongReference = 0x00000040,
    kSceneMetaPlainValue = 0x00000800,
    kSceneMetaHierarchyLink = 0x00010000,
};

// Conversions between instance IDs and (file ID, path ID) of the file being
// read or written; installed by the persistent manager. Without them a file
// reference resolves to no object and writes as (0, 0).
typedef int (*LocalIdentifierToInstanceIDFunction)(int fileID, int pathID);
typedef void (*InstanceIDToLocalIdentifierFunction)(int instanceID, int& fileID, int& pathID);
void SetLocalIdentifierConversion(LocalIdentifierToInstanceIDFunction toInstanceID,
                                  InstanceIDToLocalIdentifierFunction toLocal);
int ReferenceLocalIdentifierToInstanceID(int fileID, int pathID);
void ReferenceInstanceIDToLocalIdentifier(int instanceID, int& fileID, int& pathID);

// Loading of an object that is not live by its ID (persistent manager); null
// when no loader is installed or nothing provides the ID.
typedef Object* (*LoadObjectByIDFunction)(int instanceID);
void SetReferenceLoader(LoadObjectByIDFunction loader);
Object* ResolveReferenceID(int instanceID);

template <class T>
class CachedRef
{
public:
    CachedRef() = default;
    CachedRef(T* object) : m_Word(reinterpret_cast<uintptr_t>(object)) {}

    static CachedRef FromInstanceID(int instanceID)
    {
        CachedRef ref;
        ref.SetInstanceID(instanceID);
        return ref;
    }

    // The unresolved form; 0 makes the null reference.
    void SetInstanceID(int instanceID)
    {
        m_Word = instanceID == 0 ? 0 : (uintptr_t(intptr_t(instanceID)) | 1u);
    }

    int GetInstanceID() const
    {
        if (m_Word == 0 || (m_Word & 1u) != 0)
            return int(intptr_t(m_Word & ~uintptr_t(1)));
        return reinterpret_cast<const Object*>(m_Word)->GetInstanceID();
    }

    bool IsNull() const { return m_Word == 0; }
    bool IsResolved() const { return (m_Word & 1u) == 0; }
    // The address when resolved, null otherwise (no lookup).
    T* GetCachedPointer() const { return IsResolved() ? reinterpret_cast<T*>(m_Word) : nullptr; }

    // Main thread: looks an unresolved ID up once and keeps the result. An
    // object of another class than T resolves to null.
    T* Resolve()
    {
        if ((m_Word & 1u) != 0)
        {
            Object* object = ResolveReferenceID(GetInstanceID());
            T* typed = object != nullptr && Object::DerivesFromClassID(object, T::kClassID) ? static_cast<T*>(object)
                                                                                             : nullptr;
            m_Word = reinterpret_cast<uintptr_t>(typed);
        }
        return reinterpret_cast<T*>(m_Word);
    }

    // True when both name the same object (by ID, without resolving).
    bool SameObject(const T* object) const
    {
        if (object == nullptr)
            return m_Word == 0;
        return IsResolved() ? reinterpret_cast<const T*>(m_Word) == object
                            : GetInstanceID() == object->GetInstanceID();
    }

    static const char* GetTypeString()
    {
        static const std::string name = std::string("PPtr<") + T::GetClassNameStatic() + ">";
        return name.c_str();
    }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        const bool fileReferences = (transfer.GetFlags() & kSceneTransferFileReferences) != 0;
        int32_t fileID = 0;
        int32_t pathID = 0;
        if (!transfer.IsReading())
        {
            const int id = GetInstanceID();
            if (fileReferences)
                ReferenceInstanceIDToLocalIdentifier(id, fileID, pathID);
            else
                fileID = id;
        }
        transfer.Transfer(fileID, "m_FileID", kSceneMetaHidden);
        transfer.Transfer(pathID, "m_PathID", kSceneMetaHidden);
        if (transfer.IsReading())
            SetInstanceID(fileReferences ? ReferenceLocalIdentifierToInstanceID(fileID, pathID) : fileID);
    }

private:
    uintptr_t m_Word = 0;
};
