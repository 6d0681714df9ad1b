// Camera (ClassID 20, base Behaviour): turns the scene into a picture. Each
// frame the render manager asks every enabled camera, in depth order, to cull
// (find the renderers it sees) and then to render: it prepares its target,
// clears its part of it, hands the visible items to the render loop of its
// rendering path and draws the overlays. It also owns the projection and
// view matrices, the pixel rectangle it draws into and the conversions
// between world, viewport and screen coordinates that scripts use.
//
// The view matrix follows the transform (marked dirty by
// "OnTransformChanged"); the projection follows the settings until a custom
// one is set. Main thread only.
#pragma once

#include "Runtime/Camera/Culler.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Ray.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Serialize/SerializeTraits.h"

#include <vector>

class RenderLoop;
class RenderTexture;
namespace Duzad
{
class Material;
}

// The culling mask as stored: a "BitField" holding m_Bits.
struct CameraBitField
{
    uint32_t m_Bits = 0xffffffffu;
    static const char* GetTypeString() { return "BitField"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Bits, "m_Bits");
    }
};

// A rectangle as stored ("Rectf": x, y, width, height).
struct CameraRectf
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    static const char* GetTypeString() { return "Rectf"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(width, "width");
        transfer.Transfer(height, "height");
    }
};

// The near/far-and-rectangle helpers the conversions share: world to screen
// through a world-to-clip matrix and a pixel rectangle (false, with a zero
// result, when the point projects to w ~ 0), and back.
bool ProjectThroughRect(const Matrix4x4f& worldToClip, const Matrix4x4f& cameraToWorld, const Rectf& rect,
                        const Vector3f& point, Vector3f& out);
bool UnprojectThroughRect(const Matrix4x4f& cameraToWorld, const Matrix4x4f& clipToWorld, const Rectf& rect,
                          const Vector3f& screen, Vector3f& out);

// The sRGB conversion of one colour channel (gamma to linear).
float GammaToLinearSpace(float value);

class Camera : public Behaviour
{
public:
    enum { kClassID = 20 };
    enum ClearFlags
    {
        kClearSkybox = 1,
        kClearSolidColor = 2,
        kClearDepthOnly = 3,
        kClearNothing = 4,
    };
    enum RenderingPath
    {
        kRenderPathUsePlayerSettings = -1,
        kRenderPathVertexLit = 0,
        kRenderPathForward = 1,
        kRenderPathDeferred = 2,
    };

    Camera(MemoryLabel label, ObjectCreationMode mode);
    ~Camera() override;
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void InitializeClass();
    static void CleanupClass();
    DECLARE_OBJECT_SERIALIZE(Camera)

    void AfterLoad(int mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    int GetSupportedMessages() override { return kSupportsTransformChanged; }
    void TransformChanged();

    // Matrices.
    const Matrix4x4f& GetWorldToCameraMatrix();
    const Matrix4x4f& GetProjectionMatrix();
    const Matrix4x4f& GetWorldToClipMatrix();
    Matrix4x4f GetCameraToWorldMatrix();
    Matrix4x4f GetClipToWorldMatrix();
    // A custom projection: the settings no longer change it.
    void SetProjectionMatrix(const Matrix4x4f& matrix);
    // Back to the projection from the settings.
    void SetAutomaticProjection();
    void ResetProjectionMatrix() { SetAutomaticProjection(); }
    void ResetWorldToCameraMatrix();
    bool IsProjectionFromSettings() const { return m_ProjectionFromSettings; }
    float ReadNearFromProjection();
    float ReadFarFromProjection();
    // The projection the settings give, with the given near and far.
    Matrix4x4f BuildDefaultProjection(float zNear, float zFar) const;

    // Settings.
    float GetNear() const { return m_Near; }
    float GetFar() const { return m_Far; }
    float GetFov() const { return m_FieldOfView; }
    float GetOrthographicSize() const { return m_OrthographicSize; }
    bool GetOrthographic() const { return m_Orthographic; }
    bool IsOrthographic() const { return m_Orthographic; }
    float GetAspect() const { return m_Aspect; }
    float GetDepth() const { return m_Depth; }
    uint32_t GetCullingMask() const { return m_CullingMask.m_Bits; }
    unsigned GetClearFlags() const { return m_ClearFlags; }
    const ColorRGBAf& GetBackgroundColor() const { return m_BackGroundColor; }
    int GetRenderingPath() const { return m_RenderingPath; }
    bool GetHDR() const { return m_HDR; }
    bool IsHDRCapable() const { return m_HDRCapable; }
    void SetNear(float value);
    void SetFar(float value);
    void SetFov(float value);
    void SetOrthographicSize(float value);
    void SetOrthographic(bool value);
    void SetAspect(float value);
    void SetDepth(float depth) { m_Depth = depth; }
    void SetCullingMask(uint32_t mask) { m_CullingMask.m_Bits = mask; }
    void SetClearFlags(unsigned flags) { m_ClearFlags = flags; }
    void SetBackgroundColor(const ColorRGBAf& color) { m_BackGroundColor = color; }
    void SetRenderingPath(int path) { m_RenderingPath = path; }
    void SetHDR(bool hdr) { m_HDR = hdr; }
    RenderTexture* GetTargetTexture() const;
    void SetTargetTexture(RenderTexture* texture);

    // Rectangles and aspect.
    const Rectf& GetNormalizedViewportRect() const { return m_NormalizedViewPortRect; }
    void SetViewportRect(const Rectf& rect);
    void SetViewportFraction(float x, float y, float width, float height)
    {
        SetViewportRect(Rectf(x, y, width, height));
    }
    // The viewport in pixels of the target (the target texture, else the
    // render manager's window), clamped to it.
    Rectf GetPixelRect() const;
    // While rendering into an image-effect buffer: the whole buffer; else the
    // pixel rectangle.
    Rectf GetTargetRect() const;
    void ResetAspect();
    void RefreshAspect() { ResetAspect(); }

    // Conversions.
    Vector3f WorldToScreenPoint(const Vector3f& p, bool* ok = nullptr);
    Vector3f WorldToViewportPoint(const Vector3f& p);
    Vector3f ScreenToWorldPoint(const Vector3f& p, bool* ok = nullptr);
    Vector3f ViewportToWorldPoint(const Vector3f& p);
    Vector3f ViewportToScreen(const Vector3f& p) const;
    Vector3f ScreenToViewport(const Vector3f& p) const;
    Ray ScreenPointToRay(const Vector2f& p);

    // Rendering.
    bool HasUsableView() const;
    int EffectiveRenderingPath() const;
    Culler& EnsureCuller();
    void Cull();
    void FillCullRequest(CullRequest& out);
    void Render();
    void PrepareRenderTarget();
    void ClearAndDraw();
    void PublishShaderConstants();
    // Image effects need an intermediate buffer this frame.
    bool ImageEffectsNeedBuffer();
    // The camera draws straight to the back buffer (no effect buffer, no
    // target texture, and either multisampling or a clear that keeps the
    // previous picture).
    bool RendersToScreenDirectly();
    // The skybox material used for clearing, or null.
    Duzad::Material* GetSkyboxMaterial() const;
    // A component of the camera's game object becomes one of its image
    // filters (the scripting bridge's "OnRenderImage" components, or native
    // functions); detaching removes every entry of that component and
    // function.
    void AttachImageEffect(Component& component, ImageFilterRenderFunction renderFunc, bool afterOpaque,
                           bool transformsToLDR);
    void DetachImageEffect(Component& component, ImageFilterRenderFunction renderFunc);

    const std::vector<VisibleItem>& GetVisibleItems() const { return m_VisibleItems; }
    std::vector<VisibleItem>& GetVisibleItems() { return m_VisibleItems; }
    RenderLoop& GetRenderLoop() { return *m_RenderLoop; }
    RenderTexture* GetCurrentRenderTarget() const { return m_CurrentRenderTarget; }
    void SetCurrentRenderTarget(RenderTexture* texture) { m_CurrentRenderTarget = texture; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    const float* GetLayerCullDistances() const { return m_LayerCullDistances; }
    bool GetSphericalLayerCulling() const { return m_SphericalLayerCulling; }

    // The transform's position and its matrices without scale (the origin
    // and identities without a transform).
    Vector3f GetPosition();
    Matrix4x4f GetTransformWorldToLocalNoScale();
    Matrix4x4f GetTransformLocalToWorldNoScale();

    // Old clear-flag values mapped onto the current ones.
    static unsigned UpgradeClearFlags(unsigned flags);

private:
    void ResetSettings();
    void MarkProjectionDirty()
    {
        m_ProjectionDirty = true;
        m_WorldToClipDirty = true;
    }

    std::vector<VisibleItem> m_VisibleItems;
    unsigned m_ClearFlags;
    ColorRGBAf m_BackGroundColor;
    Rectf m_NormalizedViewPortRect;
    CameraBitField m_CullingMask;
    float m_Depth;
    Vector3f m_Velocity;
    Vector3f m_LastPosition;
    float m_OrthographicSize;
    float m_FieldOfView;
    float m_Near;
    float m_Far;
    int m_RenderingPath;
    float m_LayerCullDistances[32];
    bool m_SphericalLayerCulling;
    float m_Aspect;
    Culler* m_Culler;
    RenderLoop* m_RenderLoop;
    Matrix4x4f m_WorldToCameraMatrix;
    Matrix4x4f m_ProjectionMatrix;
    Matrix4x4f m_WorldToClipMatrix;
    bool m_WorldToCameraDirty;
    bool m_ProjectionDirty;
    bool m_WorldToClipDirty;
    bool m_ProjectionFromSettings;
    bool m_Orthographic;
    PPtr<RenderTexture> m_TargetTexture;
    bool m_HDR;
    bool m_HDRCapable;
    RenderTexture* m_CurrentRenderTarget;
};

template <class TransferFunction>
void Camera::Transfer(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_ClearFlags, "m_ClearFlags", 2048);
    transfer.Transfer(m_BackGroundColor, "m_BackGroundColor", 2048);
    CameraRectf viewport{m_NormalizedViewPortRect.x, m_NormalizedViewPortRect.y, m_NormalizedViewPortRect.width,
                         m_NormalizedViewPortRect.height};
    transfer.Transfer(viewport, "m_NormalizedViewPortRect");
    m_NormalizedViewPortRect = Rectf(viewport.x, viewport.y, viewport.width, viewport.height);
    transfer.Transfer(m_Near, "near clip plane");
    transfer.Transfer(m_Far, "far clip plane");
    transfer.Transfer(m_FieldOfView, "field of view", 2048);
    transfer.Transfer(m_Orthographic, "orthographic");
    transfer.Align();
    transfer.Transfer(m_OrthographicSize, "orthographic size");
    transfer.Transfer(m_Depth, "m_Depth");
    transfer.Transfer(m_CullingMask, "m_CullingMask");
    transfer.Transfer(m_RenderingPath, "m_RenderingPath");
    transfer.Transfer(m_TargetTexture, "m_TargetTexture");
    transfer.Transfer(m_HDR, "m_HDR");
}
