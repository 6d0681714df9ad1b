#include "tools/playerdata/PlayerDataWriter.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstring>

namespace
{
void PutUInt32(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(uint8_t(value >> (8 * i)));
}

// The clip's bytes end with its audio data array (count, bytes, alignment
// to 4): they become the pair ("ri_size", "ri_offset") into the streamed
// image, where the data are appended at a 16-byte boundary.
bool MoveToStreamedResource(const AudioClip& clip, std::vector<uint8_t>& bytes, std::vector<uint8_t>& image)
{
    const std::vector<UInt8>& data = clip.GetAudioData();
    const size_t padded = (data.size() + 3) & ~size_t(3);
    if (bytes.size() < 4 + padded)
        return false;
    const size_t start = bytes.size() - 4 - padded;
    uint32_t count = 0;
    std::memcpy(&count, &bytes[start], 4);
    if (count != data.size() || std::memcmp(&bytes[start + 4], data.data(), data.size()) != 0)
        return false;
    image.resize((image.size() + 15) & ~size_t(15), 0);
    const uint32_t offset = uint32_t(image.size());
    image.insert(image.end(), data.begin(), data.end());
    bytes.resize(start);
    PutUInt32(bytes, uint32_t(data.size()));
    PutUInt32(bytes, offset);
    return true;
}
} // namespace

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
    m_StreamedResource.clear();
    for (const Numbered& entry : numbered)
    {
        SerializedObjectRecord record;
        record.pathID = entry.pathID;
        record.classID = int16_t(entry.object->GetClassID());
        record.typeID = entry.object->GetClassID();
        dynamic_array<uint8_t> bytes(kMemSerializationTemp);
        WriteObjectToBytes(*entry.object, bytes, kTransferFileReferences);
        record.bytes.assign(bytes.begin(), bytes.end());
        const AudioClip* clip = dynamic_pptr_cast<AudioClip>(entry.object);
        if (clip != nullptr && clip->m_Stream == AudioClip::kStreamFromResource && !clip->GetAudioData().empty() &&
            !MoveToStreamedResource(*clip, record.bytes, m_StreamedResource))
        {
            ErrorString(("The audio clip '" + std::string(clip->GetName()) +
                         "' could not be moved into the streamed resource file.")
                            .c_str());
            ok = false;
        }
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
    if (!m_StreamedResource.empty() && !WriteBytesToPath(m_StreamedResource, outputPath + ".resS"))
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
