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
    m_Immediate.Begin(type);
}

void GfxDeviceGLES20::ImmediateNormal(float x, float y, float z)
{
    m_Immediate.Normal(x, y, z);
}

void GfxDeviceGLES20::ImmediateColor(float r, float g, float b, float a)
{
    m_Immediate.Color(r, g, b, a);
}

void GfxDeviceGLES20::ImmediateTexCoordAll(float x, float y, float z)
{
    // The smaller of the two limits bounds the sets written.
    m_Immediate.TexCoordAll(std::min(GetDeviceCaps().texCoordSetLimit, int(kMaxUnits)), x, y, z);
}

void GfxDeviceGLES20::ImmediateTexCoord(int unit, float x, float y, float z)
{
    if (!m_Immediate.TexCoord(unit, x, y, z))
        ErrorString("Invalid unit for texcoord");
}

// A full batch is drawn and reopened with the same type, so a caller can pass more vertices
// between begin and end than one batch holds.
void GfxDeviceGLES20::ImmediateVertex(float x, float y, float z)
{
    // A batch ends after 2043 vertices, at a primitive boundary.
    if (m_Immediate.NeedsFlush(2044))
    {
        int type = m_Immediate.type;
        ImmediateEnd();
        ImmediateBegin(type);
    }
    m_Immediate.Vertex3(x, y, z);
}

void GfxDeviceGLES20::ImmediateEnd()
{
    // With nothing gathered, no GL call is made and no state changes.
    if (m_Immediate.vertices.empty())
        return;
    ResetVertexAttributesGLES20();
    GfxDeviceGLES20& self = *this;
    DynamicGLES2VBO& dynamic = static_cast<DynamicGLES2VBO&>(self.GetDynamicVBO());
    size_t count = m_Immediate.vertices.size();
    size_t bytes = count * sizeof(ImmediateVertexData);
    void* scratch = dynamic.GetDynamicScratch(GL_ARRAY_BUFFER, bytes);
    if (scratch == nullptr)
    {
        // Without scratch memory the batch is dropped; clearing it keeps its vertices out of the
        // next one.
        m_Immediate.vertices.clear();
        return;
    }
    std::memcpy(scratch, m_Immediate.vertices.data(), bytes);
    bool quads = m_Immediate.type == kPrimitiveQuads;
    // The index buffer is filled at the first quad batch and reused by later ones.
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
    // Locations match kAttributes in the program code: 0 position, 1 colour, 2 normal, texture
    // coordinates from 3. Offsets follow from the sizes: two 12-byte vectors put the colour at 24,
    // and its four bytes put the coordinates at 28.
    GL().EnableVertexAttribArray(0);
    GL().VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, base + 0);
    GL().EnableVertexAttribArray(2);
    GL().VertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride, base + 12);
    GL().EnableVertexAttribArray(1);
    GL().VertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, base + 24);
    const DeviceCaps& caps = GetDeviceCaps();
    // With 8 attributes and at least 5 texture units, the loop ends after unit 4, at location 7
    // and offset 28 + 12 * 4 = 76.
    for (int unit = 0; unit < caps.textureUnitLimit && unit < kMaxUnits && unit + 3 < caps.maxVertexAttribs; ++unit)
    {
        GL().EnableVertexAttribArray(GLuint(unit + 3));
        GL().VertexAttribPointer(GLuint(unit + 3), 3, GL_FLOAT, GL_FALSE, stride, base + 28 + 12 * unit);
    }
    // Immediate vertices always carry a colour.
    m_HasVertexColor = true;
    // BuildFixedFunctionKey turns m_HasVertexColor into uniformColor, so the flag has to be set
    // before a key is built for this draw.
    BeforeDrawCall(true);
    GLsizei n = GLsizei(count);
    const int primitives = DrawImmediatePrimitivesGLES(m_Immediate.type, n, nullptr);
    GLES_CHECK_AFTER_DRAW();
    AddDrawStatistics(primitives, n, primitives, 0);
    // With a buffer still bound, GL would read a later client-memory pointer as an offset into it.
    GL().BindBuffer(GL_ARRAY_BUFFER, 0);
    GL().BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    ResetVertexAttributesGLES20();
    m_Immediate.vertices.clear();
}
