#include <filesystem>

#include <gtest/gtest.h>

#include "M68000VectorRun.h"

#ifndef M68000_VECTORS_DIR
#define M68000_VECTORS_DIR ""
#endif
#ifndef M68000_FULL_VECTORS
#define M68000_FULL_VECTORS 0
#endif

// A bounded sample of every family by default; all of them when built with
// full vector runs.
TEST(M68000Vectors, EveryFamilyMatchesTheHardwareApartFromTheNamedSkips)
{
    const std::string folder = M68000_VECTORS_DIR;
    if (folder.empty() || !std::filesystem::is_directory(folder))
        GTEST_SKIP() << "no 68000 vectors at '" << folder << "'";
    M68000VectorResult r = RunM68000Vectors(folder, M68000_FULL_VECTORS ? 0 : 10);
    for (const auto& [reason, n] : r.skipReasons)
        std::printf("  skipped %4d: %s\n", n, reason.c_str());
    std::printf("%d passed, %d failed, %d skipped\n", r.passed, r.failed, r.skipped);
    std::string listing;
    for (const auto& f : r.failures)
        listing += f + "\n";
    EXPECT_GT(r.files, 0);
    EXPECT_GT(r.passed, 0);
    EXPECT_EQ(r.failed, 0) << listing;
}
