/*
 * Keeps a copy of the viewport, scissor and raster settings sent to GL, so that getters need no GL
 * query and repeated raster states cost no calls. The copy holds only while these settings are
 * changed through this struct.
 */
#include "Runtime/GfxDevice/opengles/GLESViewShadow.h"

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"

#include <algorithm>
#include <iterator>

void GLESViewShadow::SetViewport(int x, int y, int width, int height)
{
    viewport[0] = x;
    viewport[1] = y;
    viewport[2] = width;
    viewport[3] = height;
    GL().Viewport(x, y, width, height);
}

void GLESViewShadow::GetViewport(int* values) const
{
    std::copy(std::begin(viewport), std::end(viewport), values);
}

void GLESViewShadow::SetScissorRect(int x, int y, int width, int height)
{
    // Both 0 and -1 lead here, so an unknown state enables the test too.
    if (scissorEnabled != 1)
    {
        GL().Enable(GL_SCISSOR_TEST);
        scissorEnabled = 1;
    }
    scissor[0] = x;
    scissor[1] = y;
    scissor[2] = width;
    scissor[3] = height;
    GL().Scissor(x, y, width, height);
}

void GLESViewShadow::DisableScissor()
{
    // The rectangle is kept, so GetScissorRect still returns the last one set.
    if (scissorEnabled == 1)
    {
        GL().Disable(GL_SCISSOR_TEST);
        scissorEnabled = 0;
    }
}

void GLESViewShadow::GetScissorRect(int values[4]) const
{
    std::copy(std::begin(scissor), std::end(scissor), values);
}

void GLESViewShadow::ApplyRaster(const RasterDesc& desc)
{
    if (desc.cullMode != cullMode)
    {
        if (desc.cullMode == kCullFront || desc.cullMode == kCullBack)
        {
            // The face is chosen before culling is enabled; any mode other than front or back
            // disables it.
            GL().CullFace(desc.cullMode == kCullFront ? GL_FRONT : GL_BACK);
            GL().Enable(GL_CULL_FACE);
        }
        else
            GL().Disable(GL_CULL_FACE);
        cullMode = desc.cullMode;
    }
    // One differing value resends both. From -1000, -1000 a bias of 0, 0 differs, so it is sent
    // and the offset disabled; repeating it sends nothing.
    if (desc.slopeScaledDepthBias != polygonOffset[0] || desc.depthBias != polygonOffset[1])
    {
        GL().PolygonOffset(desc.slopeScaledDepthBias, desc.depthBias);
        if (desc.slopeScaledDepthBias != 0.0f || desc.depthBias != 0.0f)
            GL().Enable(GL_POLYGON_OFFSET_FILL);
        else
            GL().Disable(GL_POLYGON_OFFSET_FILL);
        polygonOffset[0] = desc.slopeScaledDepthBias;
        polygonOffset[1] = desc.depthBias;
    }
}
