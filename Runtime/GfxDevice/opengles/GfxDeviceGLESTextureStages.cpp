// The ES 1.1 device's texture stages: the texture combiners and the words
// of their stages, the texture, parameters and transform of each unit, and
// the texture matrices and coordinate generation loaded before each draw.
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include "External/shaderlab/Library/texenv.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GLESCaps.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLESPrivate.h"
#include "Runtime/GfxDevice/opengles/TextureCombinersGLESShared.h"
#include "Runtime/GfxDevice/opengles/TexturesGLESShared.h"
#include "Runtime/GfxDevice/opengles/VBOGLES.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// ---------------------------------------------------------------------------
// Texture combiners

namespace
{
// Indexed by the two-bit source fields of a combiner word, so the order is part of the word
// format. UsesConstant tests for the constant colour by its number, 2.
const GLenum kCombinerSources[4] = {GL_PREVIOUS, GL_TEXTURE, GL_CONSTANT, GL_PRIMARY_COLOR};
// In an operand code, bit 0 selects alpha and bit 1 selects one minus the value.
// ApplyCombinerWords sets bit 0 to turn a colour operand into its alpha form, so this order must
// stay.
const GLenum kCombinerOperands[4] = {GL_SRC_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR,
                                     GL_ONE_MINUS_SRC_ALPHA};
// Index 5 must stay GL_INTERPOLATE, which Decode picks for three-argument words, and 6 and 7 the
// dot products, which ApplyCombinerWords tests by number.
const GLenum kCombinerOperations[8] = {GL_REPLACE,  GL_MODULATE,    GL_ADD,      GL_ADD_SIGNED,
                                       GL_SUBTRACT, GL_INTERPOLATE, GL_DOT3_RGB, GL_DOT3_RGBA};
// The first index is the channel, 0 for colour and 1 for alpha, as in the loop of
// ApplyCombinerWords; the second is the argument number.
const GLenum kSourceNames[2][3] = {{GL_SRC0_RGB, GL_SRC1_RGB, GL_SRC2_RGB},
                                   {GL_SRC0_ALPHA, GL_SRC1_ALPHA, GL_SRC2_ALPHA}};
const GLenum kOperandNames[2][3] = {{GL_OPERAND0_RGB, GL_OPERAND1_RGB, GL_OPERAND2_RGB},
                                    {GL_OPERAND0_ALPHA, GL_OPERAND1_ALPHA, GL_OPERAND2_ALPHA}};

// One decoded combiner word (the shader language's SetTexture stage).
struct CombinerWord
{
    // Raw codes, not GL names. sourceC and operandC count only when threeArguments is set;
    // otherwise they hold bits of the operation code.
    int sourceB, operandB, operation, sourceA, operandA, scale;
    bool threeArguments;
    int threeKind, sourceC, operandC;
};

// From the low byte up, a word holds argument B, the operation, argument A and the scale.
// 0x02010100 gives scale 2, source A 1 (texture), operation 1 (modulate) and source B 0
// (previous): twice the texture times the previous stage.
CombinerWord Decode(uint32_t word)
{
    CombinerWord w;
    w.sourceB = int(word & 3u);
    w.operandB = int((word >> 2) & 0x3fu);
    const int operation = int((word >> 8) & 0xffu);
    w.sourceA = int((word >> 16) & 3u);
    w.operandA = int((word >> 18) & 0x3fu);
    w.scale = int(word >> 24);
    // Bit 7 of the operation byte changes the meaning of the rest: bits 0-1 become the third
    // source, bits 2-4 its operand and bits 5-6 a kind, and the operation is fixed to interpolate.
    w.threeArguments = (operation & 0x80) != 0;
    w.threeKind = (operation >> 5) & 3;
    w.sourceC = operation & 3;
    // Bit 0 is forced on, so the third argument reads an alpha: code 0 becomes 1 (GL_SRC_ALPHA)
    // and code 2 becomes 3 (GL_ONE_MINUS_SRC_ALPHA).
    w.operandC = ((operation >> 2) & 7) | 1;
    w.operation = w.threeArguments ? 5 : (operation & 7);
    return w;
}

float ScaleOf(int scale)
{
    // GL accepts only 1, 2 and 4 as combiner scales, so any other byte, such as 0 or 3, falls back
    // to 1.
    return scale == 2 || scale == 4 ? float(scale) : 1.0f;
}

// SetTextureCombiners indexes the stage arrays by unit number, so the two limits have to agree.
static_assert(int(TextureCombinerStagesGLES::kMaxStages) == int(GfxDeviceGLES::kMaxUnits),
              "a combiner stage for every texture unit");

// A three-argument operation other than interpolate.
bool IsRefusedWord(uint32_t word)
{
    // Bit 15 is the three-argument flag and bits 13 and 14 are the kind: 0x8000 passes, 0xA000 is
    // refused.
    return (word & 0x8000u) != 0 && (word & 0x6000u) != 0;
}

bool UsesConstant(uint32_t word)
{
    const CombinerWord w = Decode(word);
    // sourceC is tested only for three-argument words; in a plain add (operation 2) the same bits
    // would read as a constant source.
    return w.sourceA == 2 || w.sourceB == 2 || (w.threeArguments && w.sourceC == 2);
}
} // namespace

// Both words are checked before the stage is touched, so a refused word changes nothing. False
// also for a null handle or when SetStage declines.
bool SetTextureCombinerStageGLES(TextureCombiners* handle, int stage, uint32_t colorWord, uint32_t alphaWord,
                                 const ShaderLab::VectorVal& constantColor, int textureName, int matrixName)
{
    TextureCombinerStagesGLES* combiners = reinterpret_cast<TextureCombinerStagesGLES*>(handle);
    if (combiners == nullptr || IsRefusedWord(colorWord) || IsRefusedWord(alphaWord))
        return false;
    if (!combiners->SetStage(stage, colorWord, alphaWord, constantColor, textureName, matrixName))
        return false;
    // Worked out once here, so that SetTextureCombiners evaluates and sends the constant colour
    // only for stages where at least one word reads it.
    combiners->hasConstant[stage] = UsesConstant(colorWord) || UsesConstant(alphaWord);
    return true;
}

// Null when the pass needs more units than the device has, or uses a cube or 3D texture, because
// SetTexture binds GL_TEXTURE_2D only. A count of 0 passes these checks, and null texEnvs skips
// the dimension test. The result has to be freed through DeleteTextureCombiners, which casts the
// handle back to its real type.
TextureCombiners* GfxDeviceGLES::CreateTextureCombiners(int count, const ShaderLab::TextureBinding* texEnvs,
                                                        const ShaderLab::PropertySheet*, bool, bool)
{
    if (count < 0 || count > GetDeviceCaps().textureUnitLimit || count > kMaxUnits)
        return nullptr;
    for (int i = 0; i < count && texEnvs != nullptr; ++i)
    {
        const int dimension = texEnvs[i].GetDimension();
        if (dimension == kTexDimCube || dimension == kTexDim3D)
            return nullptr;
    }
    return reinterpret_cast<TextureCombiners*>(TextureCombinerStagesGLES::Create(count, texEnvs));
}

void GfxDeviceGLES::DeleteTextureCombiners(TextureCombiners*& combiners)
{
    // A later allocation can get the freed address. If m_LastCombiners still held it,
    // SetTextureCombiners could take the new combiners for the old ones and skip their set-up.
    if (combiners == m_LastCombiners)
        InvalidateTextureCombinerCache();
    delete reinterpret_cast<TextureCombinerStagesGLES*>(combiners);
    combiners = nullptr;
}

// GL's texture binding, enable, environment and matrix calls act on the active unit, so callers
// select it here first. The switch is skipped when m_ActiveUnit already matches, which holds only
// while unit changes go through this method or update that field.
void GfxDeviceGLES::ActivateUnit(int unit)
{
    if (unit != m_ActiveUnit)
    {
        GL().ActiveTexture(GL_TEXTURE0 + GLenum(unit));
        m_ActiveUnit = unit;
    }
}

void GfxDeviceGLES::DisableUnit(int unit)
{
    UnitState& state = m_Units[unit];
    // The cached texture and combiner words stay as they are: GL keeps a disabled unit's
    // environment, and SetTexture checks enabled before it trusts the cached texture.
    if (!state.enabled)
        return;
    ActivateUnit(unit);
    GL().Disable(GL_TEXTURE_2D);
    state.enabled = false;
    UpdateTexGenMasks(unit);
}

// Rebuilds the unit's bit in both masks; unit 2 owns bit 4. A disabled unit has neither bit, so
// this must run after each change to enabled, needsPosition or needsNormal.
void GfxDeviceGLES::UpdateTexGenMasks(int unit)
{
    const unsigned bit = 1u << unit;
    const UnitState& state = m_Units[unit];
    m_TexGenPositionMask = (m_TexGenPositionMask & ~bit) | (state.enabled && state.needsPosition ? bit : 0u);
    m_TexGenNormalMask = (m_TexGenNormalMask & ~bit) | (state.enabled && state.needsNormal ? bit : 0u);
}

// Sends only channels whose word differs from the one cached for the unit. The caller must have
// made the unit active, since the TexEnv calls carry no unit number.
void GfxDeviceGLES::ApplyCombinerWords(int unit, uint32_t colorWord, uint32_t alphaWord)
{
    UnitState& state = m_Units[unit];
    const CombinerWord color = Decode(colorWord);
    const bool dot3 = !color.threeArguments && (color.operation == 6 || color.operation == 7);
    for (int channel = 0; channel < 2; ++channel)
    {
        const uint32_t word = channel == 0 ? colorWord : alphaWord;
        int& cached = channel == 0 ? state.colorCombiner : state.alphaCombiner;
        if (int(word) == cached)
            continue;
        cached = int(word);
        // A dot product writes all channels from the colour word: its alpha
        // word is only recorded.
        if (channel == 1 && dot3)
            continue;
        const CombinerWord w = Decode(word);
        const bool alpha = channel == 1;
        auto operand = [&](int code)
        {
            // The alpha channel can read only alpha operands, so code 0 becomes 1 and code 2
            // becomes 3. The mask keeps the wider operand field inside the four-entry table.
            const int value = (alpha ? (code | 1) : code) & 3;
            return GLint(kCombinerOperands[value]);
        };
        GL().TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        GL().TexEnvi(GL_TEXTURE_ENV, alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB,
                     GLint(kCombinerOperations[w.operation & 7]));
        // Argument A goes in slot 0 and B in slot 1. The order matters for subtract, which gives A
        // - B, and for interpolate, which gives A * C + B * (1 - C).
        GL().TexEnvi(GL_TEXTURE_ENV, kSourceNames[channel][0], GLint(kCombinerSources[w.sourceA]));
        GL().TexEnvi(GL_TEXTURE_ENV, kOperandNames[channel][0], operand(w.operandA));
        GL().TexEnvi(GL_TEXTURE_ENV, kSourceNames[channel][1], GLint(kCombinerSources[w.sourceB]));
        GL().TexEnvi(GL_TEXTURE_ENV, kOperandNames[channel][1], operand(w.operandB));
        if (w.threeArguments)
        {
            GL().TexEnvi(GL_TEXTURE_ENV, kSourceNames[channel][2], GLint(kCombinerSources[w.sourceC]));
            GL().TexEnvi(GL_TEXTURE_ENV, kOperandNames[channel][2], operand(w.operandC));
        }
        GL().TexEnvf(GL_TEXTURE_ENV, alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE, ScaleOf(w.scale));
    }
}

// Sets up each unit the pass uses and disables the rest. A null handle leaves the current set-up
// alone. Outside the vertex-lit loop the whole set-up runs on each call, though the layers below
// still skip GL calls for unchanged textures and words.
void GfxDeviceGLES::SetTextureCombiners(TextureCombiners* handle, const ShaderLab::PropertySheet* props)
{
    TextureCombinerStagesGLES* combiners = reinterpret_cast<TextureCombinerStagesGLES*>(handle);
    if (combiners == nullptr)
        return;
    // Inside the vertex-lit loop consecutive draws of one pass with one
    // sheet keep the stage set-up of the draw before.
    if (IsInsideVertexLitRenderLoop() && handle == m_LastCombiners && props == m_LastSheet)
        return;
    const int units = UnitLimit();
    for (int unit = 0; unit < units; ++unit)
    {
        // Units past the pass's stages may still be enabled by an earlier pass and would blend
        // their texture into this one.
        if (unit >= combiners->count)
        {
            DisableUnit(unit);
            continue;
        }
        // The texture comes from this sheet: the combiners are shared by
        // every material drawing the pass.
        if (combiners->textureName[unit] != -1)
            ShaderLab::TextureBinding::PrepareForStage(
                combiners->textureName[unit], combiners->matrixName[unit], props, combiners->stages[unit]);
        ShaderLab::TextureBinding::Apply(unit, combiners->stages[unit]);
        ActivateUnit(unit);
        if (combiners->hasConstant[unit])
        {
            // Evaluated on each set-up and not cached by value, because the colour can depend on
            // the property sheet and not just on the combiners.
            float color[4];
            combiners->constantColor[unit].Evaluate(props, color);
            GL().TexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, color);
        }
        ApplyCombinerWords(unit, combiners->colorCombiner[unit], combiners->alphaCombiner[unit]);
    }
    ActivateUnit(0);
    // Remembered only after all units are set, so the shortcut at the top matches a finished
    // set-up.
    m_LastCombiners = handle;
    m_LastSheet = props;
}

// ---------------------------------------------------------------------------
// Textures, their parameters and transforms on each unit

void GfxDeviceGLES::SetTexture(int unit, TextureID texture, int)
{
    if (unit < 0 || unit >= kMaxUnits)
        return;
    // The unit is made active even when the texture turns out to be bound already. Callers such as
    // SetTextureParams and CreateColorTexture2DGLES follow this call with GL calls that act on the
    // active unit's texture.
    ActivateUnit(unit);
    UnitState& state = m_Units[unit];
    if (state.enabled && state.texture == texture)
        return;
    if (!state.enabled)
        GL().Enable(GL_TEXTURE_2D);
    GL().BindTexture(GL_TEXTURE_2D, GLuint(texture));
    state.texture = texture;
    state.enabled = true;
    UpdateTexGenMasks(unit);
}

void GfxDeviceGLES::SetTextureParams(TextureID texture, int dimension, int filter, int wrap, int anisoLevel,
                                     bool hasMipMap, int)
{
    // Sampling parameters belong to the texture bound on the active unit, so the texture is bound
    // to unit 0 first and stays there afterwards.
    SetTexture(0, texture, dimension);
    // ES 1.1 has 2D textures only.
    SetTextureSamplingGLES(GL_TEXTURE_2D, filter, wrap, anisoLevel, hasMipMap);
}

void GfxDeviceGLES::SetTextureBias(int unit, float bias)
{
    if (unit < 0 || unit >= kMaxUnits)
        return;
    UnitState& state = m_Units[unit];
    // Without the mip bias capability GL is not called, but the value is still recorded.
    if (state.bias != bias && GetDeviceCaps().supportsMipBias)
    {
        ActivateUnit(unit);
        GL().TexEnvf(GL_TEXTURE_FILTER_CONTROL_EXT, GL_TEXTURE_LOD_BIAS_EXT, bias);
    }
    state.bias = bias;
}

// Only records the state; BeforeDrawCall loads the matrix, because some modes also need the world
// and view matrices of the draw. A null matrix counts as identity.
void GfxDeviceGLES::SetTextureTransform(int unit, int, int texGen, bool identity, const float matrix[16])
{
    if (unit < 0 || unit >= kMaxUnits)
        return;
    UnitState& state = m_Units[unit];
    state.texGen = texGen;
    state.needsPosition = texGen == kTexGenObject || texGen == kTexGenEyeLinear;
    state.needsNormal = texGen == kTexGenSphereMap;
    if (identity || matrix == nullptr)
        state.matrix.SetIdentity();
    else
        std::memcpy(state.matrix.GetPtr(), matrix, sizeof(float) * 16);
    // identityMatrix is what the unit should have, identityLoaded what GL holds now. Only
    // BeforeDrawCall changes the second here, when it really loads a matrix.
    state.identityMatrix = identity || matrix == nullptr;
    UpdateTexGenMasks(unit);
}

// ---------------------------------------------------------------------------
// Texture matrices and coordinate generation

void GfxDeviceGLES::BeforeDrawCall(bool)
{
    // A draw with a colour array leaves GL's current colour undefined: the
    // next SetColor must reach GL.
    if ((GetEnabledVertexArraysGLES() & 2u) != 0 || m_Immediate.vertices.size() > 0)
        Forget(m_Color);
    const int units = UnitLimit();
    bool any = false;
    Matrix4x4f worldView;
    // The right-hand matrix applies first, so this takes object space through the world into eye
    // space.
    Multiply(m_View, m_World, worldView);
    for (int unit = 0; unit < units; ++unit)
    {
        UnitState& state = m_Units[unit];
        if (!state.enabled)
            continue;
        switch (state.texGen)
        {
        case kTexGenDisabled:
        case kTexGenObject:
            // These modes do not depend on the world-view matrix, so an identity already in GL
            // needs no reload. The other modes go on to load a matrix for each draw.
            if (state.identityMatrix && state.identityLoaded)
                continue;
            break;
        default:
            break;
        }
        ActivateUnit(unit);
        // The matrix mode is switched once, by the first unit that needs a load; a draw with
        // nothing to load leaves it untouched.
        if (!any)
            GL().MatrixMode(GL_TEXTURE);
        any = true;
        switch (state.texGen)
        {
        case kTexGenDisabled:
        case kTexGenObject:
            if (state.identityMatrix)
            {
                GL().LoadIdentity();
                state.identityLoaded = true;
            }
            else
            {
                // In object mode the positions arrive as texture coordinates, so the unit's own
                // matrix is enough.
                GL().LoadMatrixf(state.matrix.GetPtr());
                state.identityLoaded = false;
            }
            break;
        case kTexGenSphereMap:
        case kTexGenEyeLinear:
        {
            // Normals (sphere map) or positions (eye linear) arrive as
            // texture coordinates.
            Matrix4x4f result;
            // Eye linear takes the position to eye space first and then applies the unit's matrix.
            if (state.texGen == kTexGenSphereMap)
                SphereMapTextureMatrix(state.matrix, worldView, result);
            else
                Multiply(state.matrix, worldView, result);
            GL().LoadMatrixf(result.GetPtr());
            state.identityLoaded = false;
            break;
        }
        default:
            ErrorString("TexGen cube modes are not supported by OpenGLES!");
            // The unit then uses its incoming coordinates unchanged, not a matrix left from an
            // earlier draw.
            GL().LoadIdentity();
            state.identityLoaded = true;
            break;
        }
    }
    // Later matrix loads would otherwise go to a texture matrix.
    if (any)
        GL().MatrixMode(GL_MODELVIEW);
}

// Gives the same answer as the unit's bit in m_TexGenPositionMask; false for a disabled unit or
// one out of range.
bool GfxDeviceGLES::TexGenNeedsPosition(int unit) const
{
    if (unit < 0 || unit >= kMaxUnits)
        return false;
    const UnitState& state = m_Units[unit];
    return state.enabled && (state.texGen == kTexGenObject || state.texGen == kTexGenEyeLinear);
}

// Sphere mapping is the one mode fed with normals; the result matches the unit's bit in
// m_TexGenNormalMask.
bool GfxDeviceGLES::TexGenNeedsNormal(int unit) const
{
    if (unit < 0 || unit >= kMaxUnits)
        return false;
    const UnitState& state = m_Units[unit];
    return state.enabled && state.texGen == kTexGenSphereMap;
}
