/*
 * Writes GLSL ES vertex and fragment shaders that reproduce fixed-function lighting, texture
 * coordinates, combiners, fog and alpha test for the state held in a FixedFunctionKey. The two
 * generators agree only through names: CoordVarying, v_color and _glesFogFactor must come out the
 * same in both texts, so a change to one side needs the other. The three comparators order keys by
 * the fields that matter to a program, a vertex shader or a fragment shader, which lets keys share
 * a shader. A field newly read by a generator must therefore be added to the matching comparator
 * too. ParseFixedFunctionKey builds a key from name=value text.
 */
#include "Runtime/GfxDevice/opengles20/FixedFunctionShaderGenerator.h"

#include "Runtime/Utilities/Log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace
{
std::string Num(int value)
{
    return std::to_string(value);
}

// Clamps the count so that loops over units stay inside the key's arrays: -3 gives 0, and a count
// above kMaxUnits gives kMaxUnits.
int UnitCount(const FixedFunctionKey& key)
{
    return key.unitCount < 0
               ? 0
               : (key.unitCount > FixedFunctionKey::kMaxUnits ? FixedFunctionKey::kMaxUnits : key.unitCount);
}

// Functions 0 and 8 let every fragment through, so they need neither the reference uniform nor a
// discard.
bool HasAlphaTest(int function)
{
    return function != 0 && function != 8;
}

bool IsCube(const FixedFunctionKey& key, int unit)
{
    return key.cubeMap[unit] != 0;
}

// The text of a unit's texture-coordinate varying up to its number.
const char* CoordVarying(const FixedFunctionKey& key, int unit)
{
    if (IsCube(key, unit))
        return "varying highp vec3 v_texCoord";
    if (key.texGen[unit] == 2)
        return "varying highp vec4 v_texGenObjCoord";
    return "varying highp vec2 v_texCoord";
}

const char* const kLightColor = "duzad_LightColor";
const char* const kLightPosition = "duzad_LightPosition";
const char* const kLightAtten = "duzad_LightAtten";

std::string SpotDirectionName(int light)
{
    return "glstate_light" + Num(light) + "_spotDirection";
}

// ---------------------------------------------------------------------------
// Combiners

enum Group
{
    kGroupAll,
    kGroupRGB,
    kGroupAlpha,
};

const char* GroupSuffix(Group group)
{
    return group == kGroupAll ? "" : (group == kGroupRGB ? ".rgb" : ".a");
}

const char* GroupType(Group group)
{
    return group == kGroupAll ? "vec4" : (group == kGroupRGB ? "vec3" : "float");
}

struct Argument
{
    int source;
    int operand;
};

// Builds one operand as GLSL text. Bit 1 of the operand inverts the value and bit 0 takes alpha in
// place of colour. Source 1 with operand 0 in the RGB group gives "(texture).rgb"; with operand 3
// it gives "(vec4(1.0) - texture).aaa".
std::string PrintArgument(const Argument& arg, Group group, int unit)
{
    std::string text = "(";
    if (arg.operand & 2)
        text += "vec4(1.0) - ";
    switch (arg.source)
    {
    case 0:
        text += "prev";
        break;
    case 1:
        text += "texture";
        break;
    case 2:
        text += "_glesTextureEnvColor" + Num(unit);
        break;
    case 3:
        text += "v_color";
        break;
    default:
        PrintConsole("Error: Unsupported combiner source %d\n", arg.source);
        text += "vec4(1.0)";
        break;
    }
    text += ")";
    // The alpha group reads .a whatever this bit says, so it matters only where colour is written.
    const bool alpha = (arg.operand & 1) != 0;
    switch (group)
    {
    case kGroupAll:
        text += alpha ? ".aaaa" : ".rgba";
        break;
    case kGroupRGB:
        text += alpha ? ".aaa" : ".rgb";
        break;
    case kGroupAlpha:
        text += ".a";
        break;
    }
    return text;
}

// One combiner line for the channel group, or nothing (a dot product in the
// alpha pass).
std::string CombinerLine(uint32_t word, Group group, int unit)
{
    // Layout of the word from the low end: 2 bits source and 6 bits operand of b, 8 bits
    // operation, 2 and 6 bits for a, 8 bits scale. 0x01010100 has b = prev, operation 1, a =
    // texture and scale 1, which prints "color = (texture).rgba * (prev).rgba;".
    const Argument b{int(word & 3u), int((word >> 2) & 0x3Fu)};
    const int operation = int((word >> 8) & 0xFFu);
    const Argument a{int((word >> 16) & 3u), int((word >> 18) & 0x3Fu)};
    const int scale = int(word >> 24);

    const bool threeArgument = (operation & 0x80) != 0;
    // A dot product yields one value for the whole vector, so the colour pass writes all four
    // components and the alpha pass adds no line.
    if (!threeArgument && (operation == 6 || operation == 7))
    {
        if (group == kGroupAlpha)
            return std::string();
        group = kGroupAll;
    }
    std::string line = std::string("        color") + GroupSuffix(group) + " = ";
    auto A = [&](Group g) { return PrintArgument(a, g, unit); };
    auto B = [&](Group g) { return PrintArgument(b, g, unit); };
    if (threeArgument)
    {
        // With the top bit set, the rest of the operation byte describes a third argument: bits
        // 0-1 its source, bits 2-4 its operand, bits 5-6 the kind. The "| 1" forces its alpha to
        // be used.
        const Argument c{operation & 3, ((operation >> 2) & 7) | 1};
        int kind = (operation >> 5) & 3;
        if (kind == 2)
        {
            ErrorString("Combiner function not supported by OpenGLES, defaulting to LERP!");
            kind = 0;
        }
        // Operation 0x81 has kind 0 and source 1: it blends from b to a by the texture's alpha.
        // 0xA1 has kind 1 and gives a * c + b, and kind 3 subtracts b.
        if (kind == 0)
            line += "mix(" + B(group) + ", " + A(group) + ", " + PrintArgument(c, kGroupAlpha, unit) + ")";
        else if (kind == 1)
            line += "(" + A(group) + " * " + PrintArgument(c, group, unit) + " + " + B(group) + ")";
        else
            line += "(" + A(group) + " * " + PrintArgument(c, group, unit) + " - " + B(group) + ")";
    }
    else
    {
        switch (operation)
        {
        case 0:
            line += A(group);
            break;
        case 1:
            line += A(group) + " * " + B(group);
            break;
        case 2:
            line += "(" + A(group) + " + " + B(group) + ")";
            break;
        case 3:
            // The 0.5 is written in the type of the group, since GLSL ES has no implicit
            // conversions that would let a mismatched operand through.
            line += "(" + A(group) + " + " + B(group) + " - " + GroupType(group) + "(0.5)" + ")";
            break;
        case 4:
            line += "(" + A(group) + " - " + B(group) + ")";
            break;
        case 6:
            // Both inputs are moved from 0..1 to -0.5..0.5 and the dot product is scaled by 4,
            // which equals a dot product of vectors in -1..1. Alpha comes from a's own alpha here,
            // while operation 7 spreads the dot product over alpha too.
            line += std::string("vec4") + "(vec3(4.0 * dot(" + A(kGroupRGB) + " - vec3(0.5), " +
                    B(kGroupRGB) + " - vec3(0.5))), " + A(kGroupAlpha) + ")";
            break;
        case 7:
            line += std::string("vec4") + "(4.0 * dot(" + A(kGroupRGB) + " - vec3(0.5), " + B(kGroupRGB) +
                    " - vec3(0.5)))";
            break;
        // An unknown operation, such as 5, is reported and yields 1.0 in every component, so the
        // shader text still forms a complete assignment.
        default:
        {
            char message[64];
            std::snprintf(message, sizeof message, "Error: Unsupported combiner operation %d\n", operation);
            ErrorString(message);
            line += std::string(GroupType(group)) + "(1.0)";
            break;
        }
        }
    }
    // Sums and differences above carry their own parentheses so that this factor applies to the
    // whole result. A scale of 2 appends "* float(2.0)"; a scale byte of 0 turns the result black.
    if (scale != 1)
        line += " * float(" + Num(scale) + ".0)";
    line += ";\n";
    return line;
}

// Gives -1, 0 or 1 using only "<", so the callers can stop at the first field that differs.
template <class T> int Compare(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The fields each ordering reads, compared in their order.
int CompareLightingAndColor(const FixedFunctionKey& a, const FixedFunctionKey& b)
{
    int c;
    if ((c = Compare(a.lighting, b.lighting)) != 0)
        return c;
    if ((c = Compare(a.specular, b.specular)) != 0)
        return c;
    if ((c = Compare(a.allDirectional, b.allDirectional)) != 0)
        return c;
    if ((c = Compare(a.lightCount, b.lightCount)) != 0)
        return c;
    if ((c = Compare(a.uniformColor, b.uniformColor)) != 0)
        return c;
    if ((c = Compare(a.colorMaterialAmbientDiffuse, b.colorMaterialAmbientDiffuse)) != 0)
        return c;
    return Compare(a.colorMaterialEmission, b.colorMaterialEmission);
}

// The count is compared before the units, so both keys have the same number of units once the loop
// runs. Units past the count are ignored, and keys that differ only there are equal.
int CompareUnits(const FixedFunctionKey& a, const FixedFunctionKey& b, bool combiners)
{
    int c;
    if ((c = Compare(a.fogMode, b.fogMode)) != 0)
        return c;
    if ((c = Compare(a.unitCount, b.unitCount)) != 0)
        return c;
    const int count = UnitCount(a);
    for (int unit = 0; unit < count; ++unit)
    {
        if ((c = Compare(a.cubeMap[unit], b.cubeMap[unit])) != 0)
            return c;
        if ((c = Compare(a.texGen[unit], b.texGen[unit])) != 0)
            return c;
        // The vertex shader text does not depend on the combiners; leaving them out lets keys that
        // differ only in them share it.
        if (!combiners)
            continue;
        if ((c = Compare(a.colorCombiner[unit], b.colorCombiner[unit])) != 0)
            return c;
        if ((c = Compare(a.alphaCombiner[unit], b.alphaCombiner[unit])) != 0)
            return c;
    }
    return 0;
}
} // namespace

// ---------------------------------------------------------------------------

std::string GenerateFixedFunctionVertexShader(const FixedFunctionKey& key)
{
    const int units = UnitCount(key);
    // Without lighting the light count has no effect, and a negative count is taken as none.
    const int lights = key.lighting ? (key.lightCount < 0 ? 0 : key.lightCount) : 0;
    bool reflection = false;
    for (int unit = 0; unit < units; ++unit)
        reflection = reflection || key.texGen[unit] == 4;
    // The eye-space position is paid for only where it is read: distances and directions to lights
    // with a position, fog distance, and reflection vectors. Every use in main below must be
    // covered by this condition.
    const bool eyePosition =
        (key.lighting && lights > 0 && !key.allDirectional) || key.fogMode != 0 || reflection;

    std::string s;
    s += "uniform highp mat4 glstate_matrix_mvp;\n";
    if (eyePosition)
        s += "uniform highp mat4 glstate_matrix_modelview0;\n";
    s += "attribute highp vec4 _glesVertex;\n";
    s += "attribute mediump vec3 _glesNormal;\n";
    // A single colour for the whole draw comes from a uniform; otherwise each vertex supplies its
    // own. Later text sees only the local vertexColor.
    s += key.uniformColor ? "uniform lowp vec4 _glesFFColor;\n" : "attribute lowp vec4 _glesColor;\n";
    s += "varying lowp vec4 v_color;\n";
    if (key.fogMode != 0)
    {
        s += "uniform highp vec4 _glesFogParams;\n";
        s += "varying lowp float _glesFogFactor;\n";
    }
    for (int b = 0; b < units; ++b)
    {
        s += "attribute highp vec4 _glesMultiTexCoord" + Num(b) + ";\n";
        s += std::string(CoordVarying(key, b)) + Num(b) + ";\n";
        s += "uniform highp mat4 glstate_matrix_texture" + Num(b) + ";\n";
    }

    // These strings are pasted both into computeLighting and into main. That works because the
    // function's parameter and main's local are both called vertexColor, so renaming one breaks
    // the other.
    const char* diffuse = key.colorMaterialAmbientDiffuse ? "vertexColor" : "_glesFrontMaterial.diffuse";
    const char* ambient = key.colorMaterialAmbientDiffuse ? "vertexColor" : "_glesFrontMaterial.ambient";
    const char* emission = key.colorMaterialEmission ? "vertexColor" : "_glesFrontMaterial.emission";

    if (key.lighting)
    {
        s += "struct LightModelParameters {\n";
        s += "    vec4 ambient;\n";
        s += "};\n";
        s += "struct MaterialParameters {\n";
        s += "    vec4 emission;\n";
        s += "    vec4 ambient;\n";
        s += "    vec4 diffuse;\n";
        s += "    vec4 specular;\n";
        s += "    float shininess;\n";
        s += "};\n";
        s += "uniform LightModelParameters _glesLightModel;\n";
        s += "uniform MaterialParameters _glesFrontMaterial;\n";
        if (lights > 0)
        {
            s += "struct LightSourceParameters {\n";
            s += "    vec4 diffuse;\n";
            s += "    vec4 position;\n";
            s += "    vec3 spotDirection;\n";
            s += "    vec4 atten;\n";
            s += "};\n";
            s += "uniform vec4 glstate_lightmodel_ambient;\n";
            // All four light slots are declared whatever the count is; main reads only the first
            // ones.
            for (int k = 0; k < 4; ++k)
            {
                s += "uniform vec4 " + std::string(kLightColor) + Num(k) + ";\n";
                s += "uniform vec4 " + std::string(kLightPosition) + Num(k) + ";\n";
                s += "uniform vec4 " + SpotDirectionName(k) + ";\n";
                s += "uniform vec4 " + std::string(kLightAtten) + Num(k) + ";\n";
            }
            s += "uniform mat3 _glesNormalMatrix;\n";

            s += "\nvec3 direction (vec4 from, vec4 to)\n";
            s += "{\n";
            // Difference of two homogeneous points without a division. With both w at 1 it is to -
            // from; with to.w at 0 the light is infinitely far and the result is to.xyz times
            // from.w.
            s += "    return (to.xyz * from.w - from.xyz * to.w);\n";
            s += "}\n";

            s += "\nvec3 computeLighting(LightSourceParameters light, vec3 dirToLight, vec3 eyeNormal, vec4 "
                 "vertexColor)\n";
            s += "{\n";
            s += "    float NdotL = max(dot(eyeNormal, dirToLight), 0.0);\n";
            s += std::string("    vec3 color = NdotL * ") + diffuse + ".rgb * light.diffuse.rgb;\n";
            if (key.specular)
            {
                // Without this test a surface facing away from the light could still show a
                // highlight.
                s += "    if (NdotL > 0.0)\n";
                s += "    {\n";
                // The viewer is assumed to look along the fixed eye-space z axis, so the half
                // vector needs no eye position, and directional lights do without one.
                s += "        vec3 h = normalize(dirToLight + vec3(0.0, 0.0, 1.0));\n";
                s += "\t\tfloat HdotN = max(dot(eyeNormal, h), 0.0);\n";
                s += "        color += pow(HdotN, _glesFrontMaterial.shininess) * "
                     "_glesFrontMaterial.specular.rgb * "
                     "light.diffuse.rgb;\n";
                s += "    }\n";
            }
            s += "    return color;\n";
            s += "}\n";

            s += "\nvec3 computeDirLight(LightSourceParameters light, vec3 eyeNormal, vec4 vertexColor)\n";
            s += "{\n";
            // Used as it stands, without normalising, so the uniform has to hold a unit vector
            // pointing towards the light.
            s += "    vec3 dirToLight = light.position.xyz;\n";
            s += "    return clamp(computeLighting(light, dirToLight, eyeNormal, vertexColor), 0.0, 1.0);\n";
            s += "}\n";

            s +=
                "\nvec3 computeSpotLight(LightSourceParameters light, vec4 eyePosition, vec3 eyeNormal, vec4 "
                "vertexColor)\n";
            s += "{\n";
            s += "    vec3 dirToLight = direction(eyePosition, light.position);\n";
            s += "    float distSqr = dot(dirToLight, dirToLight);\n";
            // Falls off with the squared distance: with atten.z at 0.25 and a distance of 2, the
            // factor is 1 / (1 + 0.25 * 4) = 0.5.
            s += "    float att = 1.0 / (1.0 + light.atten.z * distSqr);\n";
            s += "    dirToLight *= inversesqrt(distSqr);\n";
            // spotDirection is compared with the direction towards the light, so it has to point
            // against the beam, not along it.
            s += "    float rho = max(dot(dirToLight, light.spotDirection), 0.0);\n";
            // atten.x is the cosine where the cone fades to nothing and atten.y the slope inside
            // it. With 0.5 and 4, a rho of 0.6 gives 0.4, and 0.75 or more gives full light.
            // Values of -1 and 1 switch the cone off, because rho is never negative.
            s += "    float spotAtt = (rho - light.atten.x) * light.atten.y;\n";
            s += "    spotAtt = clamp(spotAtt, 0.0, 1.0);\n";
            s += "    return clamp(att * spotAtt * computeLighting(light, dirToLight, eyeNormal, "
                 "vertexColor), 0.0, "
                 "1.0);\n";
            s += "}\n";
        }
    }

    s += "\nvoid main()\n";
    s += "{\n";
    s += "    gl_Position = glstate_matrix_mvp * _glesVertex;\n";
    s += key.uniformColor ? "    vec4 vertexColor = _glesFFColor;\n" : "    vec4 vertexColor = _glesColor;\n";
    if (eyePosition)
        s += "    highp vec4 eyePosition  = glstate_matrix_modelview0 * _glesVertex;\n";

    for (int b = 0; b < units; ++b)
    {
        const std::string n = Num(b);
        const std::string m = "glstate_matrix_texture" + n;
        if (IsCube(key, b))
        {
            s += "    v_texCoord" + n + " = " + "vec3(" + m + " * _glesMultiTexCoord" + n + ");\n";
            if (key.texGen[b] == 4)
            {
                // The braces give every unit a scope of its own, so several reflecting units can
                // each declare n.
                s += "{\n";
                // For this mode the coordinate fed to the unit is a normal, and the texture matrix
                // has already transformed it. reflect expects it at unit length.
                s += "    vec3 n = v_texCoord" + n + ".xyz;\n";
                s += "    v_texCoord" + n + " = reflect(eyePosition.xyz * eyePosition.w, n);\n";
                s += "}\n";
            }
        }
        else if (key.texGen[b] == 2)
            s += "    v_texGenObjCoord" + n + " = " + "(" + m + " * _glesMultiTexCoord" + n + ").xyzw;\n";
        else
        {
            // Projected here, per vertex, which lets the fragment shader sample with a ready vec2.
            // Mode 2 instead passes all four components on and divides per fragment, since a
            // quotient does not interpolate linearly across a triangle.
            s += "    vec4 tmpTexCoord" + n + " = (" + m + " * _glesMultiTexCoord" + n + ").xyzw;\n";
            s += "    v_texCoord" + n + " = tmpTexCoord" + n + ".xy / tmpTexCoord" + n + ".w;\n";
        }
    }

    if (key.fogMode == 1 || key.fogMode == 2 || key.fogMode == 3)
    {
        // Fog uses the true distance from the eye rather than the depth, so it does not shift when
        // the camera only turns.
        s += "\tfloat fogFragCoord = length(eyePosition.xyz);\n";
        // The factor is the share of the unfogged colour: 1 means no fog. For linear fog from 10
        // to 30, z = -0.05 and w = 1.5, so a distance of 20 gives 0.5.
        if (key.fogMode == 1)
            s += "\t_glesFogFactor = clamp(_glesFogParams.z * fogFragCoord + _glesFogParams.w, 0.0, 1.0);\n";
        else if (key.fogMode == 2)
        {
            // Exponential fog: a density term of 0.5 at distance 2 gives 2^-1 = 0.5.
            s += "\tfloat _fogArg = _glesFogParams.y * fogFragCoord;\n";
            s += "\t_glesFogFactor = clamp(exp2(-_fogArg), 0.0, 1.0);\n";
        }
        else
        {
            // Squared exponential fog: the same 0.5 at distance 2 also gives 0.5, but at distance
            // 4 it gives 2^-4 = 0.0625 where mode 2 gives 0.25.
            s += "\tfloat _fogArg = _glesFogParams.x * fogFragCoord;\n";
            s += "\t_glesFogFactor = clamp(exp2(-_fogArg*_fogArg), 0.0, 1.0);\n";
        }
    }

    if (key.lighting)
    {
        // Emission and ambient are there even with no lights; each light then adds its share,
        // clamped to 0..1 one light at a time.
        s += std::string("    vec3 color        = ") + emission + ".rgb + " + ambient +
             ".rgb * _glesLightModel.ambient.rgb;\n";
        if (lights > 0)
        {
            s += "    vec3 eyeNormal    = normalize(_glesNormalMatrix * _glesNormal);\n";
            // Stops at four because only four sets of light uniforms are declared; a key with 6
            // lights is lit by the first four.
            for (int k = 0; k < lights && k < 4; ++k)
            {
                const std::string l = "light" + Num(k);
                s += "    LightSourceParameters " + l + ";\n";
                s += "    " + l + ".diffuse = " + kLightColor + Num(k) + ";\n";
                s += "    " + l + ".position = " + kLightPosition + Num(k) + ";\n";
                s += "    " + l + ".spotDirection = " + SpotDirectionName(k) + ".xyz;\n";
                s += "    " + l + ".atten = " + kLightAtten + Num(k) + ";\n";
                if (key.allDirectional)
                    s += "    color += computeDirLight(" + l + ", eyeNormal, vertexColor);\n";
                else
                    s += "    color += computeSpotLight(" + l + ", eyePosition, eyeNormal, vertexColor);\n";
            }
        }
        // Lighting changes colour only. Alpha is taken straight from the diffuse source, be it
        // material or vertex colour.
        s += std::string("    float alpha = ") + diffuse + ".a;\n";
        s += "    v_color = vec4(color, alpha);\n";
    }
    else
        s += "    v_color = vertexColor;\n";
    s += "}\n";
    return s;
}

std::string GenerateFixedFunctionFragmentShader(const FixedFunctionKey& key)
{
    const int units = UnitCount(key);
    const bool alphaTest = HasAlphaTest(key.alphaTest);
    const bool fog = key.fogMode != 0;

    std::string s;
    s += "varying lowp vec4 v_color;\n";
    if (alphaTest)
        s += "uniform lowp float _glesAlphaTestReference;\n";
    if (fog)
    {
        s += "uniform lowp vec4 _glesFogColor;\n";
        s += "varying lowp float _glesFogFactor;\n";
    }
    for (int i = 0; i < units; ++i)
    {
        s += std::string(CoordVarying(key, i)) + Num(i) + ";\n";
        s += std::string(IsCube(key, i) ? "uniform samplerCube u_sampler" : "uniform sampler2D u_sampler") +
             Num(i) + ";\n";
        s += "uniform mediump vec4 _glesTextureEnvColor" + Num(i) + ";\n";
    }

    s += "\nvoid main()\n";
    s += "{\n";
    // The start value is also the result when no unit is active.
    s += "    lowp vec4 color = v_color;\n";
    for (int i = 0; i < units; ++i)
    {
        if (!IsCube(key, i) && key.texGen[i] == 2)
        {
            const std::string n = Num(i);
            // Declares a local under the name that other units have as a varying, so the combiner
            // code below can sample v_texCoord for every unit alike. It has to come before the
            // combiner blocks.
            s += "\thighp vec2 v_texCoord" + n + " = v_texGenObjCoord" + n + ".xy / v_texGenObjCoord" + n +
                 ".w;\n";
        }
    }
    for (int i = 0; i < units; ++i)
    {
        const std::string n = Num(i);
        s += "    {\n        /* Combiner " + n + " */\n";
        s += std::string("        lowp vec4 texture = ") + (IsCube(key, i) ? "textureCube" : "texture2D") +
             "(u_sampler" + n + ", v_texCoord" + n + ");\n";
        // A copy of the result so far. With separate colour and alpha lines, the alpha line must
        // still read the value from before the colour line changed it. Unit 0 starts from the
        // interpolated vertex colour.
        s += std::string("        lowp vec4 prev = ") + (i == 0 ? "v_color" : "color") + ";\n";
        // Equal words need just one assignment to all four components; otherwise colour and alpha
        // are written by two lines.
        if (key.colorCombiner[i] == key.alphaCombiner[i])
            s += CombinerLine(key.colorCombiner[i], kGroupAll, i);
        else
        {
            s += CombinerLine(key.colorCombiner[i], kGroupRGB, i);
            s += CombinerLine(key.alphaCombiner[i], kGroupAlpha, i);
        }
        s += "    }\n";
    }
    // Only the colour is fogged. Alpha passes unchanged, so the alpha test below sees the combiner
    // result.
    if (fog)
        s += "    gl_FragColor = vec4 (mix(_glesFogColor.rgb, color.rgb, _glesFogFactor), color.a);\n";
    else
        s += "    gl_FragColor = color;\n";
    // Holds the opposite of each comparison, because the shader discards what fails. Function 2
    // passes when alpha is below the reference, so it discards on ">=". Entries 0 and 1 are only
    // placeholders for the index.
    static const char* const kOperators[8] = {"", "", ">=", "!=", ">", "<=", "==", "<"};
    // Function 1 lets nothing pass, so the discard has no condition.
    if (key.alphaTest == 1)
        s += "        discard;\n";
    else if (key.alphaTest >= 2 && key.alphaTest <= 7)
    {
        s += std::string("    if (color.a ") + kOperators[key.alphaTest] + "_glesAlphaTestReference)\n";
        s += "        discard;\n";
    }
    s += "}\n";
    return s;
}

// Orders by everything that either shader reads, so two keys are equal only if they can share a
// whole linked program.
bool FixedFunctionProgramLess::operator()(const FixedFunctionKey& a, const FixedFunctionKey& b) const
{
    int c = CompareLightingAndColor(a, b);
    if (c == 0)
        c = CompareUnits(a, b, true);
    if (c == 0)
        c = Compare(a.alphaTest, b.alphaTest);
    return c < 0;
}

// Leaves out combiners and alpha test, which affect only the fragment shader; keys that differ
// just there map to one vertex shader.
bool FixedFunctionVertexLess::operator()(const FixedFunctionKey& a, const FixedFunctionKey& b) const
{
    int c = CompareLightingAndColor(a, b);
    if (c == 0)
        c = CompareUnits(a, b, false);
    return c < 0;
}

// Leaves out lighting and colour material, because the fragment shader sees their result only
// through v_color.
bool FixedFunctionFragmentLess::operator()(const FixedFunctionKey& a, const FixedFunctionKey& b) const
{
    int c = CompareUnits(a, b, true);
    if (c == 0)
        c = Compare(a.alphaTest, b.alphaTest);
    return c < 0;
}

// ---------------------------------------------------------------------------

bool ParseFixedFunctionKey(const std::string& text, FixedFunctionKey& key, std::string& error)
{
    // Starts from a default key, so items left out keep their defaults. On failure the key holds
    // whatever was read before the bad item, and error says why.
    key = FixedFunctionKey();
    bool alphaGiven[FixedFunctionKey::kMaxUnits] = {};
    std::istringstream in(text);
    std::string item;
    while (in >> item)
    {
        const size_t equals = item.find('=');
        // Splits at the first "=" and demands text on both sides, so "fog=" and "=1" are refused.
        if (equals == std::string::npos || equals == 0 || equals + 1 == item.size())
        {
            error = "expected name=value: " + item;
            return false;
        }
        const std::string name = item.substr(0, equals);
        const std::string value = item.substr(equals + 1);
        // Combiner words are read as hexadecimal, all else as decimal. alphatest shares the prefix
        // "alpha" and has to be excluded, though no digit up to 8 reads differently.
        const bool hex = name != "alphatest" && (name.rfind("color", 0) == 0 || name.rfind("alpha", 0) == 0);
        char* end = nullptr;
        const unsigned long long number = std::strtoull(value.c_str(), &end, hex ? 16 : 10);
        // strtoull accepts a minus sign and wraps the value, hence the check on the first
        // character. Trailing text such as "12x" is caught through end, and overflow returns the
        // largest value, which the last test rejects.
        if (end == value.c_str() || *end != '\0' || value[0] == '-' || number > 0xFFFFFFFFull)
        {
            error = "bad value: " + item;
            return false;
        }
        auto unitOf = [&](const char* prefix, int& unit)
        {
            const size_t length = std::strlen(prefix);
            // Takes exactly one digit from 0 to 7 after the prefix: "color3" is unit 3, while
            // "color10" fails on its length and ends up as an unknown item.
            if (name.size() != length + 1 || name.compare(0, length, prefix) != 0 || name[length] < '0' ||
                name[length] > '7')
                return false;
            unit = name[length] - '0';
            return true;
        };
        // Sets the error text itself, so callers can return false at once.
        auto ranged = [&](unsigned long long limit)
        {
            if (number > limit)
                error = "value out of range: " + item;
            return number <= limit;
        };
        int unit = 0;
        if (name == "units")
        {
            if (!ranged(8))
                return false;
            key.unitCount = int32_t(number);
        }
        else if (unitOf("color", unit))
            key.colorCombiner[unit] = uint32_t(number);
        else if (name != "alphatest" && unitOf("alpha", unit))
        {
            key.alphaCombiner[unit] = uint32_t(number);
            alphaGiven[unit] = true;
        }
        else if (unitOf("cube", unit))
        {
            if (!ranged(1))
                return false;
            key.cubeMap[unit] = uint8_t(number);
        }
        else if (unitOf("texgen", unit))
        {
            if (!ranged(5))
                return false;
            key.texGen[unit] = int32_t(number);
        }
        else if (name == "lighting" || name == "specular" || name == "directional" ||
                 name == "uniformcolor" || name == "cmad" || name == "cme")
        {
            if (!ranged(1))
                return false;
            // The last branch needs no test of its own, since the condition above admits only
            // these six names.
            uint8_t& field = name == "lighting"       ? key.lighting
                             : name == "specular"     ? key.specular
                             : name == "directional"  ? key.allDirectional
                             : name == "uniformcolor" ? key.uniformColor
                             : name == "cmad"         ? key.colorMaterialAmbientDiffuse
                                                      : key.colorMaterialEmission;
            field = uint8_t(number);
        }
        else if (name == "lights")
        {
            if (!ranged(8))
                return false;
            key.lightCount = int8_t(number);
        }
        else if (name == "fog")
        {
            if (!ranged(3))
                return false;
            key.fogMode = int8_t(number);
        }
        else if (name == "alphatest")
        {
            if (!ranged(8))
                return false;
            key.alphaTest = int8_t(number);
        }
        else
        {
            error = "unknown item: " + item;
            return false;
        }
    }
    // Runs after all items because they may come in any order. A unit without an alpha word takes
    // its colour word, so the fragment generator sees equal words and prints one line. An explicit
    // alpha of 0 counts as given and is kept.
    for (int unit = 0; unit < FixedFunctionKey::kMaxUnits; ++unit)
        if (!alphaGiven[unit])
            key.alphaCombiner[unit] = key.colorCombiner[unit];
    return true;
}
