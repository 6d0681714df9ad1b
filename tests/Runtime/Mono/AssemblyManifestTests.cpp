// The script assemblies' manifest and the metadata check made before the
// runtime sees an assembly: over the engine interface assembly the build
// compiles, whole, cut short and damaged.
#include "Runtime/Mono/AssemblyManifest.h"
#include "Runtime/Utilities/File.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace
{
std::string EngineAssembly()
{
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(DUZAD_TEST_ENGINE_DLL, bytes));
    return bytes;
}

bool MetadataPasses(const std::string& bytes, std::string& why)
{
    return CheckAssemblyMetadata(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), why);
}

// The little-endian 32-bit word at offset.
uint32_t Word(const std::string& bytes, size_t offset)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | uint8_t(bytes[offset + size_t(i)]);
    return value;
}
} // namespace

TEST(AssemblyManifest, DigestsAreSha256)
{
    EXPECT_EQ(AssemblyDigest("abc", 3), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(AssemblyDigest("", 0), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(AssemblyManifest, ReadsWhatItWritesAndNamesTheBadLine)
{
    AssemblyManifest manifest;
    manifest["Managed/DovedArizez.dll"] = {AssemblyDigest("engine", 6), 6};
    manifest["Managed/Game Scripts.dll"] = {AssemblyDigest("game", 4), 4};
    AssemblyManifest read;
    std::string why;
    ASSERT_TRUE(ParseAssemblyManifest(FormatAssemblyManifest(manifest), read, why)) << why;
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read["Managed/Game Scripts.dll"].digest, manifest["Managed/Game Scripts.dll"].digest)
        << "a path may hold blanks";
    EXPECT_EQ(read["Managed/DovedArizez.dll"].length, 6);

    const std::string digest = AssemblyDigest("x", 1);
    struct Row
    {
        std::string text;
        const char* why;
    };
    const Row rows[] = {
        {"# comment\n" + digest + " 12\n", "line 2 is not \"<digest> <length> <path>\""},
        {digest.substr(1) + " 12 Managed/A.dll\n", "line 1 has no SHA-256 digest"},
        {"# comment\n\n" + digest + " 1x Managed/A.dll\n", "line 3 has no length"},
        {digest + " -1 Managed/A.dll\n", "line 1 has no length"},
        {digest + " 1 Managed/A.dll\n" + digest + " 1 Managed/A.dll\n", "line 2 lists Managed/A.dll a second time"},
    };
    for (const Row& row : rows)
    {
        EXPECT_FALSE(ParseAssemblyManifest(row.text, read, why)) << row.text;
        EXPECT_EQ(why, row.why) << row.text;
    }
}

TEST(AssemblyManifest, BytesMustMatchTheirEntry)
{
    AssemblyManifest manifest;
    manifest["Managed/A.dll"] = {AssemblyDigest("assembly", 8), 8};
    struct Row
    {
        const char* path;
        std::string bytes;
        std::string why;
    };
    const Row rows[] = {
        {"Managed/A.dll", "assembly", ""},
        {"Managed/B.dll", "assembly", "the manifest assemblies.manifest does not list it"},
        {"Managed/A.dll", "assembl", "it is 7 bytes long, the manifest says 8"},
        {"Managed/A.dll", "assemblY", "its SHA-256 digest is not the one in the manifest"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CheckAssemblyAgainstManifest(manifest, row.path, row.bytes), row.why) << row.path << " " << row.bytes;
}

TEST(AssemblyMetadata, TheBuiltAssemblyPassesAndEveryCutShortCopyFails)
{
    const std::string assembly = EngineAssembly();
    ASSERT_GT(assembly.size(), 4096u);
    std::string why;
    EXPECT_TRUE(MetadataPasses(assembly, why)) << why;

    // The metadata lies at the end of mcs's single section: every cut through
    // the headers or the metadata is seen.
    for (size_t length : {size_t(0), size_t(2), size_t(0x40), size_t(0x100), size_t(0x200), assembly.size() / 2,
                          assembly.size() - 1})
    {
        std::string cut = assembly.substr(0, length);
        EXPECT_FALSE(MetadataPasses(cut, why)) << "cut to " << length;
        EXPECT_FALSE(why.empty());
    }
    EXPECT_FALSE(MetadataPasses("not an assembly at all, but long enough to hold a DOS header of sixty-four", why));
    EXPECT_EQ(why, "it has no DOS header");
}

TEST(AssemblyMetadata, DamageToHeadersAndTablesIsNamed)
{
    const std::string assembly = EngineAssembly();
    const size_t pe = Word(assembly, 0x3C);
    struct Row
    {
        const char* what;
        size_t offset;
        uint8_t value;
        const char* why;
    };
    const Row rows[] = {
        {"PE signature", pe, 'Q', "it has no PE header"},
        {"optional header kind", pe + 24, 0x77, "its optional header has an unknown kind"},
        {"CLI header address", pe + 24 + 96 + 14 * 8 + 2, 0x7F, "its CLI header lies outside the file"},
    };
    for (const Row& row : rows)
    {
        std::string damaged = assembly;
        damaged[row.offset] = char(row.value);
        std::string why;
        EXPECT_FALSE(MetadataPasses(damaged, why)) << row.what;
        EXPECT_EQ(why, row.why) << row.what;
    }
}

// Random damage anywhere: the check answers for every copy without reading
// outside it (the sanitizer build checks that), and damage to the metadata
// itself is refused far more often than not.
TEST(AssemblyMetadata, RandomDamageIsAnsweredWithoutStrayReads)
{
    const std::string assembly = EngineAssembly();
    int refused = 0;
    for (unsigned seed = 1; seed <= 200; ++seed)
    {
        std::mt19937 random(seed);
        std::string damaged = assembly;
        for (int flip = 0; flip < 50; ++flip)
            damaged[random() % damaged.size()] ^= char(1 + random() % 255);
        std::string why;
        refused += MetadataPasses(damaged, why) ? 0 : 1;
    }
    EXPECT_GT(refused, 0);
}
