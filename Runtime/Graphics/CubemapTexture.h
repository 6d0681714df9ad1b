// Cubemap: a Texture2D holding six square power-of-two faces, uploaded
// through the device's cube upload. Cubemaps keep their pixels after upload.
#pragma once

#include "Runtime/Graphics/Texture2D.h"

class Cubemap : public Texture2D
{
public:
    enum { kClassID = 89 };
    Cubemap(MemoryLabel label, ObjectCreationMode mode) : Texture2D(label, mode) {}
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();

    int DimensionCode() const override { return 4; } // dimension code of a cube
    // Faces must be powers of two and square; the image count is always 6.
    bool AllocatePixels(int width, int height, int format, int flags, int imageCount = 6) override;
    // Nothing on a device without cubemaps.
    void SendPixelsToDevice(bool force) override;
};
