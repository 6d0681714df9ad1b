/*
 * Compares recorded bus calls with an expected list and renders the result as text. Diff walks
 * both lists with Call::Matches until they part, then prints them side by side through FormatCall.
 * An empty string means they agree.
 */
#include "tests/Assets/Cabinets/Code/Support/CallRecorder.h"

#include <cstdio>

bool Call::Matches(const Call& other) const
{
    if (kind != other.kind || address != other.address || value != other.value)
        return false;
    // A negative count on either side matches whatever the other holds, so an expected -1 accepts
    // a recorded 57.
    return cycles < 0 || other.cycles < 0 || cycles == other.cycles;
}

std::string FormatCall(const Call& c)
{
    char buf[128];
    if (c.cycles >= 0)
        std::snprintf(buf, sizeof buf, "%-8s addr=0x%06X value=0x%04X cycles=%lld", c.kind.c_str(), c.address,
                      c.value, static_cast<long long>(c.cycles));
    else
        std::snprintf(buf, sizeof buf, "%-8s addr=0x%06X value=0x%04X", c.kind.c_str(), c.address, c.value);
    return buf;
}

std::vector<Call> CallRecorder::OfKind(const std::string& kind) const
{
    std::vector<Call> out;
    for (const Call& c : calls)
        if (c.kind == kind)
            out.push_back(c);
    return out;
}

std::string CallRecorder::Diff(const std::vector<Call>& expected) const
{
    size_t first = 0;
    while (first < calls.size() && first < expected.size() && calls[first].Matches(expected[first]))
        ++first;
    // Both lists must be used up: with 3 calls recorded and 4 expected, first stops at 3 and the
    // listing shows (none) there.
    if (first == calls.size() && first == expected.size())
        return std::string();

    std::string out = "bus calls differ at index " + std::to_string(first) + "\n";
    size_t n = calls.size() > expected.size() ? calls.size() : expected.size();
    for (size_t i = 0; i < n; ++i)
    {
        out += (i == first) ? "> " : "  ";
        out += "expected: " + (i < expected.size() ? FormatCall(expected[i]) : std::string("(none)"));
        out += " | got: " + (i < calls.size() ? FormatCall(calls[i]) : std::string("(none)"));
        out += "\n";
    }
    return out;
}
