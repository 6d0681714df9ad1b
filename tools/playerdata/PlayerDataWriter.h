// Writes one serialized file of the player's data from objects built in
// code, through the engine's own binary write transfer.
//
// Objects take the instance IDs the persistent manager gives to (file, path
// ID), so references between them, and into other files written the same
// way, convert to (file ID, path ID) exactly as the reader converts them
// back. While the objects are written, an empty SerializedFile is the
// manager's stream of the file and its active file; references into other
// files become its external entries.
//
//   PlayerDataWriter writer("sharedassets0.assets");
//   GameObject* root = writer.Create<GameObject>(1);
//   ...
//   writer.WriteTo("/out/sharedassets0.assets");
//
// Needs a persistent manager (GetPersistentManager) and the class registry.
// Main thread.
#pragma once

#include "tools/playerdata/SerializedFileBuilder.h"

#include <string>
#include <vector>

class Object;

class PlayerDataWriter
{
public:
    // pathName: the name the player opens the file by; references from other
    // files name it.
    explicit PlayerDataWriter(const std::string& pathName);
    // Destroys the objects it made.
    ~PlayerDataWriter();
    PlayerDataWriter(const PlayerDataWriter&) = delete;
    PlayerDataWriter& operator=(const PlayerDataWriter&) = delete;

    // An object of classID stored under pathID, reset to its defaults; null
    // (logged) for a class that cannot be made or a path ID already used.
    Object* CreateObject(int classID, int pathID);
    template <class T>
    T* Create(int pathID)
    {
        return static_cast<T*>(CreateObject(T::kClassID, pathID));
    }
    // The instance ID of another file's object, for references to it.
    static int InstanceIDOf(const std::string& pathName, int pathID);

    const std::string& GetPathName() const { return m_PathName; }
    const std::vector<Object*>& GetObjects() const { return m_Objects; }

    // Writes every object and fills the tables; the header fields keep the
    // description's values. False when an object could not be written.
    // An audio clip that streams from the resource file (m_Stream 2) has its
    // bytes moved into the streamed resource image and refers to them with
    // its "ri_size" and "ri_offset".
    bool Describe(SerializedFileDescription& description);
    // The streamed resource image the last Describe gathered (empty: none).
    const std::vector<uint8_t>& GetStreamedResource() const { return m_StreamedResource; }

    // With on, Describe keeps every array of the file's fonts in the
    // resource image: each becomes ("ri_size", "ri_offset") and its elements
    // move into the image at a 16-byte boundary. The reader takes the arrays
    // of renderers and of the lightmap settings from that image too, so a
    // file that holds them cannot be written so (Describe refuses it).
    void SetFontArraysInResourceImage(bool on) { m_FontArraysInResourceImage = on; }
    // The resource image the last Describe gathered, and whether the file
    // needs one (it may be empty when every moved array is).
    const std::vector<uint8_t>& GetResourceImage() const { return m_ResourceImage; }
    bool HasResourceImage() const { return m_HasResourceImage; }

    // Describe, lay out and write to outputPath, with the resource images
    // beside it as "<outputPath>.res" and "<outputPath>.resS" when there are
    // any.
    bool WriteTo(const std::string& outputPath);

private:
    std::string m_PathName;
    std::vector<Object*> m_Objects;
    std::vector<uint8_t> m_StreamedResource;
    std::vector<uint8_t> m_ResourceImage;
    bool m_FontArraysInResourceImage = false;
    bool m_HasResourceImage = false;
};

bool WriteBytesToPath(const std::vector<uint8_t>& bytes, const std::string& path);
