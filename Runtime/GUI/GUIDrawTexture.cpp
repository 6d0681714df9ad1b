#include "Runtime/GUI/GUIDrawTexture.h"

namespace
{
GUIDrawTextureFunction s_DrawFunction = nullptr;
}

void SetGUIDrawTextureFunction(GUIDrawTextureFunction function)
{
    s_DrawFunction = function;
}

namespace GUIDraw
{
void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int leftBorder,
                    int rightBorder, int topBorder, int bottomBorder, ColorRGBA color,
                    Duzad::Material* material)
{
    if (s_DrawFunction != nullptr)
        s_DrawFunction(screenRect, texture, sourceRect, leftBorder, rightBorder, topBorder, bottomBorder,
                       color, material);
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, int leftBorder, int rightBorder, int topBorder,
                    int bottomBorder, ColorRGBA color, Duzad::Material* material)
{
    DrawGUITexture(screenRect, texture, Rectf(0.0f, 0.0f, 1.0f, 1.0f), leftBorder, rightBorder, topBorder,
                   bottomBorder, color, material);
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, ColorRGBA color, Duzad::Material* material)
{
    DrawGUITexture(screenRect, texture, 0, 0, 0, 0, color, material);
}
} // namespace GUIDraw
