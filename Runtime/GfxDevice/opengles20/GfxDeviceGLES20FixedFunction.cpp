// The ES 2.0 device's fixed-function emulation: the caches of its programs
// and shaders, the key of the state a draw emulates, the program made for
// it, and the matrices and texture coordinate generation it is given.
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"

#include "External/shaderlab/Library/PassRenderState.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles/MatrixGLESShared.h"
#include "Runtime/GfxDevice/opengles20/GpuProgramsGLES20.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

// ---------------------------------------------------------------------------
// Fixed-function emulation caches: programs by full key, shaders by the part
// of the key each stage reads, so programs share shaders. Process-wide and
// main thread only; entries stay until the context is lost.

namespace
{
// Holds a linked program and the shaders it was made from. The shader names are borrowed: the two
// shader maps own them, and ClearFixedFunctionCachesGLES20 deletes them through those maps, not
// through this entry.
struct CachedEmulationProgram
{
    unsigned vertexShader = 0;
    unsigned fragmentShader = 0;
    EmulationProgramGLES20 program;
};

struct FixedFunctionCaches
{
    // The three maps take the same full key but compare it differently. Two keys that differ only
    // in fragment state are equal to vertexShaders, which then keeps a single shader under
    // whichever key came first.
    std::map<FixedFunctionKey, CachedEmulationProgram, FixedFunctionProgramLess> programs;
    std::map<FixedFunctionKey, unsigned, FixedFunctionVertexLess> vertexShaders;
    std::map<FixedFunctionKey, unsigned, FixedFunctionFragmentLess> fragmentShaders;
};

FixedFunctionCaches& Caches()
{
    static FixedFunctionCaches caches;
    return caches;
}
} // namespace

FixedFunctionCacheSizes GetFixedFunctionCacheSizesGLES20()
{
    FixedFunctionCaches& c = Caches();
    return {c.programs.size(), c.vertexShaders.size(), c.fragmentShaders.size()};
}

// Entries that failed to link hold program 0 and have nothing to delete. The maps are emptied in
// the same call, because names left in them would refer to deleted objects at the next lookup.
void ClearFixedFunctionCachesGLES20()
{
    FixedFunctionCaches& c = Caches();
    for (auto& entry : c.programs)
        if (entry.second.program.program != 0)
            GL().DeleteProgram(entry.second.program.program);
    for (auto& entry : c.vertexShaders)
        GL().DeleteShader(entry.second);
    for (auto& entry : c.fragmentShaders)
        GL().DeleteShader(entry.second);
    c.programs.clear();
    c.vertexShaders.clear();
    c.fragmentShaders.clear();
    // GL may hand a deleted program's name to a new one. With the old name still on record,
    // UseProgramGLES20 would take the new program for the current one and skip the bind.
    ForgetCurrentProgramGLES20();
}

// Several states are folded to one value, so draws that differ only in them share a program. Units
// past unitCount are not copied, so leftover state there cannot split the cache.
FixedFunctionKey GfxDeviceGLES20::BuildFixedFunctionKey() const
{
    FixedFunctionKey key;
    key.unitCount = std::clamp(m_ActiveTextureCount, 0, int(kMaxUnits));
    for (int unit = 0; unit < key.unitCount; ++unit)
    {
        const UnitState& state = m_Units[unit];
        key.colorCombiner[unit] = uint32_t(state.colorCombiner);
        key.alphaCombiner[unit] = uint32_t(state.alphaCombiner);
        key.cubeMap[unit] = state.dimension == kTexDimCube ? 1 : 0;
        key.texGen[unit] = state.texGen;
    }
    key.lighting = m_Lighting ? 1 : 0;
    // With lighting off, specular is 1 whatever m_SeparateSpecular says, so that flag cannot split
    // the unlit programs.
    key.specular = m_Lighting ? (m_SeparateSpecular ? 1 : 0) : 1;
    if (m_Lighting)
    {
        bool allDirectional = true;
        for (int light = 0; light < m_LightCount && light < kMaxUnits; ++light)
            allDirectional = allDirectional && m_LightTypes[light] == 1; // 1: directional
        key.allDirectional = allDirectional ? 1 : 0;
        // Unless all lights are directional, the count is rounded up to a multiple of four: 5
        // lights give (5 + 3) / 4 * 4 = 8, and 1 to 4 give 4. Directional sets keep the exact
        // count, and an empty set counts as directional with 0.
        key.lightCount = int8_t(allDirectional ? m_LightCount : (m_LightCount + 3) / 4 * 4);
    }
    key.fogMode = int8_t(m_FogParams.mode > 0 ? m_FogParams.mode : 0);
    key.alphaTest = int8_t(m_AlphaFunc == -1 || m_AlphaFunc == 0 || m_AlphaFunc == 1 || m_AlphaFunc == 8 ? 0
                                                                                                           : m_AlphaFunc);
    key.uniformColor = m_HasVertexColor ? 0 : 1;
    switch (m_ColorMaterial)
    {
    case -1: // not set since the state was invalidated
    case 0: break;
    case 1: key.colorMaterialEmission = 1; break;
    case 2: key.colorMaterialAmbientDiffuse = 1; break;
    default: ErrorString("Unsupported color material mode"); break;
    }
    return key;
}

// Returns the uniform table of the bound program, or null when there is none to draw with. The
// table lives in a map node, which does not move when entries are added, so the pointer holds
// until the caches are cleared.
const ProgramUniformTable* GfxDeviceGLES20::ApplyFixedFunctionProgram()
{
    const FixedFunctionKey key = BuildFixedFunctionKey();
    FixedFunctionCaches& caches = Caches();
    auto found = caches.programs.find(key);
    if (found == caches.programs.end())
    {
        CachedEmulationProgram entry;
        auto vertex = caches.vertexShaders.find(key);
        if (vertex == caches.vertexShaders.end())
            vertex = caches.vertexShaders
                         .emplace(key, CompileEmulationShaderGLES20(true, GenerateFixedFunctionVertexShader(key)))
                         .first;
        auto fragment = caches.fragmentShaders.find(key);
        if (fragment == caches.fragmentShaders.end())
            fragment =
                caches.fragmentShaders
                    .emplace(key, CompileEmulationShaderGLES20(false, GenerateFixedFunctionFragmentShader(key)))
                    .first;
        entry.vertexShader = vertex->second;
        entry.fragmentShader = fragment->second;
        CreateEmulationProgram(entry.vertexShader, entry.fragmentShader, entry.program);
        // A program that failed to link is stored too, with program 0, so the next draw with this
        // key finds it and does not compile and link again.
        found = caches.programs.emplace(key, std::move(entry)).first;
    }
    const EmulationProgramGLES20& program = found->second.program;
    if (program.program == 0)
    {
        // It did not link: nothing draws with it.
        UseProgramGLES20(0);
        return nullptr;
    }
    ApplyEmulationProgram(program, m_CurrentSheet != nullptr ? m_CurrentSheet : &ShaderLab::GetGlobalProperties());
    return &program.uniforms;
}

namespace
{
Matrix4x4f Transposed(const Matrix4x4f& m)
{
    Matrix4x4f t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            t.Get(r, c) = m.Get(c, r);
    return t;
}

float ColumnLength(const Matrix4x4f& m, int column)
{
    return std::sqrt(m.Get(0, column) * m.Get(0, column) + m.Get(1, column) * m.Get(1, column) +
                     m.Get(2, column) * m.Get(2, column));
}

void ClearTranslation(Matrix4x4f& m)
{
    m.Get(0, 3) = m.Get(1, 3) = m.Get(2, 3) = 0.0f;
}
} // namespace

// Units past the active count get identity, as does an unknown mode after its error.
Matrix4x4f GfxDeviceGLES20::TextureMatrixForDraw(int unit) const
{
    Matrix4x4f result(Matrix4x4f::kIdentity);
    if (unit >= m_ActiveTextureCount)
        return result;
    const UnitState& state = m_Units[unit];
    const Matrix4x4f unitMatrix = state.identityMatrix ? Matrix4x4f(Matrix4x4f::kIdentity) : state.matrix;
    switch (state.texGen)
    {
    case kTexGenDisabled:
    case kTexGenObject: result = unitMatrix; break;
    case kTexGenEyeLinear: Multiply(unitMatrix, m_WorldView, result); break;
    case kTexGenSphereMap: SphereMapTextureMatrix(unitMatrix, m_WorldView, result); break;
    case kTexGenCubeReflect:
    case kTexGenCubeNormal:
    {
        result = m_WorldView;
        // One factor, taken from the world matrix's first column, rescales all three axes, so this
        // suits uniform scale: a scale of 2 gives k = 0.5. A zero column gives 0 and not a
        // division by zero. The unit's own matrix plays no part in the two cube modes.
        const float length = ColumnLength(m_World, 0);
        const float k = length > 0.0f ? 1.0f / length : 0.0f;
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 4; ++r)
                result.Get(r, c) *= k;
        ClearTranslation(result);
        break;
    }
    default:
    {
        char message[64];
        std::snprintf(message, sizeof message, "Unknown TexGen mode %d", state.texGen);
        ErrorString(message);
        break;
    }
    }
    return result;
}

// Uniform calls write to the program in use, so the table's program must be bound before this
// runs. Slots with a negative location are skipped before their matrix is computed.
void GfxDeviceGLES20::UploadStateMatrices(const ProgramUniformTable& table)
{
    // Outside normalization mode 2 the factor is 1, and the multiplications below change nothing.
    const float scale = m_NormalizationMode == 2 ? m_BuiltinParamValues.GetVectorParam(kShaderVecScale).w : 1.0f;
    for (int index = 0; index < kStateMatrixCount; ++index)
    {
        const ProgramUniformTable::MatrixBinding& binding = table.GetMatrixBinding(index);
        if (binding.location < 0)
            continue;
        Matrix4x4f m;
        switch (index)
        {
        case 0: Multiply(m_DeviceProjection, m_WorldView, m); break;
        case 1: m = m_WorldView; break;
        case 2: m = m_World; break;
        case 3: m = m_DeviceProjection; break;
        case 4:
        {
            Matrix4x4f world = m_World;
            for (int c = 0; c < 3; ++c)
                for (int r = 0; r < 3; ++r)
                    world.Get(r, c) *= scale;
            InvertAffine(world, m);
            break;
        }
        case 5: m = Transposed(m_WorldView); break;
        case 6:
        {
            Matrix4x4f inverse;
            InvertAffine(m_WorldView, inverse);
            m = Transposed(inverse);
            break;
        }
        case 15:
            m = m_WorldView;
            ClearTranslation(m);
            for (int c = 0; c < 3; ++c)
                for (int r = 0; r < 3; ++r)
                    m.Get(r, c) *= scale;
            break;
        // The remaining slots are texture matrices, so index 7 is unit 0 and index 14 is unit 7.
        default: m = TextureMatrixForDraw(index - 7); break;
        }
        const float* v = m.GetPtr();
        if (binding.rowCount == 3 && binding.columnCount == 3)
        {
            // Elements are stored by column, so leaving out v[3], v[7] and v[11] drops the bottom
            // row, and stopping at v[10] drops the translation.
            const float upper[9] = {v[0], v[1], v[2], v[4], v[5], v[6], v[8], v[9], v[10]};
            GL().UniformMatrix3fv(binding.location, 1, GL_FALSE, upper);
        }
        else
            GL().UniformMatrix4fv(binding.location, 1, GL_FALSE, v);
    }
}

// A shader program computes its own coordinates, so with m_CurrentSubProgram set no unit's mode
// counts.
bool GfxDeviceGLES20::TexGenNeedsPosition(int unit) const
{
    if (unit < 0 || unit >= m_ActiveTextureCount || m_CurrentSubProgram != nullptr)
        return false;
    return m_Units[unit].texGen == kTexGenObject || m_Units[unit].texGen == kTexGenEyeLinear;
}

bool GfxDeviceGLES20::TexGenNeedsNormal(int unit) const
{
    if (unit < 0 || unit >= m_ActiveTextureCount || m_CurrentSubProgram != nullptr)
        return false;
    int mode = m_Units[unit].texGen;
    return mode == kTexGenSphereMap || mode == kTexGenCubeReflect || mode == kTexGenCubeNormal;
}

bool GfxDeviceGLES20::AnyTexGenNeedsPosition(int) const
{
    return m_CurrentSubProgram == nullptr && m_TexGenPositionMask != 0;
}

bool GfxDeviceGLES20::AnyTexGenNeedsNormal() const
{
    return m_CurrentSubProgram == nullptr && m_TexGenNormalMask != 0;
}
