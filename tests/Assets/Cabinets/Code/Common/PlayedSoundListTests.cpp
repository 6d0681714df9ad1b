/*
 * Checks a list of 64 sound events, each packed as the kind above the code's low 16 bits, with -1
 * marking a free entry.
 */
#include "Assets/Cabinets/Code/Common/PlayedSoundList.h"

#include <gtest/gtest.h>

TEST(PlayedSoundList, StartsFreeAndPacksKindAndCode)
{
    PlayedSoundList list;
    EXPECT_EQ(list.Count(), 0);
    for (int32_t e : list.entries)
        EXPECT_EQ(e, -1);

    struct Row { int32_t kind, code, expected; };
    // The code -1 must not spread its sign bits over the kind: kind 3 gives 0x0003FFFF, which
    // stays distinct from the free mark -1.
    const Row rows[] = {
        {0, 0x12, 0x00000012},
        {1, 0x1FFFF, 0x0001FFFF}, // the code keeps its low 16 bits only
        {3, -1, 0x0003FFFF},
    };
    for (const Row& r : rows)
        list.Add(r.kind, r.code);
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i)
        EXPECT_EQ(list.entries[i], rows[i].expected) << "entry " << i;
    EXPECT_EQ(list.Count(), 3);
}

TEST(PlayedSoundList, DropsEventsWhenFullAndClearFreesAll)
{
    PlayedSoundList list;
    for (int i = 0; i < 70; ++i)
        list.Add(2, i);
    EXPECT_EQ(list.Count(), 64);
    EXPECT_EQ(list.entries[63], (2 << 16) | 63) << "the 65th and later events are dropped";
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    list.Add(1, 7);
    EXPECT_EQ(list.entries[0], (1 << 16) | 7) << "a cleared list fills from the first entry";
}
