/*
 * Maps pairs of file index and local ID to instance IDs, opens serialized files on demand and
 * reads objects from them. A direct load reads and wakes the object in one call; a threaded load
 * queues an entry, fills it and marks it completed, and a later integration step registers the
 * object and runs its after-load calls. The main lock covers files, ID maps and the active-file
 * stack; the integration mutex, taken after it, covers the queue and on-demand set. Every read
 * pushes its file on that stack first, because file references are converted relative to the top
 * entry.
 */
#include "Runtime/Serialize/PersistentManager.h"

#include "PlatformDependent/zEroziVidode/DeviceBase/PlatformTime.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Serialize/AfterLoadQueue.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Threads/WakeSignal.h"
#include "Runtime/Serialize/SerializationNameRegistry.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <sys/stat.h>

namespace
{
const char* const kSourceFile = "Runtime/Serialize/PersistentManager.cpp";
const size_t kFileBlockSize = 7168;
// Indexed like the images array in OpenStreamOnDemand, so the order matters. A file "level0" may
// have "level0.resG", "level0.res" and "level0.resS" beside it.
const char* const kResourceImageSuffixes[kResourceImageCount] = {"resG", "res", "resS"};

PersistentManager* s_Manager = nullptr;

void LogManagerError(const std::string& text, int line)
{
    LogMessageString(text, 0, kSourceFile, line, kLogModeError, 0, 0);
}

#ifndef NDEBUG
// Per-thread depths of the two locks this manager owns, for the lock-order
// check (main lock before integration mutex).
thread_local int t_MainLockDepth = 0;
thread_local int t_IntegrationDepth = 0;
#endif

// Holds the main lock for a scope. Methods that hold it call others that take it again
// (GetStreamOfPath calls GetStream), so m_Mutex has to allow nested locking by one thread.
class ManagerLock
{
public:
    explicit ManagerLock(PersistentManager& manager) : m_Manager(manager) { m_Manager.Lock(); }
    ~ManagerLock() { m_Manager.Unlock(); }
    ManagerLock(const ManagerLock&) = delete;
    ManagerLock& operator=(const ManagerLock&) = delete;

private:
    PersistentManager& m_Manager;
};

// The node size of a red-black tree map: a colour word and three links
// before the value.
template <class Value>
constexpr size_t MapNodeSize()
{
    // Laid out as a real struct so that sizeof includes the padding. With 8-byte pointers and a
    // 12-byte value: colour 4 + 4 padding, links 24, value 12, which is 44 and rounds up to 48.
    struct Node
    {
        int color;
        void* links[3];
        Value value;
    };
    return sizeof(Node);
}
// Both maps of the Remapper draw their nodes from one pool, so its block size is the larger of the
// two.
const size_t kRemapperNodeSize = std::max(MapNodeSize<std::pair<const Remapper::Identifier, int>>(),
                                          MapNodeSize<std::pair<const int, Remapper::Identifier>>());

// The node of a doubly linked list of integration-queue entries.
struct QueueNodeLayout
{
    void* links[2];
    PersistentManager::ThreadedEntry entry;
};
const size_t kQueueNodeSize = sizeof(QueueNodeLayout);

// Holds the integration mutex for a scope. It releases through UnlockIntegration, which also
// notifies waiting threads when the queue was changed inside the scope.
class IntegrationLock
{
public:
    explicit IntegrationLock(PersistentManager& manager) : m_Manager(manager) { m_Manager.LockIntegration(); }
    ~IntegrationLock() { m_Manager.UnlockIntegration(); }
    IntegrationLock(const IntegrationLock&) = delete;
    IntegrationLock& operator=(const IntegrationLock&) = delete;

private:
    PersistentManager& m_Manager;
};

// The old type names the files of older versions may carry.
void RegisterTypeNameConversionsOnce()
{
    // Keeps a second manager in the same process from registering the pairs again.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // Each pair is the name found in a file, then the name it may be read as. One old name can
    // have several targets ("Vector3f" has two), so this is not a one-to-one map.
    static const char* const kConversions[][2] = {
        {"PPtr<TransformComponent>", "PPtr<Transform>"},
        {"PPtr<FileTexture>", "PPtr<Texture2D>"},
        {"PPtr<FileTexture>", "PPtr<Texture>"},
        {"PPtr<Animation>", "PPtr<AnimationClip>"},
        {"PPtr<GOComponent>", "PPtr<Component>"},
        {"PPtr<Script>", "PPtr<TextAsset>"},
        {"UniqueIdentifier", "GUID"},
        {"Vector3f", "Vector2f"},
        {"Vector3f", "Vector4f"},
        {"vector_set", "set"},
        {"vector_map", "map"},
        {"map", "vector"},
        {"set", "vector"},
        {"list", "vector"},
        {"deque", "vector"},
        {"dynamic_array", "vector"},
        {"TypelessData", "dynamic_array"},
        {"tricky_vector", "vector"},
        {"PPtr<DataTemplate>", "PPtr<Prefab>"},
        {"PPtr<EditorExtension>", "PPtr<Object>"},
    };
    for (const auto& pair : kConversions)
        RegisterTypeNameConversion(pair[0], pair[1]);
}

// Hooks the object model and the scene classes call.
void ForgetPersistentObject(Object* object)
{
    if (s_Manager != nullptr && object != nullptr)
        s_Manager->MakeObjectUnpersistent(object->GetInstanceID(), kDestroyFromFile);
}
bool PersistentObjectAvailable(int instanceID)
{
    return s_Manager != nullptr && s_Manager->IsObjectAvailable(instanceID);
}

// A path that may not come from a file in memory: absolute, or climbing out
// with "..".
bool EscapesDataFolder(const std::string& path)
{
    if (IsAbsolutePath(path))
        return true;
    // Compares whole components between slashes: "a/../b" is caught at its second component, while
    // "a..b/c" passes because ".." is only part of a name. An empty path has one empty component
    // and returns false.
    size_t start = 0;
    while (start <= path.size())
    {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        if (path.compare(start, end - start, "..") == 0 && end - start == 2)
            return true;
        start = end + 1;
    }
    return false;
}
} // namespace

// ---------------------------------------------------------------------------
// Remapper

Remapper::Remapper()
    : m_Pool(false, "Remapper pool", int(kRemapperNodeSize), 16384, kMemSerialization),
      m_ByIdentifier(std::less<Identifier>(), PoolNodeAllocator<std::pair<const Identifier, int>>(&m_Pool)),
      m_ByInstanceID(std::less<int>(), PoolNodeAllocator<std::pair<const int, Identifier>>(&m_Pool)),
      m_HighestInstanceID(0), m_PreallocationBase(0), m_PreallocationEnd(0), m_PreallocatedFileIndex(-1)
{
}

Remapper::~Remapper()
{
    // The nodes live in m_Pool, so both maps give them back while the pool still exists.
    m_ByIdentifier.clear();
    m_ByInstanceID.clear();
}

// Gives the ID of a (file, local ID) pair, making one on first use without checking that the file
// holds such an object. File index -1, the result of a failed path lookup, gives the null ID 0.
int Remapper::FindOrCreate(int fileIndex, int localID)
{
    if (fileIndex == -1)
        return 0;
    // For the file with a reserved block the ID is computed and not recorded: with base 102, local
    // ID 3 gives 108. This comes before the map search, so a pair that already has a recorded ID
    // also gets the block's ID.
    if (fileIndex == m_PreallocatedFileIndex)
        return m_PreallocationBase + 2 * localID;
    const Identifier key(fileIndex, localID);
    auto found = m_ByIdentifier.find(key);
    if (found != m_ByIdentifier.end())
        return found->second;
    // Steps of two keep the IDs even, since CachedPPtr uses bit 0 to mark an unresolved ID. After
    // 100 the next ID is 102.
    m_HighestInstanceID += 2;
    m_ByIdentifier.emplace(key, m_HighestInstanceID);
    m_ByInstanceID.emplace(m_HighestInstanceID, key);
    return m_HighestInstanceID;
}

bool Remapper::Lookup(int instanceID, int& fileIndex, int& localID) const
{
    // Reverses the computation in FindOrCreate: with base 102, ID 108 gives (108 - 102) / 2 = 3.
    // IDs of the block are not in the maps, so they have to be recognised by range.
    if (m_PreallocatedFileIndex != -1 && instanceID >= m_PreallocationBase && instanceID <= m_PreallocationEnd)
    {
        fileIndex = m_PreallocatedFileIndex;
        localID = (instanceID - m_PreallocationBase) / 2;
        return true;
    }
    auto found = m_ByInstanceID.find(instanceID);
    if (found == m_ByInstanceID.end())
    {
        fileIndex = -1;
        localID = 0;
        return false;
    }
    fileIndex = found->second.first;
    localID = found->second.second;
    return true;
}

void Remapper::Remove(int instanceID)
{
    auto found = m_ByInstanceID.find(instanceID);
    if (found == m_ByInstanceID.end())
        return;
    // The identifier has to be erased first, because its key is read from the entry that the next
    // line destroys. An ID from a reserved block is not in the maps, so removing it does nothing.
    m_ByIdentifier.erase(found->second);
    m_ByInstanceID.erase(found);
}

void Remapper::SetPreallocation(int fileIndex, int base, int end)
{
    m_PreallocatedFileIndex = fileIndex;
    m_PreallocationBase = base;
    m_PreallocationEnd = end;
}

void Remapper::ClearPreallocation()
{
    // From here on the IDs of the block no longer lead back to a file. The highest ID is left as
    // it is, so they are not handed out a second time.
    m_PreallocatedFileIndex = -1;
    m_PreallocationBase = 0;
    m_PreallocationEnd = 0;
}

// ---------------------------------------------------------------------------
// PersistentManager

PersistentManager::PersistentManager(int, int cacheBlockCount)
    : m_Remapper(new Remapper()), m_CacheBlockCount(cacheBlockCount), m_AllowIntegration(false),
      m_QueuePool(false, "Remapper pool", int(kQueueNodeSize), 16384, kMemSerialization),
      m_IntegrationQueue(PoolNodeAllocator<ThreadedEntry>(&m_QueuePool))
{
    // The manager constructed last becomes the current one: the reference functions in PPtr.cpp
    // and the object hooks reach it from here on.
    s_Manager = this;
    SetPersistentObjectProvider(this);
    SetPersistentManagerHooks(ForgetPersistentObject, PersistentObjectAvailable);
    RegisterTypeNameConversionsOnce();
}

PersistentManager::~PersistentManager()
{
    {
        // Objects read but never integrated are not in the instance-ID map;
        // nothing else would free them.
        IntegrationLock integration(*this);
        for (ThreadedEntry& entry : m_IntegrationQueue)
            if (entry.object != nullptr)
                DeleteObjectWithLabel(entry.object);
        m_IntegrationQueue.clear();
    }
    {
        // The integration mutex was released at the end of the scope above, because taking the
        // main lock while holding it would reverse the lock order.
        ManagerLock lock(*this);
        for (size_t i = 0; i < m_Streams.size(); ++i)
            CloseStream(int(i));
        m_Remapper.reset();
    }
    // When another manager has become current in the meantime, its provider and hooks have to stay
    // installed.
    if (s_Manager == this)
    {
        s_Manager = nullptr;
        SetPersistentObjectProvider(nullptr);
        SetPersistentManagerHooks(nullptr, nullptr);
    }
}

void PersistentManager::Lock()
{
#ifndef NDEBUG
    // Only the outermost acquisition is checked. A thread that already owns the main lock cannot
    // block on it, so taking it again under the integration mutex is allowed. The check runs
    // before the wait, so the message appears even if the thread then deadlocks.
    if (t_MainLockDepth == 0 && t_IntegrationDepth > 0)
        LogMessage("The persistent manager's lock is taken while its integration mutex is held (lock order: main "
                   "lock, integration mutex, instance-ID map)",
                   0, kSourceFile, __LINE__, kLogModeAssert, 0, 0);
    ++t_MainLockDepth;
#endif
    m_Mutex.Lock();
}

void PersistentManager::Unlock()
{
    m_Mutex.Unlock();
#ifndef NDEBUG
    --t_MainLockDepth;
#endif
}

void PersistentManager::LockIntegration()
{
    m_IntegrationMutex.Lock();
#ifndef NDEBUG
    ++t_IntegrationDepth;
#endif
}

void PersistentManager::UnlockIntegration()
{
#ifndef NDEBUG
    --t_IntegrationDepth;
#endif
    // Whoever waits for the integration queue to change looks again.
    const bool changed = m_IntegrationQueueChanged;
    // Read and cleared while the mutex is held, so a change made by the next owner gets a
    // notification of its own. Notify comes after the unlock, so a woken thread does not find the
    // mutex still held by this one.
    m_IntegrationQueueChanged = false;
    m_IntegrationMutex.Unlock();
    if (changed)
        GetLoadingSignal().Notify();
}

// The three containers share the file index and must grow together. FindOrAddPathName calls this
// once for each new path; references into these containers may not survive it.
void PersistentManager::AddStreamSlot()
{
    m_Streams.emplace_back();
    m_GlobalToLocal.emplace_back();
    m_LocalToGlobal.emplace_back();
}

// Binary search in a table sorted by key. The values are file indexes or external numbers, both
// never negative, so -1 can stand for a missing key: in {(0, 5), (1, 2)} key 1 gives 2 and key 3
// gives -1.
int PersistentManager::FindInTable(const SortedIntTable& table, int key)
{
    auto found = std::lower_bound(table.begin(), table.end(), key,
                                  [](const std::pair<int, int>& entry, int k) { return entry.first < k; });
    return found != table.end() && found->first == key ? found->second : -1;
}

// Inserting at the lower bound keeps the order FindInTable relies on. An existing key has its
// value replaced, so a later call wins and keys stay unique.
void PersistentManager::SetInTable(SortedIntTable& table, int key, int value)
{
    auto found = std::lower_bound(table.begin(), table.end(), key,
                                  [](const std::pair<int, int>& entry, int k) { return entry.first < k; });
    if (found != table.end() && found->first == key)
        found->second = value;
    else
        table.insert(found, std::make_pair(key, value));
}

// The number under which file fileIndex names file otherIndex: 0 for itself, k + 1 for its
// external entry k. Gives -1 when it has no entry for that file or is not open, since closing
// clears the tables.
int PersistentManager::GetFileIDOfIndex(int fileIndex, int otherIndex) const
{
    if (fileIndex < 0 || size_t(fileIndex) >= m_GlobalToLocal.size())
        return -1;
    return FindInTable(m_GlobalToLocal[size_t(fileIndex)], otherIndex);
}

// An empty actualPath removes the remap. The list is kept sorted without regard to case, and
// ResolvePathRemap has to search with the same comparison.
void PersistentManager::SetPathRemap(const std::string& name, const std::string& actualPath)
{
    auto found = std::lower_bound(m_PathRemaps.begin(), m_PathRemaps.end(), name,
                                  [](const std::pair<std::string, std::string>& entry, const std::string& key) {
                                      return CompareCaseInsensitive(entry.first, key) < 0;
                                  });
    const bool exists = found != m_PathRemaps.end() && CompareCaseInsensitive(found->first, name) == 0;
    if (actualPath.empty())
    {
        if (exists)
            m_PathRemaps.erase(found);
        return;
    }
    if (exists)
        found->second = actualPath;
    else
        m_PathRemaps.insert(found, std::make_pair(name, actualPath));
}

std::string PersistentManager::ResolvePathRemap(const std::string& name) const
{
    auto found = std::lower_bound(m_PathRemaps.begin(), m_PathRemaps.end(), name,
                                  [](const std::pair<std::string, std::string>& entry, const std::string& key) {
                                      return CompareCaseInsensitive(entry.first, key) < 0;
                                  });
    if (found != m_PathRemaps.end() && CompareCaseInsensitive(found->first, name) == 0)
        return found->second;
    return MakeAbsolutePath(name);
}

// Opens the file if needed. The slot keeps ownership and CloseStream deletes the stream, so the
// loading methods hold the main lock for as long as they use the pointer.
SerializedFile* PersistentManager::GetStream(int fileIndex)
{
    if (fileIndex < 0)
        return nullptr;
    ManagerLock lock(*this);
    if (size_t(fileIndex) >= m_Streams.size())
        return nullptr;
    return OpenStreamOnDemand(fileIndex);
}

SerializedFile* PersistentManager::GetStreamOfPath(const std::string& path)
{
    ManagerLock lock(*this);
    return GetStream(FindOrAddPathName(path, true));
}

// Runs under the main lock with a valid index. Returns the open stream, or opens it from the
// remapped path together with the resource images found beside it; null when that fails.
SerializedFile* PersistentManager::OpenStreamOnDemand(int fileIndex)
{
    StreamSlot& slot = m_Streams[size_t(fileIndex)];
    if (slot.stream != nullptr)
        return slot.stream;
    const std::string path = PathNameOfIndex(fileIndex);
    if (path.empty())
        return nullptr;
    const std::string actual = ResolvePathRemap(path);
    // Every request for an object of the file comes here: a file that failed
    // is reported once and tried again only when it has changed.
    struct stat info;
    const bool present = stat(actual.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    const std::string failure =
        !present ? std::string("missing")
                 : std::to_string(int64_t(info.st_size)) + ":" + std::to_string(int64_t(info.st_mtim.tv_sec)) + "." +
                       std::to_string(int64_t(info.st_mtim.tv_nsec));
    // The signature is never empty, so a slot without a recorded failure goes on. A file of 2048
    // bytes changed at second 500, nanosecond 7 gives "2048:500.7"; while that stays equal to the
    // recorded text, the request fails without another message.
    if (failure == slot.failure)
        return nullptr;
    if (!present)
    {
        slot.failure = failure;
        LogManagerError("The file '" + actual + "' could not be opened: it is missing.", __LINE__);
        return nullptr;
    }
    // Tests the requested name and not the remapped one, so the built-in resources keep their
    // option wherever the file really lies.
    const uint32_t options = IsDefaultResourcesPath(path) ? uint32_t(kTransferBuiltinResources) : 0u;

    ResourceImage* images[kResourceImageCount] = {nullptr, nullptr, nullptr};
    for (int i = 0; i < kResourceImageCount; ++i)
    {
        const std::string imagePath = actual + "." + kResourceImageSuffixes[i];
        if (FileExists(imagePath))
            images[i] = new ResourceImage(imagePath, i == kResourceImageStreamed);
    }
    SerializedFile* file = new SerializedFile();
    if (!file->OpenFile(actual, images, kFileBlockSize, m_CacheBlockCount, options, 0))
    {
        // The reader has said what is wrong with the file.
        delete file;
        m_Streams[size_t(fileIndex)].failure = failure;
        return nullptr;
    }
    m_Streams[size_t(fileIndex)].failure.clear();
    // The stream goes into its slot before the tables are built, because BuildFileIDTables takes
    // it from there.
    m_Streams[size_t(fileIndex)].stream = file;
    BuildFileIDTables(fileIndex);
    return file;
}

bool PersistentManager::OpenMemoryStream(const std::string& path, uint8_t* const* blocks, int baseOffset,
                                         size_t length)
{
    ManagerLock lock(*this);
    const int fileIndex = FindOrAddPathName(path, true);
    if (fileIndex < 0)
        return false;
    const uint32_t options = IsDefaultResourcesPath(path) ? 0x1000100u : 0x100u;
    SerializedFile* file = new SerializedFile();
    if (!file->OpenMemory(ResolvePathRemap(path), blocks, length, baseOffset, options))
    {
        delete file;
        return false;
    }
    // The earlier stream is closed only after the new one has opened, so a failed open leaves it
    // in use.
    CloseStream(fileIndex);
    m_Streams[size_t(fileIndex)].stream = file;
    BuildFileIDTables(fileIndex);
    // The names have a mutex of their own, so IsStreamLoaded can answer without waiting for the
    // main lock, which a load holds for its whole length.
    MutexLock names(m_NamesMutex);
    m_LoadedNames.insert(path);
    return true;
}

// Takes ownership of file: it is stored in the slot, or deleted at once when the index is out of
// range. A null file just closes the slot.
void PersistentManager::SetStream(int fileIndex, SerializedFile* file)
{
    ManagerLock lock(*this);
    if (fileIndex < 0 || size_t(fileIndex) >= m_Streams.size())
    {
        delete file;
        return;
    }
    CloseStream(fileIndex);
    m_Streams[size_t(fileIndex)].stream = file;
    if (file != nullptr)
        BuildFileIDTables(fileIndex);
}

// Builds the two tables that translate between the numbers a file uses for other files and the
// manager's file indexes. If file 5 names files 2 and 7, local to global is 0→5, 1→2, 2→7, and
// global to local is 2→1, 5→0, 7→2. The stream must already be in its slot.
void PersistentManager::BuildFileIDTables(int fileIndex)
{
    SerializedFile& file = *m_Streams[size_t(fileIndex)].stream;
    int& highest = m_Streams[size_t(fileIndex)].highestLocalID;
    // Only ever raised, so the value survives closing the file and opening one with fewer objects.
    highest = std::max(highest, int(file.GetHighestPathID()));
    m_GlobalToLocal[size_t(fileIndex)].clear();
    m_LocalToGlobal[size_t(fileIndex)].clear();
    // FindOrAddFileIdentifier may add file indexes (and grow the tables), so
    // the tables are indexed afresh after each call.
    for (size_t k = 0; k < file.GetExternalCount(); ++k)
    {
        const FileIdentifier& entry = file.GetExternal(k);
        // A file from memory (downloaded data) may only name files beside
        // the shipped ones; its references through other entries read as
        // null.
        if (file.IsReadFromMemory() && EscapesDataFolder(entry.pathName))
        {
            LogManagerError("The file '" + PathNameOfIndex(fileIndex) + "' refers to '" + entry.pathName +
                                "', which is outside the data folder; its references there are ignored.",
                            __LINE__);
            continue;
        }
        const int global = FindOrAddFileIdentifier(entry, true);
        if (global < 0)
            continue;
        // The number comes from the position k and not from a running count, so entries skipped
        // above leave gaps and later references keep their meaning.
        SetInTable(m_GlobalToLocal[size_t(fileIndex)], global, int(k) + 1);
        SetInTable(m_LocalToGlobal[size_t(fileIndex)], int(k) + 1, global);
    }
    // Set last on purpose: if the file lists itself among its externals, this replaces that number
    // with 0, the number for the file itself.
    SetInTable(m_GlobalToLocal[size_t(fileIndex)], fileIndex, 0);
    SetInTable(m_LocalToGlobal[size_t(fileIndex)], 0, fileIndex);
}

// Deletes the stream but keeps the slot, its path and its index. Instance IDs recorded for the
// file therefore stay valid, and the next GetStream can open a disk file again. Needs the main
// lock.
void PersistentManager::CloseStream(int fileIndex)
{
    StreamSlot& slot = m_Streams[size_t(fileIndex)];
    delete slot.stream;
    slot.stream = nullptr;
    m_GlobalToLocal[size_t(fileIndex)].clear();
    m_LocalToGlobal[size_t(fileIndex)].clear();
}

void PersistentManager::UnloadStream(const std::string& path)
{
    ManagerLock lock(*this);
    // Looks the path up without creating it, so unloading an unknown file does not use up an
    // index.
    const int fileIndex = FindOrAddPathName(path, false);
    if (fileIndex < 0 || m_Streams[size_t(fileIndex)].stream == nullptr)
        return;
    CloseStream(fileIndex);
    MutexLock names(m_NamesMutex);
    m_LoadedNames.erase(path);
}

void PersistentManager::UnloadUnusedStreams()
{
    ManagerLock lock(*this);
    int unloaded = 0;
    int kept = 0;
    for (size_t i = 0; i < m_Streams.size(); ++i)
    {
        SerializedFile* file = m_Streams[i].stream;
        if (file == nullptr)
            continue;
        if (file->IsReadFromMemory())
        {
            ++kept; // nothing could open it again
            continue;
        }
        CloseStream(int(i));
        ++unloaded;
    }
    // By now every disk file is closed, so the kept count covers just the streams read from
    // memory; the dirty count is a fixed 0.
    PrintConsole("Unloading %d Unused Serialized files (Serialized files now loaded: %d / Dirty serialized files: "
                 "%d)\n",
                 unloaded, kept, 0);
}

// Tells whether the name is in the set that OpenMemoryStream fills and UnloadStream empties;
// opening a file on demand does not enter it there.
bool PersistentManager::IsStreamLoaded(const std::string& path)
{
    MutexLock names(m_NamesMutex);
    return m_LoadedNames.count(path) != 0;
}

// The stack is shared by all threads. The loading methods hold the main lock from push to pop, so
// no other thread can put its own file on top in between.
void PersistentManager::PushActiveFile(int fileIndex)
{
    ManagerLock lock(*this);
    m_ActiveFiles.push_back(fileIndex);
}

void PersistentManager::PopActiveFile()
{
    ManagerLock lock(*this);
    if (!m_ActiveFiles.empty())
        m_ActiveFiles.pop_back();
}

// Converts a reference read from the active file. With file 5 on top and its number 2 standing for
// file 7, (2, 12) becomes the ID of local ID 12 in file 7, and (0, 12) that of local ID 12 in file
// 5. The ID is made without opening the target file or loading anything.
int PersistentManager::LocalIdentifierToInstanceID(int fileID, int pathID)
{
    if (pathID == 0)
        return 0;
    ManagerLock lock(*this);
    if (m_ActiveFiles.empty())
    {
        LogManagerError("A file reference was read while no serialized file is being read.", __LINE__);
        return 0;
    }
    const int active = m_ActiveFiles.back();
    int fileIndex = active;
    if (fileID != 0)
    {
        fileIndex = size_t(active) < m_LocalToGlobal.size() ? FindInTable(m_LocalToGlobal[size_t(active)], fileID)
                                                            : -1;
        // The number has no table entry, for example because BuildFileIDTables ignored it; the
        // reference reads as null.
        if (fileIndex < 0)
            return 0;
    }
    return m_Remapper->FindOrCreate(fileIndex, pathID);
}

void PersistentManager::InstanceIDToLocalIdentifier(int instanceID, int& fileID, int& pathID)
{
    fileID = 0;
    pathID = 0;
    if (instanceID == 0)
        return;
    ManagerLock lock(*this);
    int fileIndex = -1;
    int localID = 0;
    // An ID without a file pair is written as null. This comes before the active-file check, so
    // such an ID causes no error message when no file is active.
    if (!m_Remapper->Lookup(instanceID, fileIndex, localID))
        return;
    if (m_ActiveFiles.empty())
    {
        LogManagerError("A file reference was written while no serialized file is being written.", __LINE__);
        return;
    }
    const int active = m_ActiveFiles.back();
    int found = FindInTable(m_GlobalToLocal[size_t(active)], fileIndex);
    if (found < 0)
    {
        SerializedFile* file = m_Streams[size_t(active)].stream;
        if (file == nullptr)
        {
            LogManagerError("A file reference was written into a file that is not open.", __LINE__);
            return;
        }
        // The active file does not name the target yet, so it gets a new external entry. Entry k
        // has number k + 1, so the number of the one just appended equals the new count: after two
        // existing entries it is 3. Both tables are updated, so the next reference finds it.
        file->AddExternal(FileIdentifierOfIndex(fileIndex));
        found = int(file->GetExternalCount());
        SetInTable(m_GlobalToLocal[size_t(active)], fileIndex, found);
        SetInTable(m_LocalToGlobal[size_t(active)], found, fileIndex);
    }
    fileID = found;
    pathID = localID;
}

// Does not open the file: the pair gets an ID even when the file is missing or has no such object,
// and a later load then returns null.
int PersistentManager::GetInstanceIDFromPathAndFileID(const std::string& path, int pathID)
{
    ManagerLock lock(*this);
    return m_Remapper->FindOrCreate(FindOrAddPathName(path, true), pathID);
}

std::string PersistentManager::GetPathNameOfInstanceID(int instanceID)
{
    ManagerLock lock(*this);
    int fileIndex = -1;
    int localID = 0;
    if (!m_Remapper->Lookup(instanceID, fileIndex, localID))
        return std::string();
    return PathNameOfIndex(fileIndex);
}

bool PersistentManager::InstanceIDToFileIndexAndLocalID(int instanceID, int& fileIndex, int& localID)
{
    ManagerLock lock(*this);
    return m_Remapper->Lookup(instanceID, fileIndex, localID);
}

int PersistentManager::GetSerializedClassID(const std::string& path, int pathID)
{
    ManagerLock lock(*this);
    SerializedFile* file = GetStream(FindOrAddPathName(path, true));
    if (file == nullptr)
        return -1;
    return file->GetClassID(pathID);
}

// ---------------------------------------------------------------------------
// Threaded loading and integration

PersistentManager::ThreadedEntry* PersistentManager::AddQueueEntry(int instanceID)
{
    // The entry is queued before its object is read. A request for the same ID made during that
    // read then finds the entry and does not start a second read, which also ends circular
    // references. The caller fills the node through the returned pointer.
    IntegrationLock lock(*this);
    ThreadedEntry entry;
    entry.instanceID = instanceID;
    m_IntegrationQueue.push_back(entry);
    m_IntegrationQueueChanged = true;
    return &m_IntegrationQueue.back();
}

void PersistentManager::CompleteQueueEntry(ThreadedEntry& entry, bool typeTreeChanged)
{
    // Only this thread touches the object until completed is set.
    if (entry.object != nullptr)
    {
        entry.typeTreeChanged = typeTreeChanged;
        entry.object->AfterLoadThreaded();
    }
    // Set under the mutex, so an integrating thread that sees completed also sees everything
    // written to the object before. AfterLoadThreaded runs before this and without the mutex, so a
    // slow object does not hold up the queue.
    IntegrationLock lock(*this);
    entry.completed = true;
    m_IntegrationQueueChanged = true;
}

// Sets the IDs that need no reading to 0, which the load loops skip. The queue is searched before
// the ID map: integration removes an entry and registers its object under one hold of the
// integration mutex, so an object that moves between the two searches is still found in the map.
// In the reverse order it could be missed by both.
void PersistentManager::SkipLoadedInstanceIDs(int* instanceIDs, size_t count)
{
    {
        IntegrationLock lock(*this);
        std::set<int> queued;
        for (const ThreadedEntry& entry : m_IntegrationQueue)
            queued.insert(entry.instanceID);
        for (size_t i = 0; i < count; ++i)
            if (queued.count(instanceIDs[i]) != 0)
                instanceIDs[i] = 0;
    }
    LockObjectIDMap();
    Object::ClearLoadedInstanceIDs(instanceIDs, count);
    UnlockObjectIDMap();
}

bool PersistentManager::IsInOnDemandSet(int instanceID)
{
    // Holds the IDs that LoadObjectThreaded has read. A list load filters its IDs only once, at
    // its start, so this set keeps it from reading an object again that a reference pulled in
    // during the loop.
    IntegrationLock lock(*this);
    return m_OnDemandIDs.count(instanceID) != 0;
}

void PersistentManager::ClearOnDemandSet()
{
    IntegrationLock lock(*this);
    m_OnDemandIDs.clear();
}

Object* PersistentManager::LoadObjectThreaded(int instanceID)
{
    ManagerLock lock(*this);
    {
        // A queued object is not in the instance-ID map yet, so the queue has to be searched here.
        // The entry may belong to a read still in progress, in which case the object is returned
        // before it is completed.
        IntegrationLock integration(*this);
        for (const ThreadedEntry& entry : m_IntegrationQueue)
            if (entry.instanceID == instanceID)
                return entry.object;
    }
    int fileIndex = -1;
    int localID = 0;
    if (!m_Remapper->Lookup(instanceID, fileIndex, localID))
        return nullptr;
    SerializedFile* file = GetStream(fileIndex);
    if (file == nullptr)
        return nullptr;
    // IDs of the reserved block are not persistent.
    const bool reserved = m_Remapper->GetPreallocatedFileIndex() != -1 &&
                          instanceID >= m_Remapper->GetPreallocationBase() &&
                          instanceID <= m_Remapper->GetPreallocationEnd();
    // Requests can nest when reading one object asks for another. Each pushes its own file and
    // pops it after the read, so the outer read finds its file on top again.
    m_ActiveFiles.push_back(fileIndex);
    ThreadedEntry* entry = AddQueueEntry(instanceID);
    {
        IntegrationLock integration(*this);
        m_OnDemandIDs.insert(instanceID);
    }
    bool changed = false;
    file->ReadObject(localID, instanceID, kCreateObjectFromLoadingThread, !reserved, entry->object, &changed);
    m_ActiveFiles.pop_back();
    CompleteQueueEntry(*entry, changed);
    return entry->object;
}

void PersistentManager::LoadObjectListThreaded(const int* instanceIDs, int count, LoadProgress* progress)
{
    if (count <= 0)
        return;
    ManagerLock lock(*this);
    // Works on a copy, because SkipLoadedInstanceIDs overwrites the IDs it drops with 0.
    std::vector<int> ids(instanceIDs, instanceIDs + count);
    SkipLoadedInstanceIDs(ids.data(), ids.size());
    for (int instanceID : ids)
    {
        if (instanceID == 0 || IsInOnDemandSet(instanceID))
        {
            // Skipped and unreadable objects count as handled too, so the progress still reaches
            // its total.
            AddLoadProgress(progress, 1);
            continue;
        }
        int fileIndex = -1;
        int localID = 0;
        SerializedFile* file = nullptr;
        if (m_Remapper->Lookup(instanceID, fileIndex, localID))
            file = GetStream(fileIndex);
        if (file == nullptr)
        {
            AddLoadProgress(progress, 1);
            continue;
        }
        m_ActiveFiles.push_back(fileIndex);
        ThreadedEntry* entry = AddQueueEntry(instanceID);
        bool changed = false;
        file->ReadObject(localID, instanceID, kCreateObjectFromLoadingThread, true, entry->object, &changed);
        AddLoadProgress(progress, 1);
        CompleteQueueEntry(*entry, changed);
        m_ActiveFiles.pop_back();
    }
    ClearOnDemandSet();
}

// Reads objects of one file: all loadable ones when count is -1, else the first count entries of
// localIDs. Fills instanceIDs in step with localIDs and returns 0, or 1 when the file cannot be
// opened. Without a reserved block, instanceIDs holds 0 for objects that were already loaded or
// queued.
int PersistentManager::LoadFileObjectsThreaded(const std::string& path, std::vector<int>& localIDs,
                                               std::vector<int>& instanceIDs, int count, bool reserveBlock,
                                               LoadProgress* progress)
{
    ManagerLock lock(*this);
    const int fileIndex = FindOrAddPathName(path, true);
    SerializedFile* file = GetStream(fileIndex);
    if (file == nullptr)
        return 1;
    if (count == -1)
    {
        std::vector<int32_t> loadable;
        file->ListLoadableObjects(loadable);
        // With count -1 the number of objects is known only here, so it is added to the expected
        // total now.
        localIDs.assign(loadable.begin(), loadable.end());
        if (progress != nullptr)
            progress->total += float(localIDs.size());
    }
    else
    {
        localIDs.resize(size_t(count));
    }
    instanceIDs.assign(localIDs.size(), 0);

    if (reserveBlock)
    {
        int largest = 0;
        for (int localID : localIDs)
            largest = std::max(largest, localID);
        // Reserves one ID for every local ID up to the largest. With 100 as the highest ID so far
        // and local IDs 1, 2 and 5, the base is 102, the end 112, and the objects get 104, 106 and
        // 112.
        const int base = m_Remapper->GetHighestInstanceID() + 2;
        const int end = base + 2 * largest;
        // Moved past the block before reading starts, so references into other files get IDs above
        // it: 114 is next in the example.
        m_Remapper->SetHighestInstanceID(end);
        m_Remapper->SetPreallocation(fileIndex, base, end);
        for (size_t j = 0; j < localIDs.size(); ++j)
            instanceIDs[j] = 2 * localIDs[j] + base;
    }
    else
    {
        for (size_t j = 0; j < localIDs.size(); ++j)
            instanceIDs[j] = m_Remapper->FindOrCreate(fileIndex, localIDs[j]);
        // Needed only here: the IDs of a reserved block are new, so none of them can be loaded or
        // queued yet.
        SkipLoadedInstanceIDs(instanceIDs.data(), instanceIDs.size());
    }

    m_ActiveFiles.push_back(fileIndex);
    for (size_t j = 0; j < localIDs.size(); ++j)
    {
        const int instanceID = instanceIDs[j];
        if (instanceID == 0 || IsInOnDemandSet(instanceID))
        {
            AddLoadProgress(progress, 1);
            continue;
        }
        ThreadedEntry* entry = AddQueueEntry(instanceID);
        bool changed = false;
        file->ReadObject(localIDs[j], instanceID, kCreateObjectFromLoadingThread, !reserveBlock, entry->object,
                         &changed);
        AddLoadProgress(progress, 1);
        CompleteQueueEntry(*entry, changed);
    }
    m_ActiveFiles.pop_back();
    ClearOnDemandSet();
    // Kept until all objects are read, because references among them must be turned into IDs of
    // the block. Once cleared, the same pairs get ordinary recorded IDs.
    if (reserveBlock)
        m_Remapper->ClearPreallocation();
    return 0;
}

// Lets the main thread integrate and blocks until the queue is empty, then forbids integration
// again. The caller must not hold the main lock: after-load calls on the integrating thread may
// load objects, which needs it.
void PersistentManager::AllowIntegrationAndWait()
{
    {
        IntegrationLock lock(*this);
        m_AllowIntegration.store(true, std::memory_order_release);
        // Wakes a main thread that waits for integration to be allowed.
        m_IntegrationQueueChanged = true;
    }
    for (;;)
    {
        // Taken before the queue is examined, so a change between that look and the wait makes the
        // count differ from seen and is not slept through. The 0.1 limit bounds each wait in any
        // case.
        const uint64_t seen = GetLoadingSignal().Count();
        bool empty;
        {
            IntegrationLock lock(*this);
            empty = m_IntegrationQueue.empty();
        }
        if (empty)
            break;
        GetLoadingSignal().WaitFor(seen, 0.1);
    }
    IntegrationLock lock(*this);
    m_AllowIntegration.store(false, std::memory_order_release);
}

bool PersistentManager::HasThreadedObjectsToIntegrate()
{
    IntegrationLock lock(*this);
    return !m_IntegrationQueue.empty();
}

bool PersistentManager::CanIntegrateThreadedObjects()
{
    IntegrationLock lock(*this);
    return !m_IntegrationQueue.empty() && m_AllowIntegration.load(std::memory_order_acquire);
}

bool PersistentManager::IsQueuedForIntegration(int instanceID)
{
    IntegrationLock lock(*this);
    for (const ThreadedEntry& entry : m_IntegrationQueue)
        if (entry.instanceID == instanceID)
            return true;
    return false;
}

// Entered with the integration mutex held and left with it released. The caller has already
// removed the node, so it passes a copy.
void PersistentManager::ActivateThreadedEntry(const ThreadedEntry& entry)
{
    if (entry.object == nullptr)
    {
        UnlockIntegration();
        return;
    }
    // Registered before the mutex is released, so a thread that finds the entry gone from the
    // queue finds the object in the ID map.
    Object::RegisterInstanceID(entry.object);
    UnlockIntegration();
    // These run without the mutex, because they may load further objects and so take the main
    // lock, which comes first in the lock order.
    entry.object->CheckConsistency();
    entry.object->AfterLoad(kDidLoadThreaded);
}

// Integrates finished objects in queue order until the time is used up, the queue is empty or
// integration is no longer allowed. It only tries the mutex, so the calling thread does not wait
// for a loading thread; what is left stays for the next call.
void PersistentManager::IntegrateThreadedObjects(float seconds)
{
    if (!m_AllowIntegration.load(std::memory_order_acquire))
        return;
    if (!m_IntegrationMutex.TryLock())
        return;
#ifndef NDEBUG
    // TryLock bypasses LockIntegration, so the depth that UnlockIntegration lowers is raised by
    // hand.
    ++t_IntegrationDepth;
#endif
    // Tested again under the mutex, since permission may have been withdrawn after the first look.
    if (m_IntegrationQueue.empty() || !m_AllowIntegration.load(std::memory_order_acquire))
    {
        UnlockIntegration();
        return;
    }
    const double start = PlatformGetTimeSinceStartup();
    for (;;)
    {
        ThreadedEntry& head = m_IntegrationQueue.front();
        // An unfinished head stops the whole run, even if later entries are completed, which keeps
        // the order in which the objects were queued.
        if (!head.completed)
        {
            LogMessage("Stalling Integration because ThreadAwake for object is not completed", 0, kSourceFile,
                       __LINE__, kLogModeLog, 0, 0);
            UnlockIntegration();
            return;
        }
        // Copied because pop_front destroys the node that head refers to.
        const ThreadedEntry entry = head;
        m_IntegrationQueue.pop_front();
        m_IntegrationQueueChanged = true;
        ActivateThreadedEntry(entry);

        // ActivateThreadedEntry has released the mutex, so this return and the next have nothing
        // to unlock.
        if (!m_AllowIntegration.load(std::memory_order_acquire))
            return;
        if (!m_IntegrationMutex.TryLock())
            return;
#ifndef NDEBUG
        ++t_IntegrationDepth;
#endif
        const double now = PlatformGetTimeSinceStartup();
        // The time is looked at only after an object is done, so a call that finds a completed
        // head integrates at least one object, even with seconds at 0.
        if (m_IntegrationQueue.empty() || now - start > double(seconds))
        {
            UnlockIntegration();
            return;
        }
    }
}

// Takes one object out of the queue ahead of its turn, whatever m_AllowIntegration says. Null
// means that the ID is not queued, is not completed, or was queued without an object.
Object* PersistentManager::ActivateQueuedObject(int instanceID)
{
    LockIntegration();
    for (auto it = m_IntegrationQueue.begin(); it != m_IntegrationQueue.end(); ++it)
    {
        if (it->instanceID != instanceID)
            continue;
        if (!it->completed)
        {
            LogManagerError("Internal thread activation error. Activating object that has not been fully thread "
                            "loaded.",
                            __LINE__);
            UnlockIntegration();
            return nullptr;
        }
        const ThreadedEntry entry = *it;
        m_IntegrationQueue.erase(it);
        m_IntegrationQueueChanged = true;
        ActivateThreadedEntry(entry);
        return entry.object;
    }
    UnlockIntegration();
    return nullptr;
}

void PersistentManager::IntegrateAllThreadedObjects()
{
    AfterLoadQueue queue;
    std::vector<Object*> objects;
    // The queue is emptied under the integration mutex; the objects' after-load
    // calls run without it, since scripts woken there may load objects, which
    // takes the main lock (the main lock comes before the integration mutex).
    {
        IntegrationLock lock(*this);
        // Taken once for the whole queue, after the integration mutex as the lock order asks; this
        // is why the loop registers through the NoLock call.
        LockObjectIDMap();
        queue.Reserve(m_IntegrationQueue.size());
        objects.reserve(m_IntegrationQueue.size());
        // Takes entries without looking at m_AllowIntegration or completed, so no loading thread
        // may still be filling one when this is called.
        while (!m_IntegrationQueue.empty())
        {
            Object* object = m_IntegrationQueue.front().object;
            m_IntegrationQueue.pop_front();
            m_IntegrationQueueChanged = true;
            if (object == nullptr)
                continue;
            Object::RegisterInstanceIDNoLock(object);
            queue.Add(object);
            objects.push_back(object);
        }
        UnlockObjectIDMap();
    }
    // By now all objects are registered, so their after-load calls can find one another by ID
    // regardless of queue order. Every consistency check is done before the first after-load call.
    for (Object* object : objects)
        object->CheckConsistency();
    queue.RunSorted(kDidLoadThreaded);
}

// Tells whether a load could give an object, without creating one, though it may open the file. A
// queued object counts as available; a class that is unregistered or abstract does not.
bool PersistentManager::IsObjectAvailable(int instanceID)
{
    ManagerLock lock(*this);
    if (IsQueuedForIntegration(instanceID))
        return true;
    int fileIndex = -1;
    int localID = 0;
    if (!m_Remapper->Lookup(instanceID, fileIndex, localID))
        return false;
    SerializedFile* file = GetStream(fileIndex);
    if (file == nullptr || !file->IsAvailable(localID))
        return false;
    const ClassRegistration* registration = Object::GetClassRegistration(file->GetClassID(localID));
    return registration != nullptr && !registration->isAbstract;
}

Object* PersistentManager::LoadObject(int instanceID)
{
    ManagerLock lock(*this);
    // An object that a loading thread has already read is activated from the queue, so no second
    // copy is read from the file.
    if (Object* queued = ActivateQueuedObject(instanceID))
        return queued;
    int fileIndex = -1;
    int localID = 0;
    if (!m_Remapper->Lookup(instanceID, fileIndex, localID))
        return nullptr;
    SerializedFile* file = GetStream(fileIndex);
    if (file == nullptr)
        return nullptr;
    Object* object = nullptr;
    m_ActiveFiles.push_back(fileIndex);
    file->ReadObject(localID, instanceID, kCreateObjectDefault, true, object, nullptr);
    // Popped before the after-load calls, so these do not convert references relative to this
    // file.
    m_ActiveFiles.pop_back();
    if (object != nullptr)
    {
        object->CheckConsistency();
        object->AfterLoad(kDidLoadFromDisk);
    }
    return object;
}

bool PersistentManager::ReloadFromDisk(Object* object)
{
    if (object == nullptr)
        return false;
    ManagerLock lock(*this);
    int fileIndex = -1;
    int localID = 0;
    if (!m_Remapper->Lookup(object->GetInstanceID(), fileIndex, localID))
    {
        LogManagerError("Trying to reload asset from disk that is not stored on disk", __LINE__);
        return false;
    }
    SerializedFile* file = GetStream(fileIndex);
    if (file == nullptr)
    {
        LogManagerError("Trying to reload asset but can't find object on disk", __LINE__);
        return false;
    }
    m_ActiveFiles.push_back(fileIndex);
    // Passes the existing object with its own ID, where LoadObject passes a null pointer to be
    // filled. The object keeps its identity, so references to it stay valid.
    file->ReadObject(localID, object->GetInstanceID(), kCreateObjectDefault, true, object, nullptr);
    m_ActiveFiles.pop_back();
    object->CheckConsistency();
    object->AfterLoad(kDidLoadFromDisk);
    return true;
}

// Cuts the link between an ID and its file. A live object that is not persistent has no link and
// returns early; an ID without a live object is still processed, so its pair is forgotten too.
void PersistentManager::MakeObjectUnpersistent(int instanceID, int mode)
{
    Object* object = Object::IDToPointer(instanceID);
    if (object != nullptr && !object->IsPersistent())
        return;
    ManagerLock lock(*this);
    // These two modes also mark the object deleted in its file, which may have to be opened for
    // that. It must happen before Remove, which drops the pair needed to find it; other modes only
    // drop the pair.
    if (mode == kDestroyFromFile || mode == kDetachFromFile)
    {
        int fileIndex = -1;
        int localID = 0;
        if (m_Remapper->Lookup(instanceID, fileIndex, localID))
            if (SerializedFile* file = GetStream(fileIndex))
                file->MarkDeleted(localID);
    }
    m_Remapper->Remove(instanceID);
    if (object != nullptr)
        object->SetIsPersistent(false);
}

void PersistentManager::DoneLoadingManagers()
{
    ManagerLock lock(*this);
    // Keeps the IDs up to 10000 apart from those given out later: the next new one is at least
    // 10002. A higher value is left alone, and 10000 is even, so new IDs stay even.
    if (m_Remapper->GetHighestInstanceID() < 10000)
        m_Remapper->SetHighestInstanceID(10000);
    Object::ReserveRuntimeIDRange();
}

// ---------------------------------------------------------------------------
// PathNamePersistentManager

int PathNamePersistentManager::FindOrAddPathName(const std::string& path, bool create)
{
    Lock();
    // The lower-case key makes "Data/Level0" and "data/level0" one file with one index, while
    // m_PathNames keeps the spelling that came first. An unknown path gives -1 unless create is
    // set.
    const std::string key = ToLowerString(path);
    auto found = m_IndexByName.find(key);
    int result = -1;
    if (found != m_IndexByName.end())
        result = found->second;
    else if (create)
    {
        // The index is the position in m_PathNames. AddStreamSlot follows under the same lock, so
        // each index handed out has its slot and tables.
        result = int(m_PathNames.size());
        m_PathNames.push_back(path);
        m_IndexByName.emplace(key, result);
        AddStreamSlot();
    }
    Unlock();
    return result;
}

std::string PathNamePersistentManager::PathNameOfIndex(int fileIndex) const
{
    // An index out of range gives an empty name, which OpenStreamOnDemand takes as nothing to
    // open. No lock is taken here; the manager's methods above call this with the main lock held.
    if (fileIndex < 0 || size_t(fileIndex) >= m_PathNames.size())
        return std::string();
    return m_PathNames[size_t(fileIndex)];
}

FileIdentifier PathNamePersistentManager::FileIdentifierOfIndex(int fileIndex) const
{
    FileIdentifier identifier;
    identifier.pathName = PathNameOfIndex(fileIndex);
    return identifier;
}

// ---------------------------------------------------------------------------

PersistentManager* GetPersistentManagerPtr()
{
    return s_Manager;
}

PersistentManager& GetPersistentManager()
{
    // Needs a constructed manager; where there may be none, GetPersistentManagerPtr can be tested
    // for null.
    return *s_Manager;
}

bool IsDefaultResourcesPath(const std::string& path)
{
    return CompareCaseInsensitive(path, kDefaultResourcesPath) == 0;
}
