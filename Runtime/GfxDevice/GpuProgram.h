// GpuProgram: the device's program object for one program text, made by
// GfxDevice::CreateGpuProgram and owned by its sub-program record
// (ShaderLab::SubProgram). A program whose not-supported flag is set is not
// used by its pass. The GLSL programs derive from it.
//
// ProgramUniformTable: what one linked program variant reads (value
// uniforms, samplers by unit, the built-in state matrices it declares).
// Each sub-program parameter set (GpuProgramParameters) is one such table.
//
// Main thread only.
#pragma once

#include "External/shaderlab/Library/FastPropertyName.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"

#include <string>
#include <vector>

enum GpuProgramKind
{
    kGpuProgramKindUnknown = -1,
    kGpuProgramKindGLSL = 2,
};

class GpuProgram
{
public:
    GpuProgram() = default;
    virtual ~GpuProgram() = default;
    GpuProgram(const GpuProgram&) = delete;
    GpuProgram& operator=(const GpuProgram&) = delete;

    int GetKind() const { return m_Kind; }
    bool IsSupported() const { return !m_NotSupported; }
    void SetNotSupported(bool notSupported) { m_NotSupported = notSupported; }

protected:
    int m_Kind = kGpuProgramKindUnknown;
    bool m_NotSupported = false;
    bool m_SecondFlag = false;
};

// A program with GL objects: the fragment text and one GL program name per
// fog variant (0 while not built).
class GpuProgramGL : public GpuProgram
{
public:
    virtual void SetupInternal(int) {}
    unsigned GetGLProgram(int variant) const { return m_Programs[variant]; }
    const std::string& GetSourceText() const { return m_Source; }

protected:
    std::string m_Source;
    unsigned m_Programs[4] = {0, 0, 0, 0};
};

class ProgramUniformTable
{
public:
    struct ValueParameter
    {
        FastPropertyName name;
        int location = -1;
        int arraySize = 1;
        unsigned char rowCount = 1;
        unsigned char columnCount = 1;
    };
    struct TextureParameter
    {
        FastPropertyName name;
        int location = -1;
        int dimension = 2;
    };
    struct MatrixBinding
    {
        int location = -1;
        short rowCount = 0;
        short columnCount = 0;
    };

    virtual ~ProgramUniformTable() = default;

    void AddVectorUniform(const char* name, int location, int columns);
    // A built-in state matrix goes to its binding, any other matrix to the
    // value parameters.
    void AddMatrixUniform(const char* name, int location, int rows, int columns);
    void AddSamplerUniform(const char* name, int location, int dimension);
    const ValueParameter* FindVectorUniform(FastPropertyName name);
    const ValueParameter* FindMatrixUniform(FastPropertyName name);
    void SortUniforms();
    // Forgets everything (a program variant is linked again).
    void Clear();

    const std::vector<ValueParameter>& GetValueParameters() const { return m_Values; }
    const std::vector<TextureParameter>& GetTextureParameters() const { return m_Textures; }
    const MatrixBinding& GetMatrixBinding(int stateMatrix) const { return m_Builtins[stateMatrix]; }
    int GetSize() const { return m_Size; }
    bool NeedsSorting() const { return m_IndexState == 1; }

private:
    std::vector<ValueParameter> m_Values;
    std::vector<std::pair<FastPropertyName, int>> m_VectorIndex;
    std::vector<std::pair<FastPropertyName, int>> m_MatrixIndex;
    std::vector<TextureParameter> m_Textures;
    MatrixBinding m_Builtins[kStateMatrixCount];
    int m_Size = 0;
    int m_IndexState = 0;
};

// One parameter set of a sub-program: the uniforms a program variant reads.
// The GLSL programs fill it when they link a variant.
class GpuProgramParameters : public ProgramUniformTable
{
};
