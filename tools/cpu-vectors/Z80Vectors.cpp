// The Z80 runner of cpu-vectors: a fake board that answers port reads from
// the vector's "ports" list, one StepInstruction per vector, and the table of
// the places where this core deliberately differs from the hardware the
// vectors were taken from.
#include <cstring>
#include <set>

#include <nlohmann/json.hpp>

#include "tools/cpu-vectors/VectorSuite.h"
#include "Assets/Cabinets/Code/Z80/Z80Core.h"

namespace
{
// Stands in for the machine around the core. expected is the script for one vector and seen the
// log of what the core did; Run resets both and nextRead before the step and compares them pair by
// pair afterwards.
class VectorBoard final : public Z80Core
{
public:
    struct PortEvent
    {
        // Sixteen bits wide because vectors give full port numbers, though the core passes only
        // eight.
        uint16_t port;
        uint8_t value;
        bool write;
    };

    // Hands out the value of the next expected read, stepping over writes. With a write and then a
    // read of 0x12 expected, the first call returns 0x12 and leaves nextRead at 2. The port number
    // is not checked here; Run compares it later. When no read is left the core gets 0xFF, and the
    // access is still logged so that Run can see the mismatch.
    uint8_t PortIn(uint8_t port) override
    {
        uint8_t v = 0xFF;
        while (nextRead < expected.size() && expected[nextRead].write)
            ++nextRead;
        if (nextRead < expected.size())
            v = expected[nextRead++].value;
        seen.push_back({port, v, false});
        return v;
    }
    void PortOut(uint8_t port, uint8_t value) override { seen.push_back({port, value, true}); }
    // Run judges memory by comparing the whole of board.memory after the step, so single writes
    // need no log.
    void MemoryWrite(uint16_t, uint8_t) override {}

    std::vector<PortEvent> expected;
    std::vector<PortEvent> seen;
    size_t nextRead = 0;
};

// A missing field or a wrong type throws, which RunVectorFolder reports as a malformed vector.
unsigned Get(const nlohmann::json& state, const char* field) { return state.at(field).get<unsigned>(); }

// Second bytes after DD/FD that have an indexed form; any other runs as the
// unprefixed instruction.
const std::set<int>& IndexedForms()
{
    // Used by the prefix-costs-nothing rule: a DD or FD file whose second byte is listed here has
    // its cycles compared, while the others have ncycles masked. Adding or removing a byte
    // switches that check on or off.
    static const std::set<int> forms = {
        0x09, 0x19, 0x29, 0x39, 0x21, 0x22, 0x2A, 0x23, 0x2B, 0x24, 0x25, 0x2C, 0x2D, 0x26, 0x2E, 0x34, 0x35, 0x36,
        0x44, 0x4C, 0x54, 0x5C, 0x7C, 0x45, 0x4D, 0x55, 0x5D, 0x7D, 0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x67, 0x68,
        0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6F, 0x46, 0x4E, 0x56, 0x5E, 0x66, 0x6E, 0x7E, 0x70, 0x71, 0x72, 0x73, 0x74,
        0x75, 0x77, 0x84, 0x8C, 0x94, 0x9C, 0xA4, 0xAC, 0xB4, 0xBC, 0x85, 0x8D, 0x95, 0x9D, 0xA5, 0xAD, 0xB5, 0xBD,
        0x86, 0x8E, 0x96, 0x9E, 0xA6, 0xAE, 0xB6, 0xBE, 0xE1, 0xE3, 0xE5, 0xE9, 0xEB, 0xF9, 0xCB, 0xED};
    return forms;
}

// Third bytes of DD/FD ED files. The set serves two rules in opposite ways: index-ed-forms skips
// the files in it, and prefix-costs-nothing masks the cycles of those outside it.
const std::set<int>& IndexEDForms()
{
    static const std::set<int> forms = {0x42, 0x52, 0x62, 0x72, 0x4A, 0x5A, 0x6A, 0x7A, 0x60, 0x68, 0x61, 0x69, 0x63, 0x6B};
    return forms;
}

// The opcode bytes of a file name ("dd cb __ 06" -> dd, cb, -1, 06).
std::vector<int> Bytes(const std::string& stem)
{
    std::vector<int> out;
    size_t i = 0;
    while (i < stem.size())
    {
        size_t j = stem.find(' ', i);
        if (j == std::string::npos)
            j = stem.size();
        std::string part = stem.substr(i, j - i);
        // -1 equals no opcode byte but still holds its place, so in "dd cb __ 06" the final opcode
        // is found at index 3.
        out.push_back(part == "__" ? -1 : static_cast<int>(std::strtol(part.c_str(), nullptr, 16)));
        i = j + 1;
    }
    return out;
}

bool IsIndexPrefix(int b) { return b == 0xDD || b == 0xFD; }

// Builds stems in the exact spelling FilesNamed compares: lower case, two digits, one space. 0xA2
// becomes "ed a2".
std::vector<std::string> EdFiles(std::initializer_list<int> seconds, const char* prefix = "ed ")
{
    std::vector<std::string> out;
    for (int s : seconds)
    {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%s%02x", prefix, s);
        out.push_back(buf);
    }
    return out;
}

// Undefined ED pairs that hardware runs as something else: mirrors of NEG,
// RETN and IM, and IN F,(C) / OUT (C),0. The core runs every undefined pair as
// an 8-cycle no-operation, which is what hardware does for the others.
std::vector<std::string> MirroredEdFiles()
{
    // In order: seven mirrors of NEG, six of RETN, five of IM, then IN F,(C) and OUT (C),0.
    return EdFiles({0x4C, 0x54, 0x5C, 0x64, 0x6C, 0x74, 0x7C, 0x55, 0x5D, 0x65, 0x6D, 0x75, 0x7D, 0x4E, 0x66, 0x6E,
                    0x76, 0x7E, 0x70, 0x71});
}

// Skips are matched in table order, while masks combine. Names of skips must differ, because their
// totals are counted and printed by name.
RuleTable BuildRules()
{
    // The first mask serves both widths: f (0xFF) is compared under 0xD7, and af_ (0xFFFF) under
    // 0xFFD7, so A' in its high byte stays fully compared.
    std::vector<VectorRule> rules = {
        {"flag-bits-5-3", VectorRule::Mask, AnyVector(), {"f", "af_", "pushed f"}, 0xFFD7,
         "F and F' (and F as PUSH AF stores it) compared under 0xD7: flag bits 5 and 3 are not modelled"},
        {"refresh", VectorRule::Mask, AnyVector(), {"r"}, 0, "R is not counted"},
        {"internal-registers", VectorRule::Mask, AnyVector(), {"wz", "q", "p"}, 0, "WZ, Q and P are not modelled"},
        {"one-flip-flop", VectorRule::Mask, AnyVector(), {"iff2"}, 0, "IFF2: the core has one interrupt flip-flop"},
        {"ei-at-once", VectorRule::Mask, AnyVector(), {"ei"}, 0, "EI acts at once, so there is no pending-EI state"},
        {"8-bit-ports", VectorRule::Mask, AnyVector(), {"port"}, 0xFF,
         "port numbers compared on their low 8 bits: the core has 8-bit ports"},
        {"bit-s-pv", VectorRule::Mask,
         [](const VectorCase& c) {
             // The BIT opcode is the second byte of "cb 7e" but the fourth of "dd cb __ 7e". For
             // other files op stays -1 and falls outside the range tested below.
             std::vector<int> b = Bytes(c.fileStem);
             int op = -1;
             if (b.size() == 2 && b[0] == 0xCB)
                 op = b[1];
             else if (b.size() == 4 && IsIndexPrefix(b[0]) && b[1] == 0xCB)
                 op = b[3];
             return op >= 0x40 && op <= 0x7F;
         },
         {"f"}, 0xFF & ~0x84,
         "S and P/V of BIT keep their values (the documentation leaves them undefined; hardware copies bit 7 and Z)"},
        {"halt-calls-0066", VectorRule::Skip, FilesNamed({"76"}), {}, 0,
         "0x76 pushes PC and calls 0x0066 instead of halting"},

        {"ed-mirrors", VectorRule::Skip, FilesNamed(MirroredEdFiles()), {}, 0,
         "undefined ED pairs are 8-cycle no-ops; hardware runs these as mirrors of NEG, RETN, IM, IN and OUT"},
        {"retn-reti-cycles", VectorRule::Mask, FilesNamed({"ed 45", "ed 4d"}), {"ncycles"}, 0,
         "RETN and RETI take 11 cycles, not 14"},
        {"retn-iff1", VectorRule::Mask, FilesNamed({"ed 45", "ed 4d"}), {"iff1"}, 0,
         "RETN and RETI leave IFF1: there is no second flip-flop to restore it from"},
        {"ld-a-r", VectorRule::Skip, FilesNamed({"ed 5f"}), {}, 0,
         "LD A,R takes its low 7 bits from the cycle budget"},
        {"ld-a-i-pv", VectorRule::Mask,
         [](const VectorCase& c) {
             // With iff1 1 and iff2 0 the P/V bit is dropped, and together with flag-bits-5-3 f is
             // compared under 0xD3. The flip-flops are read only for "ed 57", as the stem is
             // tested first.
             const nlohmann::json& in = c.test.at("initial");
             return c.fileStem == "ed 57" && in.at("iff1") != in.at("iff2");
         },
         {"f"}, 0xFF & ~0x04, "P/V of LD A,I shows IFF1 (hardware shows IFF2); compared only where they agree"},
        {"block-io-flags", VectorRule::Mask, FilesNamed(EdFiles({0xA2, 0xAA, 0xA3, 0xAB, 0xB2, 0xBA, 0xB3, 0xBB})),
         {"f"}, 0x40,
         "S, H, P/V and C of INI/IND/OUTI/OUTD and their repeats: only N and Z are modelled, and N is always set "
         "(hardware copies bit 7 of the byte transferred)"},
        {"suspended-ldir-flags", VectorRule::Mask,
         [](const VectorCase& c) {
             // A final PC equal to the initial one means LDIR has bytes left and will run again;
             // after the last byte PC has moved past the instruction and the flags are compared.
             // On the suspended path S, Z and C remain, a mask of 0xC1 with flag-bits-5-3.
             return c.fileStem == "ed b0" && c.test.at("final").at("pc") == c.test.at("initial").at("pc");
         },
         {"f"}, 0xFF & ~0x16, "H, N and P/V of a suspended LDIR: its closing flags are not set on that path"},
        {"lddr-whole-block", VectorRule::Skip, FilesNamed({"ed b8"}), {}, 0,
         "LDDR moves the whole block in one step"},
        {"prefix-costs-nothing", VectorRule::Mask,
         [](const VectorCase& c) {
             // "dd 00" has no indexed form, so its cycles are masked; "dd 21" has one and is
             // compared. "dd ed 44" is handled by the three-byte case, and four-part DD CB names
             // fall through to false.
             std::vector<int> b = Bytes(c.fileStem);
             if (b.size() == 2 && IsIndexPrefix(b[0]))
                 return IndexedForms().count(b[1]) == 0;
             if (b.size() == 3 && IsIndexPrefix(b[0]) && b[1] == 0xED)
                 return IndexEDForms().count(b[2]) == 0;
             return false;
         },
         {"ncycles"}, 0,
         "cycles of a prefix without an indexed form, and of DD/FD ED xx that are not index forms: the prefix "
         "costs 0, not 4 (only a prefix followed by another DD or FD costs its 4)"},
        {"ex-de-index", VectorRule::Skip, FilesNamed({"dd eb", "fd eb"}), {}, 0,
         "DD/FD EB exchanges DE with the index register"},
        {"index-ed-forms", VectorRule::Skip,
         [](const VectorCase& c) {
             std::vector<int> b = Bytes(c.fileStem);
             return b.size() == 3 && IsIndexPrefix(b[0]) && b[1] == 0xED && IndexEDForms().count(b[2]) != 0;
         },
         {}, 0, "the fourteen DD/FD ED index forms act on the index register; hardware ignores the prefix"},
        {"indexed-cb-register", VectorRule::Skip,
         [](const VectorCase& c) {
             // The low three bits of the last byte choose the operand, and 6 means memory: "dd cb
             // __ 06" runs, "dd cb __ 00" is skipped. This covers BIT as well, so bit-s-pv matters
             // only for z equal to 6 among the indexed files.
             std::vector<int> b = Bytes(c.fileStem);
             return b.size() == 4 && IsIndexPrefix(b[0]) && b[1] == 0xCB && (b[3] & 7) != 6;
         },
         {}, 0, "DD/FD CB with z other than 6 works on the register alone, with no memory access"},
        {"index-76", VectorRule::Skip, FilesNamed({"dd 76", "fd 76"}), {}, 0,
         "DD/FD 76 is 0x76, a call to 0x0066"},
    };
    return RuleTable(std::move(rules));
}

// One board and one image serve all vectors of a run, so Run has to load the registers, memory and
// port lists afresh each time.
class Z80Runner final : public CpuRunner
{
public:
    // The result of Init is kept in ready, so a failure shows up as a failed vector in Run instead
    // of an exception here.
    Z80Runner() : rules(BuildRules()), image(0x10000) { ready = board.Init(0); }
    ~Z80Runner() override { board.Dispose(); }

    const RuleTable& Rules() const override { return rules; }

    // Loads the board, steps once, then compares. Since only the first difference is kept, the
    // order of the checks ranks them: registers, cycles, ports, and memory last.
    void Run(const VectorCase& c, FieldComparison& out) override
    {
        if (!ready)
        {
            out.Fail("the core's memory could not be allocated");
            return;
        }
        const nlohmann::json& in = c.test.at("initial");
        const nlohmann::json& fin = c.test.at("final");

        // The expected image is zero outside the listed cells, so bytes left by the previous
        // vector would show up as differences.
        std::memset(board.memory, 0, 0x10000);
        // The address mask keeps a cell inside the 64 KiB buffer; if an address is listed twice,
        // the later value stands.
        for (const nlohmann::json& cell : in.at("ram"))
            board.memory[cell.at(0).get<unsigned>() & 0xFFFF] = static_cast<uint8_t>(cell.at(1).get<unsigned>());
        board.PC = static_cast<uint16_t>(Get(in, "pc"));
        board.SP = static_cast<uint16_t>(Get(in, "sp"));
        board.A = static_cast<uint8_t>(Get(in, "a"));
        board.F = static_cast<uint8_t>(Get(in, "f"));
        board.B = static_cast<uint8_t>(Get(in, "b"));
        board.C = static_cast<uint8_t>(Get(in, "c"));
        board.D = static_cast<uint8_t>(Get(in, "d"));
        board.E = static_cast<uint8_t>(Get(in, "e"));
        // The vector has H and L apart, the board one 16-bit HL: h 0x12 and l 0x34 give 0x1234.
        board.HL = static_cast<uint16_t>((Get(in, "h") << 8) | Get(in, "l"));
        board.IX = static_cast<uint16_t>(Get(in, "ix"));
        board.IY = static_cast<uint16_t>(Get(in, "iy"));
        board.I = static_cast<uint8_t>(Get(in, "i"));
        board.R = static_cast<uint8_t>(Get(in, "r"));
        unsigned af = Get(in, "af_"), bc = Get(in, "bc_"), de = Get(in, "de_");
        board.altA = static_cast<uint8_t>(af >> 8);
        board.altF = static_cast<uint8_t>(af);
        // F' is loaded in two forms, the byte altF and the split altFlags. The comparison after
        // the step rebuilds it from altFlags, so leaving this out would compare stale flags.
        board.altFlags.Split(static_cast<uint8_t>(af));
        board.altB = static_cast<uint8_t>(bc >> 8);
        board.altC = static_cast<uint8_t>(bc);
        board.altD = static_cast<uint8_t>(de >> 8);
        board.altE = static_cast<uint8_t>(de);
        board.altHL = static_cast<uint16_t>(Get(in, "hl_"));
        board.interruptMode = static_cast<int32_t>(Get(in, "im"));
        board.interruptEnable = Get(in, "iff1") ? 1 : 0;

        board.expected.clear();
        board.seen.clear();
        board.nextRead = 0;
        // The list is optional; without it expected stays empty and any port access by the core is
        // a failure. Each entry is port, value and direction, and a direction other than "w"
        // counts as a read.
        if (c.test.contains("ports"))
            for (const nlohmann::json& p : c.test.at("ports"))
                board.expected.push_back({static_cast<uint16_t>(p.at(0).get<unsigned>()),
                                          static_cast<uint8_t>(p.at(1).get<unsigned>()),
                                          p.at(2).get<std::string>() == "w"});

        int cycles = board.StepInstruction();

        struct Field
        {
            const char* name;
            unsigned actual;
            unsigned full;
        };
        // Taken after the step, so the values are the final state. Names must match both the keys
        // of "final" and the field names in the rules, or a mask silently stops applying.
        const Field fields[] = {
            {"pc", board.PC, 0xFFFF},
            {"sp", board.SP, 0xFFFF},
            {"a", board.A, 0xFF},
            {"f", board.F, 0xFF},
            {"b", board.B, 0xFF},
            {"c", board.C, 0xFF},
            {"d", board.D, 0xFF},
            {"e", board.E, 0xFF},
            {"h", static_cast<unsigned>(board.HL >> 8), 0xFF},
            {"l", static_cast<unsigned>(board.HL & 0xFF), 0xFF},
            {"ix", board.IX, 0xFFFF},
            {"iy", board.IY, 0xFFFF},
            {"i", board.I, 0xFF},
            {"r", board.R, 0xFF},
            {"af_", static_cast<unsigned>((board.altA << 8) | board.altFlags.Compose(board.parityTable)), 0xFFFF},
            {"bc_", static_cast<unsigned>((board.altB << 8) | board.altC), 0xFFFF},
            {"de_", static_cast<unsigned>((board.altD << 8) | board.altE), 0xFFFF},
            {"hl_", board.altHL, 0xFFFF},
            {"im", static_cast<unsigned>(board.interruptMode), 0xFF},
            {"iff1", static_cast<unsigned>(board.interruptEnable & 1), 0x1},
            // Not modelled: compared only if the table leaves them unmasked.
            {"iff2", 0, 0x1},
            {"ei", 0, 0x1},
            {"wz", 0, 0xFFFF},
            {"p", 0, 0x1},
            {"q", 0, 0xFF},
        };
        // A field that "final" leaves out is not compared, whereas ncycles and the final ram are
        // required and throw when absent.
        for (const Field& f : fields)
            if (fin.contains(f.name))
                out.Compare(f.name, fin.at(f.name).get<unsigned>(), f.actual, f.full);
        out.Compare("ncycles", c.test.at("ncycles").get<unsigned>(), static_cast<unsigned>(cycles), 0xFFFFFFFF);

        // The count is checked before the pairs, so a missing or extra access is reported as such
        // and not as a wrong value in a shifted pair.
        if (board.seen.size() != board.expected.size())
            out.Fail("ports: expected " + std::to_string(board.expected.size()) + " accesses, got " +
                     std::to_string(board.seen.size()));
        for (size_t i = 0; i < board.seen.size() && i < board.expected.size(); ++i)
        {
            const VectorBoard::PortEvent& e = board.expected[i];
            const VectorBoard::PortEvent& s = board.seen[i];
            if (e.write != s.write)
                out.Fail("ports[" + std::to_string(i) + "]: expected a " + (e.write ? "write" : "read"));
            // The 8-bit-ports rule narrows this to the low byte: an expected port 0x1234 matches a
            // seen 0x34.
            out.Compare("port", e.port, s.port, 0xFFFF);
            out.Compare("port value", e.value, s.value, 0xFF);
        }

        // Memory: the final cells, and zero everywhere else. The flags byte
        // that PUSH AF stores is compared as a field of its own.
        std::fill(image.begin(), image.end(), 0);
        // A cell set up by "initial" must be listed here too, even if unchanged, or its byte is
        // compared with zero.
        for (const nlohmann::json& cell : fin.at("ram"))
            image[cell.at(0).get<unsigned>() & 0xFFFF] = static_cast<uint8_t>(cell.at(1).get<unsigned>());
        std::vector<int> bytes = Bytes(c.fileStem);
        // Matches "f5", "dd f5" and "fd f5", but not "cb f5", whose first byte is no index prefix.
        // back() needs at least one part, which holds because a path with the extension .json has
        // a non-empty stem.
        if (bytes.back() == 0xF5 && (bytes.size() == 1 || (bytes.size() == 2 && IsIndexPrefix(bytes[0]))))
        {
            // After the push SP points at the low byte of the pair, which is F: from SP 0x1000, F
            // lies at 0x0FFE and A at 0x0FFF.
            uint16_t at = board.SP;
            out.Compare("pushed f", image[at], board.memory[at], 0xFF);
            // Copying the actual byte into the image takes it out of the memory check below, which
            // knows no masks and would fail on flag bits 5 and 3.
            image[at] = board.memory[at];
        }
        // The block compare settles the matching case at once; the loop runs only to find the
        // lowest differing address for the message.
        if (std::memcmp(image.data(), board.memory, 0x10000) != 0)
            for (unsigned a = 0; a < 0x10000; ++a)
                if (image[a] != board.memory[a])
                {
                    char buf[96];
                    std::snprintf(buf, sizeof buf, "memory[0x%04X]: expected 0x%02X, got 0x%02X", a, image[a],
                                  board.memory[a]);
                    out.Fail(buf);
                    break;
                }
    }

private:
    RuleTable rules;
    VectorBoard board;
    // Expected memory, kept as a member so that 64 KiB need not be allocated for every vector.
    std::vector<uint8_t> image;
    bool ready = false;
};
} // namespace

// The one way in from outside, as the runner's class is local to this file; the signature fits
// CpuEntry::create.
std::unique_ptr<CpuRunner> CreateZ80Runner()
{
    return std::make_unique<Z80Runner>();
}
