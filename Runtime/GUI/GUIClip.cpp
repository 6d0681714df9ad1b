#include "Runtime/GUI/GUIClip.h"

#include "External/shaderlab/Library/FastPropertyName.h"
#include "External/shaderlab/Library/PassRenderState.h"
#include "External/shaderlab/Library/properties.h"
#include "External/shaderlab/Library/texenv.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/MonoBehaviourHooks.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Utilities/Log.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace
{
enum
{
    kScrollWheelEvent = 6,
    kRepaintEvent = 7,
    kIgnoreEvent = 11,
    kUsedEvent = 12,
};
const int kClipTextureSize = 16;
const int kClipTextureHideFlags = 13;

GUIClipState* s_ClipState = nullptr;
int s_ClipTexture = 0; // instance ID
Rectf s_CurrentClipRect;

float Nearest(float value)
{
    return std::floor(value + 0.5f);
}

void WriteMousePosition(InputEvent& event, const Vector2f& position)
{
    event.mousePositionX = position.x;
    event.mousePositionY = position.y;
}
} // namespace

GUIClipState::GUIClipState()
    : m_Matrix(Matrix4x4f::kIdentity), m_InverseMatrix(Matrix4x4f::kIdentity), m_Enabled(false)
{
}

Vector2f GUIClipState::Clip(const Vector2f& point) const
{
    if (m_Stack.empty())
        return Vector2f(0.0f, 0.0f);
    const GUIClipRecord& top = m_Stack.back();
    const Vector3f q = m_InverseMatrix.MultiplyPoint3(Vector3f(point.x, point.y, 0.0f));
    return Vector2f(q.x - top.physicalRect.x - top.scrollOffset.x,
                    q.y - top.physicalRect.y - top.scrollOffset.y);
}

Vector2f GUIClipState::Unclip(const Vector2f& point) const
{
    if (m_Stack.empty())
        return Vector2f(0.0f, 0.0f);
    const GUIClipRecord& top = m_Stack.back();
    const Vector3f q = m_Matrix.MultiplyPoint3(Vector3f(point.x, point.y, 0.0f));
    return Vector2f(q.x + top.physicalRect.x + top.scrollOffset.x,
                    q.y + top.physicalRect.y + top.scrollOffset.y);
}

Rectf GUIClipState::Unclip(const Rectf& rect) const
{
    if (m_Stack.empty())
        return Rectf();
    const GUIClipRecord& top = m_Stack.back();
    return Rectf(rect.x + top.physicalRect.x + top.scrollOffset.x,
                 rect.y + top.physicalRect.y + top.scrollOffset.y, rect.width, rect.height);
}

void GUIClipState::Begin(InputEvent& event, int type)
{
    m_AbsoluteMousePosition = Vector2f(event.mousePositionX, event.mousePositionY);
    m_PreviousAbsoluteMousePosition =
        Vector2f(event.mousePositionX - event.deltaX, event.mousePositionY - event.deltaY);
    m_Stack.clear();
    m_Matrix.SetIdentity();
    m_InverseMatrix.SetIdentity();
    GUIClipRecord root;
    root.physicalRect = Rectf(-10000.0f, -10000.0f, 40000.0f, 40000.0f);
    root.scrollOffset = Vector2f(10000.0f, 10000.0f);
    m_Stack.push_back(root);
    Apply(event, type);
}

void GUIClipState::Push(InputEvent& event, int type, const Rectf& screenRect, const Vector2f& scrollOffset,
                        const Vector2f& renderOffset, bool resetOffset)
{
    if (m_Stack.empty())
    {
        ErrorString("GUIClip pushing empty stack not allowed.");
        return;
    }
    const GUIClipRecord parent = m_Stack.back();
    const Rectf& p = parent.physicalRect;
    Vector2f scroll = scrollOffset;
    float x = screenRect.x + p.x + parent.scrollOffset.x;
    float y = screenRect.y + p.y + parent.scrollOffset.y;
    float right = screenRect.x + screenRect.width + p.x + parent.scrollOffset.x;
    float bottom = screenRect.y + screenRect.height + p.y + parent.scrollOffset.y;
    if (x < p.x)
    {
        scroll.x += x - p.x;
        x = p.x;
    }
    if (y < p.y)
    {
        scroll.y += y - p.y;
        y = p.y;
    }
    right = std::max(std::min(right, p.x + p.width), x);
    bottom = std::max(std::min(bottom, p.y + p.height), y);

    GUIClipRecord record;
    record.physicalRect = Rectf(x, y, right - x, bottom - y);
    record.scrollOffset = scroll;
    record.renderOffset = Vector2f(parent.renderOffset.x + scroll.x, parent.renderOffset.y + scroll.y);
    record.globalOffset = resetOffset ? Vector2f(x + scroll.x + renderOffset.x, y + scroll.y + renderOffset.y)
                                      : parent.globalOffset;
    m_Stack.push_back(record);
    Apply(event, type);
}

void GUIClipState::Pop(InputEvent& event, int type)
{
    if (m_Stack.size() <= 1)
    {
        ErrorString("Invalid GUIClip stack popping");
        return;
    }
    m_Stack.pop_back();
    Apply(event, type);
}

void GUIClipState::End(int type)
{
    if (m_Stack.size() == 1)
    {
        m_Stack.pop_back();
        return;
    }
    if (type == kIgnoreEvent || type == kUsedEvent)
    {
        if (!m_Stack.empty())
            m_Stack.pop_back();
        return;
    }
    char text[256];
    if (m_Stack.size() > 1)
    {
        std::snprintf(
            text, sizeof(text),
            "GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced "
            "(type:%d)",
            type);
        ErrorString(text);
        m_Stack.pop_back();
        return;
    }
    std::snprintf(
        text, sizeof(text),
        "GUI Error: You are popping more GUIClips than you are pushing. Make sure they are balanced "
        "(type:%d)",
        type);
    ErrorString(text);
}

void GUIClipState::EndThroughException()
{
    m_Stack.clear();
}

void GUIClipState::SetMatrix(InputEvent& event, int type, const Matrix4x4f& matrix)
{
    Matrix4x4f inverse;
    if (!InvertGeneral(matrix, inverse))
    {
        ErrorString(
            "Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you "
            "scale by 0 on Z-axis?");
        return;
    }
    m_Matrix = matrix;
    m_InverseMatrix = inverse;
    Apply(event, type);
}

void GUIClipState::Apply(InputEvent& event, int type)
{
    if (m_Stack.empty())
        return;
    const GUIClipRecord& top = m_Stack.back();
    const Vector2f mouse = Clip(m_AbsoluteMousePosition);
    WriteMousePosition(event, mouse);
    const Vector3f untransformed =
        m_InverseMatrix.MultiplyPoint3(Vector3f(m_AbsoluteMousePosition.x, m_AbsoluteMousePosition.y, 0.0f));
    const Rectf& r = top.physicalRect;
    m_Enabled = untransformed.x >= r.x && untransformed.x < r.x + r.width && untransformed.y >= r.y &&
                untransformed.y < r.y + r.height;
    if (type != kScrollWheelEvent)
    {
        const Vector2f previous = Clip(m_PreviousAbsoluteMousePosition);
        event.deltaX = mouse.x - previous.x;
        event.deltaY = mouse.y - previous.y;
    }
    m_VisibleRect = Rectf(-top.scrollOffset.x, -top.scrollOffset.y, r.width, r.height);
    if (type == kRepaintEvent)
        LoadDeviceForRepaint(top);
}

void GUIClipState::LoadDeviceForRepaint(const GUIClipRecord& top)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    ScreenManager* screen = GetScreenManagerPtr();
    const int screenWidth = screen != nullptr ? screen->GetWidth() : 0;
    const int screenHeight = screen != nullptr ? screen->GetHeight() : 0;
    if (screenWidth > 0 && screenHeight > 0)
        device->SetViewport(0, 0, screenWidth, screenHeight);
    SetGUIClipRect(m_VisibleRect);
    // Without a screen there is nothing to project onto.
    if (screenWidth <= 0 || screenHeight <= 0)
        return;

    const Rectf& r = top.physicalRect;
    const Vector2f origin(Nearest(r.x - top.globalOffset.x), Nearest(r.y - top.globalOffset.y));
    const Vector3f scale(std::trunc(std::max(r.width, 0.0f) + 0.5f) / float(screenWidth),
                         std::trunc(std::max(r.height, 0.0f) + 0.5f) / float(screenHeight), 1.0f);
    const Vector3f a = m_Matrix.MultiplyPoint3(Vector3f(origin.x, origin.y, 0.0f));
    Matrix4x4f placement;
    placement.SetScale(scale);
    placement[12] = a.x * scale.x;
    placement[13] = a.y * scale.y;
    Matrix4x4f combined = placement;
    combined *= m_Matrix;

    const Vector3f scrolled =
        m_Matrix.MultiplyPoint3(Vector3f(-top.scrollOffset.x, -top.scrollOffset.y, 0.0f));
    const float qx = scrolled.x * scale.x;
    const float qy = scrolled.y * scale.y;
    const float width = std::floor(r.width + 0.5f);
    const float height = std::floor(r.height + 0.5f);
    Matrix4x4f projection;
    projection.SetOrtho(qx, qx + width, qy + height, qy, -1.0f, 100.0f);
    projection *= combined;
    ApplyHalfTexelShift(*device, false, projection);
    device->SetProjectionMatrix(projection);
    device->SetViewMatrix(Matrix4x4f::identity.GetPtr());
}

GUIClipState* GetGUIClipStatePtr()
{
    return s_ClipState;
}

GUIClipState& GetGUIClipState()
{
    return *s_ClipState;
}

void CreateGUIClipState()
{
    if (s_ClipState == nullptr)
        s_ClipState = new GUIClipState();
}

void ReleaseGUIClipState()
{
    delete s_ClipState;
    s_ClipState = nullptr;
}

Texture2D* InitializeGUIClipTexture()
{
    if (Texture2D* existing = dynamic_instanceID_cast<Texture2D>(s_ClipTexture))
        return existing;
    const ClassRegistration* registration = Object::GetClassRegistration(Texture2D::kClassID);
    if (registration == nullptr || registration->factory == nullptr || GetGfxDevicePtr() == nullptr)
        return nullptr;
    Texture2D* texture =
        dynamic_pptr_cast<Texture2D>(registration->factory(kMemTexture, kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    Object::AllocateInstanceID(texture);
    texture->Reset();
    texture->SetHideFlags(kClipTextureHideFlags);
    if (!texture->AllocatePixels(kClipTextureSize, kClipTextureSize, kTexFormatAlpha8, 0, 1))
        return nullptr;
    uint8_t* pixels = texture->GetRawImageData();
    for (int y = 0; y < kClipTextureSize; ++y)
        for (int x = 0; x < kClipTextureSize; ++x)
        {
            const bool border = x == 0 || y == 0 || x == kClipTextureSize - 1 || y == kClipTextureSize - 1;
            pixels[y * kClipTextureSize + x] = border ? 0 : 255;
        }
    texture->SetFilterMode(kTexFilterNearest);
    texture->SetWrapMode(kTexWrapClamp);
    texture->SendPixelsKeepingMips();
    s_ClipTexture = texture->GetInstanceID();

    ShaderLab::PropertySheet& globals = ShaderLab::GetGlobalProperties();
    const FastPropertyName clipName("_GUIClipTexture");
    globals.SetTexture(clipName, texture);
    if (ShaderLab::TextureEnvironment* environment = globals.FindTextureEnvironment(clipName))
    {
        environment->SetTexGen(3);
        environment->SetMatrixName(FastPropertyName("_GUIClipTextureMatrix"));
    }
    return texture;
}

void ResetGUIClipTexture()
{
    s_ClipTexture = 0;
}

void SetGUIClipRect(const Rectf& rect)
{
    s_CurrentClipRect = rect;
    const float infinity = std::numeric_limits<float>::infinity();
    Matrix4x4f matrix(Matrix4x4f::kIdentity);
    matrix.Get(0, 0) = rect.width > 0.0f ? 0.875f / rect.width : infinity;
    matrix.Get(1, 1) = rect.height > 0.0f ? 0.875f / rect.height : infinity;
    matrix.Get(0, 3) = 0.0625f - rect.x * matrix.Get(0, 0);
    matrix.Get(1, 3) = 0.0625f - rect.y * matrix.Get(1, 1);
    GfxDevice* device = GetGfxDevicePtr();
    const FastPropertyName name("_GUIClipTextureMatrix");
    if (device != nullptr && name.IsBuiltinMatrix())
        device->GetBuiltinParamValues().GetMatrixParam(name.BuiltinIndex()) = matrix;
}

const Rectf& GetGUIClipRect()
{
    return s_CurrentClipRect;
}
