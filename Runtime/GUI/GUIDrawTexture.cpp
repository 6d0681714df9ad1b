#include "Runtime/GUI/GUIDrawTexture.h"

#include "Runtime/Camera/RenderLayers/GUITexture.h"

namespace
{
// The overlay layer's routine, unless a test has put a recorder in its place.
void DrawWithOverlayRoutine(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect,
                            int leftBorder, int rightBorder, int topBorder, int bottomBorder, ColorRGBA color,
                            Duzad::Material* material)
{
    ::DrawGUITexture(screenRect, texture, sourceRect, leftBorder, rightBorder, topBorder, bottomBorder, color,
                     material);
}

GUIDrawTextureFunction s_DrawFunction = DrawWithOverlayRoutine;
} // namespace

void SetGUIDrawTextureFunction(GUIDrawTextureFunction function)
{
    s_DrawFunction = function != nullptr ? function : DrawWithOverlayRoutine;
}

namespace GUIDraw
{
void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int leftBorder,
                    int rightBorder, int topBorder, int bottomBorder, ColorRGBA color,
                    Duzad::Material* material)
{
    s_DrawFunction(screenRect, texture, sourceRect, leftBorder, rightBorder, topBorder, bottomBorder, color,
                   material);
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, int leftBorder, int rightBorder, int topBorder,
                    int bottomBorder, ColorRGBA color, Duzad::Material* material)
{
    GUIDraw::DrawGUITexture(screenRect, texture, Rectf(0.0f, 0.0f, 1.0f, 1.0f), leftBorder, rightBorder,
                            topBorder, bottomBorder, color, material);
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, ColorRGBA color, Duzad::Material* material)
{
    GUIDraw::DrawGUITexture(screenRect, texture, 0, 0, 0, 0, color, material);
}
} // namespace GUIDraw
