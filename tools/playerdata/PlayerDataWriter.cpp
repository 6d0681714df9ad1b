#include "tools/playerdata/PlayerDataWriter.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>

PlayerDataWriter::PlayerDataWriter(const std::string& pathName) : m_PathName(pathName) {}

PlayerDataWriter::~PlayerDataWriter()
{
    // The last made first: script components go before the scripts and the
    // MonoManager they were made with.
    for (auto object = m_Objects.rbegin(); object != m_Objects.rend(); ++object)
        Object::DestroyObject(*object);
}

int PlayerDataWriter::InstanceIDOf(const std::string& pathName, int pathID)
{
    return GetPersistentManager().GetInstanceIDFromPathAndFileID(pathName, pathID);
}

Object* PlayerDataWriter::CreateObject(int classID, int pathID)
{
    if (pathID == 0)
    {
        ErrorString("Path ID 0 is the null reference; objects need another.");
        return nullptr;
    }
    const int instanceID = InstanceIDOf(m_PathName, pathID);
    if (Object::IDToPointer(instanceID) != nullptr)
    {
        ErrorString(("Path ID " + std::to_string(pathID) + " of '" + m_PathName + "' is used twice.").c_str());
        return nullptr;
    }
    Object* object = Object::Produce(classID, instanceID, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
    {
        ErrorString(("Could not produce class with ID " + std::to_string(classID)).c_str());
        return nullptr;
    }
    object->Reset();
    m_Objects.push_back(object);
    return object;
}

bool PlayerDataWriter::Describe(SerializedFileDescription& description)
{
    PersistentManager& manager = GetPersistentManager();
    manager.Lock();
    const int fileIndex = manager.FindOrAddPathName(m_PathName, true);
    SerializedFile* file = new SerializedFile();
    file->Init(0);
    manager.SetStream(fileIndex, file);
    manager.PushActiveFile(fileIndex);

    struct Numbered
    {
        int pathID;
        Object* object;
    };
    std::vector<Numbered> numbered;
    bool ok = true;
    for (Object* object : m_Objects)
    {
        int index = -1;
        int pathID = 0;
        if (!manager.InstanceIDToFileIndexAndLocalID(object->GetInstanceID(), index, pathID) || index != fileIndex)
        {
            ErrorString("An object of the file being written has no path ID in it.");
            ok = false;
            continue;
        }
        numbered.push_back({pathID, object});
    }
    std::sort(numbered.begin(), numbered.end(), [](const Numbered& a, const Numbered& b) { return a.pathID < b.pathID; });

    description.objects.clear();
    description.externals.clear();
    for (const Numbered& entry : numbered)
    {
        SerializedObjectRecord record;
        record.pathID = entry.pathID;
        record.classID = int16_t(entry.object->GetClassID());
        record.typeID = entry.object->GetClassID();
        dynamic_array<uint8_t> bytes(kMemSerializationTemp);
        WriteObjectToBytes(*entry.object, bytes, kTransferFileReferences);
        record.bytes.assign(bytes.begin(), bytes.end());
        description.objects.push_back(std::move(record));
    }
    for (size_t k = 0; k < file->GetExternalCount(); ++k)
        description.externals.push_back(file->GetExternal(k));

    manager.PopActiveFile();
    manager.UnloadStream(m_PathName);
    manager.Unlock();
    return ok;
}

bool PlayerDataWriter::WriteTo(const std::string& outputPath)
{
    SerializedFileDescription description;
    if (!Describe(description))
        return false;
    return WriteBytesToPath(BuildSerializedFile(description), outputPath);
}

bool WriteBytesToPath(const std::vector<uint8_t>& bytes, const std::string& path)
{
    if (!WriteBytesToFile(bytes.data(), int(bytes.size()), path))
    {
        ErrorString(("Could not write '" + path + "'").c_str());
        return false;
    }
    return true;
}
