// GUIClip: the stack of clip rectangles that GUI groups, scroll views and
// windows open while a script's OnGUI runs, with the GUI matrix. Each clip
// holds its rectangle in the GUI matrix's space, a scroll offset added to
// the coordinates inside it, an offset carried to its children and the
// origin its contents are drawn from. The state converts points between
// screen and clip coordinates, keeps the event's mouse position in the
// current clip's coordinates, and on a repaint loads the graphics device
// with the projection and the clip-texture matrix that make drawing land in
// the clip and vanish outside it.
//
// Begin starts every OnGUI with the root clip (-10000, -10000, 40000, 40000)
// scrolled by (10000, 10000), through which screen coordinates pass
// unchanged; End closes it. Unbalanced use is logged and repaired.
//
// One state for the engine, made at start-up without graphics and deleted
// at shutdown. Main thread only.
#pragma once

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

#include <vector>

struct InputEvent;
class Texture2D;

struct GUIClipRecord
{
    Rectf physicalRect;
    Vector2f scrollOffset;
    Vector2f renderOffset;
    Vector2f globalOffset;
};

class GUIClipState
{
public:
    GUIClipState();

    // The operations that take the current event change its mouse position
    // and delta to the new top clip's coordinates; type is the event's type.
    void Begin(InputEvent& event, int type);
    void End(int type);
    void EndThroughException();
    void Push(InputEvent& event, int type, const Rectf& screenRect, const Vector2f& scrollOffset,
              const Vector2f& renderOffset, bool resetOffset);
    void Pop(InputEvent& event, int type);
    // A matrix without an inverse is refused with a message.
    void SetMatrix(InputEvent& event, int type, const Matrix4x4f& matrix);
    const Matrix4x4f& GetMatrix() const { return m_Matrix; }
    const Matrix4x4f& GetInverseMatrix() const { return m_InverseMatrix; }
    // Screen to current clip and back; (0, 0) with an empty stack.
    Vector2f Clip(const Vector2f& point) const;
    Vector2f Unclip(const Vector2f& point) const;
    // Moves r into screen space by the top clip (the matrix does not enter).
    Rectf Unclip(const Rectf& rect) const;
    // The mouse position, the top clip's visible rect and whether the mouse
    // lies in the top clip, for the top record.
    void Apply(InputEvent& event, int type);

    const Vector2f& GetAbsoluteMousePosition() const { return m_AbsoluteMousePosition; }
    const Rectf& GetVisibleRect() const { return m_VisibleRect; }
    bool GetEnabled() const { return m_Enabled; }
    const std::vector<GUIClipRecord>& GetStack() const { return m_Stack; }

private:
    void LoadDeviceForRepaint(const GUIClipRecord& top);

    std::vector<GUIClipRecord> m_Stack;
    Matrix4x4f m_Matrix;
    Matrix4x4f m_InverseMatrix;
    Vector2f m_AbsoluteMousePosition;
    Vector2f m_PreviousAbsoluteMousePosition;
    Rectf m_VisibleRect;
    bool m_Enabled;
};

// Null outside the engine's lifetime.
GUIClipState* GetGUIClipStatePtr();
GUIClipState& GetGUIClipState();
void CreateGUIClipState();
void ReleaseGUIClipState();

// The clip texture: 16 x 16 alpha, transparent on the outermost ring and
// opaque inside, point filtered and clamped; bound to the global
// "_GUIClipTexture" with eye-linear texture coordinates through
// "_GUIClipTextureMatrix". Made on the first call; needs the current device.
Texture2D* InitializeGUIClipTexture();
// Forgets the texture (tests, after the objects were destroyed).
void ResetGUIClipTexture();

// The current clip rect: the clip-texture matrix maps it onto texels 1 to 15
// of the clip texture (m00 = 0.875 / width, m03 = 0.0625 - x * m00, likewise
// for y; infinite scale for an empty size), stored as the device's built-in
// "_GUIClipTextureMatrix".
void SetGUIClipRect(const Rectf& rect);
const Rectf& GetGUIClipRect();
