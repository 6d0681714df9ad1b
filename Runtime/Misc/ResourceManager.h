// Finding assets by name instead of by reference.
//
// ResourceManager (global manager, ClassID 147, manager-table slot 14) maps
// the lower-case paths of the project's loadable resources to objects and
// lists, for each such object, the objects it needs loaded with it.
//
// BuiltinResourceManager maps the names of the assets in the engine's own
// resource file, "Library/duzad default resources", to their fixed path IDs
// there; the pair (name, ClassID) is the key.
#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Serialize/MapTransfer.h"
#include "Runtime/Serialize/PPtr.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

struct ResourceManager_Dependency
{
    PPtr<Object> m_Object;
    std::vector<PPtr<Object>> m_Dependencies;

    static const char* GetTypeString() { return "ResourceManager_Dependency"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Object, "m_Object");
        transfer.Transfer(m_Dependencies, "m_Dependencies");
    }
};

class ResourceManager : public GlobalGameManager
{
public:
    enum { kClassID = 147 };
    typedef std::multimap<std::string, PPtr<Object>> Container;
    typedef std::pair<Container::const_iterator, Container::const_iterator> Range;

    ResourceManager(MemoryLabel label, ObjectCreationMode mode);
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static const char* GetTypeString() { return "ResourceManager"; }

    // The unused-asset collection does not follow the references held here.
    bool IsReferenceLeaf() const override { return true; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    void WriteBinary(BinaryWriteTransfer& transfer) override;
    // Reads, then sorts the dependency records for binary search.
    void ReadBinary(BinaryReadTransfer& transfer) override;
    void RemapReferences(PPtrRemapTransfer& transfer) override;
    void BuildTypeTree(TypeTreeTransfer& transfer) override;

    // The entries stored under the lower-cased path, in container order.
    Range GetPathRange(const std::string& path) const;
    // Loads everything the object of instanceID depends on, directly or
    // through other dependencies; each record is walked once.
    void PreloadDependencies(int instanceID);

    // Sorts the dependency records by the instance ID of their object.
    void SortDependencies();

    Container m_Container;
    std::vector<ResourceManager_Dependency> m_DependentAssets;

private:
    const ResourceManager_Dependency* FindDependencies(int instanceID) const;
};

template <class TransferFunction>
void ResourceManager::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Container, "m_Container");
    transfer.Transfer(m_DependentAssets, "m_DependentAssets");
}

// Slot 14 of the manager table; GetResourceManager expects it to exist.
ResourceManager& GetResourceManager();
ResourceManager* GetResourceManagerPtr();

class BuiltinResourceManager
{
public:
    struct Resource
    {
        std::string name;
        int classID;
        int pathID;
        int instanceID;
    };
    struct TableEntry
    {
        int pathID;
        const char* name;
        const char* className;
    };

    // The assets of the resource file, by path ID, name and class name.
    static const TableEntry* GetTable(size_t& count);

    // Fills the records from the table with the instance IDs the persistent
    // manager gives their path IDs (the objects are not read), and sorts
    // them by name and ClassID.
    void InitializeResources();
    // The object of (name, classID), read on first use; null when the name
    // is not in the table (or, before InitializeResources, for any name but
    // the two shaders the graphics start-up asks for early). A listed asset
    // that cannot be read or has another class is an error.
    Object* GetResource(int classID, const std::string& name);
    // The script asset of name.
    Object* GetBuiltinScript(const std::string& name);
    // Lists an object made in memory under (name, its ClassID), as if the
    // resource file held it, replacing an entry of that key. For assets the
    // resource file does not hold yet and for tests; the caller keeps the
    // object alive.
    void AddMemoryResource(const std::string& name, Object& object);

    bool IsRegistered() const { return m_Registered; }
    const std::string& GetResourcePath() const { return m_ResourcePath; }
    const std::vector<Resource>& GetResources() const { return m_Resources; }
    // Forgets the records (engine shutdown and tests).
    void Clear();

private:
    std::vector<Resource> m_Resources;
    std::string m_ResourcePath;
    bool m_Registered = false;
    bool m_HasMemoryResources = false;
};

BuiltinResourceManager& GetBuiltinResourceManager();

template <class T>
T* GetBuiltinResource(const std::string& name)
{
    Object* object = GetBuiltinResourceManager().GetResource(T::kClassID, name);
    return static_cast<T*>(object);
}
