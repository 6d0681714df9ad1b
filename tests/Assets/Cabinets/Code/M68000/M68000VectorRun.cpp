/*
 * Runs single-instruction JSON test vectors against the 68000 core and tallies passes, failures
 * and skips. Each test goes through SkipReason, which filters out cases where the core knowingly
 * differs from hardware, then Load, one Execute, and Compare, which returns an empty string on a
 * match. All tests share one core and one 16 MB image, and the core's list of touched addresses
 * ties the steps together: it drives both the cleanup between tests and the search for stray
 * writes. Cleanup therefore has to run before each Load, and the initial bytes must be saved
 * before Execute.
 */
#include "M68000VectorRun.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <vector>

#include <nlohmann/json.hpp>

#include "M68000Core.h"

namespace
{
using nlohmann::json;

constexpr uint32_t kAddressMask = 0xFFFFFF;
// The four extra bytes leave room for a 32-bit access that begins at the last address, 0xFFFFFF.
constexpr size_t kImageSize = kAddressMask + 1 + 4;

// A core over a 16 MB image where every address is writable; it remembers the
// addresses it wrote so the next test can restore them cheaply.
class VectorCore : public M68000Core
{
public:
    void BusWrite8(uint32_t address, uint32_t value) override
    {
        written.push_back(address);
        M68000Core::BusWrite8(address, value);
    }
    void BusWrite16(uint32_t address, uint32_t value) override
    {
        // Wide writes are noted byte by byte because cleanup and comparison both work on single
        // bytes.
        written.push_back(address);
        written.push_back(address + 1);
        M68000Core::BusWrite16(address, value);
    }
    void BusWrite32(uint32_t address, uint32_t value) override
    {
        for (uint32_t i = 0; i < 4; ++i)
            written.push_back(address + i);
        M68000Core::BusWrite32(address, value);
    }
    // Load adds its own addresses here too, as it stores straight into memory and bypasses the
    // overrides above.
    std::vector<uint32_t> written;
};

// Exception vectors the hardware takes and the core does not, with the reason.
const char* ExceptionReason(int vector)
{
    // Null means the test can run. That covers -1 for no exception as well as vectors outside this
    // list, such as those of TRAP.
    switch (vector)
    {
    case 4: return "illegal instruction: the core takes no illegal-instruction exception";
    case 5: return "zero divide: the core takes no zero-divide exception";
    case 6: return "CHK: the instruction is not implemented and takes no exception";
    case 7: return "TRAPV: reduced to no operation, never traps";
    case 8: return "privilege violation: the core checks no privilege";
    case 9: return "trace: the core implements no tracing";
    case 10: return "line A: the core takes no line-A exception";
    case 11: return "line F: the core takes no line-F exception";
    default: return nullptr;
    }
}

// Collects a big-endian long from [address, value] pairs, which may come in any order. Unless four
// pairs fall inside the range it returns 0xFFFFFFFF, which the caller takes as "not held by this
// test".
uint32_t RamLong(const json& ram, uint32_t address)
{
    uint8_t bytes[4];
    int found = 0;
    for (const auto& pair : ram)
    {
        uint32_t a = pair[0].get<uint32_t>();
        if (a >= address && a < address + 4)
        {
            bytes[a - address] = pair[1].get<uint8_t>();
            ++found;
        }
    }
    if (found != 4)
        return 0xFFFFFFFFu;
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
}

// The exception vector the hardware took, found by the final pc pointing just
// past a handler address that the test's memory holds; -1 when none.
int HardwareException(const json& t)
{
    const json& ram = t["initial"]["ram"];
    uint32_t finalPc = t["final"]["pc"].get<uint32_t>();
    // Vectors 0 and 1 hold the reset stack pointer and pc, so the search starts at 2; 47 is the
    // vector of TRAP #15.
    for (int v = 2; v < 48; ++v)
    {
        uint32_t handler = RamLong(ram, 4 * v);
        if (handler == 0xFFFFFFFFu)
            continue;
        // The pc in these tests runs two prefetched words ahead of the instruction. If vector 5,
        // at address 20, holds 0x1400, a final pc of 0x1404 means a zero divide was taken.
        if (((handler + 4) & kAddressMask) == (finalPc & kAddressMask))
            return v;
    }
    return -1;
}

// Searching backwards from position 0 can match only at the start, so the rest of the string is
// not scanned.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The reason to skip a test, or null to run it.
const char* SkipReason(const std::string& family, const json& t)
{
    // A test without this key counts as having no address error.
    if (t.value("address_error", false))
        return "address error: the core accesses odd addresses byte by byte";
    if (StartsWith(family, "NEGX") || family == "CHK" || family == "NBCD" || family == "SBCD" ||
        StartsWith(family, "SUBX") || StartsWith(family, "ILLEGAL"))
        return "instruction not implemented: stays on the default handler";
    uint16_t opcode = t["initial"]["prefetch"][0].get<uint16_t>();
    // Bit 3 separates the predecrement memory form from the data register form, which does run.
    if ((StartsWith(family, "ADDX") || family == "ABCD") && (opcode & 0x0008))
        return "-(Ay),-(Ax) form not implemented: stays on the default handler";
    if (family == "TAS" || family == "RTR" || family == "STOP")
        return "reduced form: TAS and RTR do nothing, STOP does not stop";
    // This comes after the family checks, so an unimplemented instruction is reported as such even
    // if the hardware also trapped on it.
    int vector = HardwareException(t);
    if (const char* reason = ExceptionReason(vector))
        return reason;
    // The mask picks CMPM out of the CMP family, the size test lets the byte form through, and the
    // last test compares the two register fields. 0xB148, CMPM.W (A0)+,(A0)+, is skipped, while
    // 0xB149 with A1 as source runs.
    if (StartsWith(family, "CMP.") && (opcode & 0xF138) == 0xB108 && (opcode & 0x00C0) != 0 &&
        ((opcode >> 9) & 7) == (opcode & 7))
        return "CMPM.W/.L with Ax = Ay: the core reads both operands before advancing the register";
    if (family == "ORItoSR" || family == "ANDItoSR" || family == "EORItoSR")
    {
        // XOR leaves a one where a bit changed, and 0x2000 is the supervisor bit S.
        uint32_t before = t["initial"]["sr"].get<uint32_t>(), after = t["final"]["sr"].get<uint32_t>();
        if ((before ^ after) & 0x2000)
            return "ORI/ANDI/EORI to SR changing S: the core exchanges no stacks there";
    }
    return nullptr;
}

// Status bits compared, and the fields a family leaves as the core defines.
uint32_t SrCompareMask(const std::string& family, const json& t)
{
    // 0xA71F keeps T, S, the three interrupt mask bits and X, N, Z, V, C; the remaining bits of a
    // 68000 status word are unused.
    uint32_t mask = 0xA71F;
    uint16_t opcode = t["initial"]["prefetch"][0].get<uint16_t>();
    // On hardware ADDX can clear Z but not set it, so a zero result may differ from the core here.
    if (StartsWith(family, "ADDX"))
        mask &= ~0x0004u; // Z: set from the instruction's own result
    // The expected V bit tells whether the division overflowed; other divisions are compared on
    // all flags.
    if ((family == "DIVU" || family == "DIVS") && (t["final"]["sr"].get<uint32_t>() & 0x0002))
        mask &= ~0x000Cu; // N, Z: left unchanged on overflow
    if (family == "ABCD")
        mask &= ~0x000Au; // N, V: left unchanged
    if (family == "TRAP")
        mask &= ~0x8000u; // T: the core implements no tracing, so exception entry leaves it
    (void)opcode;
    return mask;
}

void Load(VectorCore& c, const json& s)
{
    static const char* names[15] = {"d0", "d1", "d2", "d3", "d4", "d5", "d6", "d7",
                                    "a0", "a1", "a2", "a3", "a4", "a5", "a6"};
    for (int i = 0; i < 15; ++i)
        c.regs[i] = s[names[i]].get<uint32_t>();
    uint16_t sr = s["sr"].get<uint16_t>();
    uint32_t usp = s["usp"].get<uint32_t>(), ssp = s["ssp"].get<uint32_t>();
    // regs[15] holds whichever stack pointer is active, so bit S of the initial status word
    // decides which of the two goes there.
    if (sr & 0x2000)
    {
        c.regs[15] = ssp;
        c.usp = usp;
        c.ssp = ssp;
    }
    else
    {
        c.regs[15] = usp;
        c.usp = usp;
        c.ssp = ssp;
    }
    c.LoadSr(sr);
    for (const auto& pair : s["ram"])
    {
        uint32_t a = pair[0].get<uint32_t>() & kAddressMask;
        c.memory[a] = pair[1].get<uint8_t>();
        // Noted by hand so that the next cleanup also zeroes bytes the instruction only reads.
        c.written.push_back(a);
    }
    uint32_t p = s["pc"].get<uint32_t>();
    for (int i = 0; i < 2; ++i)
    {
        uint16_t w = s["prefetch"][i].get<uint16_t>();
        // The listed pc is 4 past the opcode, and the core fetches from memory, so the prefetch
        // words are put back where they came from. With pc 0x0C04 they go to 0x0C00 and 0x0C02.
        uint32_t a = (p - 4 + 2 * i) & kAddressMask;
        c.memory[a] = uint8_t(w >> 8);
        // The low byte gets its own mask so that a word at the top of memory wraps to address 0.
        c.memory[(a + 1) & kAddressMask] = uint8_t(w);
        c.written.push_back(a);
        c.written.push_back((a + 1) & kAddressMask);
    }
    c.pc = p - 4;
    // With a budget of 0, Execute stops after one instruction, as StepAtPc relies on in the test
    // core.
    c.cycles = 0;
}

// Appends only on a difference, so one message gathers every wrong field and an empty string means
// a full match.
void Expect(std::string& out, const char* field, uint32_t got, uint32_t want)
{
    if (got == want)
        return;
    char buf[96];
    std::snprintf(buf, sizeof buf, " %s=%08X(want %08X)", field, got, want);
    out += buf;
}

std::string Compare(VectorCore& c, const json& t, const std::string& family,
                    const std::vector<uint8_t>& initialBytes, const std::vector<uint32_t>& initialAddresses)
{
    const json& f = t["final"];
    std::string out;
    static const char* names[15] = {"d0", "d1", "d2", "d3", "d4", "d5", "d6", "d7",
                                    "a0", "a1", "a2", "a3", "a4", "a5", "a6"};
    for (int i = 0; i < 15; ++i)
        Expect(out, names[i], c.regs[i], f[names[i]].get<uint32_t>());
    uint16_t sr = f["sr"].get<uint16_t>();
    // The final S bit decides here, not the initial one, since the instruction may have switched
    // stacks.
    if (sr & 0x2000)
    {
        Expect(out, "a7(ssp)", c.regs[15], f["ssp"].get<uint32_t>());
        Expect(out, "usp", c.usp, f["usp"].get<uint32_t>());
    }
    else
    {
        Expect(out, "a7(usp)", c.regs[15], f["usp"].get<uint32_t>());
        Expect(out, "ssp", c.ssp, f["ssp"].get<uint32_t>());
    }
    // Undoes the same prefetch offset of 4 that Load applies.
    Expect(out, "pc", c.pc, f["pc"].get<uint32_t>() - 4);
    uint32_t mask = SrCompareMask(family, t);
    Expect(out, "sr", c.ComposeSr() & mask, sr & mask);

    // Every final byte as listed; every other byte the core wrote unchanged.
    std::vector<uint32_t> listed;
    for (const auto& pair : f["ram"])
    {
        uint32_t a = pair[0].get<uint32_t>() & kAddressMask;
        listed.push_back(a);
        char name[32];
        std::snprintf(name, sizeof name, "ram[%06X]", a);
        Expect(out, name, c.memory[a], pair[1].get<uint32_t>());
    }
    // binary_search below needs sorted input.
    std::sort(listed.begin(), listed.end());
    for (uint32_t a : c.written)
    {
        if (std::binary_search(listed.begin(), listed.end(), a))
            continue;
        // An address absent from the initial state held 0, because the image is zeroed between
        // tests.
        uint8_t before = 0;
        for (size_t i = 0; i < initialAddresses.size(); ++i)
            if (initialAddresses[i] == a)
                before = initialBytes[i];
        if (c.memory[a] != before)
        {
            char name[40];
            std::snprintf(name, sizeof name, "ram[%06X](unlisted)", a);
            Expect(out, name, c.memory[a], before);
        }
    }
    return out;
}
} // namespace

M68000VectorResult RunM68000Vectors(const std::string& folder, int limitPerFile)
{
    M68000VectorResult result;
    std::vector<std::filesystem::path> files;
    // With the error code form, a folder that cannot be opened yields no entries instead of
    // throwing; the result then reports zero files and zero failures.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() == ".json")
            files.push_back(entry.path());
    // Directory order is unspecified; sorting makes the failure list the same from run to run.
    std::sort(files.begin(), files.end());

    std::unique_ptr<uint8_t[]> image(new (std::nothrow) uint8_t[kImageSize]());
    auto core = std::make_unique<VectorCore>();
    uint32_t map[M68000Core::kMapWords] = {};
    map[M68000Core::kMapAddressMask] = kAddressMask;
    map[M68000Core::kMapDirectWriteFrom] = 0; // every address writable
    if (!image || !core->Init(map, image.get()))
    {
        result.failed = 1;
        result.failures.push_back("cannot set up the core");
        return result;
    }

    for (const auto& path : files)
    {
        std::ifstream in(path);
        // The last argument turns exceptions off, so bad JSON comes back as a discarded value and
        // costs one failure, not the whole run.
        json tests = json::parse(in, nullptr, false);
        if (tests.is_discarded() || !tests.is_array())
        {
            ++result.failed;
            result.failures.push_back(path.filename().string() + ": not a JSON array");
            continue;
        }
        ++result.files;
        std::string family = path.stem().string();
        int count = 0;
        for (const json& t : tests)
        {
            // A limit of 0 or less runs everything. Skipped tests use up the limit too, as count
            // rises before the skip check.
            if (limitPerFile > 0 && count >= limitPerFile)
                break;
            ++count;
            if (const char* reason = SkipReason(family, t))
            {
                ++result.skipped;
                ++result.skipReasons[reason];
                continue;
            }
            // Restore what the previous test touched.
            for (uint32_t a : core->written)
                image[a & kAddressMask] = 0;
            // Emptied before Load, so that the list then holds just the initial addresses copied
            // below.
            core->written.clear();
            Load(*core, t["initial"]);
            // This has to be a copy, because Execute appends its own writes to the same list.
            std::vector<uint32_t> initialAddresses = core->written;
            std::vector<uint8_t> initialBytes;
            for (uint32_t a : initialAddresses)
                initialBytes.push_back(image[a]);
            core->Execute();
            std::string diff = Compare(*core, t, family, initialBytes, initialAddresses);
            if (diff.empty())
                ++result.passed;
            else
            {
                ++result.failed;
                // Only the messages stop at 40; the failed count goes on.
                if (result.failures.size() < 40)
                    result.failures.push_back(t["name"].get<std::string>() + ":" + diff);
            }
        }
    }
    return result;
}
