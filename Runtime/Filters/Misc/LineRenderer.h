// LineRenderer: the renderer that draws a ribbon through a list of points.
// The ribbon always faces the camera: at every draw it is rebuilt in the
// camera's view space as a triangle strip of two vertices per point, its
// width and colour interpolated from the start of the line to its end, and
// streamed through the device's dynamic vertex buffer. The points are world
// positions, or local positions of the game object's transform.
//
// ClassID 120, renderer type 6. Main thread only.
#pragma once

#include "Runtime/Filters/Misc/LineRendererDraw.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <cstring>
#include <vector>

class LineRenderer : public Renderer
{
public:
    enum { kClassID = 120 };

    LineRenderer(MemoryLabel label, ObjectCreationMode mode);
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void InitializeClass();
    DECLARE_OBJECT_SERIALIZE(LineRenderer)

    void Reset() override;
    void AfterLoad(int mode) override;
    void PerFrameRefresh() override;
    void RefreshGeometry() override;
    void Render(int subMeshIndex, const void* channels) override;

    void SetPositions(const std::vector<Vector3f>& positions);
    const std::vector<Vector3f>& GetPositions() const { return m_Positions; }
    void SetUseWorldSpace(bool world)
    {
        m_UseWorldSpace = world;
        BoundsChanged();
    }
    bool GetUseWorldSpace() const { return m_UseWorldSpace; }
    void SetWidth(float start, float end)
    {
        m_Parameters.startWidth = start;
        m_Parameters.endWidth = end;
    }
    void SetColors(ColorRGBA start, ColorRGBA end)
    {
        m_Parameters.startColor = start;
        m_Parameters.endColor = end;
    }
    const LineParameters& GetParameters() const { return m_Parameters; }

private:
    bool m_UseWorldSpace;
    LineParameters m_Parameters;
    std::vector<Vector3f> m_Positions;
};

template <class TransferFunction>
void LineRenderer::Transfer(TransferFunction& transfer)
{
    Renderer::Transfer(transfer);
    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
        if (transfer.HasResourceImage(kResourceImageNormal))
            transfer.ArmResourceImage(kResourceImageNormal);
    transfer.Transfer(m_Positions, "m_Positions", 2048);
    transfer.Transfer(m_Parameters, "m_Parameters", 2048);
    transfer.Transfer(m_UseWorldSpace, "m_UseWorldSpace");
    transfer.Align();
}
