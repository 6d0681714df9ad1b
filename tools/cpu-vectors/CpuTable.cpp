// The processors cpu-vectors knows, by the name given to --cpu.
#include "VectorSuite.h"

std::unique_ptr<CpuRunner> CreateZ80Runner();

const std::vector<CpuEntry>& CpuTable()
{
    static const std::vector<CpuEntry> table = {
        {"z80", CreateZ80Runner},
    };
    return table;
}
