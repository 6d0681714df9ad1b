/*
 * Creates engine objects under chosen path IDs and writes them out as one serialized file, with
 * side files for bulk data. CreateObject ties each object to the file's path name, Describe turns
 * the objects into records sorted by path ID, and WriteTo stores the result. While describing, the
 * data of streamed audio clips move to the '.resS' image and, if that option is on, font arrays
 * move to the '.res' image, leaving a count and an offset in the record. The writer owns its
 * objects until it is destroyed.
 */
#include "tools/playerdata/PlayerDataWriter.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstring>

namespace
{
// Lowest byte first: 0x01020304 is appended as 04 03 02 01.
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
    // With 10 bytes of audio the padded size is 12, so the array takes the last 16 bytes of the
    // record, count included, and start is the record size less 16.
    const size_t padded = (data.size() + 3) & ~size_t(3);
    if (bytes.size() < 4 + padded)
        return false;
    const size_t start = bytes.size() - 4 - padded;
    uint32_t count = 0;
    std::memcpy(&count, &bytes[start], 4);
    // Confirms that the tail really is this clip's array before anything is cut. On a mismatch
    // both bytes and image are still untouched.
    if (count != data.size() || std::memcmp(&bytes[start + 4], data.data(), data.size()) != 0)
        return false;
    // Rounds the image up with zeros, for example from 21 to 32 bytes, and the rounded size
    // becomes the offset of the data.
    image.resize((image.size() + 15) & ~size_t(15), 0);
    const uint32_t offset = uint32_t(image.size());
    image.insert(image.end(), data.begin(), data.end());
    bytes.resize(start);
    PutUInt32(bytes, uint32_t(data.size()));
    PutUInt32(bytes, offset);
    return true;
}

uint32_t GetUInt32(const std::vector<uint8_t>& bytes, size_t position)
{
    uint32_t value = 0;
    std::memcpy(&value, &bytes[position], 4);
    return value;
}

// 5 becomes 8, while 0 and 8 stay as they are.
size_t PadTo4(size_t size)
{
    return (size + 3) & ~size_t(3);
}

// Rewrites an object's inline bytes with chosen arrays moved into a
// resource image: the other fields are copied as they are, each moved array
// becomes (count, offset into the image) and its elements (the bytes after
// its count, without the padding of a byte array) go to the image at a
// 16-byte boundary. Every count is checked against the count the object
// holds, so a layout that does not match the object's fails instead of
// moving the wrong bytes.
class ArrayMover
{
public:
    ArrayMover(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& image) : m_In(bytes), m_Image(image) {}

    void Copy(size_t size)
    {
        if (!Has(size))
            return;
        m_Out.insert(m_Out.end(), m_In.begin() + long(m_Position), m_In.begin() + long(m_Position + size));
        m_Position += size;
    }
    void CopyString()
    {
        // A string is a 4-byte length followed by its characters padded to 4: 'Arial' takes 4 + 8
        // = 12 bytes.
        if (Has(4))
            Copy(4 + PadTo4(GetUInt32(m_In, m_Position)));
    }
    // An array of fixed-size elements; byte arrays are padded to 4 inline.
    void MoveArray(size_t elementSize, size_t expectedCount)
    {
        if (!Has(4))
            return;
        const uint32_t count = GetUInt32(m_In, m_Position);
        const size_t bytes = size_t(count) * elementSize;
        // The whole array, padding included, must lie inside the input before it is moved. Has
        // clears m_Ok itself when bytes are missing; the line below is needed for a count that
        // differs.
        if (count != expectedCount || !Has(4 + (elementSize == 1 ? PadTo4(bytes) : bytes)))
        {
            m_Ok = false;
            return;
        }
        // Two sizes are passed on: the bytes that go to the image, and the bytes to step over in
        // the input. They differ only for byte arrays, where 5 elements move 5 bytes but step over
        // 8.
        Move(count, m_Position + 4, bytes, elementSize == 1 ? PadTo4(bytes) : bytes);
    }
    void MoveStrings(size_t expectedCount)
    {
        if (!Has(4))
            return;
        const uint32_t count = GetUInt32(m_In, m_Position);
        if (count != expectedCount)
        {
            m_Ok = false;
            return;
        }
        // Strings vary in length, so the end is found by walking them one by one. The block then
        // moves as a whole, with the length and padding of each string kept.
        size_t end = m_Position + 4;
        for (uint32_t i = 0; i < count && m_Ok; ++i)
        {
            // end never passes the input's size, so these subtractions cannot wrap, as adding a
            // large bogus length to end might. The first test also makes sure that the four length
            // bytes exist before they are read.
            if (m_In.size() - end < 4 || m_In.size() - end - 4 < PadTo4(GetUInt32(m_In, end)))
                m_Ok = false;
            else
                end += 4 + PadTo4(GetUInt32(m_In, end));
        }
        if (m_Ok)
            Move(count, m_Position + 4, end - m_Position - 4, end - m_Position - 4);
    }
    // True when every byte was consumed and every count matched.
    bool Finish(std::vector<uint8_t>& bytes)
    {
        // Leftover bytes count as a failure, because they mean that the assumed layout and the
        // object's real one differ. The mover must not be used after success: in the caller, bytes
        // is the same vector that m_In refers to.
        if (!m_Ok || m_Position != m_In.size())
            return false;
        bytes = std::move(m_Out);
        return true;
    }

private:
    bool Has(size_t size)
    {
        // m_Position stays within the input, so the subtraction cannot wrap. Once m_Ok is false it
        // stays false, which turns the later copies and moves into no-ops and lets a caller list
        // all the fields and test only Finish.
        if (m_Ok && m_In.size() - m_Position < size)
            m_Ok = false;
        return m_Ok;
    }
    void Move(uint32_t count, size_t start, size_t size, size_t inlineSize)
    {
        // Pads the image, not the record: the record just gets 8 bytes, the count and the offset.
        // For a 5-byte array whose count is at position 20, start is 24 and the input position
        // becomes 32.
        m_Image.resize((m_Image.size() + 15) & ~size_t(15), 0);
        const uint32_t offset = uint32_t(m_Image.size());
        m_Image.insert(m_Image.end(), m_In.begin() + long(start), m_In.begin() + long(start + size));
        PutUInt32(m_Out, count);
        PutUInt32(m_Out, offset);
        m_Position = start + inlineSize;
    }

    const std::vector<uint8_t>& m_In;
    std::vector<uint8_t>& m_Image;
    std::vector<uint8_t> m_Out;
    size_t m_Position = 0;
    bool m_Ok = true;
};

// The font's fields in their stored order, its arrays moved.
bool MoveFontArraysToResourceImage(Font& font, std::vector<uint8_t>& bytes, std::vector<uint8_t>& image)
{
    // Kept so that a failure halfway can cut off the arrays already appended and leave the image
    // as it was; bytes is replaced only by a successful Finish.
    const size_t imageSize = image.size();
    ArrayMover mover(bytes, image);
    mover.CopyString();                                           // m_Name
    mover.Copy(5 * 4);                                            // start offset, grid counts, kerning, spacing
    mover.MoveArray(8, font.GetPerCharacterKerning().size());     // (code, scale)
    mover.Copy(4 + 8);                                            // m_ConvertCase, m_DefaultMaterial
    // A dynamic font is expected to have a count of 0 here, whatever character rects the object
    // holds in memory.
    mover.MoveArray(40, font.IsDynamic() ? 0 : font.GetCharacterRects().size());
    mover.Copy(8);                                                // m_Texture
    mover.MoveArray(8, font.GetKerningValues().entries.size());   // ((first, second), offset)
    mover.Copy(4);                                                // m_GridFont, aligned
    mover.MoveArray(1, font.GetFontData().size());
    mover.Copy(3 * 4);                                            // m_FontSize, m_Ascent, m_DefaultStyle
    mover.MoveStrings(font.GetFontNames().size());
    if (mover.Finish(bytes))
        return true;
    image.resize(imageSize);
    return false;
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
    // An instance ID that already has an object means that this path ID was taken before, so the
    // existing object is kept and the new request refused.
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
    // From here the writer owns the object. The order of this list matters to the destructor,
    // which walks it backwards.
    m_Objects.push_back(object);
    return object;
}

bool PlayerDataWriter::Describe(SerializedFileDescription& description)
{
    PersistentManager& manager = GetPersistentManager();
    manager.Lock();
    // An empty serialized file stands in as the active one while the objects are written, and its
    // external list is read afterwards. The lock is held from here to the end, so problems below
    // set ok to false instead of returning early, which also lets one run report them all.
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
    // Makes the record order depend on path IDs and not on the order of creation. IDs are distinct
    // because CreateObject refuses a repeat.
    std::sort(numbered.begin(), numbered.end(), [](const Numbered& a, const Numbered& b) { return a.pathID < b.pathID; });

    // Results of an earlier call are dropped, so describing again does not append the same data to
    // the images twice.
    description.objects.clear();
    description.externals.clear();
    m_StreamedResource.clear();
    m_ResourceImage.clear();
    m_HasResourceImage = false;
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
        // The move is the last condition, so it is tried only for a clip that streams from the
        // resource file and has data. Other clips keep their audio inline.
        if (clip != nullptr && clip->m_Stream == AudioClip::kStreamFromResource && !clip->GetAudioData().empty() &&
            !MoveToStreamedResource(*clip, record.bytes, m_StreamedResource))
        {
            ErrorString(("The audio clip '" + std::string(clip->GetName()) +
                         "' could not be moved into the streamed resource file.")
                            .c_str());
            ok = false;
        }
        if (m_FontArraysInResourceImage)
        {
            const int classID = entry.object->GetClassID();
            Font* font = dynamic_pptr_cast<Font>(entry.object);
            if (font != nullptr)
            {
                // Set for a font even if it has no array data, so the '.res' file is written with
                // whatever the image holds, even nothing.
                m_HasResourceImage = true;
                if (!MoveFontArraysToResourceImage(*font, record.bytes, m_ResourceImage))
                {
                    ErrorString(("The font '" + std::string(font->GetName()) +
                                 "' could not have its arrays moved into the resource image.")
                                    .c_str());
                    ok = false;
                }
            }
            else if (Object::IsDerivedFrom(classID, Renderer::kClassID) || classID == LightmapSettings::kClassID)
            {
                ErrorString(("Path ID " + std::to_string(entry.pathID) + " of '" + m_PathName +
                             "' is a renderer or the lightmap settings, whose arrays the reader would take from "
                             "the resource image that keeps the file's font arrays; such a file cannot have one.")
                                .c_str());
                ok = false;
            }
        }
        description.objects.push_back(std::move(record));
    }
    // Copied only after all objects are written, and before the stream is unloaded below.
    for (size_t k = 0; k < file->GetExternalCount(); ++k)
        description.externals.push_back(file->GetExternal(k));

    // Undoes the setup in reverse order: active file, stream, lock.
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
    // The side files go first and the main file last, so if one of them cannot be written, the
    // main file that would point into it is not written either. An empty streamed image produces
    // no '.resS' file.
    if (!m_StreamedResource.empty() && !WriteBytesToPath(m_StreamedResource, outputPath + ".resS"))
        return false;
    if (m_HasResourceImage && !WriteBytesToPath(m_ResourceImage, outputPath + ".res"))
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
