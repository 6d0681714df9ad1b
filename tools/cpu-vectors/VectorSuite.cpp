/*
 * Runs processor vectors from a folder of .json files and reports how a core did on them.
 * CpuVectorsMain turns the arguments into RunOptions; RunVectorFolder picks a runner from
 * CpuTable(), walks the files in sorted order and asks the runner's rule table about skips before
 * it runs a vector. Each vector that runs gets its own FieldComparison, which narrows fields
 * through the same table and keeps one difference; an empty difference means a pass. The counts
 * gathered in RunTotals decide the exit status.
 */
#include "tools/cpu-vectors/VectorSuite.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

#include <nlohmann/json.hpp>

// Table order matters here: when several skips apply, the first one gets the count in
// skippedByRule. The pointer leads into rules, so it is good only as long as the table lives.
const VectorRule* RuleTable::SkipFor(const VectorCase& c) const
{
    for (const VectorRule& r : rules)
        if (r.kind == VectorRule::Skip && r.applies(c))
            return &r;
    return nullptr;
}

// Masks intersect, so their order is irrelevant and a rule can only remove bits. For the Z80 file
// "cb 40", field f starts at 0xFF, flag-bits-5-3 leaves 0xD7 and bit-s-pv (0x7B) leaves 0x53.
uint64_t RuleTable::MaskFor(const VectorCase& c, const std::string& field, uint64_t full) const
{
    uint64_t m = full;
    for (const VectorRule& r : rules)
    {
        if (r.kind != VectorRule::Mask)
            continue;
        // The field test comes before applies, so a predicate that reads the vector's JSON runs
        // only for the fields its rule names.
        if (std::find(r.fields.begin(), r.fields.end(), field) == r.fields.end())
            continue;
        if (r.applies(c))
            m &= r.mask;
    }
    return m;
}

std::function<bool(const VectorCase&)> AnyVector()
{
    return [](const VectorCase&) { return true; };
}

std::function<bool(const VectorCase&)> FilesNamed(std::vector<std::string> stems)
{
    // The closure owns the list, because the returned function outlives this call.
    return [stems = std::move(stems)](const VectorCase& c) {
        return std::find(stems.begin(), stems.end(), c.fileStem) != stems.end();
    };
}

std::function<bool(const VectorCase&)> FilesStartingWith(std::vector<std::string> prefixes)
{
    // A stem shorter than the prefix does not match, and an empty prefix matches every file.
    return [prefixes = std::move(prefixes)](const VectorCase& c) {
        for (const std::string& p : prefixes)
            if (c.fileStem.compare(0, p.size(), p) == 0)
                return true;
        return false;
    };
}

namespace
{
std::string Hex(uint64_t v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%llX", static_cast<unsigned long long>(v));
    return buf;
}
} // namespace

void FieldComparison::Compare(const std::string& field, uint64_t expected, uint64_t actual, uint64_t full)
{
    // Once a difference is kept, later ones are dropped before the table is consulted, so the
    // order of a runner's calls decides what is reported.
    if (Failed())
        return;
    uint64_t m = table.MaskFor(vector, field, full);
    if ((expected & m) == (actual & m))
        return;
    // The text shows the values under full, not under m, so it can include bits that did not
    // count: f 0x29 against 0x0 prints both, then "compared under 0xD7".
    std::string text = field + ": expected " + Hex(expected & full) + ", got " + Hex(actual & full);
    if (m != full)
        text += " (compared under " + Hex(m) + ")";
    firstDifference = text;
}

// Failed() is judged by the stored text, so text must not be empty.
void FieldComparison::Fail(const std::string& text)
{
    if (!Failed())
        firstDifference = text;
}

// totals is written only when the run reaches its end; a return of 2 leaves it untouched.
int RunVectorFolder(const RunOptions& options, std::ostream& out, RunTotals* totals)
{
    namespace fs = std::filesystem;
    const CpuEntry* entry = nullptr;
    for (const CpuEntry& e : CpuTable())
        if (options.cpu == e.name)
            entry = &e;
    if (entry == nullptr)
    {
        out << "cpu-vectors: unknown processor \"" << options.cpu << "\"\n";
        return 2;
    }

    // With an error code, is_directory answers false for a missing folder instead of throwing, so
    // that case ends in the empty-list message.
    std::error_code ec;
    std::vector<fs::path> files;
    if (fs::is_directory(options.folder, ec))
        for (const fs::directory_entry& f : fs::directory_iterator(options.folder, ec))
            if (f.is_regular_file() && f.path().extension() == ".json")
                files.push_back(f.path());
    if (files.empty())
    {
        out << "cpu-vectors: no vector files in \"" << options.folder << "\"\n";
        return 2;
    }
    // Directory iteration has no fixed order; sorting keeps the output the same from run to run.
    std::sort(files.begin(), files.end());

    std::unique_ptr<CpuRunner> runner = entry->create();
    // table refers into the runner, which therefore has to live until the skip summary below is
    // printed.
    const RuleTable& table = runner->Rules();
    RunTotals t;
    for (const fs::path& path : files)
    {
        const std::string stem = path.stem().string();
        nlohmann::json tests;
        try
        {
            std::ifstream in(path);
            // A file that cannot be opened also ends as a parse error. It counts as one failure
            // and the run goes on.
            tests = nlohmann::json::parse(in);
        }
        catch (const std::exception& e)
        {
            out << "FAIL " << path.filename().string() << ": unreadable: " << e.what() << "\n";
            ++t.failed;
            continue;
        }
        if (!tests.is_array())
        {
            out << "FAIL " << path.filename().string() << ": not an array of vectors\n";
            ++t.failed;
            continue;
        }
        size_t limit = tests.size();
        if (options.perFile > 0 && static_cast<size_t>(options.perFile) < limit)
            limit = static_cast<size_t>(options.perFile);
        for (size_t i = 0; i < limit; ++i)
        {
            const nlohmann::json& test = tests[i];
            VectorCase c{stem, test};
            std::string name = test.is_object() && test.contains("name") && test["name"].is_string()
                                   ? test["name"].get<std::string>()
                                   : stem + " #" + std::to_string(i);
            // Skip predicates run outside the try below, so they must cope with any JSON; the Z80
            // ones look only at fileStem.
            if (const VectorRule* skip = table.SkipFor(c))
            {
                ++t.skipped;
                ++t.skippedByRule[skip->name];
                continue;
            }
            FieldComparison cmp(table, c);
            try
            {
                runner->Run(c, cmp);
            }
            catch (const std::exception& e)
            {
                // If Run recorded a difference before it threw, that one stays and this text is
                // dropped.
                cmp.Fail(std::string("malformed vector: ") + e.what());
            }
            if (cmp.Failed())
            {
                ++t.failed;
                out << "FAIL " << name << " (" << stem << "): " << cmp.FirstDifference() << "\n";
            }
            else
                ++t.passed;
        }
    }

    // Walking the table, not the map, prints the skips in table order instead of by name.
    for (const VectorRule& r : table.Rules())
    {
        auto it = t.skippedByRule.find(r.name);
        if (it != t.skippedByRule.end())
            out << "skipped " << it->second << " [" << r.name << "]: " << r.reason << "\n";
    }
    out << t.passed << " passed, " << t.failed << " failed";
    if (t.skipped > 0)
        out << ", " << t.skipped << " skipped";
    out << "\n";
    if (totals)
        *totals = t;
    // Skips do not count as failures, so a run with every vector skipped returns 0.
    return t.failed == 0 ? 0 : 1;
}

namespace
{
void Usage(std::ostream& err)
{
    err << "usage: cpu-vectors [--cpu NAME] [--per-file N] <folder>\n  processors:";
    for (const CpuEntry& e : CpuTable())
        err << " " << e.name;
    err << "\n";
}
} // namespace

int CpuVectorsMain(int argc, char** argv, std::ostream& out, std::ostream& err)
{
    RunOptions options;
    bool haveFolder = false;
    if (argc == 2 && std::string(argv[1]) == "--help")
    {
        Usage(out);
        return 0;
    }
    for (int i = 1; i < argc; ++i)
    {
        std::string arg = argv[i];
        // An option without a value after it fails this test and ends in the usage branch.
        if ((arg == "--cpu" || arg == "--per-file") && i + 1 < argc)
        {
            std::string value = argv[++i];
            if (arg == "--cpu")
                options.cpu = value;
            else
            {
                char* end = nullptr;
                long n = std::strtol(value.c_str(), &end, 10);
                // *end catches trailing text such as "12x". strtol saturates on overflow, so the
                // upper bound rejects huge numbers too and keeps the cast to int exact.
                if (value.empty() || *end != '\0' || n < 1 || n > 1000000)
                {
                    err << "cpu-vectors: --per-file takes a positive count\n";
                    Usage(err);
                    return 2;
                }
                options.perFile = static_cast<int>(n);
            }
        }
        else if (!arg.empty() && arg[0] != '-' && !haveFolder)
        {
            options.folder = arg;
            haveFolder = true;
        }
        else
        {
            Usage(err);
            return 2;
        }
    }
    if (!haveFolder)
    {
        Usage(err);
        return 2;
    }
    return RunVectorFolder(options, out);
}
