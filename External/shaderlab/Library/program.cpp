/*
 * Builds the compiled records a shader pass draws with, keeps those whose GPU program is supported
 * and picks one against the active keywords. AddVariant takes ownership of a record and stores it
 * and its keyword mask at the same index. Variants must be in place before the first
 * ChooseVariant, because a cached choice is checked against the active mask alone. GetChannelMask
 * must run before HasShadowVariants, which only reads the flag it sets.
 */
#include "External/shaderlab/Library/program.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Utilities/Log.h"

#include <bit>
#include <climits>

namespace ShaderLab
{
SubProgram::SubProgram(const std::string& text, ShaderErrorList* errors)
{
    // A first set exists before the device is called, since CreateGpuProgram receives this record
    // while it is still being built. With no device the GPU program stays null, and AddVariant
    // refuses such a record.
    m_ParameterSets.push_back(new GpuProgramParameters());
    for (GpuProgramParameters*& selected : m_FogParameters)
        selected = m_ParameterSets[0];
    if (GfxDevice* device = GetGfxDevicePtr())
        m_GpuProgram = device->CreateGpuProgram(*this, text, errors);
}

SubProgram::~SubProgram()
{
    delete m_GpuProgram;
    for (GpuProgramParameters* parameters : m_ParameterSets)
        delete parameters;
}

void SubProgram::SetFogParameterSets(bool fourSets)
{
    // Set 0 is never dropped, so its contents survive a switch either way. Going from four sets to
    // one frees sets 1 to 3, which ends any reference GetParameters gave to them.
    const size_t wanted = fourSets ? 4 : 1;
    while (m_ParameterSets.size() > wanted)
    {
        delete m_ParameterSets.back();
        m_ParameterSets.pop_back();
    }
    while (m_ParameterSets.size() < wanted)
        m_ParameterSets.push_back(new GpuProgramParameters());
    for (int mode = 0; mode < 4; ++mode)
        m_FogParameters[mode] = m_ParameterSets[fourSets ? mode : 0];
}

GpuProgramParameters& SubProgram::GetParameters(int fogMode) const
{
    return *m_FogParameters[fogMode >= 0 && fogMode < 4 ? fogMode : 0];
}

Program::Program(int capacity)
    : m_SubPrograms(capacity > 0 ? size_t(capacity) : 0, nullptr),
      m_KeywordMasks(capacity > 0 ? size_t(capacity) : 0, 0)
{
}

Program::~Program()
{
    for (int i = 0; i < m_Count; ++i)
        DestroyRecord(m_SubPrograms[i]);
}

void Program::DestroyRecord(SubProgram* subProgram)
{
    // With no device left, the record's own destructor does the freeing.
    if (GfxDevice* device = GetGfxDevicePtr())
        device->DestroySubProgram(subProgram);
    else
        delete subProgram;
}

void Program::AddVariant(SubProgram* subProgram, uint64_t keywordMask)
{
    if (subProgram == nullptr)
        return;
    m_Offered = true;
    const GpuProgram* gpuProgram = subProgram->GetGpuProgram();
    if (gpuProgram == nullptr || !gpuProgram->IsSupported())
    {
        m_HadUnsupported = true;
        DestroyRecord(subProgram);
        return;
    }
    if (m_Count >= int(m_SubPrograms.size()))
    {
        // The front end sizes the program for its sub-programs; more would
        // write past the arrays.
        ErrorString("Program has more variants than it was created for");
        DestroyRecord(subProgram);
        return;
    }
    m_SubPrograms[m_Count] = subProgram;
    m_KeywordMasks[m_Count] = keywordMask;
    ++m_Count;
}

SubProgram* Program::ChooseVariant()
{
    const uint64_t active = GetActiveShaderKeywords().GetMask();
    if (m_CachedIndex != -1 && active == m_CachedKeywords)
        return m_SubPrograms[m_CachedIndex];
    int bestScore = INT_MIN;
    int bestIndex = -1;
    for (int i = 0; i < m_Count; ++i)
    {
        const uint64_t mask = m_KeywordMasks[i];
        // With A and B active, a variant needing A scores 1, one needing A and C scores 1 - 16 =
        // -15, and one needing nothing scores 0. INT_MIN lies below the lowest possible score of
        // -1024, so a program with variants gets a choice.
        const int score = std::popcount(active & mask) - 16 * std::popcount(mask & ~active);
        if (score > bestScore)
        {
            bestScore = score;
            bestIndex = i;
        }
    }
    m_CachedKeywords = active;
    m_CachedIndex = bestIndex;
    return bestIndex != -1 ? m_SubPrograms[bestIndex] : nullptr;
}

int Program::GetChannelMask()
{
    static const int kShadowsDepth = ShaderKeywords::Create("SHADOWS_DEPTH");
    static const int kShadowsCube = ShaderKeywords::Create("SHADOWS_CUBE");
    static const int kShadowsScreen = ShaderKeywords::Create("SHADOWS_SCREEN");
    const uint64_t shadowBits = (uint64_t(1) << kShadowsDepth) | (uint64_t(1) << kShadowsCube) |
                                (uint64_t(1) << kShadowsScreen);
    m_HasShadowVariants = false;
    for (int i = 0; i < m_Count; ++i)
    {
        if ((m_KeywordMasks[i] & shadowBits) != 0)
        {
            m_HasShadowVariants = true;
            break;
        }
    }
    uint32_t channels = 0;
    for (int i = 0; i < m_Count; ++i)
        channels |= m_SubPrograms[i]->GetChannels().GetSourceMap();
    return int(channels);
}
} // namespace ShaderLab
