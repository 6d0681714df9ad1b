// The immediate-mode vertices both OpenGL ES devices gather between
// ImmediateBegin and ImmediateEnd, and the draw of a gathered batch. A
// vertex holds a position, a normal, a colour and coordinates for eight
// texture units; the ES 1.1 device keeps two coordinates a unit, the ES 2.0
// device three. Each device feeds the vertices to GL its own way (client
// arrays or the dynamic buffer) and flushes at its own vertex count.
// Main thread only.
#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

template <int TexCoordComponents> struct ImmediateVertexGLES
{
    enum
    {
        kUnits = 8
    };
    float position[3];
    float normal[3];
    uint8_t color[4];
    float texCoords[kUnits][TexCoordComponents];
};

template <int TexCoordComponents> struct ImmediateVerticesGLES
{
    using Vertex = ImmediateVertexGLES<TexCoordComponents>;

    int type = 0;
    std::vector<Vertex> vertices;
    Vertex current = {};

    void Begin(int primitiveType)
    {
        type = primitiveType;
        vertices.clear();
    }
    void Normal(float x, float y, float z)
    {
        current.normal[0] = x;
        current.normal[1] = y;
        current.normal[2] = z;
    }
    // Each component clamped to [0, 1], then scaled to a byte.
    void Color(float r, float g, float b, float a)
    {
        const float in[4] = {r, g, b, a};
        for (int i = 0; i < 4; ++i)
            current.color[i] = uint8_t(std::clamp(in[i], 0.0f, 1.0f) * 255.0f);
    }
    // The coordinates of units [0, units); a third coordinate only where a
    // unit keeps one.
    void TexCoordAll(int units, float x, float y, float z)
    {
        for (int unit = 0; unit < units; ++unit)
            SetTexCoord(unit, x, y, z);
    }
    // False, changing nothing, for a unit out of range.
    bool TexCoord(int unit, float x, float y, float z)
    {
        if (unit < 0 || unit >= Vertex::kUnits)
            return false;
        SetTexCoord(unit, x, y, z);
        return true;
    }
    // True when flushAt or more vertices are gathered and the last primitive
    // is whole (triangles by three, the other types by four): the batch is
    // drawn before the next vertex.
    bool NeedsFlush(size_t flushAt) const
    {
        const size_t count = vertices.size();
        const size_t group = type == kPrimitiveTriangles ? 3 : 4;
        return count >= flushAt && count % group == 0;
    }
    void Vertex3(float x, float y, float z)
    {
        current.position[0] = x;
        current.position[1] = y;
        current.position[2] = z;
        vertices.push_back(current);
    }

private:
    void SetTexCoord(int unit, float x, float y, float z)
    {
        current.texCoords[unit][0] = x;
        current.texCoords[unit][1] = y;
        if constexpr (TexCoordComponents > 2)
            current.texCoords[unit][2] = z;
        else
            (void)z;
    }
};

// Draws count gathered vertices of a primitive type with the arrays already
// set up (quads as indexed triangles through quadIndices, which is null when
// an element buffer holding them is bound); returns the primitive count, 0
// for a type immediate mode does not draw.
int DrawImmediatePrimitivesGLES(int type, int count, const void* quadIndices);
