// The player's hooks into renderers, over plain objects, for code that
// cannot include the renderer's header (it brings the scene hierarchy).
#pragma once

class Object;

void UpdateAllRenderersHook();
void CullerFlushAllHook();
// The renderer's lightmap index byte (255 none); -1 for anything else.
int GetRendererLightmapIndexHook(Object* renderer);
void SetRendererLightmapIndexHook(Object* renderer, int index);
void SetRendererMaterialHook(Object* renderer, int index, Object* material);
void CreateRendererDefaultTransform();
void ReleaseRendererDefaultTransform();
