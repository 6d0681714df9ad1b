// Test fixture: the program's classes registered and initialised as start-up
// does, and everything forgotten again afterwards, so each test starts from a
// fresh registry and instance-ID counter.
#pragma once

#include "Classes/RegisterAllClasses.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/Tags.h"

#include <gtest/gtest.h>

#include <functional>

// For classes already registered and initialised: the engine's messages and
// their tables built and the default tags and layers set.
inline void StartEngineMessages()
{
    InitializeEngineMessages();
    Object::CallInitializeClassCallbacks();
    BuildEngineMessageTables();
    RegisterDefaultTagsAndLayers();
}

// Start-up of a scene test as the player starts: a fresh registry with the
// program's classes and then registerTestClasses' own registered and
// initialised, then StartEngineMessages.
inline void StartEngineClasses(const std::function<void()>& registerTestClasses = {})
{
    Object::CleanupAllClasses();
    RegisterAllClasses();
    if (registerTestClasses)
        registerTestClasses();
    Object::InitializeAllClasses();
    StartEngineMessages();
}

class EngineClassesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Object::CleanupAllClasses();
        RegisterAllClasses();
        Object::InitializeAllClasses();
    }
    void TearDown() override { Object::CleanupAllClasses(); }
};

// A fresh, empty registry for tests that register their own classes.
class EmptyRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override { Object::CleanupAllClasses(); }
    void TearDown() override { Object::CleanupAllClasses(); }
};
