// The processors cpu-vectors knows, by the name given to --cpu.
#include "tools/cpu-vectors/VectorSuite.h"

std::unique_ptr<CpuRunner> CreateZ80Runner();
std::unique_ptr<CpuRunner> CreateM68000Runner();

const std::vector<CpuEntry>& CpuTable()
{
    static const std::vector<CpuEntry> table = {
        {"z80", CreateZ80Runner},
        {"m68000", CreateM68000Runner},
    };
    return table;
}
