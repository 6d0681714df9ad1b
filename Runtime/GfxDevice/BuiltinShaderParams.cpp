/*
 * Turns shader property names into indices of the engine-maintained values, and indices back into
 * primary names. The constant arrays define the indices by position; BuildBuiltinTables copies
 * them with their aliases into sorted tables that share one static pointer. Lookups by name reach
 * those tables through Tables, which builds them when needed, while lookups by index read the
 * arrays directly and need no tables. GetBuiltinPropertyID joins the vector, matrix and texture
 * lookups into one identifier space.
 */
#include "Runtime/GfxDevice/BuiltinShaderParams.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// The position in the array is the index, here and in the other name arrays. An array with fewer
// names than its count would end in null pointers, which the sort would pass to strcmp.
const char* const kStateMatrixNames[kStateMatrixCount] = {
    "glstate_matrix_mvp",
    "glstate_matrix_modelview0",
    "_Object2World",
    "glstate_matrix_projection",
    "_World2Object",
    "glstate_matrix_transpose_modelview0",
    "glstate_matrix_invtrans_modelview0",
    "glstate_matrix_texture0",
    "glstate_matrix_texture1",
    "glstate_matrix_texture2",
    "glstate_matrix_texture3",
    "glstate_matrix_texture4",
    "glstate_matrix_texture5",
    "glstate_matrix_texture6",
    "glstate_matrix_texture7",
    "_glesNormalMatrix",
};

// The order must agree with BuiltinVectorParam: duzad_Scale is entry 40, which is kShaderVecScale,
// and _glesFFColor is entry 79. A name inserted in the middle shifts all later entries, and the
// numbers in the enum and the alias list have to follow.
const char* const kBuiltinVectorNames[kBuiltinVectorCount] = {
    "duzad_LightColor0",
    "duzad_LightColor1",
    "duzad_LightColor2",
    "duzad_LightColor3",
    "duzad_LightPosition0",
    "duzad_LightPosition1",
    "duzad_LightPosition2",
    "duzad_LightPosition3",
    "glstate_light0_spotDirection",
    "glstate_light1_spotDirection",
    "glstate_light2_spotDirection",
    "glstate_light3_spotDirection",
    "duzad_LightAtten0",
    "duzad_LightAtten1",
    "duzad_LightAtten2",
    "duzad_LightAtten3",
    "glstate_lightmodel_ambient",
    "_WorldSpaceLightPos0",
    "_LightColor0",
    "_WorldSpaceCameraPos",
    "_ProjectionParams",
    "_ScreenParams",
    "_ZBufferParams",
    "_LightPositionRange",
    "duzad_Ambient",
    "duzad_LightmapFade",
    "_ShadowOffsets0",
    "_ShadowOffsets1",
    "_ShadowOffsets2",
    "_ShadowOffsets3",
    "_LightShadowData",
    "duzad_LightShadowBias",
    "_LightSplitsNear",
    "_LightSplitsFar",
    "duzad_ShadowSplitSpheres0",
    "duzad_ShadowSplitSpheres1",
    "duzad_ShadowSplitSpheres2",
    "duzad_ShadowSplitSpheres3",
    "duzad_ShadowSplitSqRadii",
    "duzad_ShadowFadeCenterAndType",
    "duzad_Scale",
    "duzad_SHAr",
    "duzad_SHAg",
    "duzad_SHAb",
    "duzad_SHBr",
    "duzad_SHBg",
    "duzad_SHBb",
    "duzad_SHC",
    "_Time",
    "_SinTime",
    "_CosTime",
    "_PiTime",
    "duzad_4LightPosX0",
    "duzad_4LightPosY0",
    "duzad_4LightPosZ0",
    "duzad_4LightAtten0",
    "duzad_LightmapST",
    "duzad_FogStart",
    "duzad_FogEnd",
    "duzad_FogDensity",
    "duzad_FogColor",
    "duzad_ColorSpaceGrey",
    "duzad_NPOTScale",
    "white_TexelSize",
    "black_TexelSize",
    "red_TexelSize",
    "gray_TexelSize",
    "grey_TexelSize",
    "grayscaleRamp_TexelSize",
    "greyscaleRamp_TexelSize",
    "bump_TexelSize",
    "lightmap_TexelSize",
    "duzad_Lightmap_TexelSize",
    "duzad_LightmapInd_TexelSize",
    "duzad_LightmapThird_TexelSize",
    "_LightTextureB0_TexelSize",
    "_GUIClipTexture_TexelSize",
    "_DitherMaskLOD_TexelSize",
    "duzad_RandomRotation16_TexelSize",
    "_glesFFColor",
    "_glesTextureEnvColor0",
    "_glesTextureEnvColor1",
    "_glesTextureEnvColor2",
    "_glesTextureEnvColor3",
    "_glesTextureEnvColor4",
    "_glesTextureEnvColor5",
    "_glesTextureEnvColor6",
    "_glesTextureEnvColor7",
    "_glesFrontMaterial.emission",
    "_glesFrontMaterial.ambient",
    "_glesFrontMaterial.diffuse",
    "_glesFrontMaterial.specular",
    "_glesFrontMaterial.shininess",
    "_glesAlphaTestReference",
    "_glesFogColor",
    "_glesFogParams",
};

// One name with the index it leads to; several names may share an index. The name is not copied,
// so it must outlive the table, as the string literals used here do.
struct NameAlias
{
    const char* name;
    int index;
};

// An alias shares the value slot of its primary name: glstate_light0_attenuation gives 12, the
// same as duzad_LightAtten0.
const NameAlias kBuiltinVectorAliases[] = {
    {"glstate_light0_diffuse", 0},     {"glstate_light1_diffuse", 1},     {"glstate_light2_diffuse", 2},
    {"glstate_light3_diffuse", 3},     {"glstate_light0_position", 4},    {"glstate_light1_position", 5},
    {"glstate_light2_position", 6},    {"glstate_light3_position", 7},    {"glstate_light0_attenuation", 12},
    {"glstate_light1_attenuation", 13}, {"glstate_light2_attenuation", 14}, {"glstate_light3_attenuation", 15},
};

const char* const kBuiltinMatrixNames[kBuiltinMatrixCount] = {
    "_WorldToCamera",      "_CameraToWorld", "_World2Shadow",          "_World2Shadow1",
    "_World2Shadow2",      "_World2Shadow3", "duzad_LightmapMatrix",   "_Projector",
    "_ProjectorDistance",  "_ProjectorClip", "_GUIClipTextureMatrix",  "_LightMatrix0",
};

// The names with and without the digit 0 both lead to entry 2, _World2Shadow, and
// duzad_World2Shadow3 leads to entry 5, _World2Shadow3.
const NameAlias kBuiltinMatrixAliases[] = {
    {"duzad_World2Shadow", 2},  {"duzad_World2Shadow0", 2}, {"duzad_World2Shadow1", 3},
    {"duzad_World2Shadow2", 4}, {"duzad_World2Shadow3", 5},
};

// The two spellings gray and grey are separate entries, 3 and 4, not aliases, so a value stored
// for one does not appear under the other.
const char* const kBuiltinTextureNames[kBuiltinTextureCount] = {
    "white",         "black", "red",      "gray",          "grey",              "grayscaleRamp",
    "greyscaleRamp", "bump",  "lightmap", "duzad_Lightmap", "duzad_LightmapInd", "duzad_LightmapThird",
    "_DitherMaskLOD", "duzad_RandomRotation16",
};

typedef std::vector<NameAlias> NameTable;

struct BuiltinTables
{
    NameTable stateMatrices;
    NameTable vectors;
    NameTable matrices;
    NameTable textures;
};

// Null until the first lookup and again after ReleaseBuiltinTables.
BuiltinTables* s_Tables = nullptr;

void SortTable(NameTable& table)
{
    std::sort(table.begin(), table.end(),
              [](const NameAlias& a, const NameAlias& b) { return std::strcmp(a.name, b.name) < 0; });
}

NameTable MakeTable(const char* const* names, int count, const NameAlias* aliases, int aliasCount)
{
    NameTable table;
    table.reserve(count + aliasCount);
    // Each entry carries its index, so sorting may move it freely. In the texture table
    // _DitherMaskLOD sorts to the front but still gives 12.
    for (int i = 0; i < count; ++i)
        table.push_back({names[i], i});
    for (int i = 0; i < aliasCount; ++i)
        table.push_back(aliases[i]);
    SortTable(table);
    return table;
}

int Find(const NameTable& table, const char* name)
{
    if (name == nullptr)
        return -1;
    // Names within a table are distinct, so the first match is the only one.
    for (const NameAlias& entry : table)
    {
        if (std::strcmp(entry.name, name) == 0)
            return entry.index;
    }
    return -1;
}

const BuiltinTables& Tables()
{
    BuildBuiltinTables();
    return *s_Tables;
}
} // namespace

BuiltinValueStore::BuiltinValueStore()
{
    for (Vector4f& v : vectors)
        v = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    // Runs after the loop that zeroes the vectors, which would otherwise wipe these ones out. It
    // touches entries 4 to 7.
    for (int i = 0; i < 4; ++i)
        vectors[kShaderVecLightPosition0 + i].x = 1.0f;
    for (Matrix4x4f& m : matrices)
        m.SetZero();
}

void BuildBuiltinTables()
{
    if (s_Tables != nullptr)
        return;
    BuiltinTables* tables = new BuiltinTables();
    tables->stateMatrices = MakeTable(kStateMatrixNames, kStateMatrixCount, nullptr, 0);
    tables->vectors = MakeTable(kBuiltinVectorNames, kBuiltinVectorCount, kBuiltinVectorAliases,
                                int(sizeof(kBuiltinVectorAliases) / sizeof(kBuiltinVectorAliases[0])));
    tables->matrices = MakeTable(kBuiltinMatrixNames, kBuiltinMatrixCount, kBuiltinMatrixAliases,
                                 int(sizeof(kBuiltinMatrixAliases) / sizeof(kBuiltinMatrixAliases[0])));
    tables->textures = MakeTable(kBuiltinTextureNames, kBuiltinTextureCount, nullptr, 0);
    // Set last, so a non-null pointer means that all four tables are filled.
    s_Tables = tables;
}

void ReleaseBuiltinTables()
{
    // Harmless when nothing was built. Clearing the pointer lets a later lookup build the tables
    // again, and indices handed out before stay valid because they come from the constant arrays.
    delete s_Tables;
    s_Tables = nullptr;
}

int FindStateMatrix(const char* name)
{
    return Find(Tables().stateMatrices, name);
}

int FindBuiltinVector(const char* name)
{
    return Find(Tables().vectors, name);
}

int FindBuiltinMatrix(const char* name)
{
    return Find(Tables().matrices, name);
}

int FindBuiltinTexture(const char* name)
{
    return Find(Tables().textures, name);
}

// Examples: _Time is vector 48 and gives 0x40000030, _Projector is matrix 7 and gives 0x80000007,
// bump is texture 7 and gives 0xC0000007. Matrix and texture identifiers are negative as int, so a
// caller must compare with -1 and not test for a negative result. It must do so before looking at
// the kind bits, since -1 has them all set.
int GetBuiltinPropertyID(const char* name)
{
    int index = FindBuiltinVector(name);
    if (index >= 0)
        return int(unsigned(index) | kBuiltinVectorBit);
    index = FindBuiltinMatrix(name);
    if (index >= 0)
        return int(unsigned(index) | kBuiltinMatrixBit);
    // The texture mark is the vector and matrix bits together, so a kind is told by comparing both
    // bits, not by testing one.
    index = FindBuiltinTexture(name);
    if (index >= 0)
        return int(unsigned(index) | kBuiltinTextureBit);
    return -1;
}

// An index out of range gives null. The returned literal stays valid after ReleaseBuiltinTables.
const char* GetStateMatrixName(int index)
{
    return index >= 0 && index < kStateMatrixCount ? kStateMatrixNames[index] : nullptr;
}

// An index found through an alias comes back as the primary name: glstate_light0_diffuse gives 0,
// and 0 gives duzad_LightColor0.
const char* GetBuiltinVectorName(int index)
{
    return index >= 0 && index < kBuiltinVectorCount ? kBuiltinVectorNames[index] : nullptr;
}

// Takes the bare index; an identifier that still carries its kind bit is out of range and gives
// null.
const char* GetBuiltinMatrixName(int index)
{
    return index >= 0 && index < kBuiltinMatrixCount ? kBuiltinMatrixNames[index] : nullptr;
}

const char* GetBuiltinTextureName(int index)
{
    return index >= 0 && index < kBuiltinTextureCount ? kBuiltinTextureNames[index] : nullptr;
}
