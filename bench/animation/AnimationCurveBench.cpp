// Nanoseconds per AnimationCurve::Evaluate on a 64-key float curve: at slowly
// advancing times (a frame's step, so nearly every call hits the evaluation
// cache or a neighbouring segment) and at random times (a binary search per
// call), inside the key range and looping past it.
#include "Runtime/Serialize/AnimationCurve.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
AnimationCurve MakeCurve(int wrap)
{
    AnimationCurve curve;
    for (int i = 0; i < 64; ++i)
    {
        const float t = float(i) * 0.25f;
        curve.m_Curve.push_back(Keyframe{t, std::sin(t), std::cos(t), std::cos(t)});
    }
    curve.m_PreInfinity = wrap;
    curve.m_PostInfinity = wrap;
    return curve;
}

void BM_EvaluateAdvancing(benchmark::State& state)
{
    AnimationCurve curve = MakeCurve(int(state.range(0)));
    const float step = 1.0f / 60.0f;
    float time = 0.0f;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(curve.Evaluate(time));
        time += step;
        if (time > 40.0f)
            time = 0.0f;
    }
}
BENCHMARK(BM_EvaluateAdvancing)
    ->Arg(AnimationCurve::kClamp)
    ->Arg(AnimationCurve::kRepeat)
    ->Arg(AnimationCurve::kPingPong);

void BM_EvaluateRandom(benchmark::State& state)
{
    AnimationCurve curve = MakeCurve(int(state.range(0)));
    std::mt19937 random(7);
    std::uniform_real_distribution<float> spread(-4.0f, 40.0f);
    std::vector<float> times(4096);
    for (float& t : times)
        t = spread(random);
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(curve.Evaluate(times[i]));
        i = (i + 1) & (times.size() - 1);
    }
}
BENCHMARK(BM_EvaluateRandom)
    ->Arg(AnimationCurve::kClamp)
    ->Arg(AnimationCurve::kRepeat)
    ->Arg(AnimationCurve::kPingPong);
} // namespace
