/*
 * Turns a camera's transform and settings into matrices, culls the scene with them and draws the
 * result. Setters and transform messages raise dirty flags, and the matrix getters rebuild what is
 * stale when they are next asked. A frame takes two steps: Cull fills m_VisibleItems, then Render
 * chooses a target, publishes shader constants, clears, draws that list and applies image effects.
 * PrepareRenderTarget records its choice in m_CurrentRenderTarget, from which GetTargetRect sizes
 * the clear. Both steps return early when HasUsableView rejects the view.
 */
#include "Runtime/Camera/Camera.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/CameraLighting.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderLayers/GUILayer.h"
#include "Runtime/Camera/RenderLoops/RenderLoopPrivate.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Serialize/SerializationNameRegistry.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Utilities/Log.h"
#include "External/shaderlab/Library/PassRenderState.h"
#include "External/shaderlab/Library/properties.h"

#include <mono/jit/jit.h>
#include <mono/metadata/object.h>

#include <chrono>
#include <cmath>

namespace
{
const char* const kSourceFile = "Runtime/Camera/Camera";

// The default background, as 8-bit channel values over 255: 49 becomes about 0.19.
const float kBackgroundR = 49.0f / 255.0f;
const float kBackgroundG = 77.0f / 255.0f;
const float kBackgroundB = 121.0f / 255.0f;
const float kBackgroundA = 5.0f / 255.0f;

// InitializeClass registers this for the Camera class ID, which is what the unchecked cast relies
// on.
void TransformChangedMessage(Object* receiver, int, MessageData&)
{
    static_cast<Camera*>(receiver)->TransformChanged();
}

// Treats the matrix as column-major, with the translation in elements 12 to 14, and the point's w
// as 1. The result is not divided by w; callers do that after checking it for zero.
Vector4f Multiply4(const Matrix4x4f& m, const Vector3f& p)
{
    return Vector4f(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                    m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14], m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15]);
}

// The camera-to-world matrix's third column negated: where the camera looks.
Vector3f ViewDirection(const Matrix4x4f& cameraToWorld)
{
    return Vector3f(-cameraToWorld[8], -cameraToWorld[9], -cameraToWorld[10]);
}

// Works on a copy because *= changes its left side. The product applies b to a point first, then
// a.
Matrix4x4f Multiply(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f out = a;
    out *= b;
    return out;
}

Rectf ToRectf(const PixelRect& r)
{
    return Rectf(float(r.x), float(r.y), float(r.width), float(r.height));
}

// Null gives false. The class check has to come before the cast, since the component need not be a
// Behaviour.
bool IsBehaviourEnabled(Component* component)
{
    return component != nullptr && Object::DerivesFromClassID(component, Behaviour::kClassID) &&
           static_cast<Behaviour*>(component)->GetEnabled();
}

// The steady clock never runs backwards, so the difference of two readings cannot be negative.
int64_t NowNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Clears the camera's part of the target: flags 3 depth and stencil, 4
// nothing, 1 depth and stencil when a skybox will be drawn (else
// everything), anything else colour, depth and stencil.
void ClearCameraTarget(unsigned clearFlags, const Rectf& rect, const float color[4], bool hasSkybox)
{
    unsigned bits;
    switch (clearFlags)
    {
    case Camera::kClearDepthOnly:
        bits = kGfxClearDepth | kGfxClearStencil;
        break;
    case Camera::kClearNothing:
        return;
    case Camera::kClearSkybox:
        bits = hasSkybox ? unsigned(kGfxClearDepth | kGfxClearStencil) : unsigned(kGfxClearAll);
        break;
    default:
        bits = kGfxClearAll;
        break;
    }
    GfxDevice& device = GetGfxDevice();
    PixelRect pixels = RoundRectToPixels(rect);
    FlipRectVertically(device, pixels);
    // The scissor is what confines the clear to this camera's rectangle; without it the clear
    // would reach the rest of the target.
    device.SetScissorRect(pixels.x, pixels.y, pixels.width, pixels.height);
    const int64_t start = NowNanoseconds();
    device.Clear(bits, color, 1.0f, 0);
    device.GetFrameStats().clearTime += NowNanoseconds() - start;
    // Left on, the scissor would also clip the drawing that follows.
    device.DisableScissor();
}

int QualityAntiAliasing()
{
    QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr ? quality->GetCurrent().antiAliasing : 0;
}

// A quality setting of 1 counts as no multisampling.
bool UsesMultisampling()
{
    return GetDeviceCaps().hasMultisampleRT && QualityAntiAliasing() > 1;
}

bool IsHDRFormatSupported()
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return false;
    const int format = device->GetDefaultHDRRenderTextureFormat();
    // The range test comes first because the format code indexes the table; a code outside it
    // counts as unsupported.
    return format >= 0 && format < kRenderTextureFormatCodeCount && GetDeviceCaps().supportsRenderTextureFormat[format];
}
} // namespace

// Decodes one channel with the sRGB curve, which is linear near black and a power above. For
// example, 0.5 gives ((0.5 + 0.055) / 1.055)^2.4, about 0.214. From 1 upwards the plain power is
// used; both forms give 1 at 1, so there is no jump.
float GammaToLinearSpace(float c)
{
    if (c <= 0.04045f)
        return c / 12.92f;
    if (c < 1.0f)
        return std::pow((c + 0.055f) / 1.055f, 2.4f);
    return std::pow(c, 2.4f);
}

// Maps a world point to pixels in rect. Clip x of 0 in a rectangle at x 400 and 400 wide gives 400
// + 1 * 400 * 0.5 = 600. out.z is the distance along the view direction in world units, not a
// depth-buffer value, so a point behind the camera succeeds with a negative z.
bool ProjectThroughRect(const Matrix4x4f& worldToClip, const Matrix4x4f& cameraToWorld, const Rectf& rect,
                        const Vector3f& point, Vector3f& out)
{
    const Vector4f clip = Multiply4(worldToClip, point);
    // In a perspective view, w is zero for points in the camera's own plane, which have no place
    // on the screen.
    if (std::fabs(clip.w) <= 0.0000001f)
    {
        out = Vector3f(0.0f, 0.0f, 0.0f);
        return false;
    }
    const float x = clip.x / clip.w;
    const float y = clip.y / clip.w;
    out.x = rect.x + (x + 1.0f) * rect.width * 0.5f;
    out.y = rect.y + (y + 1.0f) * rect.height * 0.5f;
    out.z = Dot(ViewDirection(cameraToWorld), point - cameraToWorld.GetPosition());
    return true;
}

// Reverses ProjectThroughRect, with screen.z as the wanted distance along the view direction. It
// unprojects one point q on the pixel's line at a fixed clip depth, then moves it along that line
// to the distance asked for. When it returns false, out is zero.
bool UnprojectThroughRect(const Matrix4x4f& cameraToWorld, const Matrix4x4f& clipToWorld, const Rectf& rect,
                          const Vector3f& screen, Vector3f& out)
{
    out = Vector3f(0.0f, 0.0f, 0.0f);
    if (rect.width == 0.0f || rect.height == 0.0f)
        return false;
    const Vector3f clip((screen.x - rect.x) * 2.0f / rect.width - 1.0f, (screen.y - rect.y) * 2.0f / rect.height - 1.0f,
                        0.95f);
    const Vector4f world = Multiply4(clipToWorld, clip);
    if (std::fabs(world.w) <= 0.0000001f)
        return false;
    const Vector3f q(world.x / world.w, world.y / world.w, world.z / world.w);
    const Vector3f position = cameraToWorld.GetPosition();
    const Vector3f direction = ViewDirection(cameraToWorld);
    // t is the distance of q along the view direction. It divides screen.z below, so a value near
    // zero is refused.
    const float t = Dot(direction, q - position);
    if (std::fabs(t) < 0.000001f)
        return false;
    // The inverse of an orthographic matrix has (0, 0, 0, 1) as its last row. Anything else means
    // perspective, where the pixel lines meet at the camera.
    const bool perspective =
        clipToWorld[3] != 0.0f || clipToWorld[7] != 0.0f || clipToWorld[11] != 0.0f || clipToWorld[15] != 1.0f;
    // With q at distance 10 and screen.z of 5, the offset from the camera is scaled by 0.5.
    // Orthographic lines are parallel, so there q slides along the view direction by the
    // difference instead.
    if (perspective)
        out = position + (q - position) * (screen.z / t);
    else
        out = q + direction * (screen.z - t);
    return true;
}

Camera::Camera(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_CullingMask(), m_Velocity(0.0f, 0.0f, 0.0f), m_LastPosition(0.0f, 0.0f, 0.0f),
      m_SphericalLayerCulling(false), m_Culler(nullptr), m_RenderLoop(nullptr),
      m_WorldToCameraMatrix(Matrix4x4f::kIdentity), m_ProjectionMatrix(Matrix4x4f::kIdentity),
      m_WorldToClipMatrix(Matrix4x4f::kIdentity), m_HDRCapable(false), m_CurrentRenderTarget(nullptr)
{
    m_VisibleItems.reserve(200);
    for (float& distance : m_LayerCullDistances)
        distance = 0.0f;
    // Raises all three dirty flags, so the identity matrices set above are replaced on first use.
    ResetSettings();
    m_RenderLoop = new RenderLoop(*this);
}

Camera::~Camera()
{
    // Done first, so that the manager does not keep a camera whose culler and render loop are
    // gone. The camera owns both.
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->RemoveCamera(this);
    delete m_Culler;
    m_Culler = nullptr;
    delete m_RenderLoop;
    m_RenderLoop = nullptr;
}

void Camera::RegisterClass()
{
    if (!IsClassRegistered(Behaviour::kClassID))
        Behaviour::RegisterClass();
    Object::RegisterClass(kClassID, Behaviour::kClassID, "Camera", sizeof(Camera), ProduceObject<Camera>, false);
}

void Camera::InitializeClass()
{
    // Lets data that names the field "is ortho graphic" be read as orthographic.
    RegisterFieldRename("Camera", "is ortho graphic", "orthographic");
    RegisterMessageCallback(kClassID, EngineMessages::kOnTransformChanged, TransformChangedMessage,
                            kMessageParameterInt);
}

void Camera::CleanupClass()
{
}

IMPLEMENT_OBJECT_SERIALIZE(Camera)

void Camera::ResetSettings()
{
    // The culling mask, the target texture and the layer distances are not touched here. Setting
    // m_ProjectionFromSettings further down drops a matrix given to SetProjectionMatrix.
    m_ClearFlags = kClearSkybox;
    m_BackGroundColor = ColorRGBAf(kBackgroundR, kBackgroundG, kBackgroundB, kBackgroundA);
    m_NormalizedViewPortRect = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    m_Depth = 0.0f;
    m_Aspect = 1.0f;
    m_Near = 0.3f;
    m_Far = 1000.0f;
    m_RenderingPath = kRenderPathUsePlayerSettings;
    m_Orthographic = false;
    m_HDR = false;
    m_OrthographicSize = 100.0f;
    m_FieldOfView = 60.0f;
    m_ProjectionFromSettings = true;
    m_WorldToCameraDirty = true;
    m_ProjectionDirty = true;
    m_WorldToClipDirty = true;
}

void Camera::Reset()
{
    Behaviour::Reset();
    ResetSettings();
}

void Camera::CheckConsistency()
{
    Behaviour::CheckConsistency();
    if (m_RenderingPath < kRenderPathUsePlayerSettings)
        m_RenderingPath = kRenderPathUsePlayerSettings;
    if (m_RenderingPath > kRenderPathDeferred)
        m_RenderingPath = kRenderPathDeferred;
    // Near is corrected before far because far's lower limit depends on it: a perspective camera
    // with both at 0 ends with 0.01 and 0.02. An orthographic near may be zero or negative.
    if (!m_Orthographic && m_Near < 0.01f)
        m_Near = 0.01f;
    if (m_Far < m_Near + 0.01f)
        m_Far = m_Near + 0.01f;
}

// Values 1 to 4 pass unchanged and the rest are mapped: 0x4100 becomes kClearSolidColor, while an
// unlisted value such as 7 becomes kClearSkybox.
unsigned Camera::UpgradeClearFlags(unsigned flags)
{
    if (flags >= 1 && flags <= 4)
        return flags;
    switch (flags)
    {
    case 0x100:
        return kClearDepthOnly;
    case 0x4000:
    case 0x4100:
        return kClearSolidColor;
    case 0:
        return kClearNothing;
    default:
        return kClearSkybox;
    }
}

void Camera::AfterLoad(int mode)
{
    Behaviour::AfterLoad(mode);
    if ((mode & 1) == 0 && IsAddedToManager())
    {
        if (RenderManager* manager = GetRenderManagerPtr())
        {
            // Removing and adding again makes the manager take the camera in afresh with its
            // loaded settings. A camera that was not added stays out.
            manager->RemoveCamera(this);
            manager->AddCamera(this);
        }
    }
    m_WorldToCameraDirty = true;
    m_ProjectionDirty = true;
    m_WorldToClipDirty = true;
    RefreshAspect();
    m_ClearFlags = UpgradeClearFlags(m_ClearFlags);
    // These checks only warn. m_HDR keeps its value, and PrepareRenderTarget holds HDR back
    // through m_HDRCapable.
    if (m_HDR)
    {
        if (QualityAntiAliasing() > 0 && EffectiveRenderingPath() == kRenderPathForward)
            LogMessage("HDR and MultisampleAntiAliasing (in Forward Rendering Path) is not supported. This camera will "
                       "render without HDR buffers. Disable Antialiasing in the Quality settings if you want to use "
                       "HDR.",
                       0, kSourceFile, 1894, kLogModeWarning, GetInstanceID(), 0);
        if (!IsHDRFormatSupported())
            LogMessage("HDR RenderTexture format is not supported on this platform. This camera will render without "
                       "HDR buffers.",
                       0, kSourceFile, 1896, kLogModeWarning, GetInstanceID(), 0);
    }
}

void Camera::AddToManager()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->AddCamera(this);
    RefreshAspect();
    // Without this, the first Render would measure the velocity from a stale position.
    m_LastPosition = GetPosition();
    m_Velocity = Vector3f(0.0f, 0.0f, 0.0f);
}

void Camera::RemoveFromManager()
{
    // The culler is emptied but kept, so a camera that is added again reuses it; the destructor
    // deletes it.
    if (m_Culler != nullptr)
        m_Culler->Flush();
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->RemoveCamera(this);
}

// Both flags are needed. GetWorldToCameraMatrix clears its own, and if it ran alone after a move,
// the old world-to-clip product would otherwise pass as current.
void Camera::TransformChanged()
{
    m_WorldToCameraDirty = true;
    m_WorldToClipDirty = true;
}

// --- Matrices ---------------------------------------------------------------

const Matrix4x4f& Camera::GetWorldToCameraMatrix()
{
    if (m_WorldToCameraDirty)
    {
        // Elements 2, 6, 10 and 14, negated below, form the third row. For an unrotated camera at
        // the origin, a point at world z 5 gets camera z -5. Scale is left out so that a scaled
        // object does not distort the view.
        m_WorldToCameraMatrix = GetTransformWorldToLocalNoScale();
        // Scale (1, 1, -1) on the left: the camera looks down its -z axis.
        m_WorldToCameraMatrix[2] = -m_WorldToCameraMatrix[2];
        m_WorldToCameraMatrix[6] = -m_WorldToCameraMatrix[6];
        m_WorldToCameraMatrix[10] = -m_WorldToCameraMatrix[10];
        m_WorldToCameraMatrix[14] = -m_WorldToCameraMatrix[14];
        m_WorldToCameraDirty = false;
    }
    return m_WorldToCameraMatrix;
}

// The orthographic size is half the view's height: size 100 with aspect 1.5 spans -150 to 150
// across and -100 to 100 upwards.
Matrix4x4f Camera::BuildDefaultProjection(float zNear, float zFar) const
{
    Matrix4x4f projection;
    if (m_Orthographic)
        projection.SetOrtho(-m_OrthographicSize * m_Aspect, m_OrthographicSize * m_Aspect, -m_OrthographicSize,
                            m_OrthographicSize, zNear, zFar);
    else
        projection.SetPerspective(m_FieldOfView, m_Aspect, zNear, zFar);
    return projection;
}

// A matrix given to SetProjectionMatrix is returned as it stands, even while the dirty flag is
// raised; only one built from the settings is refreshed.
const Matrix4x4f& Camera::GetProjectionMatrix()
{
    if (m_ProjectionDirty && m_ProjectionFromSettings)
    {
        m_ProjectionMatrix = BuildDefaultProjection(m_Near, m_Far);
        m_ProjectionDirty = false;
    }
    return m_ProjectionMatrix;
}

const Matrix4x4f& Camera::GetWorldToClipMatrix()
{
    if (m_WorldToClipDirty || m_WorldToCameraDirty || (m_ProjectionDirty && m_ProjectionFromSettings))
    {
        // The two getters rebuild their own matrices and clear their flags, which leaves just this
        // method's flag to clear.
        m_WorldToClipMatrix = Multiply(GetProjectionMatrix(), GetWorldToCameraMatrix());
        m_WorldToClipDirty = false;
    }
    return m_WorldToClipMatrix;
}

// Inverts the view matrix instead of reading the transform, so the third column carries the z flip
// that ViewDirection undoes.
Matrix4x4f Camera::GetCameraToWorldMatrix()
{
    Matrix4x4f out;
    out.SetZero();
    InvertGeneral(GetWorldToCameraMatrix(), out);
    return out;
}

Matrix4x4f Camera::GetClipToWorldMatrix()
{
    // A singular matrix (a degenerate projection) gives zeros, which no
    // point unprojects through.
    Matrix4x4f out;
    out.SetZero();
    InvertGeneral(GetWorldToClipMatrix(), out);
    return out;
}

// From here on near, far, field of view and size no longer shape the projection. Their setters
// still store values, which count again after SetAutomaticProjection.
void Camera::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_ProjectionMatrix = matrix;
    m_ProjectionFromSettings = false;
    m_WorldToClipDirty = true;
}

void Camera::SetAutomaticProjection()
{
    m_ProjectionFromSettings = true;
    MarkProjectionDirty();
}

void Camera::ResetWorldToCameraMatrix()
{
    m_WorldToCameraDirty = true;
    m_WorldToClipDirty = true;
}

namespace
{
// Checks the upper-left 3x3 block. A nonzero term off its diagonal, as in an off-centre
// perspective, makes the two readers below fall back to the settings.
bool HasOffDiagonal3x3(const Matrix4x4f& m)
{
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            if (row != column && m.Get(row, column) != 0.0f)
                return true;
    return false;
}
} // namespace

// Adds rows 2 and 3 to get the near plane, then divides its offset by the length of its normal. A
// perspective matrix with near 1 and far 3 has -2 and -3 at the end of row 2 and -1 and 0 in row
// 3, so the normal's z is -3 and the result is -(-3 + 0) / 3 = 1.
float Camera::ReadNearFromProjection()
{
    const Matrix4x4f& m = GetProjectionMatrix();
    if (m_ProjectionFromSettings || HasOffDiagonal3x3(m))
        return m_Near;
    const Vector3f sum(m.Get(2, 0) + m.Get(3, 0), m.Get(2, 1) + m.Get(3, 1), m.Get(2, 2) + m.Get(3, 2));
    const float length = Magnitude(sum);
    if (length == 0.0f)
        return m_Near;
    return -(m.Get(2, 3) + m.Get(3, 3)) / length;
}

// Subtracts row 2 from row 3 for the far plane. With the same example the normal's z is -1 + 2 =
// 1, and (0 + 3) / 1 gives 3.
float Camera::ReadFarFromProjection()
{
    const Matrix4x4f& m = GetProjectionMatrix();
    if (m_ProjectionFromSettings || HasOffDiagonal3x3(m))
        return m_Far;
    const Vector3f difference(m.Get(3, 0) - m.Get(2, 0), m.Get(3, 1) - m.Get(2, 1), m.Get(3, 2) - m.Get(2, 2));
    const float length = Magnitude(difference);
    if (length == 0.0f)
        return m_Far;
    return (m.Get(3, 3) - m.Get(2, 3)) / length;
}

// --- Settings -----------------------------------------------------------------

void Camera::SetNear(float value)
{
    // Stored as given, without the limits of CheckConsistency. HasUsableView later refuses a near
    // that is not below far.
    m_Near = value;
    MarkProjectionDirty();
}
void Camera::SetFar(float value)
{
    m_Far = value;
    MarkProjectionDirty();
}
void Camera::SetFov(float value)
{
    m_FieldOfView = value;
    MarkProjectionDirty();
}
void Camera::SetOrthographicSize(float value)
{
    m_OrthographicSize = value;
    MarkProjectionDirty();
}
void Camera::SetOrthographic(bool value)
{
    m_Orthographic = value;
    MarkProjectionDirty();
}
void Camera::SetAspect(float value)
{
    m_Aspect = value;
    MarkProjectionDirty();
}

RenderTexture* Camera::GetTargetTexture() const
{
    return m_TargetTexture.Resolve();
}

void Camera::SetTargetTexture(RenderTexture* texture)
{
    m_TargetTexture = PPtr<RenderTexture>(texture);
}

// --- Rectangles ---------------------------------------------------------------

Rectf Camera::GetPixelRect() const
{
    float width;
    float height;
    // A target texture decides the size before the window does; with neither a texture nor a
    // manager, 128 by 128 stands in.
    if (RenderTexture* target = GetTargetTexture())
    {
        width = float(target->GetWidth());
        height = float(target->GetHeight());
    }
    else
    {
        RenderManager* manager = GetRenderManagerPtr();
        const Rectf window = manager != nullptr ? manager->GetWindowRect() : Rectf(0.0f, 0.0f, 128.0f, 128.0f);
        width = window.width;
        height = window.height;
    }
    const Rectf& v = m_NormalizedViewPortRect;
    Rectf rect(v.x * width, v.y * height, v.width * width, v.height * height);
    // Cuts off what lies outside the target. On an 800 by 600 window, the viewport (0.5, 0, 1, 1)
    // gives (400, 0, 800, 600), which is cut to a width of 400.
    rect.Intersect(Rectf(0.0f, 0.0f, width, height));
    return rect;
}

Rectf Camera::GetTargetRect() const
{
    // A buffer other than the camera's own target is filled completely, so the viewport's offset
    // and size do not apply to it.
    if (m_CurrentRenderTarget != nullptr && m_CurrentRenderTarget != GetTargetTexture())
        return Rectf(0.0f, 0.0f, float(m_CurrentRenderTarget->GetWidth()), float(m_CurrentRenderTarget->GetHeight()));
    return GetPixelRect();
}

void Camera::ResetAspect()
{
    const Rectf rect = GetPixelRect();
    // An empty rectangle has no aspect; 1 keeps the projection finite.
    m_Aspect = rect.height > 0.0f ? rect.width / rect.height : 1.0f;
    MarkProjectionDirty();
}

void Camera::SetViewportRect(const Rectf& rect)
{
    m_NormalizedViewPortRect = rect;
    RefreshAspect();
}

// --- Conversions --------------------------------------------------------------

Vector3f Camera::WorldToScreenPoint(const Vector3f& p, bool* ok)
{
    // Rounded in the same way as the viewport in PrepareRenderTarget, so that results line up with
    // the pixels drawn.
    const Rectf rect = ToRectf(RoundRectToPixels(GetPixelRect()));
    Vector3f out;
    const bool success = ProjectThroughRect(GetWorldToClipMatrix(), GetCameraToWorldMatrix(), rect, p, out);
    if (ok != nullptr)
        *ok = success;
    return out;
}

// p.z is the distance along the view direction, so in a perspective view a z of 0 gives the
// camera's own position.
Vector3f Camera::ScreenToWorldPoint(const Vector3f& p, bool* ok)
{
    const Rectf rect = ToRectf(RoundRectToPixels(GetPixelRect()));
    Vector3f out;
    const bool success = UnprojectThroughRect(GetCameraToWorldMatrix(), GetClipToWorldMatrix(), rect, p, out);
    if (ok != nullptr)
        *ok = success;
    return out;
}

Vector3f Camera::ScreenToViewport(const Vector3f& s) const
{
    const Rectf r = GetPixelRect();
    // An empty rectangle gives 0 instead of a division by zero. With the rectangle at x 400 and
    // 400 wide, 600 becomes 0.5.
    return Vector3f(r.width != 0.0f ? (s.x - r.x) / r.width : 0.0f, r.height != 0.0f ? (s.y - r.y) / r.height : 0.0f,
                    s.z);
}

Vector3f Camera::ViewportToScreen(const Vector3f& v) const
{
    const Rectf r = GetPixelRect();
    return Vector3f(v.x * r.width + r.x, v.y * r.height + r.y, v.z);
}

Vector3f Camera::WorldToViewportPoint(const Vector3f& p)
{
    return ScreenToViewport(WorldToScreenPoint(p));
}

Vector3f Camera::ViewportToWorldPoint(const Vector3f& v)
{
    return ScreenToWorldPoint(ViewportToScreen(v));
}

// Unprojects the pixel at the near distance and again one unit further. The ray starts at the
// first point and runs through the second, which suits both kinds of projection.
Ray Camera::ScreenPointToRay(const Vector2f& s)
{
    bool okA = false;
    bool okB = false;
    const Vector3f a = ScreenToWorldPoint(Vector3f(s.x, s.y, m_Near), &okA);
    const Vector3f b = ScreenToWorldPoint(Vector3f(s.x, s.y, m_Near + 1.0f), &okB);
    const Vector3f direction = b - a;
    const float length = Magnitude(direction);
    // The test is written as !(length > 0) so that NaN fails as well as zero. The fallback ray
    // starts at the camera and points along world +z.
    if (!okA || !okB || !(length > 0.0f))
    {
        return Ray(GetPosition(), Vector3f(0.0f, 0.0f, 1.0f));
    }
    return Ray(a, direction / length);
}

// --- Rendering ----------------------------------------------------------------

bool Camera::HasUsableView() const
{
    const Rectf& v = m_NormalizedViewPortRect;
    // The comparisons here are negated so that a NaN, which fails them, also rejects the view.
    if (!(v.width > 0.00001f && v.height > 0.00001f))
        return false;
    // Some of the viewport must overlap the unit square: x of -0.5 with width 0.4 ends at -0.1 and
    // is refused.
    if (!(v.x < 1.0f && v.x + v.width > 0.0f && v.y < 1.0f && v.y + v.height > 0.0f))
        return false;
    if (!(m_Near < m_Far))
        return false;
    if (m_Orthographic)
        return std::fabs(m_OrthographicSize) >= 0.000001f;
    // Only a perspective view needs a positive near distance.
    return m_Near > 0.0f && std::fabs(m_FieldOfView) >= 0.000001f;
}

int Camera::EffectiveRenderingPath() const
{
    int path = m_RenderingPath;
    if (path == kRenderPathUsePlayerSettings)
    {
        PlayerSettings* settings = GetPlayerSettingsPtr();
        path = settings != nullptr ? settings->m_RenderingPath : int(kRenderPathForward);
    }
    // Both requests get the same answer: forward if the device has the shader level and the
    // pixel-lit paths, otherwise vertex-lit. Other values pass through unchanged.
    if (path == kRenderPathForward || path == kRenderPathDeferred)
    {
        const DeviceCaps& caps = GetDeviceCaps();
        return caps.shaderLevel >= 20 && caps.hasPixelLitPaths ? int(kRenderPathForward) : int(kRenderPathVertexLit);
    }
    return path;
}

Culler& Camera::EnsureCuller()
{
    // Made on first use, so a camera that is never culled has none.
    if (m_Culler == nullptr)
        m_Culler = new Culler();
    return *m_Culler;
}

void Camera::FillCullRequest(CullRequest& out)
{
    const Vector3f position = GetPosition();
    out.worldToClip = GetWorldToClipMatrix();
    out.cullPosition = position;

    // Has to come before planes 4 and 5 are set, which replace whatever it wrote there.
    ExtractFrustumPlanes(out.worldToClip, out.planes);
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    const Vector3f p = cameraToWorld.GetPosition();
    const Vector3f d = ViewDirection(cameraToWorld);
    // Near and far come from the settings, even under a custom projection. For a camera at the
    // origin with near 0.3 and far 1000, a point 500 ahead lies 499.7 inside the near plane and
    // 500 inside the far one.
    out.planes[4] = Plane(d, -Dot(d, p + d * m_Near));
    const float baseDistance = Dot(d, p);
    out.planes[5] = Plane(-d, baseDistance + m_Far);

    out.lodOrigin = position;
    out.fieldOfView = m_FieldOfView;
    out.orthoSize = m_OrthographicSize;
    out.pixelHeight = int(GetPixelRect().height);
    out.planeCount = 6;
    out.cullingMask = m_CullingMask.m_Bits;
    out.isOrthographic = m_Orthographic;
    out.occlusionCulling = true;
    for (float& distance : out.layerDistances)
        distance = baseDistance + m_Far;
    out.layerDistanceMode = 1;
}

void Camera::Cull()
{
    // Emptied before the view is checked, so a rejected view leaves no items from an earlier
    // frame.
    m_VisibleItems.clear();
    if (!HasUsableView())
        return;
    // Paired with LeaveRendering at the end; a return added in between would leave the two
    // unbalanced.
    Culler::EnterRendering();
    MessageData none;
    // Sent before the request is filled, so changes that receivers make to the camera still count.
    SendEngineMessage(EngineMessages::kOnPreCull, none);

    CullRequest request;
    FillCullRequest(request);
    if (request.cullingMask != 0)
    {
        MonoManager* mono = GetMonoManagerIfExists();
        MonoMethod* cullTerrains = mono != nullptr ? mono->GetCommonClasses().cullAllTerrains : nullptr;
        if (cullTerrains != nullptr)
        {
            int mask = int(request.cullingMask);
            // Mono takes value-type arguments by address. An exception comes back through the last
            // argument and is logged, after which culling goes on.
            void* arguments[] = {&mask};
            MonoObject* exception = nullptr;
            mono_runtime_invoke(cullTerrains, nullptr, arguments, &exception);
            if (exception != nullptr)
                LogManagedException(exception, GetInstanceID());
        }
    }
    // Tested after the message and the managed call, since either may have switched the camera
    // off; the list then stays empty.
    if (IsGameObjectActive() && GetEnabled())
        EnsureCuller().Cull(request, m_VisibleItems);
    Culler::LeaveRendering();
}

// Multisampling takes precedence: while it is in use the answer is false, even if filters are
// present.
bool Camera::ImageEffectsNeedBuffer()
{
    if (UsesMultisampling())
        return false;
    return GetCameraImageFilters(*this).HasAny();
}

// A camera that clears depth only, with no filters and no target texture, qualifies. One that
// clears to a skybox or a colour does so only with multisampling.
bool Camera::RendersToScreenDirectly()
{
    return !ImageEffectsNeedBuffer() && GetTargetTexture() == nullptr &&
           (UsesMultisampling() || (m_ClearFlags != kClearSkybox && m_ClearFlags != kClearSolidColor));
}

Duzad::Material* Camera::GetSkyboxMaterial() const
{
    if (m_ClearFlags != kClearSkybox)
        return nullptr;
    return GetRenderSettingsSkyboxMaterial();
}

void Camera::PrepareRenderTarget()
{
    GfxDevice& device = GetGfxDevice();
    const bool needsBuffer = ImageEffectsNeedBuffer();
    ImageFilters& filters = GetCameraImageFilters(*this);
    // Must run before GetSceneTarget is asked for the buffer that this call may borrow.
    filters.BorrowFrameTargets(needsBuffer, m_HDR && m_HDRCapable);

    RenderTexture* target = GetTargetTexture();
    if (RendersToScreenDirectly())
        m_CurrentRenderTarget = nullptr;
    else
    {
        RenderTexture* scene = filters.GetSceneTarget();
        // Without a scene buffer the camera's own target is used; if that is null too, drawing
        // goes to the screen.
        m_CurrentRenderTarget = scene != nullptr ? scene : target;
    }

    RenderManager* manager = GetRenderManagerPtr();
    const PixelRect pixels = RoundRectToPixels(GetPixelRect());
    const int viewport[4] = {pixels.x, pixels.y, pixels.width, pixels.height};
    if (manager != nullptr)
        manager->SetCurrentViewport(viewport);

    RenderTexture::SetActive(m_CurrentRenderTarget, -1);
    PixelRect rect;
    if (m_CurrentRenderTarget != nullptr || manager == nullptr)
        rect = RoundRectToPixels(GetTargetRect());
    else
    {
        // On the screen, the rectangle is the viewport handed to the manager just above.
        const int* current = manager->GetCurrentViewport();
        rect.x = current[0];
        rect.y = current[1];
        rect.width = current[2];
        rect.height = current[3];
    }
    FlipRectVertically(device, rect);
    device.SetViewport(rect.x, rect.y, rect.width, rect.height);

    device.SetProjectionMatrix(GetProjectionMatrix(), m_Orthographic);
    device.SetViewMatrix(GetWorldToCameraMatrix().GetPtr());
    PublishShaderConstants();

    m_HDRCapable = IsHDRFormatSupported() && QualityAntiAliasing() == 0;
}

void Camera::PublishShaderConstants()
{
    GfxDevice& device = GetGfxDevice();
    BuiltinValueStore& values = device.GetBuiltinParamValues();
    auto setVector = [&values](const char* name, const Vector4f& value) {
        const int index = FindBuiltinVector(name);
        // A negative index means the name is not known, and the value is dropped instead of being
        // written outside the store.
        if (index >= 0)
            values.GetVectorParam(index) = value;
    };
    auto setMatrix = [&values](const char* name, const Matrix4x4f& value) {
        const int index = FindBuiltinMatrix(name);
        if (index >= 0)
            values.GetMatrixParam(index) = value;
    };

    const Vector3f position = GetPosition();
    const Matrix4x4f worldToLocal = GetTransformWorldToLocalNoScale();
    const Matrix4x4f localToWorld = GetTransformLocalToWorldNoScale();
    setVector("_WorldSpaceCameraPos", Vector4f(position.x, position.y, position.z, 0.0f));
    // These two are the plain transform matrices, without the z flip that GetWorldToCameraMatrix
    // applies.
    setMatrix("_WorldToCamera", worldToLocal);
    setMatrix("_CameraToWorld", localToWorld);

    // The camera's rotation with y mirrored.
    Matrix4x4f reflection = localToWorld;
    // Clearing the translation leaves the rotation alone; multiplying by flipY on the right then
    // negates the second column.
    reflection[12] = reflection[13] = reflection[14] = 0.0f;
    Matrix4x4f flipY;
    flipY.SetScale(Vector3f(1.0f, -1.0f, 1.0f));
    reflection *= flipY;
    static const FastPropertyName kReflection("_Reflection");
    ShaderLab::GetGlobalProperties().SetMatrix(kReflection, reflection);

    TimeManager* time = GetTimeManager();
    const float t = time != nullptr ? float(time->GetCurTime()) : 0.0f;
    const float pi = 3.14159265358979f;
    // At t = 20 this is (1, 20, 40, 60).
    setVector("_Time", Vector4f(t / 20.0f, t, t * 2.0f, t * 3.0f));
    setVector("_SinTime", Vector4f(std::sin(t / 8.0f), std::sin(t / 4.0f), std::sin(t / 2.0f), std::sin(t)));
    setVector("_CosTime", Vector4f(std::cos(t / 8.0f), std::cos(t / 4.0f), std::cos(t / 2.0f), std::cos(t)));
    // Multiples of t wrapped to below pi: at t = 4 the first component is about 0.858.
    setVector("_PiTime", Vector4f(std::fmod(t, pi), std::fmod(t * 2.0f, pi), std::fmod(t * 3.0f, pi),
                                  std::fmod(t * 4.0f, pi)));

    // Read back from the matrix, so that a custom projection can report its own planes.
    const float zNear = ReadNearFromProjection();
    const float zFar = ReadFarFromProjection();
    setVector("_ProjectionParams",
              Vector4f(device.GetInvertProjectionMatrix() ? -1.0f : 1.0f, zNear, zFar, 1.0f / zFar));
    const Rectf pixels = GetPixelRect();
    // An 800 by 600 view gives (800, 600, 1.00125, 1.00167).
    setVector("_ScreenParams",
              Vector4f(pixels.width, pixels.height, 1.0f + 1.0f / pixels.width, 1.0f + 1.0f / pixels.height));
    const float farOverNear = zFar / zNear;
    // With near 1 and far 100 this is (-99, 100, -0.99, 1). Then 1 / (x * depth + y) runs from
    // 0.01 at depth 0 to 1 at depth 1, the distance as a fraction of far.
    setVector("_ZBufferParams",
              Vector4f(1.0f - farOverNear, farOverNear, (1.0f - farOverNear) / zFar, farOverNear / zFar));
    // In linear space, the middle grey 0.5 becomes about 0.214.
    const float grey = GetActiveColorSpace() == kLinearColorSpace ? GammaToLinearSpace(0.5f) : 0.5f;
    setVector("duzad_ColorSpaceGrey", Vector4f(grey, grey, grey, 0.5f));
}

void Camera::ClearAndDraw()
{
    MessageData none;
    // Sent before the colour and clear flags are read, so receivers can still change them for this
    // frame.
    SendEngineMessage(EngineMessages::kOnPreRender, none);

    GfxDevice& device = GetGfxDevice();
    const bool linear = GetActiveColorSpace() == kLinearColorSpace;
    RenderTexture* active = RenderTexture::GetActive();
    // A texture follows its own sRGB flag and the screen follows the colour space. The setting is
    // switched off again after the clear.
    device.SetSRGBWrite(active != nullptr ? active->GetSRGB() : linear);
    float color[4] = {m_BackGroundColor.r, m_BackGroundColor.g, m_BackGroundColor.b, m_BackGroundColor.a};
    if (linear)
    {
        // Alpha is not gamma-encoded and stays as it is. A channel of 0.5 becomes 0.214, which
        // sRGB writing encodes back to 0.5.
        for (int i = 0; i < 3; ++i)
            color[i] = GammaToLinearSpace(color[i]);
    }
    ClearCameraTarget(m_ClearFlags, GetTargetRect(), color, GetSkyboxMaterial() != nullptr);
    device.SetSRGBWrite(false);

    // Draws the list that the last Cull left, so Cull has to run before Render in each frame.
    m_RenderLoop->SelectPath(EffectiveRenderingPath(), m_VisibleItems);

    device.SetNormalizationBackface(0, false);
    // Sent after the scene is drawn but before Render applies the image effects.
    SendEngineMessage(EngineMessages::kOnPostRender, none);
}

void Camera::Render()
{
    if (!HasUsableView())
        return;
    Culler::EnterRendering();

    const Vector3f position = GetPosition();
    TimeManager* time = GetTimeManager();
    // Movement since the last Render times the inverse frame time: 2 units at 50 frames a second
    // give 100 units a second. The last position is updated only afterwards, or the difference
    // would be zero.
    m_Velocity = (position - m_LastPosition) * (time != nullptr ? time->GetInvDeltaTime() : 0.0f);
    m_LastPosition = position;

    // Set before drawing begins, because the flares below are drawn for the current camera.
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->SetCurrentCamera(this);
    // The keyword is looked up once and then disabled for each camera, so a state left on earlier
    // does not carry over.
    static const int softParticles = ShaderKeywords::Create("SOFTPARTICLES_ON");
    GetActiveShaderKeywords().Disable(softParticles);

    PrepareRenderTarget();
    ClearAndDraw();

    RenderTexture* target = GetTargetTexture();
    if (GetEnabled())
    {
        GameObject* gameObject = GetGameObjectPtr();
        if (gameObject != nullptr && IsBehaviourEnabled(gameObject->QueryComponentDerivedFrom(FlareLayer::kClassID)))
            GetFlareRegistry().DrawForCurrentCamera();
        if (RenderManager* manager = GetRenderManagerPtr())
            manager->CallOnRenderObject();
        m_RenderLoop->ApplyImageEffects(target, false);
        // The effects are done with the scene buffer, so GetTargetRect now answers with the
        // camera's own pixel rectangle.
        m_CurrentRenderTarget = target;
        // Fetched and tested again, because the callbacks and effects above may have changed the
        // object or disabled the camera.
        gameObject = GetGameObjectPtr();
        if (GetEnabled() && gameObject != nullptr)
        {
            Component* layer = gameObject->QueryComponentDerivedFrom(GUILayer::kClassID);
            if (IsBehaviourEnabled(layer))
                static_cast<GUILayer*>(layer)->Render();
        }
    }
    else
        m_CurrentRenderTarget = target;

    Culler::LeaveRendering();
    // Comes last, after the drawing and effects that may read the grabbed textures.
    m_RenderLoop->ReleaseGrabTextures();
}
