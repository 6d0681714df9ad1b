// Test fixture: the program's classes registered and initialised as start-up
// does, and everything forgotten again afterwards, so each test starts from a
// fresh registry and instance-ID counter.
#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/RegisterAllClasses.h"

#include <gtest/gtest.h>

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
