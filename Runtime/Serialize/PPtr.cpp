/*
 * Forwards instance-ID lookups and loads to the single installed provider and moves references
 * through the transfers as two integers. Resolving tries the live objects first and asks the
 * provider to load only when that finds nothing, with separate paths for the main thread and for
 * others. The provider and the wrapper reader are held as plain pointers and not deleted here;
 * while either is unset, its lookups give 0 or null.
 */
#include "Runtime/Serialize/PPtr.h"

namespace
{
PersistentObjectProvider* s_Provider = nullptr;
ScriptingWrapperFieldReader* s_WrapperReader = nullptr;
} // namespace

void SetPersistentObjectProvider(PersistentObjectProvider* provider)
{
    s_Provider = provider;
}

PersistentObjectProvider* GetPersistentObjectProvider()
{
    return s_Provider;
}

int LocalIdentifierToInstanceID(int fileID, int pathID)
{
    if (pathID == 0 || s_Provider == nullptr)
        return 0;
    return s_Provider->LocalIdentifierToInstanceID(fileID, pathID);
}

void InstanceIDToLocalIdentifier(int instanceID, int& fileID, int& pathID)
{
    // Cleared first, so a null ID or an absent provider yields (0, 0), which reads back as null.
    fileID = 0;
    pathID = 0;
    if (instanceID == 0 || s_Provider == nullptr)
        return;
    s_Provider->InstanceIDToLocalIdentifier(instanceID, fileID, pathID);
}

Object* LoadPersistentObject(int instanceID)
{
    // Negative IDs stop here as well as 0: such an object is found while it lives, never loaded.
    if (instanceID <= 0 || s_Provider == nullptr)
        return nullptr;
    return s_Provider->LoadPersistentObject(instanceID);
}

Object* LoadPersistentObjectThreaded(int instanceID)
{
    if (instanceID <= 0 || s_Provider == nullptr)
        return nullptr;
    return s_Provider->LoadPersistentObjectThreaded(instanceID);
}

Object* ResolveInstanceID(int instanceID)
{
    if (instanceID == 0)
        return nullptr;
    if (Object* live = Object::IDToPointer(instanceID))
        return live;
    return LoadPersistentObject(instanceID);
}

Object* ResolveInstanceIDAnyThread(int instanceID)
{
    if (Object::CurrentThreadIsMainThread())
        return ResolveInstanceID(instanceID);
    if (instanceID == 0)
        return nullptr;
    if (Object* live = Object::IDToPointerThreadSafe(instanceID))
        return live;
    return LoadPersistentObjectThreaded(instanceID);
}

void SetScriptingWrapperFieldReader(ScriptingWrapperFieldReader* reader)
{
    s_WrapperReader = reader;
}

Object* ScriptingWrapperToObject(void* wrapper)
{
    if (wrapper == nullptr || s_WrapperReader == nullptr)
        return nullptr;
    if (Object* cached = s_WrapperReader->GetCachedPointer(wrapper))
        return cached;
    Object* object = ResolveInstanceID(s_WrapperReader->GetInstanceID(wrapper));
    // Every object derives from Object (ClassID 0).
    return object != nullptr && Object::DerivesFromClassID(object, 0) ? object : nullptr;
}

namespace serialize_detail
{
void WriteReferenceIdentifiers(BinaryWriteTransfer& transfer, int instanceID)
{
    // Without file references the ID itself travels in the first field: 46 is written as (46, 0)
    // and read back as 46. With them, both values are replaced by the pair relative to the active
    // file.
    SInt32 fileID = instanceID;
    SInt32 pathID = 0;
    if (transfer.GetFlags() & kTransferFileReferences)
        InstanceIDToLocalIdentifier(instanceID, fileID, pathID);
    transfer.Transfer(fileID, "m_FileID");
    transfer.Transfer(pathID, "m_PathID");
}

int ReadReferenceIdentifiers(BinaryReadTransfer& transfer)
{
    SInt32 fileID = 0;
    SInt32 pathID = 0;
    transfer.Transfer(fileID, "m_FileID");
    transfer.Transfer(pathID, "m_PathID");
    if (transfer.GetFlags() & kTransferFileReferences)
        return LocalIdentifierToInstanceID(fileID, pathID);
    return fileID;
}

void AddReferenceIdentifierNodes(TypeTreeTransfer& transfer)
{
    // Same names, order and sizes as the two transfers above, since the type tree has to describe
    // the bytes they write.
    transfer.OpenNode("m_FileID", "SInt32", nullptr, kMetaHidden);
    transfer.GetActiveNode()->m_ByteSize = 4;
    transfer.CloseNode();
    transfer.OpenNode("m_PathID", "SInt32", nullptr, kMetaHidden);
    transfer.GetActiveNode()->m_ByteSize = 4;
    transfer.CloseNode();
}
} // namespace serialize_detail
