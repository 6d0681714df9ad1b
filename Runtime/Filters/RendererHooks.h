// Renderer services over plain objects, for code that works on objects of
// any class (level loads, the scripts' game-object calls).
#pragma once

class Object;

// The renderer's lightmap index byte (255 none); -1 for anything else.
int GetRendererLightmapIndexHook(Object* renderer);
void SetRendererLightmapIndexHook(Object* renderer, int index);
void SetRendererMaterialHook(Object* renderer, int index, Object* material);
void CreateRendererDefaultTransform();
void ReleaseRendererDefaultTransform();
