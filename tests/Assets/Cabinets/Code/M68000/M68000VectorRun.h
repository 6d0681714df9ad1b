// Runs the hardware-derived single-instruction 68000 vectors (one JSON file
// per instruction family) against M68000Core and counts passes, failures and
// skips. Skips and masks cover only what the core deliberately does not do;
// each carries its reason.
#pragma once

#include <map>
#include <string>
#include <vector>

struct M68000VectorResult
{
    int passed = 0;
    int failed = 0;
    int skipped = 0;
    std::map<std::string, int> skipReasons;
    std::vector<std::string> failures; // the first few, with the differing fields
    int files = 0;
};

// limitPerFile <= 0 runs every test of every file.
M68000VectorResult RunM68000Vectors(const std::string& folder, int limitPerFile);
