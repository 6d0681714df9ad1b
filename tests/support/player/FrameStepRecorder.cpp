/*
 * Reports the order of the player's frame steps to a test by wrapping engine functions at link
 * time. Each wrapped call tells the installed sink its step name, where it has one, and goes on to
 * the real function. The sink is a single global pointer; while it is null the wrappers just pass
 * the call through.
 */
#include "tests/support/player/FrameStepRecorder.h"

namespace
{
FrameStepSink* gSink = nullptr;

// The wrappers call this before the real function, so an outer step is listed ahead of the steps
// that run inside it.
void Record(const char* step)
{
    if (gSink != nullptr)
        gSink->Record(step);
}
} // namespace

// The sink is not owned: whoever installs it must pass null here before destroying it.
void SetFrameStepSink(FrameStepSink* sink)
{
    gSink = sink;
}

// The linker sends each wrapped call to __wrap_<symbol>; __real_<symbol> is
// the engine's function.
#define STEP(symbol, name)                                                                                             \
    extern "C" void __real_##symbol();                                                                                 \
    extern "C" void __wrap_##symbol()                                                                                  \
    {                                                                                                                  \
        Record(name);                                                                                                  \
        __real_##symbol();                                                                                             \
    }
// For non-static members: the object pointer is passed on as an explicit first argument, which is
// where the platform's C++ calling convention puts it.
#define MEMBER_STEP(symbol, name)                                                                                      \
    extern "C" void __real_##symbol(void* self);                                                                       \
    extern "C" void __wrap_##symbol(void* self)                                                                        \
    {                                                                                                                  \
        Record(name);                                                                                                  \
        __real_##symbol(self);                                                                                         \
    }
// Expands to nothing, so these entries get no generated wrapper. A function with another signature
// or a result, like the three below, needs one written by hand.
#define SPECIAL(symbol)
#include "tests/support/player/FrameSteps.inc"
#undef STEP
#undef MEMBER_STEP
#undef SPECIAL

// IsDeviceStateValid(): the sink's answer while one is installed.
extern "C" bool __real__Z18IsDeviceStateValidv();
// With a sink installed the real check is not called at all, so a test can play a lost device. The
// query itself is not recorded as a step.
extern "C" bool __wrap__Z18IsDeviceStateValidv()
{
    return gSink != nullptr ? gSink->IsDeviceValid() : __real__Z18IsDeviceStateValidv();
}

// AudioManager::SetPaused(bool): recorded as "AudioPause" or "AudioResume".
extern "C" void __real__ZN12AudioManager9SetPausedEb(void* self, bool paused);
extern "C" void __wrap__ZN12AudioManager9SetPausedEb(void* self, bool paused)
{
    Record(paused ? "AudioPause" : "AudioResume");
    __real__ZN12AudioManager9SetPausedEb(self, paused);
}

// SkinnedMeshRenderer::UpdateAllSkinnedMeshes(pass): the player's normal
// pass (1) is its step; the cloth pass (0) is the physics manager's.
extern "C" void __real__ZN19SkinnedMeshRenderer22UpdateAllSkinnedMeshesEi(int pass);
// Both passes reach the real function; the test on pass just keeps the cloth pass out of the
// recorded steps.
extern "C" void __wrap__ZN19SkinnedMeshRenderer22UpdateAllSkinnedMeshesEi(int pass)
{
    if (pass == 1)
        Record("UpdateAllSkinnedMeshes");
    __real__ZN19SkinnedMeshRenderer22UpdateAllSkinnedMeshesEi(pass);
}
