// CallRecorder: the bus calls a core made, in order, for comparison in tests.
//
// A fake board appends one Call per bus operation (kind, address, value and the
// core's cycle counter at the time); tests compare the sequence with an expected
// table and get a readable listing of both when they differ.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Call
{
    std::string kind; // e.g. "read8", "write16", "portIn", "portOut", "sound"
    uint32_t address = 0;
    uint32_t value = 0;
    int64_t cycles = 0; // the core's counter at the call; -1 in an expectation means "any"

    bool Matches(const Call& other) const;
};

class CallRecorder
{
public:
    void Record(const std::string& kind, uint32_t address, uint32_t value, int64_t cycles = -1)
    {
        calls.push_back(Call{kind, address, value, cycles});
    }
    void Clear() { calls.clear(); }

    // Calls of one kind only, in order.
    std::vector<Call> OfKind(const std::string& kind) const;

    // Empty when the recorded calls match the expectation; otherwise a listing
    // of both sequences with the first difference marked.
    std::string Diff(const std::vector<Call>& expected) const;

    std::vector<Call> calls;
};

std::string FormatCall(const Call& c);
