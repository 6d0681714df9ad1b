// Tag and layer names.
//
// Every game object carries a tag number and a layer number; the names behind
// them live in process-wide tables. Tags 0-7 and layers 0-7 are built in;
// user tags are numbered from 20000 in the order of the project's list, user
// layers are 8-31. TagManager (a global manager, table index 2) fills the
// tables when it is read; engine start-up registers the defaults first.
//
// Main thread only; no locks.
#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Serialize/SerializeObject.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

enum
{
    kUntaggedTag = 0,
    kFirstUserTag = 20000,
    kLastUserTagBound = 30000, // user tags are below this
    kLayerCount = 32,
    kFirstUserLayer = 8,
};

// Names compare exactly (case-sensitive). Empty when a tag or layer has none.
std::string TagToString(int tag);
int StringToTag(const std::string& name); // -1 when no tag has the name
std::string LayerToString(int layer);      // logs out-of-range indices
int StringToLayer(const std::string& name); // -1 when no layer has the name

// Duplicates are logged and ignored: the first registration wins.
void RegisterTag(int tag, const std::string& name);
void RegisterLayer(int layer, const std::string& name);
// Empties the tables, then registers the built-in tags and layers.
void RegisterDefaultTagsAndLayers();

class TagManager : public GlobalGameManager
{
public:
    enum { kClassID = 78 };
    static const char* GetTypeString() { return "TagManager"; }
    TagManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}
    int GetClassID() const override { return kClassID; }

    // "tags" (the user tags), then the 32 layer names. Reading replaces the
    // tables with the defaults plus what was read; built-in layer names in
    // the data are ignored.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        std::vector<std::string> tags;
        std::string layers[kLayerCount];
        if (!transfer.IsReading())
            tags = GetUserTagsForWriting();
        for (int i = 0; i < kLayerCount; ++i)
            layers[i] = LayerToString(i);
        transfer.Transfer(tags, "tags", 2048);
        for (int i = 0; i < kLayerCount; ++i)
        {
            char name[32];
            std::snprintf(name, sizeof name, i < kFirstUserLayer ? "Builtin Layer %d" : "User Layer %d", i);
            transfer.Transfer(layers[i], name, i < kFirstUserLayer ? 16 : 0);
            transfer.Align();
        }
        if (transfer.IsReading())
            ApplyReadNames(tags, layers);
    }
    void WriteBinary(BinaryWriteTransfer& transfer) override;
    void ReadBinary(BinaryReadTransfer& transfer) override;
    void RemapReferences(PPtrRemapTransfer& transfer) override;
    void BuildTypeTree(TypeTreeTransfer& transfer) override;

    static void RegisterClass();

private:
    static std::vector<std::string> GetUserTagsForWriting();
    static void ApplyReadNames(const std::vector<std::string>& tags, const std::string* layers);
};
