// Counting, unrolling and building triangle strips.
#include "Runtime/Filters/Mesh/TriStripper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <set>
#include <vector>

namespace
{
// A triangle rotated so its smallest index comes first: the winding stays.
std::array<uint32_t, 3> Canonical(uint32_t a, uint32_t b, uint32_t c)
{
    // Each return rotates the three indices and never swaps two, so (2, 1, 3) becomes {1, 3, 2},
    // while the mirrored (1, 2, 3) stays as it is and compares unequal.
    if (b < a && b < c)
        return {b, c, a};
    if (c < a && c < b)
        return {c, a, b};
    return {a, b, c};
}

// A multiset ignores the order in which triangles come out but still counts them, so a triangle
// emitted twice or dropped makes two sets differ.
std::multiset<std::array<uint32_t, 3>> TriangleSet(const uint32_t* indices, size_t count)
{
    std::multiset<std::array<uint32_t, 3>> set;
    // Stops before an incomplete last triple: with 5 indices the step at i = 3 fails the test, and
    // with 0 nothing is read.
    for (size_t i = 0; i + 2 < count + 0 && i < count; i += 3)
        set.insert(Canonical(indices[i], indices[i + 1], indices[i + 2]));
    return set;
}
} // namespace

TEST(TriStripperTest, CountAndUnroll)
{
    struct Case
    {
        std::vector<uint16_t> strip;
        std::vector<uint16_t> triangles;
    };
    // At odd positions the first two indices are swapped to keep the winding, so 0, 1, 2, 3 gives
    // (0, 1, 2) and then (2, 1, 3). Triples with a repeated index are dropped but still advance
    // the position. In the fourth strip, positions 1 to 4 are degenerate and (5, 6, 7) sits at
    // position 5, hence the expected 6, 5, 7.
    const Case cases[] = {
        {{0, 1, 2, 3}, {0, 1, 2, 2, 1, 3}},
        {{0, 1, 1, 2}, {}},
        {{0, 1}, {}},
        {{0, 1, 2, 2, 5, 5, 6, 7}, {0, 1, 2, 6, 5, 7}}, // the second strip starts at an odd position
        {{4, 5, 6, 7, 8}, {4, 5, 6, 6, 5, 7, 6, 7, 8}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CountStripTriangles(c.strip.data(), int(c.strip.size())), int(c.triangles.size() / 3));
        // 16-bit and 32-bit destinations; the appending form writes behind
        // the old end.
        dynamic_array<uint32_t> wide;
        // The 99 marks the old end: it must survive, and the unrolled indices are expected from
        // element 1 on.
        wide.push_back(99);
        Destripify(c.strip.data(), int(c.strip.size()), wide);
        ASSERT_EQ(wide.size(), c.triangles.size() + 1);
        EXPECT_EQ(wide[0], 99u);
        for (size_t i = 0; i < c.triangles.size(); ++i)
            EXPECT_EQ(wide[uint32_t(i + 1)], c.triangles[i]);
        // Sized to exactly the expected index count, because the pointer form takes no capacity.
        // Its return value counts indices, not triangles.
        std::vector<uint16_t> narrow(c.triangles.size());
        EXPECT_EQ(Destripify(c.strip.data(), int(c.strip.size()), narrow.data()), int(c.triangles.size()));
        EXPECT_EQ(narrow, c.triangles);
    }
}

// Checks strips by a round trip: stripify, unroll again, and compare as sets of rotated triangles.
// The strip may visit triangles in another order or start at another corner, but must not flip
// one.
TEST(TriStripperTest, StripifyKeepsTrianglesAndWindings)
{
    struct Case
    {
        std::vector<uint32_t> triangles;
        // One unbroken strip of n triangles has n + 2 indices, so the two triangles sharing an
        // edge give 4 and a single one gives 3.
        size_t stripLength; // 0: not checked
    };
    const Case cases[] = {
        {{0, 1, 2, 2, 1, 3}, 4},         // one shared edge: one strip of 4
        {{0, 1, 2, 3, 4, 5}, 0},         // no common edge: joined with degenerates
        {{0, 1, 2}, 3},
        {{0, 1, 2, 0, 2, 3, 0, 3, 4}, 0}, // a fan
        {{}, 0},
    };
    for (const Case& c : cases)
    {
        dynamic_array<uint32_t> strip;
        ASSERT_TRUE(Stripify(c.triangles.data(), uint32_t(c.triangles.size()), strip));
        if (c.stripLength != 0)
            EXPECT_EQ(strip.size(), c.stripLength);
        dynamic_array<uint32_t> unrolled;
        Destripify(strip.data(), int(strip.size()), unrolled);
        EXPECT_EQ(TriangleSet(unrolled.data(), unrolled.size()), TriangleSet(c.triangles.data(), c.triangles.size()));
    }
}

TEST(TriStripperTest, RandomGridMeshesUnrollToTheirTriangles)
{
    // The fixed seed gives the generator the same number sequence on each run.
    std::mt19937 random(53);
    for (int round = 0; round < 20; ++round)
    {
        // Both sides are 2 to 10 vertices, so a grid has between 1 and 81 cells before holes are
        // cut.
        const uint32_t width = 2 + random() % 9, height = 2 + random() % 9;
        std::vector<uint32_t> triangles;
        for (uint32_t y = 0; y + 1 < height; ++y)
            for (uint32_t x = 0; x + 1 < width; ++x)
            {
                if (random() % 5 == 0)
                    continue; // holes
                const uint32_t a = y * width + x, b = a + 1, c = a + width, d = c + 1;
                // The two branches split the cell along b-c or along a-d. Both wind their
                // triangles the same way round, so neighbours run along a shared edge in opposite
                // directions and no edge has more than two triangles.
                if (random() % 2)
                    triangles.insert(triangles.end(), {a, c, b, b, c, d});
                else
                    triangles.insert(triangles.end(), {a, c, d, a, d, b});
            }
        // Shuffle the triangles, keeping each one's indices.
        std::vector<size_t> order(triangles.size() / 3);
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::shuffle(order.begin(), order.end(), random);
        std::vector<uint32_t> shuffled;
        for (size_t t : order)
            shuffled.insert(shuffled.end(), triangles.begin() + t * 3, triangles.begin() + t * 3 + 3);

        dynamic_array<uint32_t> strip;
        ASSERT_TRUE(Stripify(shuffled.data(), uint32_t(shuffled.size()), strip));
        dynamic_array<uint32_t> unrolled;
        Destripify(strip.data(), int(strip.size()), unrolled);
        EXPECT_EQ(TriangleSet(unrolled.data(), unrolled.size()), TriangleSet(shuffled.data(), shuffled.size()))
            << width << " x " << height;
    }
}

TEST(TriStripperTest, AnEdgeOfThreeTrianglesFails)
{
    // All three triangles contain the edge 0-1, once as 1-0. The refusal must leave the
    // destination's earlier contents untouched, which the 7 and 8 show.
    const std::vector<uint32_t> triangles = {0, 1, 2, 1, 0, 3, 0, 1, 4};
    dynamic_array<uint32_t> destination;
    destination.push_back(7);
    destination.push_back(8);
    EXPECT_FALSE(Stripify(triangles.data(), uint32_t(triangles.size()), destination));
    ASSERT_EQ(destination.size(), 2u);
    EXPECT_EQ(destination[0], 7u);
    EXPECT_EQ(destination[1], 8u);
}

TEST(TriStripperTest, StableRadixSortOrdersByTheLastKeyFirst)
{
    const uint32_t a[] = {3, 1, 3, 1, 2};
    const uint32_t b[] = {0x100, 0x100, 0x005, 0x005, 0x100};
    // The object keeps its permutation between calls, so the second Sort refines the first.
    // Sorting by a gives 1, 3, 4, 0, 2; sorting that by b moves 3 and 2 to the front and leaves 1,
    // 4, 0 in their order.
    StableRadixSort sort;
    sort.Sort(a, 5);
    const std::vector<uint32_t> ranks = sort.Sort(b, 5);
    // By b, then by a; equal pairs keep their order.
    EXPECT_EQ(ranks, (std::vector<uint32_t>{3, 2, 1, 4, 0}));
    // Keys already in order leave the permutation as it is.
    const uint32_t sorted[] = {1, 1, 2, 5, 5};
    // A fresh object is needed here, since the other one would start from the permutation it
    // already holds.
    StableRadixSort plain;
    EXPECT_EQ(plain.Sort(sorted, 5), (std::vector<uint32_t>{0, 1, 2, 3, 4}));
}

TEST(TriStripperTest, GrowableChunkArrayDoublesAndCollapses)
{
    GrowableChunkArray array;
    for (uint32_t i = 0; i < 1024; ++i)
        array.Append(i);
    EXPECT_EQ(array.ChunkCount(), 1) << "4096 bytes hold 1024 values";
    // Appends 2049 more values: 2048 fill the second chunk and the last one opens the third.
    for (uint32_t i = 1024; i < 1024 + 2048 + 1; ++i)
        array.Append(i);
    EXPECT_EQ(array.ChunkCount(), 3) << "the second chunk holds 2048";
    // Collapse gives one contiguous run in the order of appending, so the values can be read
    // across the former chunk borders by plain index.
    const uint32_t* all = array.Collapse();
    for (uint32_t i = 0; i < array.Size(); ++i)
        ASSERT_EQ(all[i], i);
}
