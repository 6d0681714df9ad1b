// The script assemblies' manifest and the metadata check made before the
// runtime sees an assembly: over the engine interface assembly the build
// compiles, whole, cut short and damaged, and over a small assembly whose
// method bodies are damaged one byte at a time.
#include "Runtime/Mono/AssemblyManifest.h"
#include "Runtime/Utilities/File.h"
#include "tests/Runtime/Mono/MethodBodyLocator.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace
{
// The build supplies the path. A failed read is recorded but does not end the test, so callers
// check the bytes before relying on them.
std::string EngineAssembly()
{
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(DUZAD_TEST_ENGINE_DLL, bytes));
    return bytes;
}

std::string MethodBodiesAssembly()
{
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(DUZAD_TEST_METHOD_BODIES_DLL, bytes));
    return bytes;
}

// Adapts a string to the pointer and length the check takes; why receives the reason for a
// refusal.
bool MetadataPasses(const std::string& bytes, std::string& why)
{
    return CheckAssemblyMetadata(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), why);
}

// The little-endian 32-bit word at offset.
uint32_t Word(const std::string& bytes, size_t offset)
{
    // Starts with the highest byte and shifts it up, so the bytes 80 00 00 00 give 0x80. The
    // uint8_t cast keeps a byte above 0x7F from being sign-extended into the others.
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | uint8_t(bytes[offset + size_t(i)]);
    return value;
}
} // namespace

TEST(AssemblyManifest, DigestsAreSha256)
{
    // The well-known SHA-256 results for abc and for empty input, which also fix the form as 64
    // lower-case hex digits.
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
    // Formats and parses in one step, so the two functions are held to the same line layout.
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
    // An empty reason means the bytes match. For the seven-byte input the length is reported
    // although the digest differs too; assemblY keeps the length at 8, so the digest alone gives
    // it away.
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
    // Guarantees that the fixed cuts below, up to 0x200, really shorten the file.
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
    // The text is longer than 64 bytes, so its content and not its length causes the refusal.
    EXPECT_FALSE(MetadataPasses("not an assembly at all, but long enough to hold a DOS header of sixty-four", why));
    EXPECT_EQ(why, "it has no DOS header");
}

TEST(AssemblyMetadata, DamageToHeadersAndTablesIsNamed)
{
    const std::string assembly = EngineAssembly();
    // In a PE file the word at 0x3C of the DOS header holds the offset of the PE signature.
    const size_t pe = Word(assembly, 0x3C);
    struct Row
    {
        const char* what;
        size_t offset;
        uint8_t value;
        const char* why;
    };
    // The optional header follows the 4-byte signature and the 20-byte file header, hence 24. In a
    // PE32 image its data directories begin 96 bytes further on, 8 bytes apiece, with the CLI
    // header at index 14. Adding 2 reaches the third byte of that address, so 0x7F moves it
    // millions of bytes away.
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
        // The seed alone determines the damage, so a failing copy can be made again.
        std::mt19937 random(seed);
        std::string damaged = assembly;
        // The XOR value runs from 1 to 255 and is never 0, so a flip always alters the byte it
        // hits.
        for (int flip = 0; flip < 50; ++flip)
            damaged[random() % damaged.size()] ^= char(1 + random() % 255);
        std::string why;
        refused += MetadataPasses(damaged, why) ? 0 : 1;
    }
    // Asks for one refusal at least, since damage may also fall on bytes the check has no rule
    // for.
    EXPECT_GT(refused, 0);
}

// The offset in the file of the first byte of a body's code equal to op; 0
// when there is none. The fixture's bodies are small enough for the first
// such byte to be the instruction itself, which each row's expected message
// confirms.
size_t FirstOpcode(const std::string& assembly, const MethodBodyLocation& body, uint8_t op)
{
    // Compares raw bytes without decoding instructions, so an operand byte equal to op would match
    // as well.
    for (size_t at = body.code; at < body.code + body.codeSize; ++at)
        if (uint8_t(assembly[at]) == op)
            return at;
    // Offset 0 belongs to the DOS header and can never be code, which frees it to mean not found.
    return 0;
}

TEST(AssemblyMethodBodies, EachDamagedBodyIsNamedWithItsMethodOffsetAndFault)
{
    const std::string assembly = MethodBodiesAssembly();
    std::string why;
    // The untouched assembly has to pass, so that a later refusal can be put down to the one
    // changed byte.
    ASSERT_TRUE(MetadataPasses(assembly, why)) << why;

    // Where a row changes a byte: a function of the method's body.
    typedef std::function<size_t(const MethodBodyLocation&)> Where;
    // Finds an instruction and steps plus bytes into it: 0 is the opcode, and for a token operand
    // 1 to 3 are the row, lowest byte first, and 4 is the table. A missing opcode stays 0 instead
    // of becoming 0 + plus, so the range check in the loop catches it. The inner lambda copies op
    // and plus because they are gone by the time it runs.
    auto opcode = [&](uint8_t op, size_t plus) {
        return Where([&assembly, op, plus](const MethodBodyLocation& body) {
            const size_t at = FirstOpcode(assembly, body, op);
            return at == 0 ? 0 : at + plus;
        });
    };
    // In a fat header bytes 0 and 1 hold the flags and header size, 4 to 7 the code size and 8 to
    // 11 the token of the locals' signature. A tiny header is a single byte.
    auto header = [](size_t plus) { return Where([plus](const MethodBodyLocation& body) { return body.header + plus; }); };
    // A small section starts with its kind, its size and two reserved bytes. The first clause
    // follows at 4: kind at 4, protected block at 6 with its length at 8, handler at 9 with its
    // length at 11, and class token at 12 to 15.
    auto clauses = [](size_t plus) {
        return Where([plus](const MethodBodyLocation& body) { return body.extraSections + plus; });
    };
    // One damaged byte and the message it must produce. Only the start is compared, because some
    // messages go on with a table's row count, which depends on the built fixture.
    struct Row
    {
        const char* what;
        const char* method;
        Where where;
        uint8_t value;
        std::string why; // the message starts with it
    };
    // The expected numbers follow from the changed byte. Putting 0x6B into call 0x0A000001 gives
    // 0x0A6B0001, row 0x6B0001 or 7012353. The br at 0x0017 ends at 0x001C, and a distance of 0x23
    // leads to 0x003F. A switch count of 4 with 0x10 as its top byte becomes 268435460. The tiny
    // header 0x02 keeps the tiny mark in its low two bits but has a size of 0 above them, and a
    // section size of 17 is 4 plus one 12-byte clause with a byte left over.
    const Row rows[] = {
        // Tokens: the table an instruction may name, and rows that exist.
        {"call's row past its table", "Calls", opcode(0x28, 3), 0x6B,
         "method MethodBodies.Calls, IL offset 0x0006: call 0x0A6B0001 names row 7012353 of table MemberRef, which has "},
        {"call naming a field", "Calls", opcode(0x28, 4), 0x04,
         "method MethodBodies.Calls, IL offset 0x0006: call 0x04000001 names table Field, not a method"},
        {"call naming no table", "Calls", opcode(0x28, 4), 0x6B,
         "method MethodBodies.Calls, IL offset 0x0006: call 0x6B000001 names no table, not a method"},
        {"call of row 0", "Calls", opcode(0x28, 1), 0x00,
         "method MethodBodies.Calls, IL offset 0x0006: call 0x0A000000 names row 0 of table MemberRef"},
        {"ldstr past the user strings", "Calls", opcode(0x72, 3), 0x6B,
         "method MethodBodies.Calls, IL offset 0x0001: ldstr 0x706B0001 names no string of the user string heap"},
        {"ldfld naming a type", "Fields", opcode(0x7B, 4), 0x01,
         "method MethodBodies.Fields, IL offset 0x0002: ldfld 0x01000002 names table TypeRef, not a field"},
        {"ldsfld's row past its table", "Fields", opcode(0x7E, 3), 0x01,
         "method MethodBodies.Fields, IL offset 0x0007: ldsfld 0x04010001 names row 65537 of table Field, which has "},
        // Branches: targets inside the code, on an instruction's start.
        {"switch target past the code", "Branches", opcode(0x45, 6), 0x7F,
         "method MethodBodies.Branches, IL offset 0x0002: the branch targets offset 0x7F1C, outside the code"},
        {"br into an instruction", "Branches", opcode(0x38, 1), 0x23,
         "method MethodBodies.Branches, IL offset 0x0017: the branch targets offset 0x003F, inside an instruction"},
        {"br before the code", "Branches", opcode(0x38, 4), 0x80,
         "method MethodBodies.Branches, IL offset 0x0017: the branch targets a place outside the code"},
        {"switch count past the code", "Branches", opcode(0x45, 4), 0x10,
         "method MethodBodies.Branches, IL offset 0x0002: the switch's 268435460 targets run past the end of the code"},
        // Instructions: known opcodes whose operands end inside the code.
        {"no such opcode", "Seven", opcode(0x1D, 0), 0x24,
         "method MethodBodies.Seven, IL offset 0x0001: opcode 0x24 is no instruction"},
        {"no such two-byte opcode", "Seven", opcode(0x0A, 0), 0xFE,
         "method MethodBodies.Seven, IL offset 0x0002: opcode 0xFE38 is no instruction"},
        {"operand past the code", "Calls", opcode(0x2A, 0), 0x20,
         "method MethodBodies.Calls, IL offset 0x000B: the operand of opcode 0x20 runs past the end of the code"},
        // Headers: their kind, the code within the image's section, locals.
        {"neither tiny nor fat", "Calls", header(0), 0x31,
         "method MethodBodies.Calls: its body header 0x31 is neither a tiny nor a fat header"},
        {"fat code past the section", "Guarded", header(7), 0x40,
         "method MethodBodies.Guarded: its code of 1073741858 bytes runs past the end of the image's section"},
        {"fat header of another size", "Guarded", header(1), 0x40,
         "method MethodBodies.Guarded: its fat body header gives a size of 16 bytes, not 12"},
        {"empty tiny body", "Calls", header(0), 0x02, "method MethodBodies.Calls: its body has no code"},
        {"locals' signature past its table", "Guarded", header(10), 0x6B,
         "method MethodBodies.Guarded: its local variables' signature 0x116B0002 is no row of table StandAloneSig"},
        {"locals' signature of another table", "Guarded", header(11), 0x02,
         "method MethodBodies.Guarded: its local variables' signature 0x02000002 is no row of table StandAloneSig"},
        // Exception clauses: their section, kind, blocks and class.
        {"unknown section kind", "Guarded", clauses(0), 0x02,
         "method MethodBodies.Guarded: its extra data section is of unknown kind 0x02"},
        {"partial clause", "Guarded", clauses(1), 0x11,
         "method MethodBodies.Guarded: its exception table's size 17 holds no whole clauses"},
        {"unknown clause kind", "Guarded", clauses(4), 0x03,
         "method MethodBodies.Guarded: exception clause 1 is of unknown kind 3"},
        {"protected block past the code", "Guarded", clauses(8), 0x7F,
         "method MethodBodies.Guarded: exception clause 1's protected block does not lie on the body's instructions"},
        {"handler inside an instruction", "Guarded", clauses(9), 0x0C,
         "method MethodBodies.Guarded: exception clause 1's handler does not lie on the body's instructions"},
        {"catch class past its table", "Guarded", clauses(14), 0x6B,
         "method MethodBodies.Guarded: exception clause 1's class 0x016B0003 names row 7012355 of table TypeRef"},
        {"catch class of a method", "Guarded", clauses(15), 0x06,
         "method MethodBodies.Guarded: exception clause 1's class 0x06000003 is not a type token"},
    };
    for (const Row& row : rows)
    {
        MethodBodyLocation body;
        // Bodies are located in the undamaged assembly, since a damaged header could mislead the
        // search.
        ASSERT_TRUE(FindMethodBody(assembly, "MethodBodies", row.method, body)) << row.what;
        const size_t at = row.where(body);
        ASSERT_TRUE(at != 0 && at < assembly.size()) << row.what;
        // Starts from a fresh copy, so the faults of earlier rows do not add up.
        std::string damaged = assembly;
        damaged[at] = char(row.value);
        EXPECT_FALSE(MetadataPasses(damaged, why)) << row.what;
        EXPECT_EQ(why.substr(0, row.why.size()), row.why) << row.what;
    }
}
