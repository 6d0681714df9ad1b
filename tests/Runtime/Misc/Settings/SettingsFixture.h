// Test support for the settings and resource managers: the persistent-file
// fixture, objects loaded from a one-object "mainData" the way the player
// loads them (CheckConsistency, then AfterLoad), and recording settings
// services.
#pragma once

#include "Runtime/Misc/SettingsServices.h"
#include "tests/support/engine/PersistentFixture.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

class RecordingSettingsServices : public SettingsServices
{
public:
    int GetPreferenceInt(const std::string& key, int defaultValue) override
    {
        auto found = preferences.find(key);
        return found != preferences.end() ? found->second : defaultValue;
    }
    bool SupportsLinearRendering() override { return linear; }
    void SetAnisoLimit(int mode) override { anisoLimits.push_back(mode); }
    void SetMasterTextureLimit(int limit) override { textureLimits.push_back(limit); }
    bool HasLODManager() override { return lodManager; }
    void SetLODBias(float bias) override { lodBiases.push_back(bias); }
    void SetMaximumLODLevel(int level) override { maximumLODLevels.push_back(level); }
    bool IsWorldRunning() override { return worldRunning; }

    std::map<std::string, int> preferences;
    bool linear = false;
    bool lodManager = true;
    bool worldRunning = true;
    std::vector<int> anisoLimits;
    std::vector<int> textureLimits;
    std::vector<float> lodBiases;
    std::vector<int> maximumLODLevels;
};

class SettingsTest : public PersistentTest
{
protected:
    void SetUp() override
    {
        PersistentTest::SetUp();
        SetSettingsServices(&services);
    }
    void TearDown() override
    {
        SetSettingsServices(nullptr);
        PersistentTest::TearDown();
    }

    template <class T>
    static std::vector<uint8_t> BytesOf(T& object)
    {
        dynamic_array<uint8_t> bytes;
        WriteObjectToBytes(object, bytes, 0);
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }

    // Writes an object of T's class with these bytes at path ID 1 of a new
    // file and loads it through the persistent manager.
    template <class T>
    T* LoadFromBytes(std::vector<uint8_t> bytes, const std::string& name = "mainData")
    {
        SerializedFileDescription description;
        description.objects.push_back(MakeRecord(1, T::kClassID, std::move(bytes)));
        WriteFile(name, BuildSerializedFile(description));
        return Load<T>(name, 1);
    }

    template <class T>
    T* Make()
    {
        return static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    }

    RecordingSettingsServices services;
};
