// Random program images: whatever the words, frames run to their end, the
// registers stay 16 bits wide and every access stays inside the record
// (checked by the sanitizer build).
#include "T11TestRig.h"

#include <gtest/gtest.h>

#include <random>

TEST(T11RandomImages, HundredFramesRunCleanly)
{
    for (uint32_t seed : {1u, 2u, 3u})
    {
        SCOPED_TRACE(seed);
        T11Rig rig;
        ASSERT_TRUE(rig.ready);
        T11Core& c = *rig.core;
        std::mt19937 rng(seed);
        auto fill = [&](uint8_t* p, size_t n) {
            for (size_t i = 0; i < n; ++i)
                p[i] = static_cast<uint8_t>(rng());
        };
        fill(c.fixedRom, sizeof c.fixedRom);
        fill(c.bankStore, 48 * T11Core::kPageSize);
        fill(c.ram, sizeof c.ram);
        fill(rig.videoA, T11Core::kVideoBufferSize);
        fill(rig.videoB, T11Core::kVideoBufferSize);
        c.ResetBoard();
        for (int frame = 0; frame < 100; ++frame)
        {
            rig.port.playedSounds.Clear();
            c.SetInputBits(static_cast<uint16_t>(rng()), 0xCF);
            c.SetAnalog(1, static_cast<int>(rng() & 0xFF));
            c.SendControlInput(static_cast<int32_t>(rng() & 0xFFFF));
            c.RunFrame();
            ASSERT_EQ(c.sliceCount, 0);
            ASSERT_EQ(c.budget, c.sliceLength);
            for (int i = 0; i < 8; ++i)
                ASSERT_LE(c.r[i], 0xFFFFu) << "R" << i;
            ASSERT_EQ(c.spHost.address, c.r[6]) << "the stack mirror follows R6";
        }
        EXPECT_EQ(rig.port.calls.OfKind("control").size(), 100u);
    }
}
