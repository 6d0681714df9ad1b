// The ES 2.0 device's immediate mode: vertices gathered between
// ImmediateBegin and ImmediateEnd, drawn from the dynamic buffer.
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"

#include "Runtime/GfxDevice/opengles/GLESCaps.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles20/VBOGLES20.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstring>

void GfxDeviceGLES20::ImmediateBegin(int type)
{
    m_ImmediateType = type;
    m_ImmediateVertices.clear();
}

void GfxDeviceGLES20::ImmediateNormal(float x, float y, float z)
{
    m_ImmediateCurrent.normal[0] = x;
    m_ImmediateCurrent.normal[1] = y;
    m_ImmediateCurrent.normal[2] = z;
}

void GfxDeviceGLES20::ImmediateColor(float r, float g, float b, float a)
{
    const float in[4] = {r, g, b, a};
    for (int i = 0; i < 4; ++i)
        m_ImmediateCurrent.color[i] = uint8_t(std::clamp(in[i], 0.0f, 1.0f) * 255.0f);
}

void GfxDeviceGLES20::ImmediateTexCoordAll(float x, float y, float z)
{
    int limit = std::min(GetDeviceCaps().texCoordSetLimit, int(kMaxUnits));
    for (int unit = 0; unit < limit; ++unit)
    {
        m_ImmediateCurrent.texCoords[unit][0] = x;
        m_ImmediateCurrent.texCoords[unit][1] = y;
        m_ImmediateCurrent.texCoords[unit][2] = z;
    }
}

void GfxDeviceGLES20::ImmediateTexCoord(int unit, float x, float y, float z)
{
    if (unit < 0 || unit >= kMaxUnits)
    {
        ErrorString("Invalid unit for texcoord");
        return;
    }
    m_ImmediateCurrent.texCoords[unit][0] = x;
    m_ImmediateCurrent.texCoords[unit][1] = y;
    m_ImmediateCurrent.texCoords[unit][2] = z;
}

void GfxDeviceGLES20::ImmediateVertex(float x, float y, float z)
{
    size_t count = m_ImmediateVertices.size();
    int group = m_ImmediateType == kPrimitiveTriangles ? 3 : 4;
    if (count > 2043 && count % size_t(group) == 0)
    {
        int type = m_ImmediateType;
        ImmediateEnd();
        ImmediateBegin(type);
    }
    m_ImmediateCurrent.position[0] = x;
    m_ImmediateCurrent.position[1] = y;
    m_ImmediateCurrent.position[2] = z;
    m_ImmediateVertices.push_back(m_ImmediateCurrent);
}

void GfxDeviceGLES20::ImmediateEnd()
{
    if (m_ImmediateVertices.empty())
        return;
    ResetVertexAttributesGLES20();
    GfxDeviceGLES20& self = *this;
    DynamicGLES2VBO& dynamic = static_cast<DynamicGLES2VBO&>(self.GetDynamicVBO());
    size_t count = m_ImmediateVertices.size();
    size_t bytes = count * sizeof(ImmediateVertexData);
    void* scratch = dynamic.GetDynamicScratch(GL_ARRAY_BUFFER, bytes);
    if (scratch == nullptr)
    {
        m_ImmediateVertices.clear();
        return;
    }
    std::memcpy(scratch, m_ImmediateVertices.data(), bytes);
    bool quads = m_ImmediateType == kPrimitiveQuads;
    if (quads && m_QuadElementBuffer == 0)
    {
        GL().GenBuffers(1, &m_QuadElementBuffer);
        GL().BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_QuadElementBuffer);
        GL().BufferData(GL_ELEMENT_ARRAY_BUFFER, kImmediateQuadBufferBytes, m_QuadIndices.data(), GL_STATIC_DRAW);
    }
    GL().BindBuffer(GL_ARRAY_BUFFER, dynamic.CommitDynamicScratch());
    GL().BindBuffer(GL_ELEMENT_ARRAY_BUFFER, quads ? m_QuadElementBuffer : 0);
    const uint8_t* base = static_cast<const uint8_t*>(scratch);
    const GLsizei stride = kImmediateVertexBytes;
    GL().EnableVertexAttribArray(0);
    GL().VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, base + 0);
    GL().EnableVertexAttribArray(2);
    GL().VertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride, base + 12);
    GL().EnableVertexAttribArray(1);
    GL().VertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, base + 24);
    const DeviceCaps& caps = GetDeviceCaps();
    for (int unit = 0; unit < caps.textureUnitLimit && unit < kMaxUnits && unit + 3 < caps.maxVertexAttribs; ++unit)
    {
        GL().EnableVertexAttribArray(GLuint(unit + 3));
        GL().VertexAttribPointer(GLuint(unit + 3), 3, GL_FLOAT, GL_FALSE, stride, base + 28 + 12 * unit);
    }
    // Immediate vertices always carry a colour.
    m_HasVertexColor = true;
    BeforeDrawCall(true);
    GLsizei n = GLsizei(count);
    int primitives = 0;
    switch (m_ImmediateType)
    {
    case kPrimitiveTriangles:
        GL().DrawArrays(GL_TRIANGLES, 0, n);
        primitives = n / 3;
        break;
    case kPrimitiveTriangleStripDeprecated:
        GL().DrawArrays(GL_TRIANGLE_STRIP, 0, n);
        primitives = n - 2;
        break;
    case kPrimitiveQuads:
        GL().DrawElements(GL_TRIANGLES, (n / 2) * 3, GL_UNSIGNED_SHORT, nullptr);
        primitives = n / 2;
        break;
    case kPrimitiveLines:
        GL().DrawArrays(GL_LINES, 0, n);
        primitives = n / 2;
        break;
    default:
        break;
    }
    GLES_CHECK_AFTER_DRAW();
    AddDrawStatistics(primitives, n, primitives, 0);
    GL().BindBuffer(GL_ARRAY_BUFFER, 0);
    GL().BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    ResetVertexAttributesGLES20();
    m_ImmediateVertices.clear();
}
