// The 68000 vectors through cpu-vectors' runner: a bounded sample of every
// instruction family by default, every vector with full vector runs. Each
// skip and mask the runner applies carries its reason in its table.
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "tools/cpu-vectors/VectorSuite.h"

#ifndef M68000_VECTORS_DIR
#define M68000_VECTORS_DIR ""
#endif
#ifndef M68000_FULL_VECTORS
#define M68000_FULL_VECTORS 0
#endif

TEST(M68000Vectors, EveryFamilyMatchesTheHardwareApartFromTheNamedSkipsAndMasks)
{
    const std::string folder = M68000_VECTORS_DIR;
    if (folder.empty() || !std::filesystem::is_directory(folder))
        GTEST_SKIP() << "no 68000 vectors at '" << folder << "'";
    RunOptions options;
    options.cpu = "m68000";
    options.folder = folder;
    options.perFile = M68000_FULL_VECTORS ? 0 : 8;
    std::ostringstream out;
    RunTotals totals;
    int status = RunVectorFolder(options, out, &totals);
    std::printf("%s", out.str().c_str());
    EXPECT_EQ(status, 0) << out.str();
    EXPECT_EQ(totals.failed, 0);
    EXPECT_GT(totals.passed, 0);
}
