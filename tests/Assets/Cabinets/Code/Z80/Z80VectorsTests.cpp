// The hardware-derived vectors (see the vector runner's table for where and
// why this core differs), and the runner's own reporting on small fixtures.
//
//   z80_vectors_tests [--vectors=<folder of the Z80 files>] [--per-file=N]
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "tools/cpu-vectors/VectorSuite.h"

namespace
{
std::string g_folder = std::string(CPU_VECTORS_DIR) + "/z80";
// Goes to the runner as the second option. Zero does not mean "run none": the fixture runs below
// pass 0 and still execute their vector.
int g_perFile = 0;

namespace fs = std::filesystem;

// A fixture folder with one NOP vector at 0x0100 in "00.json", and the same
// vector in "76.json", which the table skips.
struct FixtureFolder
{
    // finalPc is pasted into the JSON as decimal text and also into the folder name. With the
    // process id it keeps the two fixtures of one test, which exist at the same time, and parallel
    // runs apart.
    explicit FixtureFolder(const std::string& finalPc)
    {
        path = fs::temp_directory_path() / ("z80-vectors-" + std::to_string(::getpid()) + "-" + finalPc);
        fs::create_directories(path);
        // Each stream is a temporary that closes at the end of its statement, so both files are
        // complete before a runner opens them.
        for (const char* file : {"00.json", "76.json"})
            std::ofstream(path / file)
            << R"([{"name":"00 fixture","initial":{"pc":256,"sp":0,"a":0,"b":0,"c":0,"d":0,"e":0,"f":0,"h":0,"l":0,)"
               R"("i":0,"r":0,"ei":0,"wz":0,"ix":0,"iy":0,"af_":0,"bc_":0,"de_":0,"hl_":0,"im":0,"p":0,"q":0,)"
               R"("iff1":0,"iff2":0,"ram":[[256,0]]},"final":{"pc":)"
            << finalPc
            << R"(,"sp":0,"a":0,"b":0,"c":0,"d":0,"e":0,"f":0,"h":0,"l":0,"i":0,"r":1,"ix":0,"iy":0,"af_":0,)"
               R"("bc_":0,"de_":0,"hl_":0,"im":0,"iff1":0,"iff2":0,"ram":[[256,0]]},"ncycles":4}])";
    }
    ~FixtureFolder() { fs::remove_all(path); }
    fs::path path;
};
} // namespace

TEST(Z80Vectors, EveryFilePassesOrIsSkippedForAStatedReason)
{
    if (!fs::is_directory(g_folder))
        GTEST_SKIP() << "no Z80 vectors at " << g_folder;
    std::ostringstream out;
    RunTotals totals;
    int rc = RunVectorFolder({"z80", g_perFile, g_folder}, out, &totals);
    EXPECT_EQ(rc, 0) << out.str();
    EXPECT_EQ(totals.failed, 0);
    // A folder in which everything was skipped would also show no failures, so at least one vector
    // has to pass.
    EXPECT_GT(totals.passed, 0);
    std::string text = out.str();
    EXPECT_NE(text.find(std::to_string(totals.passed) + " passed, 0 failed"), std::string::npos) << text;
}

TEST(Z80Vectors, RunnerReportsFailuresAndUsageErrors)
{
    // A NOP at 256 ends at 257, so the vector in 00.json passes and its copy in 76.json counts as
    // skipped.
    FixtureFolder good("257");
    std::ostringstream out;
    EXPECT_EQ(RunVectorFolder({"z80", 0, good.path.string()}, out), 0) << out.str();
    EXPECT_NE(out.str().find("1 passed, 0 failed, 1 skipped\n"), std::string::npos) << out.str();

    // Wrong on purpose: 258 is 0x102, while the NOP leaves PC at 0x101. Return code 1 stands for
    // failed vectors, and 2, below, for a bad call.
    FixtureFolder bad("258");
    std::ostringstream outBad;
    EXPECT_EQ(RunVectorFolder({"z80", 0, bad.path.string()}, outBad), 1);
    EXPECT_NE(outBad.str().find("FAIL 00 fixture (00): pc: expected 0x102, got 0x101"), std::string::npos)
        << outBad.str();
    EXPECT_NE(outBad.str().find("0 passed, 1 failed, 1 skipped\n"), std::string::npos) << outBad.str();

    std::ostringstream err, none;
    const char* noFolder[] = {"cpu-vectors", "--cpu", "z80"};
    EXPECT_EQ(CpuVectorsMain(3, const_cast<char**>(noFolder), none, err), 2);
    const char* badCount[] = {"cpu-vectors", "--per-file", "x", "folder"};
    EXPECT_EQ(CpuVectorsMain(4, const_cast<char**>(badCount), none, err), 2);
    EXPECT_EQ(RunVectorFolder({"z80", 0, (good.path / "missing").string()}, none), 2);
    EXPECT_EQ(RunVectorFolder({"pdp8", 0, good.path.string()}, none), 2);
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // InitGoogleTest has already taken its own flags out of argv. The globals must be set before
    // RUN_ALL_TESTS, since the tests read them.
    for (int i = 1; i < argc; ++i)
    {
        std::string arg = argv[i];
        // rfind from position 0 matches only at the start, so this is a prefix test. The prefix is
        // 10 characters long, the next one 11.
        if (arg.rfind("--vectors=", 0) == 0)
            g_folder = arg.substr(10);
        else if (arg.rfind("--per-file=", 0) == 0)
            g_perFile = std::atoi(arg.c_str() + 11);
    }
    return RUN_ALL_TESTS();
}
