// Facts about the machine the engine runs on.
#pragma once

// The number of processors currently online (at least 1). The job scheduler
// starts one worker thread fewer than this.
int GetProcessorCount();
