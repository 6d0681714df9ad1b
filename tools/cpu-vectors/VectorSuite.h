// cpu-vectors: runs single-instruction processor vectors (JSON, one file per
// opcode or instruction family) against our cores.
//
// The shared part loads the files, applies one table of masks and skips per
// processor (each entry with its reason), counts and prints results. Each
// processor plugs in a CpuRunner that sets a core up from a vector's
// "initial" state, executes one instruction and compares with "final":
//
//   1. write <Cpu>Vectors.cpp with a CpuRunner and a Create<Cpu>Runner();
//   2. add one line to the table in CpuTable.cpp;
//   3. add the file to the CpuVectors sources in CMakeLists.txt.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// One vector of one file. fileStem is the file name without ".json"
// (for the Z80 the opcode bytes, e.g. "dd cb __ 06").
struct VectorCase
{
    const std::string& fileStem;
    const nlohmann::json& test;
};

// One entry of a processor's table: either a skip of every vector it applies
// to, or a mask under which one field is compared (mask 0: not compared).
struct VectorRule
{
    enum Kind
    {
        Skip,
        Mask
    };
    const char* name;
    Kind kind;
    std::function<bool(const VectorCase&)> applies;
    std::vector<std::string> fields; // Mask: the fields it narrows
    uint64_t mask;                   // Mask: the bits compared
    const char* reason;
};

class RuleTable
{
public:
    explicit RuleTable(std::vector<VectorRule> rules) : rules(std::move(rules)) {}

    // The first skip that applies, or null.
    const VectorRule* SkipFor(const VectorCase& c) const;
    // The bits of the field that are compared: full narrowed by every mask
    // that applies to this vector and field.
    uint64_t MaskFor(const VectorCase& c, const std::string& field, uint64_t full) const;

    const std::vector<VectorRule>& Rules() const { return rules; }

private:
    std::vector<VectorRule> rules;
};

// Selectors for rules.
std::function<bool(const VectorCase&)> AnyVector();
std::function<bool(const VectorCase&)> FilesNamed(std::vector<std::string> stems);
std::function<bool(const VectorCase&)> FilesStartingWith(std::vector<std::string> prefixes);

// Collects the comparison of one vector and keeps its first difference.
class FieldComparison
{
public:
    FieldComparison(const RuleTable& table, const VectorCase& c) : table(table), vector(c) {}

    // Compares expected and actual under the table's mask for this field
    // (full: the field's width as a mask).
    void Compare(const std::string& field, uint64_t expected, uint64_t actual, uint64_t full);
    // Records a difference the caller found by itself.
    void Fail(const std::string& text);

    bool Failed() const { return !firstDifference.empty(); }
    const std::string& FirstDifference() const { return firstDifference; }

private:
    const RuleTable& table;
    const VectorCase& vector;
    std::string firstDifference;
};

class CpuRunner
{
public:
    virtual ~CpuRunner() = default;
    virtual const RuleTable& Rules() const = 0;
    // Sets the core up from "initial", executes one instruction and compares
    // with "final". Malformed vectors throw nlohmann::json exceptions.
    virtual void Run(const VectorCase& c, FieldComparison& out) = 0;
};

struct CpuEntry
{
    const char* name;
    std::unique_ptr<CpuRunner> (*create)();
};

// The processors the program knows (CpuTable.cpp).
const std::vector<CpuEntry>& CpuTable();

struct RunOptions
{
    std::string cpu = "z80";
    int perFile = 0; // 0: every vector of each file
    std::string folder;
};

struct RunTotals
{
    long passed = 0;
    long failed = 0;
    long skipped = 0;
    std::map<std::string, long> skippedByRule;
};

// Runs every file of the folder, printing one line per failing vector and the
// closing "N passed, N failed[, N skipped]". Returns 0 when none failed, 1
// otherwise, 2 for an unknown processor or a missing or empty folder.
int RunVectorFolder(const RunOptions& options, std::ostream& out, RunTotals* totals = nullptr);

// The program: cpu-vectors [--cpu NAME] [--per-file N] <folder>.
int CpuVectorsMain(int argc, char** argv, std::ostream& out, std::ostream& err);
