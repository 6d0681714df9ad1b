// The method body walk of the assembly check. The runtime's metadata reader
// trusts the tokens a method's code names: a token whose row lies past its
// table ends the process in an assertion the first time the method is
// compiled or inlined. The walk decodes every body once, in a single pass
// over its instructions, before the runtime sees the assembly.
#include "Runtime/Mono/AssemblyImageLayout.h"

#include <cstdio>

namespace AssemblyImage
{
namespace
{
// What follows an opcode in the code.
enum Operand : uint8_t
{
    // The zero value, so an opcode slot that MakeOpcodeTables never fills counts as no
    // instruction.
    kInvalid, // no such instruction
    kNone,
    kByte,    // a short variable index, an immediate or an alignment
    kShort,   // a variable index
    kWord,    // a 32-bit immediate
    kLong,    // a 64-bit immediate
    kBranch8, // a target relative to the next instruction
    kBranch32,
    // OperandSize covers the count alone; CheckCode steps over the targets once it has checked the
    // count.
    kSwitch,      // a count, then that many 32-bit targets
    kMethodToken, // tokens, by the tables they may name
    kFieldToken,
    kTypeToken,
    kSignatureToken,
    kStringToken,
    kMemberToken, // ldtoken
};

// The one is 64 bits wide because metadata table numbers go past 31: MethodSpec is 0x2B, or 43.
// The caller keeps the table below 64, or the shift is undefined.
uint64_t TableBit(int table)
{
    return uint64_t(1) << table;
}

// The tables a token of each kind may name.
bool TokenTableAllowed(Operand kind, uint32_t table)
{
    const uint64_t types = TableBit(kTypeDef) | TableBit(kTypeRef) | TableBit(kTypeSpec);
    // A MemberRef row can stand for a method or a field, so its bit is in this set and in the
    // next.
    const uint64_t methods = TableBit(kMethodDef) | TableBit(kMemberRef) | TableBit(kMethodSpec);
    const uint64_t fields = TableBit(kField) | TableBit(kMemberRef);
    // The table number is a token's top byte and can be as high as 255. One past the last table
    // gets no bit, so the tests below all fail and no oversized shift takes place.
    const uint64_t bit = table < uint32_t(kTableCount) ? TableBit(int(table)) : 0;
    switch (kind)
    {
    case kMethodToken:
        return (bit & methods) != 0;
    case kFieldToken:
        return (bit & fields) != 0;
    case kTypeToken:
        return (bit & types) != 0;
    case kSignatureToken:
        return (bit & TableBit(kStandAloneSig)) != 0;
    case kMemberToken:
        return (bit & (types | methods | fields)) != 0;
    // String tokens end here too: they point into a heap and not a table, and CheckToken deals
    // with them before it asks.
    default:
        return false;
    }
}

const char* TokenKindName(Operand kind)
{
    switch (kind)
    {
    case kMethodToken:
        return "a method";
    case kFieldToken:
        return "a field";
    case kTypeToken:
        return "a type";
    case kSignatureToken:
        return "a signature";
    case kStringToken:
        return "a string";
    default:
        return "a member";
    }
}

struct Opcode
{
    Operand operand = kInvalid;
    // CheckToken builds a std::string from this, so an entry with a token operand must have a
    // name; null would be undefined behaviour there.
    const char* name = nullptr; // given for the instructions that name a token
};

struct OpcodeTables
{
    // Indexed by a whole byte, so the lookup needs no range check.
    Opcode single[256];
    Opcode prefixed[32]; // 0xFE and a second byte
};

// ECMA-335 Partition III: every one- and two-byte opcode with its operand.
constexpr OpcodeTables MakeOpcodeTables()
{
    // Value initialisation leaves each slot at kInvalid, and the gaps between the entries below,
    // such as 0x24 or 0x77, stay that way. The slot for 0xFE stays invalid as well, but CheckCode
    // replaces it with the prefixed entry before it tests the operand.
    OpcodeTables t{};
    // Both ends are included. The name stays null, so this suits only instructions without a
    // token.
    auto range = [&t](int first, int last, Operand operand)
    {
        for (int op = first; op <= last; ++op)
            t.single[op].operand = operand;
    };
    auto named = [&t](int op, Operand operand, const char* name) { t.single[op] = {operand, name}; };
    range(0x00, 0x0D, kNone); // nop, break, ldarg.0-3, ldloc.0-3, stloc.0-3
    range(0x0E, 0x13, kByte); // ldarg.s, ldarga.s, starg.s, ldloc.s, ldloca.s, stloc.s
    range(0x14, 0x1E, kNone); // ldnull, ldc.i4.m1-8
    // ldc.i4.s, whose immediate is a single byte
    named(0x1F, kByte, nullptr);
    named(0x20, kWord, nullptr); // ldc.i4
    named(0x21, kLong, nullptr); // ldc.i8
    named(0x22, kWord, nullptr); // ldc.r4
    named(0x23, kLong, nullptr); // ldc.r8
    range(0x25, 0x26, kNone);    // dup, pop
    named(0x27, kMethodToken, "jmp");
    named(0x28, kMethodToken, "call");
    named(0x29, kSignatureToken, "calli");
    named(0x2A, kNone, nullptr);  // ret
    range(0x2B, 0x37, kBranch8);  // br.s ... blt.un.s
    range(0x38, 0x44, kBranch32); // br ... blt.un
    named(0x45, kSwitch, nullptr);
    range(0x46, 0x6E, kNone); // indirect loads and stores, arithmetic, conversions
    named(0x6F, kMethodToken, "callvirt");
    named(0x70, kTypeToken, "cpobj");
    named(0x71, kTypeToken, "ldobj");
    named(0x72, kStringToken, "ldstr");
    named(0x73, kMethodToken, "newobj");
    named(0x74, kTypeToken, "castclass");
    named(0x75, kTypeToken, "isinst");
    named(0x76, kNone, nullptr); // conv.r.un
    named(0x79, kTypeToken, "unbox");
    named(0x7A, kNone, nullptr); // throw
    named(0x7B, kFieldToken, "ldfld");
    named(0x7C, kFieldToken, "ldflda");
    named(0x7D, kFieldToken, "stfld");
    named(0x7E, kFieldToken, "ldsfld");
    named(0x7F, kFieldToken, "ldsflda");
    named(0x80, kFieldToken, "stsfld");
    named(0x81, kTypeToken, "stobj");
    range(0x82, 0x8B, kNone); // conv.ovf.*.un
    named(0x8C, kTypeToken, "box");
    named(0x8D, kTypeToken, "newarr");
    named(0x8E, kNone, nullptr); // ldlen
    named(0x8F, kTypeToken, "ldelema");
    range(0x90, 0xA2, kNone); // ldelem.*, stelem.*
    named(0xA3, kTypeToken, "ldelem");
    named(0xA4, kTypeToken, "stelem");
    named(0xA5, kTypeToken, "unbox.any");
    range(0xB3, 0xBA, kNone); // conv.ovf.*
    named(0xC2, kTypeToken, "refanyval");
    named(0xC3, kNone, nullptr); // ckfinite
    named(0xC6, kTypeToken, "mkrefany");
    named(0xD0, kMemberToken, "ldtoken");
    range(0xD1, 0xDC, kNone);        // conversions, checked arithmetic, endfinally
    named(0xDD, kBranch32, nullptr); // leave
    named(0xDE, kBranch8, nullptr);  // leave.s
    range(0xDF, 0xE0, kNone);        // stind.i, conv.u

    // The index is the second byte alone: ldftn, encoded FE 06, is entry 0x06.
    auto prefixed = [&t](int op, Operand operand, const char* name) { t.prefixed[op] = {operand, name}; };
    for (int op = 0x00; op <= 0x05; ++op) // arglist, ceq, cgt, cgt.un, clt, clt.un
        prefixed(op, kNone, nullptr);
    prefixed(0x06, kMethodToken, "ldftn");
    prefixed(0x07, kMethodToken, "ldvirtftn");
    for (int op = 0x09; op <= 0x0E; ++op) // ldarg, ldarga, starg, ldloc, ldloca, stloc
        prefixed(op, kShort, nullptr);
    prefixed(0x0F, kNone, nullptr); // localloc
    prefixed(0x11, kNone, nullptr); // endfilter
    // A prefix is decoded as an instruction of its own, so it gets its own start mark and the
    // instruction it modifies gets another.
    prefixed(0x12, kByte, nullptr); // unaligned.
    prefixed(0x13, kNone, nullptr); // volatile.
    prefixed(0x14, kNone, nullptr); // tail.
    prefixed(0x15, kTypeToken, "initobj");
    prefixed(0x16, kTypeToken, "constrained.");
    prefixed(0x17, kNone, nullptr); // cpblk
    prefixed(0x18, kNone, nullptr); // initblk
    prefixed(0x19, kByte, nullptr); // no.
    prefixed(0x1A, kNone, nullptr); // rethrow
    prefixed(0x1C, kTypeToken, "sizeof");
    prefixed(0x1D, kNone, nullptr); // refanytype
    prefixed(0x1E, kNone, nullptr); // readonly.
    return t;
}

// Built at compile time, so the walk finds the tables ready and no start-up order matters.
constexpr OpcodeTables kOpcodes = MakeOpcodeTables();

// The bytes that follow the opcode, not counting a switch's targets. kInvalid would fall to the
// default, but CheckCode refuses it before asking.
uint32_t OperandSize(Operand operand)
{
    switch (operand)
    {
    case kNone:
        return 0;
    case kByte:
    case kBranch8:
        return 1;
    case kShort:
        return 2;
    case kLong:
        return 8;
    default:
        return 4; // immediates, 32-bit branches, tokens, a switch's count
    }
}

// A branch's target offset in the code; kOutsideCode when it lies before the
// code or past what 32 bits hold.
const uint32_t kOutsideCode = ~0u;

// The sum arrives in 64 bits so that it cannot wrap into the code. A two-byte branch at offset 0
// with a delta of -5 gives 2 - 5 = -3, which becomes kOutsideCode. No 32-bit code size exceeds
// that value, so the test for target >= codeSize catches it without a special case.
uint32_t TargetOffset(int64_t target)
{
    return target < 0 || target >= int64_t(kOutsideCode) ? kOutsideCode : uint32_t(target);
}

// The digits are a minimum width padded with zeros: 0x2A with 4 digits gives "0x002A". Eight
// digits, the widest a 32-bit value needs, fit the buffer with the "0x" and the terminator.
std::string Hex(uint32_t value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%0*X", digits, value);
    return text;
}

// Method body header and extra-section flags.
const uint32_t kTinyFormat = 0x2;
// This value contains the tiny format's bit, so the low two bits are compared as a number and not
// tested bit by bit.
const uint32_t kFatFormat = 0x3;
const uint32_t kMoreSections = 0x8;
const uint32_t kSectionExceptionTable = 0x01;
const uint32_t kSectionFatFormat = 0x40;
// Set in a section's own kind byte when another section follows; kMoreSections is the flag in the
// fat body header that announces the first.
const uint32_t kSectionMoreSections = 0x80;

// Exception clause kinds.
const uint32_t kClauseCatch = 0;
const uint32_t kClauseFilter = 1;
const uint32_t kClauseFinally = 2;
// The kinds are compared as whole values, so 3 is refused although its bits are those of filter
// and finally.
const uint32_t kClauseFault = 4;

// MethodDef columns: RVA, ImplFlags, Flags, Name, Signature, ParamList.
const int kMethodRva = 0;
// Columns are counted from 0, while rows are counted from 1.
const int kMethodImplFlags = 1;
const int kMethodName = 3;
// Implementation kinds other than intermediate code have no body to walk.
const uint32_t kCodeTypeMask = 0x3;

// Walks the bodies one after another with the same buffers. A check that finds a fault stores it
// through Fail and returns false, which each caller passes straight up; CheckAll then adds the
// method's name. The layout is held by reference and must outlive the walker.
class BodyWalker
{
public:
    explicit BodyWalker(const MetadataLayout& layout) : m_Layout(layout) {}

    bool CheckAll(std::string& why);

private:
    // A fault of the current method; offset is in its code, or none.
    bool Fail(const std::string& what, int64_t offset = -1)
    {
        // Both fields are set together, so a fault without an offset cannot show one left from
        // elsewhere. Returning false lets a check end with "return Fail(...)".
        m_What = what;
        m_Offset = offset;
        return false;
    }
    bool CheckBody(uint32_t rva);
    // The code argument is a position in the file. The caller must have shown that codeSize bytes
    // from there lie within the section, since only offsets within the code are checked here.
    bool CheckCode(size_t code, uint32_t codeSize);
    bool CheckToken(Operand kind, const char* name, uint32_t token, uint32_t offset);
    bool CheckExtraSections(size_t at, size_t end, uint32_t codeSize);
    bool CheckClause(uint32_t index, uint32_t kind, uint32_t tryOffset, uint32_t tryLength,
                     uint32_t handlerOffset, uint32_t handlerLength, uint32_t tokenOrFilter,
                     uint32_t codeSize);
    // Valid only after CheckCode has filled m_Starts for the same body. The end of the code counts
    // as a boundary because a block's end is exclusive. The offset is 64 bits wide so that a start
    // plus a length cannot wrap: 0xFFFFFFFF + 2 would be 1 in 32 bits.
    bool IsBoundary(uint64_t offset, uint32_t codeSize) const
    {
        return offset == codeSize || (offset < codeSize && m_Starts[size_t(offset)] != 0);
    }
    std::string TypeName(uint32_t typeRow, int depth = 0) const;
    std::string MethodName(uint32_t methodRow) const;

    // Must stay declared before m_File, whose initialiser reads it; members are initialised in the
    // order of declaration.
    const MetadataLayout& m_Layout;
    const Bytes& m_File = m_Layout.file;
    std::string m_What;
    int64_t m_Offset = -1;
    // Reused from method to method: which code bytes start an instruction,
    // and every branch target with the offset of its branch.
    std::vector<uint8_t> m_Starts;
    // Flat pairs: the branch's own offset at even indices, its target at the odd index after it.
    std::vector<uint32_t> m_Targets;
};

// Scans the NestedClass table from the start at each level. That is affordable because names are
// made only for the message of the one failure that ends the walk.
std::string BodyWalker::TypeName(uint32_t typeRow, int depth) const
{
    const int nameColumn = 1, namespaceColumn = 2;
    std::string name = m_Layout.String(m_Layout.Cell(kTypeDef, typeRow, nameColumn));
    // A nested type is named after its enclosing type (the depth is bounded:
    // damaged rows may nest types in each other).
    for (uint32_t row = 1; row <= m_Layout.rows[kNestedClass]; ++row)
    {
        // Column 0 holds the nested type and column 1 the type around it.
        if (m_Layout.Cell(kNestedClass, row, 0) != typeRow)
            continue;
        const uint32_t enclosing = m_Layout.Cell(kNestedClass, row, 1);
        // Two rows that nest types in each other would recurse for ever without the depth limit. A
        // type said to enclose itself, or one enclosed by row 0, is named as if it were not
        // nested.
        if (enclosing != 0 && enclosing != typeRow && depth < 16)
            return TypeName(enclosing, depth + 1) + "/" + name;
        break;
    }
    const std::string space = m_Layout.String(m_Layout.Cell(kTypeDef, typeRow, namespaceColumn));
    return space.empty() ? name : space + "." + name;
}

std::string BodyWalker::MethodName(uint32_t methodRow) const
{
    const std::string name = m_Layout.String(m_Layout.Cell(kMethodDef, methodRow, kMethodName));
    // The owner is the last type whose run of methods starts at or before it.
    const int methodListColumn = 5;
    // Types without methods share their start with the next type, so the last match has to win.
    // With runs starting at 1, 1 and 5, method 3 belongs to the second type. Zero means that no
    // type claims the method, which is then named alone.
    uint32_t owner = 0;
    for (uint32_t row = 1; row <= m_Layout.rows[kTypeDef]; ++row)
        if (m_Layout.Cell(kTypeDef, row, methodListColumn) <= methodRow)
            owner = row;
    return owner != 0 ? TypeName(owner) + "." + name : name;
}

bool BodyWalker::CheckToken(Operand kind, const char* name, uint32_t token, uint32_t offset)
{
    // The top byte picks the table and the low 24 bits the row: 0x0A000005 is row 5 of table 0x0A,
    // MemberRef.
    const uint32_t table = token >> 24;
    const uint32_t row = token & 0xFFFFFF;
    // The instruction's name is made only for a failure's message.
    auto what = [&]() { return std::string(name) + " " + Hex(token, 8); };
    if (kind == kStringToken)
    {
        uint32_t start = 0, length = 0;
        // 0x70 marks a string token and is no table number; the low 24 bits are then an offset
        // into the user string heap.
        if (table != 0x70)
            return Fail(what() + " is no string token", offset);
        if (!ReadHeapEntry(m_File, m_Layout.userStrings, row, start, length))
            return Fail(what() + " names no string of the user string heap", offset);
        return true;
    }
    // Has to come before the row test: it turns away table numbers past kTableCount, which would
    // index rows and kTableNames out of bounds.
    if (!TokenTableAllowed(kind, table))
        return Fail(what() + " names " +
                        (table < uint32_t(kTableCount) ? std::string("table ") + kTableNames[table]
                                                       : std::string("no table")) +
                        ", not " + TokenKindName(kind),
                    offset);
    // Rows are numbered from 1, so row 0 is the null token and the row equal to the table's count
    // is still valid.
    if (row == 0 || row > m_Layout.rows[table])
        return Fail(what() + " names row " + std::to_string(row) + " of table " + kTableNames[table] +
                        ", which has " + std::to_string(m_Layout.rows[table]) + " rows",
                    offset);
    return true;
}

bool BodyWalker::CheckCode(size_t code, uint32_t codeSize)
{
    // Clears the marks of the previous body as well as setting the size; a stale mark would let a
    // branch into the middle of an instruction pass.
    m_Starts.assign(size_t(codeSize), 0);
    m_Targets.clear();
    uint32_t at = 0;
    while (at < codeSize)
    {
        const uint32_t start = at;
        m_Starts[start] = 1;
        uint32_t op = m_File.U8(code + at++);
        Opcode opcode = kOpcodes.single[op];
        if (op == 0xFE)
        {
            if (at >= codeSize)
                return Fail("a two-byte opcode is cut off by the end of the code", start);
            // The second byte can be as high as 255 but the table has 32 entries, so a larger one
            // gets a default Opcode, which is invalid.
            op = m_File.U8(code + at++);
            opcode = op < 32 ? kOpcodes.prefixed[op] : Opcode();
            // Puts the prefix back for the messages, which show four digits for such an opcode and
            // two for the others.
            op |= 0xFE00;
        }
        if (opcode.operand == kInvalid)
            return Fail("opcode " + Hex(op, op > 0xFF ? 4 : 2) + " is no instruction", start);
        const uint32_t size = OperandSize(opcode.operand);
        // Compared by subtraction, which cannot wrap because at never exceeds codeSize here; at +
        // size could wrap when the code is close to 4 GB.
        if (size > codeSize - at)
            return Fail("the operand of opcode " + Hex(op, op > 0xFF ? 4 : 2) +
                            " runs past the end of the code",
                        start);
        const size_t operand = code + at;
        // Moves past the operand before the switch below, because branch deltas count from the
        // next instruction. A br.s at offset 4 with operand byte 0xFB leaves at = 6 and a delta of
        // -5, so its target is 1.
        at += size;
        switch (opcode.operand)
        {
        case kBranch8:
        case kBranch32:
        {
            // The cast through int8_t extends the sign; without it 0xFB would mean 251 forward
            // instead of 5 back.
            const int32_t delta = opcode.operand == kBranch8 ? int32_t(int8_t(m_File.U8(operand)))
                                                             : int32_t(m_File.U32(operand));
            m_Targets.push_back(start);
            m_Targets.push_back(TargetOffset(int64_t(at) + delta));
            break;
        }
        case kSwitch:
        {
            const uint32_t count = m_File.U32(operand);
            // Dividing the space left avoids multiplying an unchecked count: 0x40000001 * 4 wraps
            // to 4 in 32 bits and would seem to fit.
            if (count > (codeSize - at) / 4)
                return Fail("the switch's " + std::to_string(count) + " targets run past the end of the code",
                            start);
            // All targets of a switch count from the end of its target list. A switch at offset 0
            // with two targets has its list at 5 and next = 13.
            const uint32_t next = at + count * 4;
            for (uint32_t i = 0; i < count; ++i)
            {
                m_Targets.push_back(start);
                m_Targets.push_back(TargetOffset(int64_t(next) + int32_t(m_File.U32(code + at + i * 4))));
            }
            at = next;
            break;
        }
        case kMethodToken:
        case kFieldToken:
        case kTypeToken:
        case kSignatureToken:
        case kStringToken:
        case kMemberToken:
            if (!CheckToken(opcode.operand, opcode.name, m_File.U32(operand), start))
                return false;
            break;
        default:
            break;
        }
    }
    // Every target is the start of an instruction of this body.
    for (size_t i = 0; i < m_Targets.size(); i += 2)
    {
        // Checked after the pass, because a forward branch names an offset whose mark is not yet
        // known when the branch is read.
        const uint32_t target = m_Targets[i + 1];
        // The range test comes first and guards the index into m_Starts. Unlike a block's end in
        // IsBoundary, a target equal to codeSize is refused, as no instruction starts there.
        if (target >= codeSize || m_Starts[target] == 0)
            return Fail("the branch targets " + (target == kOutsideCode
                                                     ? std::string("a place outside the code")
                                                     : "offset " + Hex(target, 4) +
                                                           (target >= codeSize ? ", outside the code"
                                                                               : ", inside an instruction")),
                        m_Targets[i]);
    }
    return true;
}

// Needs the marks CheckCode left for this body. The meaning of tokenOrFilter depends on the kind:
// a class token for a catch, a code offset for a filter; for finally and fault it is not looked
// at.
bool BodyWalker::CheckClause(uint32_t index, uint32_t kind, uint32_t tryOffset, uint32_t tryLength,
                             uint32_t handlerOffset, uint32_t handlerLength, uint32_t tokenOrFilter,
                             uint32_t codeSize)
{
    const std::string clause = "exception clause " + std::to_string(index + 1);
    if (kind != kClauseCatch && kind != kClauseFilter && kind != kClauseFinally && kind != kClauseFault)
        return Fail(clause + " is of unknown kind " + std::to_string(kind));
    // The end may equal codeSize but the start may not. In 20 bytes of code, a block at 8 of
    // length 12 ends at 20 and passes if 8 starts an instruction.
    if (!IsBoundary(tryOffset, codeSize) || !IsBoundary(uint64_t(tryOffset) + tryLength, codeSize) ||
        tryOffset >= codeSize)
        return Fail(clause + "'s protected block does not lie on the body's instructions");
    if (!IsBoundary(handlerOffset, codeSize) ||
        !IsBoundary(uint64_t(handlerOffset) + handlerLength, codeSize) || handlerOffset >= codeSize)
        return Fail(clause + "'s handler does not lie on the body's instructions");
    if (kind == kClauseFilter && (tokenOrFilter >= codeSize || !IsBoundary(tokenOrFilter, codeSize)))
        return Fail(clause + "'s filter does not start on an instruction of the body");
    // A catch without a class is read by the runtime as no class at all.
    if (kind == kClauseCatch && tokenOrFilter != 0)
    {
        const uint32_t table = tokenOrFilter >> 24;
        const uint32_t row = tokenOrFilter & 0xFFFFFF;
        // The same two steps as in CheckToken, in the same order, so that rows is indexed only by
        // a known table.
        if (!TokenTableAllowed(kTypeToken, table))
            return Fail(clause + "'s class " + Hex(tokenOrFilter, 8) + " is not a type token");
        if (row == 0 || row > m_Layout.rows[table])
            return Fail(clause + "'s class " + Hex(tokenOrFilter, 8) + " names row " + std::to_string(row) +
                        " of table " + kTableNames[table] + ", which has " +
                        std::to_string(m_Layout.rows[table]) + " rows");
    }
    return true;
}

// Here at and end are file positions, end being where the section's mapped bytes stop. The loop
// ends because each section moves at forward by at least 4 bytes and must stay below end.
bool BodyWalker::CheckExtraSections(size_t at, size_t end, uint32_t codeSize)
{
    for (;;)
    {
        // Each section starts on a 4-byte boundary after the code.
        at = (at + 3) & ~size_t(3);
        // The header's four bytes must be there before they are read. Rounding up may also have
        // carried at past the end, which this catches too.
        if (at + 4 > end)
            return Fail("its extra data section lies outside the image's section");
        const uint32_t kind = m_File.U8(at);
        const bool fat = (kind & kSectionFatFormat) != 0;
        // A fat section keeps its size in the three bytes after the kind, a small one in a single
        // byte. A first word of 0x00001C41 is a fat exception table of 0x1C = 28 bytes: the 4-byte
        // header and one clause of 24.
        const uint32_t dataSize = fat ? m_File.U32(at) >> 8 : m_File.U8(at + 1);
        const uint32_t clauseSize = fat ? 24 : 12;
        // The mask drops the fat and more-sections bits, leaving the kind alone.
        if ((kind & 0x3F) != kSectionExceptionTable)
            return Fail("its extra data section is of unknown kind " + Hex(kind, 2));
        // The size includes the header. Testing for less than 4 first keeps the unsigned
        // subtraction from wrapping to a huge clause count.
        if (dataSize < 4 || (dataSize - 4) % clauseSize != 0)
            return Fail("its exception table's size " + std::to_string(dataSize) + " holds no whole clauses");
        if (dataSize > end - at)
            return Fail("its exception table lies outside the image's section");
        const uint32_t count = (dataSize - 4) / clauseSize;
        for (uint32_t i = 0; i < count; ++i)
        {
            const size_t clause = at + 4 + size_t(i) * clauseSize;
            // Both layouts hold the same six values in the same order. The fat one uses 32 bits
            // for each; the small one packs them into 2, 2, 1, 2, 1 and 4 bytes, which is why its
            // fields sit at uneven offsets.
            const bool ok = fat ? CheckClause(i, m_File.U32(clause), m_File.U32(clause + 4),
                                              m_File.U32(clause + 8), m_File.U32(clause + 12),
                                              m_File.U32(clause + 16), m_File.U32(clause + 20), codeSize)
                                : CheckClause(i, m_File.U16(clause), m_File.U16(clause + 2),
                                              m_File.U8(clause + 4), m_File.U16(clause + 5),
                                              m_File.U8(clause + 7), m_File.U32(clause + 8), codeSize);
            if (!ok)
                return false;
        }
        at += dataSize;
        if ((kind & kSectionMoreSections) == 0)
            return true;
    }
}

bool BodyWalker::CheckBody(uint32_t rva)
{
    size_t body = 0;
    uint32_t available = 0;
    // An empty range is refused as well, because the first header byte is read next.
    if (!MapAddress(m_Layout.sections, m_File, rva, body, available) || available == 0)
        return Fail("its body lies outside the image's sections");
    const size_t end = body + available;
    const uint32_t first = m_File.U8(body);
    if ((first & 3) == kTinyFormat)
    {
        // The upper six bits are the size, so a tiny body has at most 63 bytes of code. A header
        // of 0x2A has the low bits 2 and a size of 10.
        const uint32_t codeSize = first >> 2;
        if (codeSize == 0)
            return Fail("its body has no code");
        if (codeSize > available - 1)
            return Fail("its code of " + std::to_string(codeSize) +
                        " bytes runs past the end of the image's section");
        // A tiny header has no room for a locals signature or extra sections, so the code is all
        // there is left to check.
        return CheckCode(body + 1, codeSize);
    }
    if ((first & 3) != kFatFormat)
        return Fail("its body header " + Hex(first, 2) + " is neither a tiny nor a fat header");
    if (available < 12)
        return Fail("its fat body header runs past the end of the image's section");
    const uint32_t flags = m_File.U16(body);
    // The top four bits give the header's size in 4-byte words. Flags of 0x301B mean 3 words, or
    // 12 bytes, and include kMoreSections.
    if ((flags >> 12) != 3)
        return Fail("its fat body header gives a size of " + std::to_string((flags >> 12) * 4) +
                    " bytes, not 12");
    const uint32_t codeSize = m_File.U32(body + 4);
    const uint32_t localsToken = m_File.U32(body + 8);
    if (codeSize == 0)
        return Fail("its body has no code");
    // The test for 12 available bytes above keeps this subtraction from wrapping.
    if (codeSize > available - 12)
        return Fail("its code of " + std::to_string(codeSize) +
                    " bytes runs past the end of the image's section");
    // Zero means that the method has no local variables.
    if (localsToken != 0)
    {
        const uint32_t row = localsToken & 0xFFFFFF;
        if ((localsToken >> 24) != kStandAloneSig || row == 0 || row > m_Layout.rows[kStandAloneSig])
            return Fail("its local variables' signature " + Hex(localsToken, 8) +
                        " is no row of table StandAloneSig, which has " +
                        std::to_string(m_Layout.rows[kStandAloneSig]) + " rows");
    }
    // Must run before the extra sections, whose clauses are checked against the instruction starts
    // it records.
    if (!CheckCode(body + 12, codeSize))
        return false;
    if ((flags & kMoreSections) != 0 && !CheckExtraSections(body + 12 + codeSize, end, codeSize))
        return false;
    return true;
}

bool BodyWalker::CheckAll(std::string& why)
{
    for (uint32_t row = 1; row <= m_Layout.rows[kMethodDef]; ++row)
    {
        const uint32_t rva = m_Layout.Cell(kMethodDef, row, kMethodRva);
        // An RVA of 0 means no body, as for an abstract method. Any other implementation kind than
        // 0 in the low two bits is skipped even when it has an RVA, since its bytes are not IL.
        if (rva == 0 || (m_Layout.Cell(kMethodDef, row, kMethodImplFlags) & kCodeTypeMask) != 0)
            continue;
        if (!CheckBody(rva))
        {
            // Gives, for example, "method A.B.Run, IL offset 0x0012: " and the fault. Faults in
            // the header or the exception clauses have no offset, and that part is left out.
            why = "method " + MethodName(row) +
                  (m_Offset >= 0 ? ", IL offset " + Hex(uint32_t(m_Offset), 4) : std::string()) + ": " +
                  m_What;
            return false;
        }
    }
    return true;
}
} // namespace

// Stops at the first faulty method and leaves why untouched on success. The walker lives only for
// this call, so its reference to the layout stays valid.
bool CheckMethodBodies(const MetadataLayout& layout, std::string& why)
{
    BodyWalker walker(layout);
    return walker.CheckAll(why);
}
} // namespace AssemblyImage
