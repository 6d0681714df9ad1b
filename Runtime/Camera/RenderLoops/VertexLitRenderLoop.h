// VertexLitRenderLoop: draws one queue range of a camera's render items with
// the vertex-lit rendering path, the path of devices without programmable
// shaders (OpenGL ES 1.1). Every object draws with its shader's vertex-lit
// sub-shader (one for lightmapped, one for other objects), lit per vertex by
// the device's fixed-function lights, lightmaps through texture stages.
// Pass records are collected, sorted with the vertex-lit orders and drawn
// with a state key that lets compatible consecutive draws reach the batch
// queue together.
//
// While the loop draws, the inside-vertex-lit-loop flag (GfxDevice.h) is set:
// the ES 1.1 device then keeps its texture-stage set-up between consecutive
// draws with the same pass and property sheet. The flag is cleared while
// camera renderables draw and at the end.
//
// Main thread only.
#pragma once

#include "Runtime/Camera/RenderLoops/RenderLoopPrivate.h"

#include <vector>

// Collects, sorts and draws items of loop (the camera's current pass): what
// the camera's SelectPath calls on the vertex-lit path.
void RenderVertexLitLoop(RenderLoop& loop, std::vector<RenderItem>& items, bool opaque, bool linear);
