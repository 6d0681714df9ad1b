// Progress counting of a load that covers a fraction of an operation: each
// object handled adds one to done, and the output (read by other threads)
// becomes done x fraction / total, or 1 when nothing is expected.
#pragma once

#include <atomic>

struct LoadProgress
{
    std::atomic<float>* output = nullptr;
    float fraction = 1.0f;
    float total = 0.0f;
    float done = 0.0f;
};

inline void AddLoadProgress(LoadProgress* progress, int n)
{
    if (progress == nullptr)
        return;
    progress->done += float(n);
    if (progress->done > progress->total)
        progress->done = progress->total;
    if (progress->output != nullptr)
        progress->output->store(progress->total != 0.0f ? progress->done * progress->fraction / progress->total : 1.0f,
                                std::memory_order_release);
}
