// Program: the variants of one program slot (vertex or fragment) of a pass.
// Each variant is a SubProgram compiled for one set of shader keywords; the
// pass picks the variant that best fits the active keyword set each time it
// is applied, and caches the choice while the set stays the same.
//
// SubProgram: one variant's record. It owns the device's GpuProgram for its
// text and the program's parameter sets (one, or four when the program keeps
// one per fog mode), and carries the channel bindings of its inputs. Records
// are destroyed through the device (GfxDevice::DestroySubProgram).
//
// Main thread only; the program's reference count is atomic.
#pragma once

#include "External/shaderlab/Library/ThreadSharedObject.h"
#include "Runtime/GfxDevice/VBO.h"

#include <cstdint>
#include <string>
#include <vector>

class GpuProgram;
class GpuProgramParameters;
class ShaderErrorList;

namespace ShaderLab
{
class SubProgram
{
public:
    // Empty lists, fresh channel bindings, one parameter set; then the
    // current device makes the GPU program from text (which may give none).
    SubProgram(const std::string& text, ShaderErrorList* errors);
    // Deletes the GPU program, then the parameter sets.
    ~SubProgram();
    SubProgram(const SubProgram&) = delete;
    SubProgram& operator=(const SubProgram&) = delete;

    GpuProgram* GetGpuProgram() const { return m_GpuProgram; }
    // Four sets selected by fog mode 0..3, or one set for every mode.
    void SetFogParameterSets(bool fourSets);
    int GetParameterSetCount() const { return int(m_ParameterSets.size()); }
    GpuProgramParameters& GetParameters(int fogMode) const;
    VertexChannelBindings& GetChannels() { return m_Channels; }
    const VertexChannelBindings& GetChannels() const { return m_Channels; }

private:
    std::vector<GpuProgramParameters*> m_ParameterSets;
    GpuProgramParameters* m_FogParameters[4] = {};
    VertexChannelBindings m_Channels;
    GpuProgram* m_GpuProgram = nullptr;
};

class Program : public ThreadSharedObject
{
public:
    // Room for capacity variants.
    explicit Program(int capacity);
    // Every variant is destroyed through the device.
    ~Program() override;

    // Keeps the variant when its GPU program exists and is supported;
    // otherwise notes the refusal and destroys it. Null is ignored.
    void AddVariant(SubProgram* subProgram, uint64_t keywordMask);
    // The variant that best fits the active keyword set: each keyword it
    // shares with the set scores 1, each it needs that is off costs 16; the
    // first best wins. Null when there is none.
    SubProgram* ChooseVariant();
    // Offered at least one variant and refused none.
    bool IsUsable() const { return m_Offered && !m_HadUnsupported; }
    // Sets the shadow-variant flag, then returns the union of the source
    // channels of every variant's bindings.
    int GetChannelMask();
    bool HasShadowVariants() const { return m_HasShadowVariants; }

    int GetVariantCount() const { return m_Count; }
    SubProgram* GetVariant(int index) const { return m_SubPrograms[index]; }
    uint64_t GetKeywordMask(int index) const { return m_KeywordMasks[index]; }

private:
    static void DestroyRecord(SubProgram* subProgram);

    std::vector<SubProgram*> m_SubPrograms;
    std::vector<uint64_t> m_KeywordMasks;
    int m_Count = 0;
    uint64_t m_CachedKeywords = 0;
    int m_CachedIndex = -1;
    bool m_Offered = false;
    bool m_HadUnsupported = false;
    bool m_HasShadowVariants = false;
};
} // namespace ShaderLab
