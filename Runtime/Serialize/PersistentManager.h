// The owner of the program's serialized files and of the numbering that ties
// their objects to instance IDs.
//
// Every file gets a file index for the rest of the run; its SerializedFile is
// opened on first need (from disk, or registered from memory) and may be
// closed and reopened. The Remapper maps (file index, local identifier) to
// positive even instance IDs and back, so an object keeps its ID across
// unloads. While a file is read or written it is the active file (top of a
// stack): references of its objects are (file ID, path ID) pairs relative to
// it, file ID 0 meaning the file itself and k >= 1 its external entry k - 1.
//
// The manager installs itself as the persistent-object provider of
// references, as the reference hooks of the scene classes and as the object
// model's persistent hooks; GetPersistentManager returns the one that exists.
//
// Locks: the main lock (recursive) guards the streams, the file-ID tables,
// the remapper and the active-file stack, on every thread; the names mutex
// guards only the set of files opened from memory. Lock order: main lock,
// then the integration mutex, then the instance-ID map lock (debug builds
// report a violation).
#pragma once

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Serialize/LoadProgress.h"
#include "Runtime/Serialize/PersistentObjectProvider.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/MemoryPool.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Map nodes drawn from one MemoryPool; requests of another size (never made
// by the node-based maps this serves) fall back to the heap.
template <class T>
class PoolNodeAllocator
{
public:
    typedef T value_type;
    explicit PoolNodeAllocator(MemoryPool* pool) noexcept : m_Pool(pool) {}
    template <class U>
    PoolNodeAllocator(const PoolNodeAllocator<U>& other) noexcept : m_Pool(other.GetPool())
    {
    }
    T* allocate(std::size_t n)
    {
        void* p = UsesPool(n) ? m_Pool->Allocate() : MallocAlignedWithLabel(n * sizeof(T), 16, kMemSerialization, 0,
                                                                             __FILE__, __LINE__);
        if (p == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t n) noexcept
    {
        if (UsesPool(n))
            m_Pool->Deallocate(p);
        else
            FreeWithLabel(p, kMemSerialization);
    }
    MemoryPool* GetPool() const noexcept { return m_Pool; }
    template <class U>
    bool operator==(const PoolNodeAllocator<U>& other) const noexcept
    {
        return m_Pool == other.GetPool();
    }
    template <class U>
    bool operator!=(const PoolNodeAllocator<U>& other) const noexcept
    {
        return m_Pool != other.GetPool();
    }

private:
    bool UsesPool(std::size_t n) const noexcept
    {
        return n == 1 && sizeof(T) <= size_t(m_Pool->GetBlockSize()) && alignof(T) <= alignof(void*);
    }
    MemoryPool* m_Pool;
};

// (file index, local identifier) <-> instance ID.
class Remapper
{
public:
    typedef std::pair<int, int> Identifier; // file index, local identifier
    typedef std::map<Identifier, int, std::less<Identifier>, PoolNodeAllocator<std::pair<const Identifier, int>>>
        IdentifierMap;
    typedef std::map<int, Identifier, std::less<int>, PoolNodeAllocator<std::pair<const int, Identifier>>>
        InstanceIDMap;

    Remapper();
    ~Remapper();
    Remapper(const Remapper&) = delete;
    Remapper& operator=(const Remapper&) = delete;

    // The ID of (fileIndex, localID), made (highest + 2) when new; 0 for file
    // index -1.
    int FindOrCreate(int fileIndex, int localID);
    // False, with (-1, 0), for an ID the remapper does not know.
    bool Lookup(int instanceID, int& fileIndex, int& localID) const;
    void Remove(int instanceID);

    int GetHighestInstanceID() const { return m_HighestInstanceID; }
    void SetHighestInstanceID(int id) { m_HighestInstanceID = id; }
    // A reserved block: local identifier L of fileIndex is base + 2 L, with
    // no map entry. For block loading on the loading thread.
    void SetPreallocation(int fileIndex, int base, int end);
    void ClearPreallocation();
    int GetPreallocatedFileIndex() const { return m_PreallocatedFileIndex; }
    int GetPreallocationBase() const { return m_PreallocationBase; }
    int GetPreallocationEnd() const { return m_PreallocationEnd; }

    const MemoryPool& GetPool() const { return m_Pool; }
    size_t GetEntryCount() const { return m_ByInstanceID.size(); }

private:
    MemoryPool m_Pool;
    IdentifierMap m_ByIdentifier;
    InstanceIDMap m_ByInstanceID;
    int m_HighestInstanceID;
    int m_PreallocationBase;
    int m_PreallocationEnd;
    int m_PreallocatedFileIndex;
};

// Modes of MakeObjectUnpersistent.
enum UnpersistMode
{
    kForgetIdentifier = 0,       // only the identifier is forgotten
    kDestroyFromFile = 1,        // the object is gone: its entry is marked deleted too
    kDetachFromFile = 2,         // likewise, for an object taken out of its file
};

class PersistentManager : public PersistentObjectProvider
{
public:
    // unused: a word no operation reads; cacheBlockCount: blocks each file
    // reader keeps (the player passes 2).
    PersistentManager(int unused, int cacheBlockCount);
    ~PersistentManager() override;
    PersistentManager(const PersistentManager&) = delete;
    PersistentManager& operator=(const PersistentManager&) = delete;

    // The file table (by path for the player's manager).
    virtual int FindOrAddFileIdentifier(const FileIdentifier& identifier, bool create) = 0;
    virtual int FindOrAddPathName(const std::string& path, bool create) = 0;
    virtual std::string PathNameOfIndex(int fileIndex) const = 0;
    virtual FileIdentifier FileIdentifierOfIndex(int fileIndex) const = 0;

    // Path remaps: an empty actual path removes the remap. No lock (set
    // during start-up).
    void SetPathRemap(const std::string& name, const std::string& actualPath);
    std::string ResolvePathRemap(const std::string& name) const;

    // The file of an index, opened on demand; null for -1 or a file that
    // cannot be opened.
    SerializedFile* GetStream(int fileIndex);
    SerializedFile* GetStreamOfPath(const std::string& path);
    // Registers a serialized file held in memory (a file inside a downloaded
    // archive) under path. The blocks must outlive the registration.
    bool OpenMemoryStream(const std::string& path, uint8_t* const* blocks, int baseOffset, size_t length);
    // Puts file (owned from here on; an open one is deleted) in the slot of
    // fileIndex and builds its file-ID tables. The player-data writer makes
    // an empty file the stream of the file it writes.
    void SetStream(int fileIndex, SerializedFile* file);
    void UnloadStream(const std::string& path);
    // Closes every file that can be reopened and prints how many.
    void UnloadUnusedStreams();
    bool IsStreamLoaded(const std::string& path);

    // The active file, whose references are being converted.
    void PushActiveFile(int fileIndex);
    void PopActiveFile();

    // PersistentObjectProvider: relative to the active file.
    int LocalIdentifierToInstanceID(int fileID, int pathID) override;
    // Writing a reference into a file that does not list the referenced
    // object's file yet adds that file as a new external entry.
    void InstanceIDToLocalIdentifier(int instanceID, int& fileID, int& pathID) override;
    Object* LoadPersistentObject(int instanceID) override { return LoadObject(instanceID); }
    // A reference resolved on the loading thread: LoadObjectThreaded.
    Object* LoadPersistentObjectThreaded(int instanceID) override { return LoadObjectThreaded(instanceID); }

    // Threaded loading. The loads run on the loading thread under the main
    // lock: objects are made without entering the instance-ID map, read,
    // given AfterLoadThreaded and queued for integration. The main thread
    // integrates them (enters them in the map, CheckConsistency, then
    // AfterLoad(3)) while the loading thread waits in
    // AllowIntegrationAndWait, or all at once.
    struct ThreadedEntry
    {
        int instanceID = 0;
        Object* object = nullptr;
        bool typeTreeChanged = false;
        bool completed = false; // under the integration mutex
    };
    // One object now; the queued object when the ID is queued already.
    Object* LoadObjectThreaded(int instanceID);
    void LoadObjectListThreaded(const int* instanceIDs, int count, LoadProgress* progress);
    // count -1: every loadable object of the file (localIDs and instanceIDs
    // are then filled in). reserveBlock: the objects get fresh IDs in one
    // block and are not persistent. 1 when the file cannot be opened.
    int LoadFileObjectsThreaded(const std::string& path, std::vector<int>& localIDs, std::vector<int>& instanceIDs,
                                int count, bool reserveBlock, LoadProgress* progress);
    void AllowIntegrationAndWait();
    bool HasThreadedObjectsToIntegrate();
    // True when objects are queued and the loading thread lets the main
    // thread integrate them; while it does not, a main-thread step does
    // nothing and its caller may as well wait for the loading signal.
    bool CanIntegrateThreadedObjects();
    // Main thread, within seconds; returns at once while the loading thread
    // holds the integration mutex.
    void IntegrateThreadedObjects(float seconds);
    void IntegrateAllThreadedObjects();
    // Main thread: the object of a completed queue entry, activated; null
    // when the ID is not queued or its read is not complete.
    Object* ActivateQueuedObject(int instanceID);
    bool IsQueuedForIntegration(int instanceID);

    int GetInstanceIDFromPathAndFileID(const std::string& path, int pathID);
    // Empty when the remapper does not know the ID.
    std::string GetPathNameOfInstanceID(int instanceID);
    // -1 when the file cannot be opened or has no such object.
    int GetSerializedClassID(const std::string& path, int pathID);
    bool IsObjectAvailable(int instanceID);
    // The file index and local identifier of an ID; false when unknown.
    bool InstanceIDToFileIndexAndLocalID(int instanceID, int& fileIndex, int& localID);

    // Reads the object of an ID on the main thread; CheckConsistency, then
    // AfterLoad(1). Null when nothing provides it.
    Object* LoadObject(int instanceID);
    bool ReloadFromDisk(Object* object);
    void MakeObjectUnpersistent(int instanceID, int mode);

    // After the global managers: file-backed IDs continue from 10002.
    void DoneLoadingManagers();

    void Lock();
    void Unlock();
    Mutex& GetIntegrationMutex() { return m_IntegrationMutex; }
    // The integration mutex with the lock-order check.
    void LockIntegration();
    void UnlockIntegration();

    Remapper& GetRemapper() { return *m_Remapper; }
    int GetCacheBlockCount() const { return m_CacheBlockCount; }
    size_t GetStreamCount() const { return m_Streams.size(); }
    // The file ID that file fileIndex uses for file otherIndex; -1 when it
    // has none.
    int GetFileIDOfIndex(int fileIndex, int otherIndex) const;

private:
    struct StreamSlot
    {
        SerializedFile* stream = nullptr;
        int highestLocalID = 0;
        // What the last failed open found ("missing", or the file's length
        // and change time); the same failure is not tried and reported again.
        std::string failure;
    };
    // Sorted (key, value) pairs searched by binary search.
    typedef std::vector<std::pair<int, int>> SortedIntTable;

protected:
    // Makes room for a new file index (the file table calls this).
    void AddStreamSlot();

private:
    SerializedFile* OpenStreamOnDemand(int fileIndex);
    void BuildFileIDTables(int fileIndex);
    void CloseStream(int fileIndex);
    ThreadedEntry* AddQueueEntry(int instanceID);
    void CompleteQueueEntry(ThreadedEntry& entry, bool typeTreeChanged);
    void SkipLoadedInstanceIDs(int* instanceIDs, size_t count);
    bool IsInOnDemandSet(int instanceID);
    void ClearOnDemandSet();
    // Entered with the integration mutex held; releases it.
    void ActivateThreadedEntry(const ThreadedEntry& entry);

    static int FindInTable(const SortedIntTable& table, int key);
    static void SetInTable(SortedIntTable& table, int key, int value);

    std::vector<StreamSlot> m_Streams;
    std::vector<SortedIntTable> m_GlobalToLocal;
    std::vector<SortedIntTable> m_LocalToGlobal;
    std::unique_ptr<Remapper> m_Remapper;
    std::vector<std::pair<std::string, std::string>> m_PathRemaps; // sorted by name, case-insensitive
    int m_CacheBlockCount;
    std::vector<int> m_ActiveFiles;
    std::set<std::string> m_LoadedNames;
    Mutex m_Mutex;
    Mutex m_IntegrationMutex;
    // Set under the integration mutex when the queue changes; its unlock then
    // notifies the loading signal.
    bool m_IntegrationQueueChanged = false;
    Mutex m_NamesMutex;

    typedef std::list<ThreadedEntry, PoolNodeAllocator<ThreadedEntry>> IntegrationQueue;
    std::atomic<bool> m_AllowIntegration;
    MemoryPool m_QueuePool;
    IntegrationQueue m_IntegrationQueue;
    std::set<int> m_OnDemandIDs;
};

// Files identified by path name: the player's manager.
class PathNamePersistentManager : public PersistentManager
{
public:
    PathNamePersistentManager(int unused, int cacheBlockCount) : PersistentManager(unused, cacheBlockCount) {}

    int FindOrAddFileIdentifier(const FileIdentifier& identifier, bool create) override
    {
        return FindOrAddPathName(identifier.pathName, create);
    }
    // Paths match without regard to ASCII letter case; -1 when missing and
    // not created.
    int FindOrAddPathName(const std::string& path, bool create) override;
    // The path as first given.
    std::string PathNameOfIndex(int fileIndex) const override;
    FileIdentifier FileIdentifierOfIndex(int fileIndex) const override;

private:
    std::map<std::string, int> m_IndexByName; // lower-cased path -> file index
    std::vector<std::string> m_PathNames;
};

// The manager that exists, or null.
PersistentManager* GetPersistentManagerPtr();
PersistentManager& GetPersistentManager();

// The built-in resources file, matched without regard to letter case.
const char* const kDefaultResourcesPath = "library/duzad default resources";
bool IsDefaultResourcesPath(const std::string& path);
