// The vertex-lit loop tests' renderer, in a unit of its own: the renderer's
// header brings the transform's, which defines the transform-type bits the
// graphics device's header defines too.
#pragma once

#include <cstdint>

class BaseRenderer;

enum
{
    kDrawRecordingRendererClassID = 213
};
// Registers the renderer class (before the classes are initialised).
void RegisterDrawRecordingRenderer();
// Called by every draw of such a renderer.
void SetDrawRecordingCallback(void (*callback)(const BaseRenderer& renderer));
// A game object at (x, 0, 0) with such a renderer using the material.
BaseRenderer& MakeDrawRecordingRenderer(const char* name, float x, int materialID, int lightmapIndex,
                                        uint8_t rendererType = 0xff);
// Deletes every such renderer's game object.
void DeleteDrawRecordingRenderers();
