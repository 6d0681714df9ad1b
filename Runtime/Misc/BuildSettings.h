// What the build contains: the scenes in build order, the build switches,
// the engine version that wrote the data and the class hashes of the build.
// From the scene list it derives the data file of each level: level 0 is in
// "mainData", level i (i >= 1) in "level<i - 1>".
//
// Global manager, ClassID 141, manager-table slot 11.
#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Serialize/MapTransfer.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class BuildSettings : public GlobalGameManager
{
public:
    enum { kClassID = 141 };
    enum { kReservedFlagCount = 8 };

    BuildSettings(MemoryLabel label, ObjectCreationMode mode);
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static const char* GetTypeString() { return "BuildSettings"; }

    void AfterLoad(int mode) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    void WriteBinary(BinaryWriteTransfer& transfer) override;
    void ReadBinary(BinaryReadTransfer& transfer) override;
    void RemapReferences(PPtrRemapTransfer& transfer) override;
    void BuildTypeTree(TypeTreeTransfer& transfer) override;

    int GetLevelCount() const { return int(levels.size()); }
    // The data file of a level; empty when out of range.
    std::string GetLevelPathName(int index) const;
    // The scene's file name without folders and extension; empty when out
    // of range.
    std::string GetLevelName(int index) const;
    // The first level whose name equals name, ignoring ASCII case; -1 when
    // none does.
    int GetLevelIndex(const std::string& name) const;

    // The numeric form of m_Version.
    uint32_t GetNumericVersion() const { return m_NumericVersion; }
    const std::vector<std::string>& GetSceneFiles() const { return m_SceneFiles; }

    std::vector<std::string> levels;
    bool m_ReservedFlags[kReservedFlagCount];
    bool enableDynamicBatching;
    bool isDebugBuild;
    std::string m_Version;
    std::string m_ReservedString;
    std::map<int, uint32_t> runtimeClassHashes;

private:
    std::vector<std::string> m_SceneFiles;
    uint32_t m_NumericVersion;
};

template <class TransferFunction>
void BuildSettings::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(levels, "levels");
    static const char* const kReservedNames[kReservedFlagCount] = {
        "m_ReservedFlag0", "m_ReservedFlag1", "m_ReservedFlag2", "m_ReservedFlag3",
        "m_ReservedFlag4", "m_ReservedFlag5", "m_ReservedFlag6", "m_ReservedFlag7"};
    for (int i = 0; i < kReservedFlagCount; ++i)
        transfer.Transfer(m_ReservedFlags[i], kReservedNames[i]);
    transfer.Transfer(enableDynamicBatching, "enableDynamicBatching");
    transfer.Transfer(isDebugBuild, "isDebugBuild");
    transfer.Align();
    transfer.Transfer(m_Version, "m_Version");
    transfer.Transfer(m_ReservedString, "m_ReservedString");
    transfer.Transfer(runtimeClassHashes, "runtimeClassHashes");
}

// Slot 11 of the manager table; GetBuildSettings expects it to exist.
BuildSettings& GetBuildSettings();
BuildSettings* GetBuildSettingsPtr();
