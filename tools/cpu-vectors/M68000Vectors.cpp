// The 68000 runner of cpu-vectors: a core over a 16 MB image where every
// address is writable, one instruction per vector, and the table of the places
// where this core deliberately differs from the hardware the vectors were
// taken from.
//
// Set-up: the vector's "pc" is the address after the two prefetched words, so
// those words go at pc - 4 and pc - 2 and the core starts at pc - 4; A7 is
// "ssp" when S is set, else "usp", and the other goes to its shadow. With a
// budget of 0 Execute runs exactly one instruction.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

#include <nlohmann/json.hpp>

#include "Assets/Cabinets/Code/M68000/M68000Core.h"
#include "tools/cpu-vectors/VectorSuite.h"

namespace
{
constexpr uint32_t kAddressMask = 0xFFFFFF;
constexpr size_t kImageSize = size_t{kAddressMask} + 1 + 4;

// Remembers every address written so the next vector can clear them cheaply
// and so bytes the vector does not list can be checked as unchanged.
class VectorCore final : public M68000Core
{
public:
    // The three overrides log the bytes and then let the base class do the write. An address may
    // be logged more than once; that does no harm, because clearing or comparing a byte twice
    // gives the same result.
    void BusWrite8(uint32_t address, uint32_t value) override
    {
        Touch(address, 1);
        M68000Core::BusWrite8(address, value);
    }
    void BusWrite16(uint32_t address, uint32_t value) override
    {
        Touch(address, 2);
        M68000Core::BusWrite16(address, value);
    }
    void BusWrite32(uint32_t address, uint32_t value) override
    {
        Touch(address, 4);
        M68000Core::BusWrite32(address, value);
    }
    void Touch(uint32_t address, int n)
    {
        // Each byte is masked on its own, so a two-byte write at 0xFFFFFF logs 0xFFFFFF and 0. Run
        // also calls this for the bytes it places itself, which never pass through the bus.
        for (int i = 0; i < n; ++i)
            written.push_back((address + i) & kAddressMask);
    }
    std::vector<uint32_t> written;
};

uint32_t U32(const nlohmann::json& state, const char* field) { return state.at(field).get<uint32_t>(); }

// The first prefetched word is the instruction under test, because the vector starts with both
// words already fetched.
uint16_t Opcode(const VectorCase& c) { return c.test.at("initial").at("prefetch").at(0).get<uint16_t>(); }

bool FamilyIs(const VectorCase& c, std::initializer_list<const char*> stems)
{
    for (const char* s : stems)
        if (c.fileStem == s)
            return true;
    return false;
}

// With a start position of 0, rfind can match only at the beginning, so this is a prefix test.
// FamilyIs needs the whole stem.
bool FamilyStartsWith(const VectorCase& c, const char* prefix) { return c.fileStem.rfind(prefix, 0) == 0; }

// The exception vector the hardware took: the final pc lies just past (the
// prefetch) a handler address that the vector's memory holds. -1 when none.
int HardwareException(const VectorCase& c)
{
    const nlohmann::json& ram = c.test.at("initial").at("ram");
    uint32_t finalPc = U32(c.test.at("final"), "pc") & kAddressMask;
    // Entries 0 and 1 hold the reset stack pointer and pc, so the search starts at 2; 47 is the
    // entry of TRAP #15. If two entries hold the same handler, the lower number is returned.
    for (int v = 2; v < 48; ++v)
    {
        uint32_t base = 4 * v, handler = 0;
        int found = 0;
        for (const nlohmann::json& cell : ram)
        {
            uint32_t a = cell.at(0).get<uint32_t>();
            if (a >= base && a < base + 4)
            {
                // Entries are big-endian, so the byte at base is shifted by 24 and the one at base
                // + 3 by 0. For v = 8 the base is 32, and bytes 00 00 12 00 there give handler
                // 0x1200.
                handler |= cell.at(1).get<uint32_t>() << (8 * (3 - (a - base)));
                ++found;
            }
        }
        // All four bytes must be listed, or the handler is only partly known. The final pc is 4
        // past the handler because of the two prefetched words: handler 0x1200 matches a final pc
        // of 0x1204.
        if (found == 4 && ((handler + 4) & kAddressMask) == finalPc)
            return v;
    }
    return -1;
}

std::function<bool(const VectorCase&)> TookException(int vector)
{
    // The number is captured by value because the function outlives this call inside the rule
    // table.
    return [vector](const VectorCase& c) { return HardwareException(c) == vector; };
}

RuleTable BuildRules()
{
    // Skip rules name whole vectors by a predicate and leave their field list empty. Mask rules
    // name fields and the bits still compared, so a cleared bit is ignored: 0xFFFB drops Z, 0xFFF5
    // drops N and V, and the mask 0 on "length" drops the whole count.
    std::vector<VectorRule> rules = {
        {"address-error", VectorRule::Skip,
         [](const VectorCase& c) { return c.test.value("address_error", false); }, {}, 0,
         "address error: the core accesses odd addresses byte by byte and takes no exception"},
        {"not-implemented", VectorRule::Skip,
         [](const VectorCase& c) {
             return FamilyStartsWith(c, "NEGX") || FamilyStartsWith(c, "SUBX") ||
                    FamilyIs(c, {"CHK", "NBCD", "SBCD"});
         },
         {}, 0, "NEGX, SUBX, CHK, NBCD and SBCD are not implemented: their opcodes stay on the default handler"},
        {"line-a-f-illegal", VectorRule::Skip, FilesStartingWith({"ILLEGAL"}), {}, 0,
         "ILLEGAL and the line A and line F opcodes stay on the default handler and take no exception"},
        {"predecrement-addx-abcd", VectorRule::Skip,
         [](const VectorCase& c) {
             // Bit 3 selects the memory form. 0xC109, ABCD -(A1),-(A0), has it set and is skipped;
             // 0xC101, ABCD D1,D0, is still compared.
             return (FamilyStartsWith(c, "ADDX") || c.fileStem == "ABCD") && (Opcode(c) & 0x0008) != 0;
         },
         {}, 0, "the -(Ay),-(Ax) forms of ADDX and ABCD are not implemented: they stay on the default handler"},
        {"reduced-forms", VectorRule::Skip, FilesNamed({"TAS", "RTR", "STOP"}), {}, 0,
         "reduced forms: TAS and RTR do nothing, STOP loads SR without stopping"},
        {"privilege-violation", VectorRule::Skip, TookException(8), {}, 0,
         "privilege violation: the core checks no privilege"},
        {"illegal-instruction", VectorRule::Skip, TookException(4), {}, 0,
         "illegal instruction: the core takes no illegal-instruction exception"},
        {"zero-divide", VectorRule::Skip, TookException(5), {}, 0,
         "zero divide: a zero divisor changes nothing and takes no exception"},
        {"chk-exception", VectorRule::Skip, TookException(6), {}, 0, "CHK exception: CHK is not implemented"},
        {"trapv-exception", VectorRule::Skip, TookException(7), {}, 0, "TRAPV is reduced to no operation"},
        {"trace-exception", VectorRule::Skip, TookException(9), {}, 0, "trace: the core implements no tracing"},
        {"line-exceptions", VectorRule::Skip,
         [](const VectorCase& c) {
             // Covers two exception numbers in one rule, where TookException takes just one.
             int v = HardwareException(c);
             return v == 10 || v == 11;
         },
         {}, 0, "line A and line F: the core takes no exception for them"},
        {"sr-immediate-changes-s", VectorRule::Skip,
         [](const VectorCase& c) {
             // The exclusive or leaves the bits that changed, and 0x2000 is S. Going from 0x2700
             // to 0x0700 is skipped; going from 0x2700 to 0x2704 changes only Z and stays
             // compared.
             return FamilyIs(c, {"ORItoSR", "ANDItoSR", "EORItoSR"}) &&
                    ((U32(c.test.at("initial"), "sr") ^ U32(c.test.at("final"), "sr")) & 0x2000) != 0;
         },
         {}, 0, "ORI/ANDI/EORI to SR that change S: the core exchanges no stack pointers there"},
        {"cmpm-same-register", VectorRule::Skip,
         [](const VectorCase& c) {
             uint16_t o = Opcode(c);
             // 0xF138 keeps the bits that mark CMPM and drops registers and size; a size field of
             // 0 is the byte form, which stays compared. 0xB349, CMPM.W (A1)+,(A1)+, gives 0xB108
             // under the mask, has size bits 0x40 and names register 1 twice, so it matches. The
             // dot in the prefix keeps stems such as CMPA out.
             return FamilyStartsWith(c, "CMP.") && (o & 0xF138) == 0xB108 && (o & 0x00C0) != 0 &&
                    ((o >> 9) & 7) == (o & 7);
         },
         {}, 0, "CMPM.W/.L with Ax = Ay: the core reads both operands before it advances the register"},

        {"sr-implemented-bits", VectorRule::Mask, AnyVector(), {"sr"}, 0xA71F,
         "SR compared under 0xA71F: the unimplemented status bits are kept as loaded"},
        {"trap-trace-bit", VectorRule::Mask, FilesNamed({"TRAP"}), {"sr"}, 0x271F,
         "T of TRAP: the core implements no tracing, so exception entry leaves the trace bits"},
        {"addx-z", VectorRule::Mask, FilesStartingWith({"ADDX"}), {"sr"}, 0xFFFB,
         "Z of ADDX: set from the instruction's own result"},
        {"divide-overflow-nz", VectorRule::Mask,
         [](const VectorCase& c) {
             // Overflow is read from V (0x0002) in the hardware's final SR, so N and Z are still
             // compared for divisions that fit.
             return FamilyIs(c, {"DIVU", "DIVS"}) && (U32(c.test.at("final"), "sr") & 0x0002) != 0;
         },
         {"sr"}, 0xFFF3, "N and Z of DIVU and DIVS on overflow: left unchanged"},
        {"abcd-nv", VectorRule::Mask, FilesNamed({"ABCD"}), {"sr"}, 0xFFF5, "N and V of ABCD: left unchanged"},
        {"cycles", VectorRule::Mask, AnyVector(), {"length"}, 0,
         "cycle counts follow the core's own model, not the bus timing of the hardware"},
    };
    return RuleTable(std::move(rules));
}

class M68000Runner final : public CpuRunner
{
public:
    // One image and one core serve all vectors. The trailing () zeroes the image, and Run relies
    // on that: bytes a vector doesn't mention must read 0. A failed allocation gives null instead
    // of throwing, leaves ready false, and is then reported by each Run.
    M68000Runner() : rules(BuildRules()), image(new (std::nothrow) uint8_t[kImageSize]())
    {
        uint32_t map[M68000Core::kMapWords] = {};
        map[M68000Core::kMapAddressMask] = kAddressMask;
        map[M68000Core::kMapDirectWriteFrom] = 0; // every address writable
        ready = image && core.Init(map, image.get()) == 1;
    }

    const RuleTable& Rules() const override { return rules; }

    void Run(const VectorCase& c, FieldComparison& out) override
    {
        if (!ready)
        {
            out.Fail("the core could not be set up");
            return;
        }
        // The position is the register number in core.regs: D0 to D7 at 0 to 7, A0 to A6 at 8 to
        // 14. A7 at 15 is left out because its expected value depends on S.
        static const char* const names[15] = {"d0", "d1", "d2", "d3", "d4", "d5", "d6", "d7",
                                              "a0", "a1", "a2", "a3", "a4", "a5", "a6"};
        const nlohmann::json& in = c.test.at("initial");
        const nlohmann::json& fin = c.test.at("final");

        // Brings the image back to all zeros by undoing the last vector's bytes alone, set-up and
        // instruction writes together, instead of wiping 16 MB. The list may be emptied only after
        // this loop, or old bytes would leak into the next vector.
        for (uint32_t a : core.written)
            image[a] = 0;
        core.written.clear();

        // Memory, then the prefetched words at pc - 4 and pc - 2.
        for (const nlohmann::json& cell : in.at("ram"))
        {
            uint32_t a = cell.at(0).get<uint32_t>() & kAddressMask;
            image[a] = cell.at(1).get<uint8_t>();
            core.Touch(a, 1);
        }
        uint32_t p = U32(in, "pc");
        for (int i = 0; i < 2; ++i)
        {
            uint16_t w = in.at("prefetch").at(i).get<uint16_t>();
            // Masking lets the words wrap below address 0. With pc = 0x1004 they go to 0x1000 and
            // 0x1002, high byte first; with pc = 0 they go to 0xFFFFFC and 0xFFFFFE.
            uint32_t a = (p - 4 + 2 * i) & kAddressMask;
            image[a] = static_cast<uint8_t>(w >> 8);
            image[(a + 1) & kAddressMask] = static_cast<uint8_t>(w);
            core.Touch(a, 2);
        }
        // Taken after all set-up and before Execute, so it holds the bytes just as the instruction
        // finds them. Only set-up addresses are in core.written at this point. The sort is needed
        // by the lower_bound search below.
        std::vector<std::pair<uint32_t, uint8_t>> before;
        for (uint32_t a : core.written)
            before.emplace_back(a, image[a]);
        std::sort(before.begin(), before.end());

        for (int i = 0; i < 15; ++i)
            core.regs[i] = U32(in, names[i]);
        uint16_t sr = static_cast<uint16_t>(U32(in, "sr"));
        core.usp = U32(in, "usp");
        core.ssp = U32(in, "ssp");
        core.regs[15] = (sr & 0x2000) ? core.ssp : core.usp;
        core.LoadSr(sr);
        // The core object is reused, so pending interrupts are cleared to keep them out of the
        // single instruction being tested.
        for (uint8_t& pending : core.pendingIrq)
            pending = 0;
        core.pc = p - 4;
        core.cycles = 0;
        core.Execute();

        for (int i = 0; i < 15; ++i)
            out.Compare(names[i], U32(fin, names[i]), core.regs[i], 0xFFFFFFFF);
        // S comes from the expected final SR, not the initial one, since exception entry or a
        // return can change it. The active stack pointer is in A7 and the other in its shadow.
        bool supervisor = (U32(fin, "sr") & 0x2000) != 0;
        out.Compare(supervisor ? "a7 (ssp)" : "a7 (usp)", U32(fin, supervisor ? "ssp" : "usp"), core.regs[15],
                    0xFFFFFFFF);
        out.Compare(supervisor ? "usp" : "ssp", U32(fin, supervisor ? "usp" : "ssp"),
                    supervisor ? core.usp : core.ssp, 0xFFFFFFFF);
        // The expected pc is also two words ahead, while the core keeps none prefetched. A
        // one-word instruction at 0x1000 ends with 0x1006 in the vector and 0x1002 in the core.
        out.Compare("pc", U32(fin, "pc") - 4, core.pc, 0xFFFFFFFF);
        out.Compare("sr", U32(fin, "sr"), core.ComposeSr(), 0xFFFF);
        // The budget starts at 0 and is counted down, so the negated value is the time used: -8
        // means 8 cycles.
        out.Compare("length", c.test.at("length").get<uint32_t>(), static_cast<uint32_t>(-core.cycles),
                    0xFFFFFFFF);

        // The final bytes as listed; every other byte the core wrote unchanged.
        std::vector<uint32_t> listed;
        for (const nlohmann::json& cell : fin.at("ram"))
        {
            uint32_t a = cell.at(0).get<uint32_t>() & kAddressMask;
            // Collected so that the loop below can leave out bytes already compared here.
            listed.push_back(a);
            out.Compare(Cell(a), cell.at(1).get<uint32_t>(), image[a], 0xFF);
        }
        std::sort(listed.begin(), listed.end());
        for (uint32_t a : core.written)
        {
            if (std::binary_search(listed.begin(), listed.end(), a))
                continue;
            // Pairs sort by address and then by value, so searching for (a, 0) lands on the first
            // entry for a if there is one. An address absent from the snapshot held 0, since the
            // image was cleared. A set-up byte of 0x12 that is missing from the final list must
            // therefore still be 0x12.
            auto it = std::lower_bound(before.begin(), before.end(), std::make_pair(a, uint8_t{0}));
            uint8_t old = (it != before.end() && it->first == a) ? it->second : 0;
            out.Compare(Cell(a) + " (not in final)", old, image[a], 0xFF);
        }
    }

private:
    static std::string Cell(uint32_t a)
    {
        char buf[24];
        std::snprintf(buf, sizeof buf, "ram[0x%06X]", a);
        return buf;
    }

    RuleTable rules;
    // The core works on this memory through a raw pointer. Declared before the core, it is
    // destroyed after it.
    std::unique_ptr<uint8_t[]> image;
    VectorCore core;
    bool ready = false;
};
} // namespace

std::unique_ptr<CpuRunner> CreateM68000Runner() { return std::make_unique<M68000Runner>(); }
