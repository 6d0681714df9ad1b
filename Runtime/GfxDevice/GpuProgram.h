// GpuProgram: the device's program object for one program text, made by
// GfxDevice::CreateGpuProgram and owned by its sub-program record
// (ShaderLab::SubProgram). A program whose not-supported flag is set is not
// used by its pass. The GLSL programs derive from it.
#pragma once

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

// One parameter set of a sub-program: the uniforms a program variant reads.
// The GLSL programs fill it when they link a variant.
class GpuProgramParameters
{
public:
    virtual ~GpuProgramParameters() = default;
};
