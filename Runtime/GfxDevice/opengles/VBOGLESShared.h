// What the ES 1.1 and ES 2.0 vertex buffers share: the vertex targets the
// channel bindings name, the component count of each source channel, the
// plain-binding test behind the vertex array object cache, the draw clock
// and the device's pre-draw step. Main thread only.
#pragma once

#include "Runtime/GfxDevice/GfxDevice.h"

#include <chrono>
#include <cstdint>

namespace vbogles
{
// Binding targets fed by the GLES devices (texture coordinates of unit u at
// kTargetTexCoord0 + u).
enum
{
    kTargetVertex = 1,
    kTargetColor = 2,
    kTargetNormal = 3,
    kTargetTexCoord0 = 5,
};

// Components of each source channel: position, normal, colour, UV0, UV1,
// tangent.
inline constexpr int kChannelComponents[kShaderChannelCount] = {3, 3, 4, 2, 2, 4};

inline int64_t NowTicks()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Every bound input reads its own plain channel.
inline bool IsDirectBinding(const VertexChannelBindings& bindings)
{
    static const int8_t kPlain[kVertexTargetCount] = {-1, 0, 2, 1, -1, 3, 4, -1, -1, -1, -1, -1, -1};
    for (int target = 0; target < kVertexTargetCount; ++target)
    {
        int8_t source = bindings.sourceForTarget[target];
        if (source >= 0 && source != kPlain[target])
            return false;
    }
    return true;
}

inline void BeforeDraw()
{
    if (GfxDevice* device = GetGfxDevicePtr())
        device->BeforeDrawCall(false);
}
} // namespace vbogles
