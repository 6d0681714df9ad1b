// One frame of the code-built demo scene at 640 x 480, headless on llvmpipe
// through EGL surfaceless: about 200 boxes with the four demo materials, one
// directional and four point lights (two per pixel), the six-pass skybox
// and an inverting image filter. Timed: the render manager's whole camera
// pass and glFinish. Reported per frame from the device's statistics: draw
// calls, batches and triangles, and the GL calls the kit's counting table
// saw. Run with the build settings' dynamic batching on and off (the batch
// queue hands its runs to the mesh renderer's batching; until meshes are
// drawn the boxes are drawn one by one either way).
//
// The scene is built by the forward-rendering tests' fixture, which sets up
// the device, managers and classes exactly as those tests do.
#include "ForwardRenderingTestSupport.h"

#include "Runtime/Misc/BuildSettings.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace
{
class RenderBenchScene : public ForwardRenderingTest
{
public:
    void TestBody() override {}
    bool Start()
    {
        if (!HeadlessGLContext::Shared().IsCreated() && !HeadlessGLContext::Shared().Create(2))
        {
            std::fprintf(stderr, "render_bench: no headless context: %s\n",
                         HeadlessGLContext::Shared().LastError());
            return false;
        }
        SetUp();
        m_Build = static_cast<BuildSettings*>(
            Object::Produce(BuildSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerByIndex(kBuildSettings, m_Build);
        RenderTexture* target = nullptr;
        BuildDemoScene(640, 480, target);
        return true;
    }
    void Stop()
    {
        SetManagerByIndex(kBuildSettings, nullptr);
        TearDown();
    }
    void SetDynamicBatching(bool on) { m_Build->enableDynamicBatching = on; }
    GfxDeviceGLES20& Device() { return *device; }
    RenderManager& Manager() { return *manager; }
    CountingGLFunctions& GLCounts() { return Counting(); }

private:
    BuildSettings* m_Build = nullptr;
};

int TotalGLCalls(const CountingGLFunctions& counts)
{
    int total = 0;
    for (int i = 0; i < kGLFunctionCount; ++i)
        total += counts.Count(i);
    return total;
}

void RenderDemoScene(benchmark::State& state)
{
    RenderBenchScene scene;
    if (!scene.Start())
    {
        state.SkipWithError("no headless GL context");
        return;
    }
    scene.SetDynamicBatching(state.range(0) != 0);
    UpdateTestRenderers();
    // One frame first: shaders compiled, pool textures made.
    scene.Manager().RenderOffscreenCameras();
    scene.Manager().RenderCameras();
    GL().Finish();

    double drawCalls = 0, batches = 0, triangles = 0, glCalls = 0;
    for (auto _ : state)
    {
        scene.Device().ResetFrameStats();
        scene.GLCounts().ResetCounts();
        UpdateTestRenderers();
        scene.Manager().RenderOffscreenCameras();
        scene.Manager().RenderCameras();
        GL().Finish();
        const FrameStats& stats = scene.Device().GetFrameStats();
        drawCalls += stats.drawCalls;
        batches += stats.batches;
        triangles += stats.triangles;
        glCalls += TotalGLCalls(scene.GLCounts());
    }
    const double frames = double(state.iterations());
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = drawCalls / frames;
    state.counters["batches"] = batches / frames;
    state.counters["triangles"] = triangles / frames;
    state.counters["gl_calls"] = glCalls / frames;
    scene.Stop();
}
BENCHMARK(RenderDemoScene)->ArgName("batching")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
