// The viewport, scissor and raster shadow both OpenGL ES devices keep:
// settings reach GL only on change (-1 and -1000.0 mark a value to be sent
// again after the device forgot its state). Main thread, with the context
// current.
#pragma once

struct RasterDesc;

struct GLESViewShadow
{
    int viewport[4] = {0, 0, 0, 0};
    int scissor[4] = {0, 0, 0, 0};
    int scissorEnabled = -1;
    int cullMode = -1;
    float polygonOffset[2] = {-1000.0f, -1000.0f};

    // Records the viewport and always calls glViewport.
    void SetViewport(int x, int y, int width, int height);
    void GetViewport(int* values) const;
    // Enables the scissor test on change and always calls glScissor.
    void SetScissorRect(int x, int y, int width, int height);
    void DisableScissor();
    void GetScissorRect(int values[4]) const;
    // Face culling and polygon offset of a raster state, each on change.
    void ApplyRaster(const RasterDesc& desc);
};
