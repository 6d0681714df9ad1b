// The index object of a bundle of assets shipped in a streamed archive: the
// objects that load together, the assets reachable by name, the main asset,
// and the script and engine classes the bundle's data was built against.
//
// A bundle is never written and survives scene loads (DontSave); scripts may
// not destroy it directly. ClassID 142, base NamedObject.
#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/MapTransfer.h"
#include "Runtime/Serialize/PPtr.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct AssetInfo
{
    int preloadIndex = 0; // first entry of the preload table that belongs to the asset
    int preloadSize = 0;  // number of such entries
    PPtr<Object> asset;

    static const char* GetTypeString() { return "AssetInfo"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(preloadIndex, "preloadIndex");
        transfer.Transfer(preloadSize, "preloadSize");
        transfer.Transfer(asset, "asset");
    }
};

struct AssetBundleScriptInfo
{
    std::string className;
    std::string nameSpace;
    std::string assemblyName;
    uint32_t hash = 0;

    static const char* GetTypeString() { return "AssetBundleScriptInfo"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(className, "className");
        transfer.Transfer(nameSpace, "nameSpace");
        transfer.Transfer(assemblyName, "assemblyName");
        transfer.Transfer(hash, "hash");
    }
};

// A counted reference on the archive a bundle was read from: the bundle
// holds one and releases it when it dies; the archive goes with its last
// reference.
class AssetBundleArchiveReference
{
public:
    virtual ~AssetBundleArchiveReference() = default;
    virtual void Release() = 0;
};

class AssetBundle : public NamedObject
{
public:
    enum { kClassID = 142 };
    typedef std::multimap<std::string, AssetInfo> Container;

    AssetBundle(MemoryLabel label, ObjectCreationMode mode);
    ~AssetBundle() override;
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static const char* GetTypeString() { return "AssetBundle"; }

    // The unused-asset collection does not follow the bundle's references.
    bool IsReferenceLeaf() const override { return true; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    void WriteBinary(BinaryWriteTransfer& transfer) override;
    void ReadBinary(BinaryReadTransfer& transfer) override;
    void RemapReferences(PPtrRemapTransfer& transfer) override;
    void BuildTypeTree(TypeTreeTransfer& transfer) override;

    // Takes over a reference on the archive (null: none); a reference held
    // before is released.
    void SetArchiveReference(AssetBundleArchiveReference* archive);
    AssetBundleArchiveReference* GetArchiveReference() const { return m_Archive; }
    // Takes over a list of strings kept for the bundle's lifetime.
    void SetOwnedStrings(std::unique_ptr<std::vector<std::string>> strings) { m_OwnedStrings = std::move(strings); }
    const std::vector<std::string>* GetOwnedStrings() const { return m_OwnedStrings.get(); }

    std::vector<PPtr<Object>> m_PreloadTable;
    Container m_Container;
    AssetInfo m_MainAsset;
    std::vector<AssetBundleScriptInfo> m_ScriptCompatibility;
    std::vector<std::pair<int, uint32_t>> m_ClassCompatibility;

private:
    AssetBundleArchiveReference* m_Archive;
    std::unique_ptr<std::vector<std::string>> m_OwnedStrings;
};

template <class TransferFunction>
void AssetBundle::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(m_PreloadTable, "m_PreloadTable");
    transfer.Transfer(m_Container, "m_Container");
    transfer.Transfer(m_MainAsset, "m_MainAsset");
    transfer.Transfer(m_ScriptCompatibility, "m_ScriptCompatibility");
    transfer.Transfer(m_ClassCompatibility, "m_ClassCompatibility");
}
