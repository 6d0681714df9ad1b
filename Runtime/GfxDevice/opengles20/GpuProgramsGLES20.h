// GLSL programs of the ES 2.0 device: a "!!GLES" text holds both stages in
// "#ifdef VERTEX" and "#ifdef FRAGMENT" blocks around common text. Variant 0
// is the text as written; variants 1..3 (linear, exp, exp2 fog) are patched
// from it on first use and never tried again once they failed. Each linked
// variant registers its uniforms into the owner's parameter set of the same
// index.
//
// Main thread only, with the device's context current.
#pragma once

#include "Runtime/GfxDevice/GpuProgram.h"

#include <string>

namespace ShaderLab
{
class PropertySheet;
class SubProgram;
} // namespace ShaderLab

class GlslGpuProgramGLES20 : public GpuProgramGL
{
public:
    GlslGpuProgramGLES20(ShaderLab::SubProgram& owner, const std::string& source);
    ~GlslGpuProgramGLES20() override;

    // Makes the variant for the device fog mode current, uploads its value
    // parameters and textures from sheet (built-ins from the device) and
    // returns the variant used; 0 without a GL program.
    int ApplyForDraw(const ShaderLab::PropertySheet* sheet);
    const std::string& GetVertexSource() const { return m_VertexSource; }

private:
    int ChooseFogVariant(int fogMode);

    ShaderLab::SubProgram& m_Owner;
    std::string m_VertexSource;
    unsigned m_VertexShaders[4] = {0, 0, 0, 0};
    unsigned m_FragmentShaders[4] = {0, 0, 0, 0};
    int m_FogColorLocation[4] = {-1, -1, -1, -1};
    int m_FogParamsLocation[4] = {-1, -1, -1, -1};
    bool m_VariantFailed[4] = {false, false, false, false};
};

// Splits a two-stage text into vertex and fragment sources (common text
// followed by each block's body).
void SplitGLSLSourceGLES20(const std::string& source, std::string& vertex, std::string& fragment);
// Adds fog of the given mode (1 linear, 2 exp, 3 exp2) to both texts.
bool PatchShaderFogGLES(std::string& vertex, std::string& fragment, int fogMode);
// Registers the active uniforms of program into table.
void RegisterUniformsGLES20(unsigned program, ProgramUniformTable& table);
// Makes program current unless it is already.
void UseProgramGLES20(unsigned program);
// Forgets which program is current (state invalidated, context lost).
void ForgetCurrentProgramGLES20();
// Uploads table's value parameters from sheet and the device's built-ins.
void UploadValueParametersGLES20(const ProgramUniformTable& table, const ShaderLab::PropertySheet* sheet);

// A fixed-function emulation program: two compiled shaders linked with the
// standard attribute locations, samplers "u_sampler0".."u_sampler7" on units
// 0..7, and its own uniform table (names through the alias table, "gl_"
// names kept, arrays not split, samplers not registered).
struct EmulationProgramGLES20
{
    unsigned program = 0; // 0 when it did not link
    ProgramUniformTable uniforms;
};
// Creates a shader of the stage and compiles source into it (a fragment
// source gets the default float precision first); compile errors are
// printed with the source. The shader name, also when it did not compile.
unsigned CompileEmulationShaderGLES20(bool vertexStage, const std::string& source);
void CreateEmulationProgram(unsigned vertexShader, unsigned fragmentShader, EmulationProgramGLES20& out);
// Makes the program current and uploads its value parameters.
void ApplyEmulationProgram(const EmulationProgramGLES20& program, const ShaderLab::PropertySheet* sheet);
