// Facts about the machine the engine runs on.
#pragma once

#include <vector>

// The processors the calling thread may run on (its affinity mask), in
// ascending order; empty when the mask cannot be read.
std::vector<int> GetAllowedProcessors();

// The number of processors the calling thread may run on (its affinity
// mask; the processors online when the mask cannot be read), at least 1. The
// job scheduler starts one worker thread fewer than this.
int GetProcessorCount();
