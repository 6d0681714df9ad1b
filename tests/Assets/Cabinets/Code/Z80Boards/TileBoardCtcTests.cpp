// The counter/timer writes and the frame schedule they produce.
#include "Assets/Cabinets/Code/Z80Boards/TileBoardCtc.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<int32_t> ListOf(const TileBoardCtc& ctc)
{
    int32_t list[TileBoardCtc::kRunListWords];
    for (int32_t& w : list)
        w = 0x7777; // every word must be written
    ctc.BuildRunList(list);
    return std::vector<int32_t>(list, list + TileBoardCtc::kRunListWords);
}

std::vector<int32_t> Padded(std::vector<int32_t> v)
{
    v.resize(TileBoardCtc::kRunListWords, 0);
    return v;
}
}

TEST(TileBoardCtc, RunListFollowsTheEnabledChannels)
{
    struct Row { const char* name; uint8_t control[4]; uint8_t vector; std::vector<int32_t> expected; };
    const Row rows[] = {
        {"all disabled", {0, 0, 0, 0}, 0x10, {166400, 0, 0}},
        {"channel 1 only", {0, 0x85, 0, 0}, 0x10,
         {32500, 0x12, 37375, 0x12, 37375, 0x12, 37375, 0x12, 21775, 0, 0}},
        {"channel 1 in reset", {0, 0x87, 0, 0}, 0x10, {166400, 0, 0}},
        {"channel 3 only", {0, 0, 0, 0x81}, 0x20, {156000, 0x26, 10400, 0, 0}},
        {"every channel", {0x81, 0x81, 0x81, 0x81}, 0x08,
         {5525, 0x08, 26975, 0x0A, 5525, 0x0C, 31850, 0x0A, 6500, 0x0C, 30875, 0x0A, 37375, 0x0A, 11375, 0x0E, 10400, 0,
          0}},
    };
    for (const Row& r : rows)
    {
        TileBoardCtc ctc;
        for (int c = 0; c < 4; ++c)
            ctc.control[c] = r.control[c];
        ctc.vector = r.vector;
        EXPECT_EQ(ListOf(ctc), Padded(r.expected)) << r.name;
    }
}

TEST(TileBoardCtc, WritesSetVectorControlAndSwallowTimeConstants)
{
    TileBoardCtc ctc;
    ctc.Write(0, 0x16);      // bit 0 clear on channel 0: the vector, low bits dropped
    EXPECT_EQ(ctc.vector, 0x10);
    ctc.Write(2, 0x20);      // bit 0 clear on another channel: nothing
    EXPECT_EQ(ctc.vector, 0x10);
    EXPECT_EQ(ctc.control[2], 0);
    ctc.Write(1, 0x87);      // control: enabled, in reset, time constant follows
    EXPECT_EQ(ctc.control[1], 0x87);
    ctc.Write(1, 0x85);      // the time constant, even with bit 0 set: discarded
    EXPECT_EQ(ctc.control[1], 0x81) << "the constant ends the reset and the wait";
    ctc.Write(1, 0x05);      // a new control word now
    EXPECT_EQ(ctc.control[1], 0x05);
    ctc.Write(1, 0x33);      // the constant after bit 2
    EXPECT_EQ(ctc.control[1], 0x01);
    ctc.Write(4, 0x81);      // no such channel
    ctc.Clear();
    EXPECT_EQ(ListOf(ctc), Padded({166400, 0, 0}));
}
