/*
 * Checks a flat word list of slices, each a cycle count followed by a value, where a cycle count
 * of 0 ends the list.
 */
#include "Assets/Cabinets/Code/Common/RunList.h"

#include <gtest/gtest.h>

TEST(RunList, StartsEmptyAndAddsSlicesBeforeTheTerminator)
{
    RunList list;
    for (int32_t w : list.words)
        EXPECT_EQ(w, 0);

    EXPECT_TRUE(list.Add(14914, 0xCA));
    EXPECT_TRUE(list.Add(29829, 0xCB));
    const int32_t expected[] = {14914, 0xCA, 29829, 0xCB, 0};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(list.words[i], expected[i]) << "word " << i;

    EXPECT_FALSE(list.Add(0, 0x10)) << "a slice of 0 cycles would end the list";
    EXPECT_EQ(list.words[4], 0);

    list.Clear();
    EXPECT_EQ(list.words[0], 0);
    EXPECT_EQ(list.words[1], 0);
}

TEST(RunList, KeepsRoomForTheTerminatorWhenFull)
{
    RunList list;
    int stored = 0;
    // Add refuses a slice by returning false, which ends this loop, so `stored` counts accepted
    // slices only.
    while (list.Add(100, stored))
        ++stored;
    EXPECT_EQ(stored, 15) << "15 slices fill 30 words; the last pair stays 0";
    EXPECT_EQ(list.words[30], 0);

    // A list can also be written out as flat words, with its closing 0 last.
    RunList fixed{100, 0x10, 100, 0x10, 0};
    EXPECT_EQ(fixed.words[2], 100);
    EXPECT_EQ(fixed.words[3], 0x10);
    EXPECT_EQ(fixed.words[4], 0);
}
