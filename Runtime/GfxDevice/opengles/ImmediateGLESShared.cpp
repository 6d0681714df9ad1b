/*
 * Maps a primitive type to the GL draw call for a gathered batch and works out the primitive count
 * from the vertex count.
 */
#include "Runtime/GfxDevice/opengles/ImmediateGLESShared.h"

#include "Runtime/GfxDevice/opengles/GLFunctions.h"

int DrawImmediatePrimitivesGLES(int type, int count, const void* quadIndices)
{
    const GLsizei n = GLsizei(count);
    int primitives = 0;
    switch (type)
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
        // Each quad is two triangles: 8 vertices give 12 indices and a count of 4, so triangles
        // are counted, not quads.
        GL().DrawElements(GL_TRIANGLES, (n / 2) * 3, GL_UNSIGNED_SHORT, quadIndices);
        primitives = n / 2;
        break;
    case kPrimitiveLines:
        GL().DrawArrays(GL_LINES, 0, n);
        primitives = n / 2;
        break;
    default:
        break;
    }
    return primitives;
}
