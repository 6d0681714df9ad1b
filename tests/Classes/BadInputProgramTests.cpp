// The program on damaged input, as a user meets it: arcade runs headless as a
// process of its own on a copy of the demo Data folder that playerdata writes,
// with a damaged script assembly (its metadata or one of its method bodies,
// with or without a manifest to match), damaged or missing shared assets, a folder
// given as the input file, or preference temporaries left by killed runs.
// Every run must end by exiting (never by a signal), and report what is
// wrong in the engine log, naming the file.
#include "tests/Runtime/Mono/MethodBodyLocator.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
struct ProgramRun
{
    bool exited = false;
    int status = -1; // the exit status, or the signal
    std::string output;
};

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

int Count(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// Runs the program with the arguments, its standard and error output into
// one text; killed after 120 s.
ProgramRun RunProgram(const std::vector<std::string>& arguments, const std::string& outputFile)
{
    std::vector<char*> argv;
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0)
    {
        const int fd = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 1);
        dup2(fd, 2);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execv(argv[0], argv.data());
        _exit(127);
    }
    ProgramRun run;
    int status = 0;
    for (int waited = 0; waitpid(child, &status, WNOHANG) == 0; ++waited)
    {
        if (waited == 1200)
        {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            break;
        }
        usleep(100000);
    }
    run.exited = WIFEXITED(status);
    run.status = run.exited ? WEXITSTATUS(status) : WTERMSIG(status);
    run.output = ReadText(outputFile);
    return run;
}

// The demo Data folder, written once per test process and removed at its end.
struct DemoFolder
{
    std::string root;
    std::string data;
    ~DemoFolder()
    {
        std::error_code ignored;
        if (!root.empty())
            fs::remove_all(root, ignored);
    }
};

const std::string& DemoData()
{
    static DemoFolder folder;
    if (folder.root.empty())
    {
        char pattern[] = "/tmp/arcade-bad-input-demo-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            return folder.data;
        folder.root = pattern;
        const std::string data = folder.root + "/Data";
        const std::string command = std::string(DUZAD_TEST_PLAYERDATA) + " demo '" + data + "' > /dev/null";
        if (std::system(command.c_str()) == 0)
            folder.data = data;
    }
    return folder.data;
}

class BadInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(DemoData().empty()) << "playerdata demo failed";
        char pattern[] = "/tmp/arcade-bad-input-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        data = root + "/Data";
        fs::copy(DemoData(), data, fs::copy_options::recursive);
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    ProgramRun Arcade(const std::vector<std::string>& extra = {}, int frames = 30)
    {
        std::vector<std::string> arguments = {DUZAD_TEST_ARCADE, "--headless", "--data", data, "--frames",
                                              std::to_string(frames), "--prefs", root + "/prefs.json"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return RunProgram(arguments, root + "/output.txt");
    }

    void ChangeByte(const std::string& path, size_t offset, uint8_t toggle)
    {
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        ASSERT_TRUE(file.good()) << path;
        file.seekg(std::streamoff(offset));
        char byte = 0;
        ASSERT_TRUE(file.get(byte)) << "the file is shorter than " << offset;
        file.seekp(std::streamoff(offset));
        file.put(char(uint8_t(byte) ^ toggle));
    }

    std::string root;
    std::string data;
};

const size_t kDamagedOffset = 25758;

std::string EngineAssemblyPath(const std::string& data)
{
    return data + "/Managed/DovedArizez.dll";
}

// Where the assembly's metadata root ("BSJB") starts; the end of the file
// when it has none.
size_t MetadataRootOffset(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const size_t at = bytes.find("BSJB");
    return at == std::string::npos ? bytes.size() : at;
}
} // namespace

TEST_F(BadInputTest, ADamagedScriptAssemblyIsRefusedAsAMissingOneIs)
{
    fs::remove(EngineAssemblyPath(data));
    const ProgramRun missing = Arcade();
    ASSERT_TRUE(missing.exited) << "signal " << missing.status << "\n" << missing.output;

    fs::remove_all(data);
    fs::copy(DemoData(), data, fs::copy_options::recursive);
    ChangeByte(EngineAssemblyPath(data), kDamagedOffset, 0x1F);
    const ProgramRun damaged = Arcade();
    ASSERT_TRUE(damaged.exited) << "ended by signal " << damaged.status << "\n" << damaged.output;
    EXPECT_EQ(damaged.status, missing.status) << damaged.output;
    EXPECT_EQ(Count(damaged.output, "The script assembly Managed/DovedArizez.dll is damaged: its SHA-256 digest is "
                                    "not the one in the manifest"),
              1)
        << damaged.output;
    EXPECT_EQ(Count(damaged.output, "Loading script assembly \"Managed/DovedArizez.dll\" failed!"), 1)
        << "then it fails as a missing one does\n"
        << damaged.output;
}

TEST_F(BadInputTest, WithoutAManifestTheMetadataCheckStillRefusesTheDamage)
{
    fs::remove(data + "/assemblies.manifest");
    const ProgramRun intact = Arcade({}, 3);
    ASSERT_TRUE(intact.exited && intact.status == 0) << intact.output;
    EXPECT_EQ(Count(intact.output, "The Data folder has no manifest of its script assemblies (assemblies.manifest)"), 1)
        << intact.output;
    EXPECT_EQ(Count(intact.output, "is damaged"), 0) << intact.output;

    // The damage lands in the metadata itself, the part the runtime's reader
    // trusts: the root's signature, found wherever the assembly's build put it.
    ChangeByte(EngineAssemblyPath(data), MetadataRootOffset(EngineAssemblyPath(data)), 0x1F);
    const ProgramRun damaged = Arcade();
    ASSERT_TRUE(damaged.exited) << "ended by signal " << damaged.status << "\n" << damaged.output;
    EXPECT_EQ(Count(damaged.output, "The script assembly Managed/DovedArizez.dll is damaged: "), 1) << damaged.output;
}

// The manifest's line for the assembly, rewritten to its new bytes: damage
// that the manifest cannot see, as when the damage was there before the
// manifest was written.
void RewriteManifestEntry(const std::string& data, const std::string& relativePath, const std::string& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    ASSERT_EQ(EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr), 1);
    std::string hex;
    for (unsigned int i = 0; i < length; ++i)
    {
        hex += "0123456789abcdef"[digest[i] >> 4];
        hex += "0123456789abcdef"[digest[i] & 15];
    }
    std::istringstream lines(ReadText(data + "/assemblies.manifest"));
    std::string line, text;
    int rewritten = 0;
    while (std::getline(lines, line))
    {
        if (line.size() > relativePath.size() && line.compare(line.size() - relativePath.size() - 1,
                                                              std::string::npos, " " + relativePath) == 0)
        {
            line = hex + " " + std::to_string(bytes.size()) + " " + relativePath;
            ++rewritten;
        }
        text += line + "\n";
    }
    ASSERT_EQ(rewritten, 1) << "the manifest lists " << relativePath << " once";
    WriteText(data + "/assemblies.manifest", text);
}

// One byte of a game script's method body: the row of the first call in the
// game service listener's getter now lies far past the MemberRef table. The
// manifest matches the new bytes, and the metadata tables are untouched:
// only the walk of the method bodies sees it, and the player goes on without
// the game's scripts as it does when their assembly is missing.
TEST_F(BadInputTest, ADamagedMethodBodyRefusesItsAssemblyAndThePlayerGoesOn)
{
    const std::string relativePath = "Managed/ArcadeGame.dll";
    const std::string path = data + "/" + relativePath;
    std::string assembly = ReadText(path);
    fs::remove(path);
    const ProgramRun missing = Arcade();
    ASSERT_TRUE(missing.exited) << "ended by signal " << missing.status << "\n" << missing.output;

    MethodBodyLocation body;
    ASSERT_TRUE(FindMethodBody(assembly, "GameCenterListener", "get_Instance", body));
    // The getter loads its static field and calls the engine's test of it
    // (after the debug build's nops).
    size_t call = body.code;
    while (call < body.code + body.codeSize && assembly[call] == 0)
        ++call;
    ASSERT_EQ(uint8_t(assembly[call]), 0x7E) << "ldsfld";
    call += 5;
    ASSERT_EQ(uint8_t(assembly[call]), 0x28) << "call";
    ASSERT_EQ(uint8_t(assembly[call + 4]), 0x0A) << "of a MemberRef";
    ASSERT_EQ(uint8_t(assembly[call + 3]), 0x00) << "whose row is below 65536";
    assembly[call + 3] = char(0x6B);
    const uint32_t row = uint32_t(uint8_t(assembly[call + 1])) | uint32_t(uint8_t(assembly[call + 2])) << 8 | 0x6B0000;
    WriteText(path, assembly);
    RewriteManifestEntry(data, relativePath, assembly);

    const ProgramRun run = Arcade();
    ASSERT_TRUE(run.exited) << "ended by signal " << run.status << "\n" << run.output;
    EXPECT_EQ(run.status, missing.status) << run.output;
    EXPECT_EQ(Count(run.output, "The script assembly " + relativePath +
                                    " is damaged: method GameCenterListener.get_Instance, IL offset "),
              1)
        << run.output;
    EXPECT_EQ(Count(run.output, " names row " + std::to_string(row) + " of table MemberRef, which has "), 1)
        << run.output;
    EXPECT_EQ(Count(run.output, "Loading script assembly \"" + relativePath + "\" failed!"), 1) << run.output;
    EXPECT_EQ(Count(run.output, "Assertion at"), 0) << run.output;
}

class RandomAssemblyDamage : public BadInputTest, public ::testing::WithParamInterface<unsigned>
{
};

TEST_P(RandomAssemblyDamage, NeverEndsTheProgramBySignal)
{
    const std::string path = EngineAssemblyPath(data);
    const size_t size = size_t(fs::file_size(path));
    std::mt19937 random(GetParam());
    for (int flip = 0; flip < 50; ++flip)
        ChangeByte(path, random() % size, uint8_t(1 + random() % 255));
    const ProgramRun run = Arcade();
    ASSERT_TRUE(run.exited) << "seed " << GetParam() << " ended by signal " << run.status << "\n" << run.output;
    EXPECT_EQ(Count(run.output, "The script assembly Managed/DovedArizez.dll is damaged: "), 1) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomAssemblyDamage, ::testing::Range(1u, 21u));

TEST_F(BadInputTest, DamagedOrMissingSharedAssetsAreReportedOnce)
{
    const std::string assets = data + "/sharedassets0.assets";
    const std::string original = ReadText(assets);
    ASSERT_GT(original.size(), 40u);
    struct Row
    {
        const char* what;
        long length; // -1: the file is deleted
        const char* reason;
    };
    const Row rows[] = {
        {"half", long(original.size() / 2), "it is shorter than its header says"},
        {"20 bytes", 20, "it is shorter than its header says"},
        {"empty", 0, "it is empty"},
        {"deleted", -1, "it is missing"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        if (row.length < 0)
            fs::remove(assets);
        else
            WriteText(assets, original.substr(0, size_t(row.length)));
        const ProgramRun run = Arcade({}, 3);
        ASSERT_TRUE(run.exited) << "ended by signal " << run.status << "\n" << run.output;
        EXPECT_EQ(run.status, 0) << "the level loads what it can\n" << run.output;
        // One error entry, and no other line that names the file.
        EXPECT_EQ(Count(run.output, "sharedassets0.assets"), 1) << run.output;
        EXPECT_EQ(Count(run.output, row.reason), 1) << run.output;
    }
}

TEST_F(BadInputTest, ATruncatedMainDataIsRefusedNamingTheFile)
{
    const std::string mainData = data + "/mainData";
    WriteText(mainData, ReadText(mainData).substr(0, 100));
    const ProgramRun run = Arcade({}, 3);
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_EQ(Count(run.output, "Failed to read file '" + mainData + "': it is shorter than its header says"), 1)
        << run.output;
    EXPECT_EQ(Count(run.output, "   engine intialization failed\n"), 1) << run.output;
}

TEST_F(BadInputTest, AFolderAsTheInputFileIsRefusedWithStatus2)
{
    const ProgramRun run = Arcade({"--input", root});
    ASSERT_TRUE(run.exited) << "ended by signal " << run.status << "\n" << run.output;
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_EQ(Count(run.output, "The file " + root + " is not read: it is a folder"), 1) << run.output;
    EXPECT_EQ(Count(run.output, "the input file " + root + " was refused"), 1) << run.output;
}

TEST_F(BadInputTest, PreferenceTemporariesOfKilledRunsAreRemovedAtStartUp)
{
    const std::string prefs = root + "/prefs.json";
    const std::string kept = "{\"format\": 1, \"values\": {\"keep\": {\"type\": \"int\", \"value\": 7}}}";
    WriteText(prefs, kept);
    for (const char* suffix : {"Ab12Cd", "xxxxxx", "000000"})
        WriteText(prefs + ".tmp-" + suffix, "{\"format\": 1, \"values\": {}}");
    const ProgramRun run = Arcade({}, 3);
    ASSERT_TRUE(run.exited && run.status == 0) << run.output;
    EXPECT_EQ(Count(run.output, "PlayerPrefs: removed 3 leftover temporary files of " + prefs), 1) << run.output;
    for (const auto& entry : fs::directory_iterator(root))
        EXPECT_EQ(entry.path().filename().string().find("prefs.json.tmp-"), std::string::npos) << entry.path();
    std::string text = ReadText(prefs);
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return std::isspace(uint8_t(c)); }), text.end());
    EXPECT_NE(text.find("\"keep\":{\"type\":\"int\",\"value\":7}"), std::string::npos) << text;
}
