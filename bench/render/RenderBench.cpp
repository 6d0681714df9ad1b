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
// the device, managers and classes exactly as those tests do. With --es1
// (read before the benchmark library sees the arguments) the same scene is
// drawn on the ES 1.1 device over an ES 1.1 context, where the camera takes
// the vertex-lit path.
#include "tests/support/rendering/ForwardRenderingTestSupport.h"
#include "tests/support/gfx/GLESTestSupport.h"

#include "Runtime/Misc/BuildSettings.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

namespace
{
bool s_ES1 = false;
// Untimed frames drawn before each variant's timed ones.
const int kWarmFrames = 3;

// The ES 1.1 device tests' fixture, set up and torn down in place of the
// forward fixture's ES 2.0 device.
class ES1Device : public GLESDeviceTest
{
public:
    void TestBody() override {}
    void Start() { SetUp(); }
    void Stop() { TearDown(); }
};

class RenderBenchScene : public ForwardRenderingTest
{
public:
    void TestBody() override {}
    bool Start()
    {
        const int api = s_ES1 ? 1 : 2;
        if (!HeadlessGLContext::Shared().IsCreated() && !HeadlessGLContext::Shared().Create(api))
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
    GfxDevice& Device() { return GetGfxDevice(); }
    RenderManager& Manager() { return *manager; }
    CountingGLFunctions& GLCounts() { return Counting(); }

protected:
    void SetUpDevice() override
    {
        if (s_ES1)
            m_ES1.Start();
        else
            ForwardRenderingTest::SetUpDevice();
    }
    void TearDownDevice() override
    {
        if (s_ES1)
            m_ES1.Stop();
        else
            ForwardRenderingTest::TearDownDevice();
    }

private:
    BuildSettings* m_Build = nullptr;
    ES1Device m_ES1;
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
    const int renderer = s_ES1 ? kGfxRendererOpenGLES : kGfxRendererOpenGLES20;
    if (scene.Device().GetRenderer() != renderer)
    {
        state.SkipWithError("the scene is not drawn on the device asked for");
        scene.Stop();
        return;
    }
    scene.SetDynamicBatching(state.range(0) != 0);
    // Frames first, untimed: shaders compiled (the driver's shader variants
    // too, which a cold shader cache builds at the first draws), pool
    // textures made.
    for (int frame = 0; frame < kWarmFrames; ++frame)
    {
        UpdateTestRenderers();
        scene.Manager().RenderOffscreenCameras();
        scene.Manager().RenderCameras();
        GL().Finish();
    }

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
    if (drawCalls == 0)
        state.SkipWithError("the scene's frames drew nothing");
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = drawCalls / frames;
    state.counters["batches"] = batches / frames;
    state.counters["triangles"] = triangles / frames;
    state.counters["gl_calls"] = glCalls / frames;
    scene.Stop();
}
// The library's warm-up runs frames before it measures; the minimum time
// keeps one slow frame from being a variant's whole figure.
BENCHMARK(RenderDemoScene)
    ->ArgName("batching")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinWarmUpTime(0.3)
    ->MinTime(1.0);
} // namespace

int main(int argc, char** argv)
{
    // --es1 is ours: the benchmark library refuses flags it does not know.
    int kept = 1;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--es1") == 0)
            s_ES1 = true;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    benchmark::AddCustomContext("device", s_ES1 ? "OpenGL ES 1.1" : "OpenGL ES 2.0");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
