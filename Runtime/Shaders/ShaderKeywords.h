// Shader keywords name the compile-time variants of shader programs. Each
// keyword has an index 0..63 and a set of keywords is a 64-bit mask with bit
// i for keyword i. The registry gives indices in order of first
// registration, the 19 built-ins first; at most 64 names are registered.
//
// The process-wide active set is what the render loops switch keywords in
// before drawing; every pass applied afterwards picks its program variants
// against it. Registry and active set are main-thread only (shaders are
// parsed when they are loaded on the main thread); debug builds assert it.
// Callers keep the index of each keyword they use in a static filled once.
#pragma once

#include <cstdint>

typedef uint64_t ShaderKeywordMask;

enum
{
    kMaxShaderKeywords = 64,
    kBuiltinShaderKeywordCount = 19,
};

namespace ShaderKeywords
{
// The index of name, registering it when new. With 64 names registered a
// new name is not remembered and gets 64, which is no bit of a set.
int Create(const char* name);
// Creates the registry with the built-ins "SPOT" (0) .. "HDR_LIGHT_PREPASS_ON"
// (18) when it does not exist yet.
void RegisterBuiltins();
// Frees the registry (shader-language shutdown); a later Create makes it
// again with the built-ins first.
void Cleanup();
} // namespace ShaderKeywords

// The active keyword set.
class ShaderKeywordSet
{
public:
    // Indices outside 0..63 are no keyword and change nothing.
    void Enable(int index)
    {
        if (index >= 0 && index < kMaxShaderKeywords)
            m_Mask |= ShaderKeywordMask(1) << index;
    }
    void Disable(int index)
    {
        if (index >= 0 && index < kMaxShaderKeywords)
            m_Mask &= ~(ShaderKeywordMask(1) << index);
    }
    bool IsEnabled(int index) const
    {
        return index >= 0 && index < kMaxShaderKeywords && (m_Mask & (ShaderKeywordMask(1) << index)) != 0;
    }
    ShaderKeywordMask GetMask() const { return m_Mask; }
    void SetMask(ShaderKeywordMask mask) { m_Mask = mask; }
    void Reset() { m_Mask = 0; }

private:
    ShaderKeywordMask m_Mask = 0;
};

// The one active set of the process, all clear at start.
ShaderKeywordSet& GetActiveShaderKeywords();
