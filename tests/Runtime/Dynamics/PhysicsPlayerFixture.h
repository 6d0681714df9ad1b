// A started player whose "mainData" holds the standard managers and a
// PhysicsManager at path ID 11, with its first level loaded.
#pragma once

#include "tests/support/player/PlayerFixture.h"
#include "Runtime/Misc/Player/Player.h"

class PhysicsPlayerFixture : public PlayerTest
{
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        std::vector<ManagerEntry> managers = StandardManagers();
        managers.push_back({55, 11});
        WriteMainData(managers);
        ASSERT_TRUE(StartUp());
        PlayerLoadFirstLevelAndWait();
    }
};
