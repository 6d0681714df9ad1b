/*
 * Checks the manager table from two sides: the class IDs it takes from the class registry, and the
 * object pointers that must vanish when a manager is destroyed. The fixture registers the classes
 * before each test, so the IDs can be looked up and managers produced by ClassID.
 */
#include "tests/support/engine/EngineClassesFixture.h"

#include "Runtime/BaseClasses/GameManager.h"

TEST_F(EngineClassesTest, ManagerContextFillsClassIDsInSlotOrder)
{
    InitializeManagerContext();
    const int expected[kManagerCount] = {129, 13, 78, 11, 94, 116, 30, 5,   71,  98,  55,  141,
                                         52,  47, 147, 149, 155, 126, 29, 104, 127, 157, 196};
    for (int i = 0; i < kManagerCount; ++i)
        EXPECT_EQ(GetManagerTable().classIDs[i], expected[i]) << "slot " << i << " " << GetManagerClassName(i);

    // With no class registered, the second call has to overwrite every slot with -1; numbers left
    // from the first call would fail here.
    Object::CleanupAllClasses();
    InitializeManagerContext();
    for (int i = 0; i < kManagerCount; ++i)
        EXPECT_EQ(GetManagerTable().classIDs[i], -1) << "before registration, slot " << i;
}

TEST_F(EngineClassesTest, DestroyedManagerClearsItsSlots)
{
    Object* delayed = Object::Produce(98, 0, kMemBaseObject, kCreateObjectDefault);
    Object* time = Object::Produce(5, 0, kMemBaseObject, kCreateObjectDefault);
    Object* loose = Object::Produce(47, 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(delayed, nullptr);
    SetManagerByIndex(kDelayedCallManager, delayed);
    SetManagerByIndex(kTimeManager, time);
    EXPECT_EQ(GetManagerByIndex(kDelayedCallManager), delayed);
    EXPECT_STREQ(delayed->GetName(), "DelayedCallManager") << "global managers are named after their class";

    EXPECT_EQ(GetGameManagerByIndex(kTimeManager), time);

    Object::DestroyObject(delayed);
    EXPECT_EQ(GetManagerByIndex(kDelayedCallManager), nullptr);
    EXPECT_EQ(GetManagerByIndex(kTimeManager), time);
    // Destruction has to compare the object with the slots, not just its class, or an unplaced
    // manager could empty another's slot.
    Object::DestroyObject(loose); // in no slot: nothing changes
    EXPECT_EQ(GetManagerByIndex(kTimeManager), time);
    Object::DestroyObject(time);
    EXPECT_EQ(GetManagerByIndexOrNull(kTimeManager), nullptr);
    // Valid slots run from 0 to kManagerCount - 1; the first index past either end answers null.
    EXPECT_EQ(GetManagerByIndex(-1), nullptr);
    EXPECT_EQ(GetManagerByIndex(kManagerCount), nullptr);
    EXPECT_TRUE(IsWorldRunning());

    Object* scene = Object::Produce(29, 0, kMemBaseObject, kCreateObjectDefault);
    EXPECT_STREQ(scene->GetName(), "Scene");
    EXPECT_TRUE(Object::IsDerivedFrom(scene->GetClassID(), LevelGameManager::kClassID));
    Object::DestroyObject(scene);
}
