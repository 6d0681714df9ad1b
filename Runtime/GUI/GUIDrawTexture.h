// GUIDrawTexture: how the GUI styles draw one textured rectangle in the
// current GUI coordinates. The three forms have the overlay layer's
// DrawGUITexture signatures (in their own namespace) and forward to the
// drawing function, which is that routine unless a test installs a recorder.
//
// Main thread only.
#pragma once

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"

class Texture;
namespace Duzad
{
class Material;
}

namespace GUIDraw
{
void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int leftBorder,
                    int rightBorder, int topBorder, int bottomBorder, ColorRGBA color,
                    Duzad::Material* material = nullptr);
void DrawGUITexture(const Rectf& screenRect, Texture* texture, int leftBorder, int rightBorder, int topBorder,
                    int bottomBorder, ColorRGBA color, Duzad::Material* material = nullptr);
void DrawGUITexture(const Rectf& screenRect, Texture* texture, ColorRGBA color,
                    Duzad::Material* material = nullptr);
} // namespace GUIDraw

// The drawing function behind all three forms: the whole texture is the
// source rect (0, 0, 1, 1) and no border is 0.
typedef void (*GUIDrawTextureFunction)(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect,
                                       int leftBorder, int rightBorder, int topBorder, int bottomBorder,
                                       ColorRGBA color, Duzad::Material* material);
// Null restores the overlay layer's DrawGUITexture.
void SetGUIDrawTextureFunction(GUIDrawTextureFunction function);
