/*
 * Takes one bit set through growing, shrinking, access by reference, copying and emptying; each
 * step starts from the state the last one left.
 */
#include "Runtime/BaseClasses/DynamicBitSet.h"

#include <gtest/gtest.h>

TEST(DynamicBitSet, ResizeFillsNewBitsAndKeepsTheTailClear)
{
    DynamicBitSet bits(10);
    EXPECT_EQ(bits.Size(), 10u);
    for (size_t i = 0; i < 10; ++i)
        EXPECT_FALSE(bits.Test(i));
    bits.Set(3);
    bits.Set(9);
    bits.Resize(37, true);
    EXPECT_EQ(bits.WordCount(), 2u);
    EXPECT_TRUE(bits.Test(3));
    EXPECT_FALSE(bits.Test(4)) << "old bits keep their value";
    EXPECT_TRUE(bits.Test(9));
    for (size_t i = 10; i < 37; ++i)
        EXPECT_TRUE(bits.Test(i)) << i;
    // Size 37 needs two 32-bit words, and bits 32 to 36 are the low five of the second: 0x1F.
    EXPECT_EQ(bits.Words()[1], 0x1Fu) << "bits 37-63 stay clear";

    bits.Resize(5);
    // Only bit 3 lies below 5, and 1 << 3 is 0x08.
    EXPECT_EQ(bits.Words()[0], 0x08u) << "shrinking clears beyond the new size";
    bits.Resize(40, false);
    EXPECT_FALSE(bits.Test(9)) << "bits cut off earlier do not come back";

    DynamicBitSet::BitReference ref = bits[33];
    ref.Assign(true);
    EXPECT_TRUE(bits.Test(33));
    bits[33] = false;
    EXPECT_FALSE(bits.Test(33));
    DynamicBitSet copy(bits);
    EXPECT_TRUE(copy.Test(3));
    bits.Resize(0);
    EXPECT_EQ(bits.Size(), 0u);
    EXPECT_EQ(bits.Words(), nullptr);
}
