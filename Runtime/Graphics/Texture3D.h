// Texture3D: a Texture2D whose images are the depth slices of a volume,
// uploaded through the device's volume upload (the OpenGL ES devices refuse
// it). Not in the player's class list; the built-in set makes its volume
// textures only on devices that have them.
#pragma once

#include "Runtime/Graphics/Texture2D.h"

class Texture3D : public Texture2D
{
public:
    enum { kClassID = 117 };
    Texture3D(MemoryLabel label, ObjectCreationMode mode) : Texture2D(label, mode) {}
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();

    int DimensionCode() const override { return 3; } // dimension code of a volume
    // width, height and depth (the image count) must be powers of two.
    bool AllocatePixels(int width, int height, int format, int flags, int depth) override;
    void SendPixelsToDevice(bool force) override;
    int GetDepth() const { return m_ImageCount; }
};
