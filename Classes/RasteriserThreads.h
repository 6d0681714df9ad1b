// The software rasteriser's threads, a processor each. Mesa's llvmpipe
// starts one rasteriser thread per processor the program may run on
// ("llvmpipe-0", "llvmpipe-1", ...); they take a frame's tiles between them
// while the main thread waits for the frame before. Left to the scheduler,
// a run on two processors had both rasteriser threads queued on one
// processor for milliseconds at a time while the other stood idle: the
// main thread had just left it to wait, and the idle processor did not take
// the queued thread over. With a processor of its own each rasteriser
// thread runs whenever it has work; the main thread still runs wherever
// the program may.
#pragma once

#include <string>
#include <vector>

struct NamedThread
{
    int id;
    std::string name;
};

struct ThreadPlacement
{
    int id;
    int processor;
};

// Thread "llvmpipe-<n>" takes the n-th of processors, counting round again
// past the last; every other thread keeps where it may run. With fewer than
// two processors there is nothing to spread.
std::vector<ThreadPlacement> PlanRasteriserThreads(const std::vector<NamedThread>& threads,
                                                   const std::vector<int>& processors);

// Places this process's rasteriser threads (by their names in
// /proc/self/task) on the processors the calling thread may run on; the
// number placed. Called once a GL context's threads have named themselves
// (they do as they start): at the context's first frame.
int SpreadRasteriserThreads();
