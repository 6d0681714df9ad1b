// Test fixture for serialized files and the persistent manager: the
// program's classes registered, a fresh temporary data folder as the base
// directory, and a PathNamePersistentManager. Every object still alive at
// the end is destroyed, so tests start from an empty instance-ID map.
#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/File.h"
#include "tools/playerdata/PlayerDataClasses.h"
#include "tools/playerdata/SerializedFileBuilder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

class PersistentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Object::RecordMainThread();
        RegisterPlayerDataClasses();
        char pattern[] = "/tmp/persistent_tests_XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        folder = made;
        m_OldBase = GetBaseDirectory();
        SetBaseDirectory(folder);
        manager = std::make_unique<PathNamePersistentManager>(0, 2);
    }

    void TearDown() override
    {
        DestroyAllObjects();
        manager.reset();
        SetBaseDirectory(m_OldBase);
        Object::CleanupAllClasses();
        const std::string command = "rm -rf '" + folder + "'";
        if (std::system(command.c_str()) != 0)
            ADD_FAILURE() << "could not remove " << folder;
    }

    static void DestroyAllObjects()
    {
        std::vector<int> ids;
        Object::FindAllDerivedObjects(0, &ids, false);
        for (int id : ids)
            if (Object* object = Object::IDToPointer(id))
            {
                object->SetIsPersistent(false); // a teardown, not a deletion from the file
                Object::DestroyObject(object);
            }
    }

    // Destroys every object and starts a new manager: IDs are given anew.
    void RestartManager()
    {
        DestroyAllObjects();
        manager.reset();
        manager = std::make_unique<PathNamePersistentManager>(0, 2);
    }

    std::string PathOf(const std::string& name) const { return folder + "/" + name; }

    void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        ASSERT_TRUE(WriteBytesToFile(bytes.data(), int(bytes.size()), PathOf(name))) << name;
    }

    template <class T>
    T* Load(const std::string& name, int pathID)
    {
        // An object a reference already brought in is the one to return:
        // reading it again would make a second object under its ID.
        const int id = manager->GetInstanceIDFromPathAndFileID(name, pathID);
        Object* object = Object::IDToPointer(id);
        if (object == nullptr)
            object = manager->LoadObject(id);
        return object != nullptr && Object::DerivesFromClassID(object, T::kClassID) ? static_cast<T*>(object)
                                                                                     : nullptr;
    }

    std::string folder;
    std::unique_ptr<PathNamePersistentManager> manager;

private:
    std::string m_OldBase;
};

// One object record of a class with the given bytes.
inline SerializedObjectRecord MakeRecord(int64_t pathID, int classID, std::vector<uint8_t> bytes)
{
    SerializedObjectRecord record;
    record.pathID = pathID;
    record.classID = int16_t(classID);
    record.typeID = classID;
    record.bytes = std::move(bytes);
    return record;
}

// The bytes of a time manager: fixed step, maximum step, time scale.
inline std::vector<uint8_t> TimeManagerBytes(float fixedStep, float maximumStep = 0.25f, float timeScale = 1.0f)
{
    std::vector<uint8_t> bytes(12);
    std::memcpy(bytes.data(), &fixedStep, 4);
    std::memcpy(bytes.data() + 4, &maximumStep, 4);
    std::memcpy(bytes.data() + 8, &timeScale, 4);
    return bytes;
}
