// Throughput of the engine's hottest allocation paths: global new/delete pairs
// (through the memory manager and the new/delete allocator) and the bump
// allocate/free of a thread's stack allocator. Items per second are the
// operations (pairs) per second.
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/StackAllocator.h"

#include <benchmark/benchmark.h>

static void NewDeletePairs(benchmark::State& state)
{
    const size_t size = size_t(state.range(0));
    for (auto _ : state)
    {
        char* p = new char[size];
        benchmark::DoNotOptimize(p);
        delete[] p;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(NewDeletePairs)->Arg(16)->Arg(256)->Arg(4096);

static void DefaultLabelPairs(benchmark::State& state)
{
    for (auto _ : state)
    {
        void* p = MallocWithLabel(64, kMemDefault, __FILE__, __LINE__);
        benchmark::DoNotOptimize(p);
        FreeWithLabel(p, kMemDefault);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(DefaultLabelPairs);

static void StackAllocateFree(benchmark::State& state)
{
    StackAllocator stack(MemoryManager::kMainThreadTempSize, "BENCH_STACK");
    for (auto _ : state)
    {
        void* p = stack.Allocate(64, 16);
        benchmark::DoNotOptimize(p);
        stack.Deallocate(p);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(StackAllocateFree);

static void TempLabelPairs(benchmark::State& state)
{
    MemoryManager& manager = GetMemoryManager();
    manager.ThreadInitialize(MemoryManager::kMainThreadTempSize);
    for (auto _ : state)
    {
        void* p = MallocWithLabel(64, kMemDefaultTemp, __FILE__, __LINE__);
        benchmark::DoNotOptimize(p);
        FreeWithLabel(p, kMemDefaultTemp);
    }
    manager.ThreadCleanup();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(TempLabelPairs);
