/*
 * Supplies the shader language's grab passes with camera facts and with temporary render textures
 * to copy pixels into. The base services answer as if no camera were rendering, while the derived
 * ones ask the render manager for its current camera on each call and fall back to the same
 * neutral answers when there is none. A texture is borrowed from the pool, filled, and later given
 * back through the same services. For that reason installing or removing services first cleans up
 * the grab passes, then switches the pointer.
 */
#include "Runtime/Shaders/RenderTextureGrab.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"

namespace
{
// Static, so the pointer handed to the grab passes stays valid between install and remove.
CurrentCameraGrabServices s_PlayerServices;

Camera* CurrentCamera()
{
    RenderManager* manager = GetRenderManagerPtr();
    return manager != nullptr ? manager->GetCurrentCamera() : nullptr;
}

RenderTexture* AsRenderTexture(Texture* texture)
{
    // The class ID is compared exactly before the downcast, so null and other kinds of texture
    // both give null, which the callers below treat as nothing to do.
    return texture != nullptr && texture->GetClassID() == RenderTexture::kClassID
               ? static_cast<RenderTexture*>(texture)
               : nullptr;
}

void ClearRect(float rect[4])
{
    rect[0] = rect[1] = rect[2] = rect[3] = 0.0f;
}
} // namespace

void RenderTextureGrabServices::GetCameraPixelRect(float rect[4])
{
    ClearRect(rect);
}

bool RenderTextureGrabServices::GetCameraTargetSize(int& width, int& height)
{
    width = height = 0;
    return false;
}

void RenderTextureGrabServices::GetCameraScreenRect(float rect[4])
{
    ClearRect(rect);
}

Matrix4x4f RenderTextureGrabServices::GetCameraProjection()
{
    return Matrix4x4f(Matrix4x4f::kIdentity);
}

bool RenderTextureGrabServices::GetActiveRenderTextureSize(int& width, int& height)
{
    RenderTexture* active = RenderTexture::GetActive();
    // With no active render texture, width and height are left untouched, unlike
    // GetCameraTargetSize, which zeroes them before returning false.
    if (active == nullptr)
        return false;
    width = active->GetWidth();
    height = active->GetHeight();
    return true;
}

Texture* RenderTextureGrabServices::BorrowTemporary(int width, int height, int depthFormat, int colorFormat)
{
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    if (pool == nullptr)
        return nullptr;
    return pool->GetTempBuffer(width, height, depthFormat, colorFormat, false, false, 0);
}

void RenderTextureGrabServices::ReturnTemporary(Texture* texture)
{
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    RenderTexture* renderTexture = AsRenderTexture(texture);
    if (pool != nullptr && renderTexture != nullptr)
        pool->ReleaseTempBuffer(renderTexture);
}

void RenderTextureGrabServices::GrabPixels(Texture* texture, int x, int y, int width, int height)
{
    if (RenderTexture* renderTexture = AsRenderTexture(texture))
        renderTexture->GrabPixels(x, y, width, height);
}

void RenderTextureGrabServices::SetFlippedTexelSize(Texture* texture, bool flipped)
{
    if (RenderTexture* renderTexture = AsRenderTexture(texture))
        renderTexture->SetFlippedTexelSize(flipped);
}

bool CurrentCameraGrabServices::HasCurrentCamera()
{
    return CurrentCamera() != nullptr;
}

void CurrentCameraGrabServices::GetCameraPixelRect(float rect[4])
{
    Camera* camera = CurrentCamera();
    if (camera == nullptr)
        return ClearRect(rect);
    const Rectf r = camera->GetPixelRect();
    rect[0] = r.x, rect[1] = r.y, rect[2] = r.width, rect[3] = r.height;
}

bool CurrentCameraGrabServices::CameraUsesHDR()
{
    Camera* camera = CurrentCamera();
    // The camera must both ask for HDR and be capable of it; either one alone gives false.
    return camera != nullptr && camera->GetHDR() && camera->IsHDRCapable();
}

bool CurrentCameraGrabServices::GetCameraTargetSize(int& width, int& height)
{
    Camera* camera = CurrentCamera();
    RenderTexture* target = camera != nullptr ? camera->GetTargetTexture() : nullptr;
    // No camera and a camera without a target texture are answered alike: sizes 0 and false.
    if (target == nullptr)
        return RenderTextureGrabServices::GetCameraTargetSize(width, height);
    width = target->GetWidth();
    height = target->GetHeight();
    return true;
}

void CurrentCameraGrabServices::GetCameraScreenRect(float rect[4])
{
    // The window's origin is the screen's: the pixel rectangle is where the
    // camera draws on the screen.
    GetCameraPixelRect(rect);
}

Matrix4x4f CurrentCameraGrabServices::GetCameraProjection()
{
    Camera* camera = CurrentCamera();
    return camera != nullptr ? camera->GetProjectionMatrix()
                             : RenderTextureGrabServices::GetCameraProjection();
}

void InstallRenderTextureGrab(RenderTextureGrabServices* services)
{
    // Textures borrowed through the services before go back to the pool.
    ShaderLab::CleanupGrabPasses();
    ShaderLab::SetGrabPassServices(services != nullptr ? services : &s_PlayerServices);
}

void RemoveRenderTextureGrab()
{
    // Cleanup runs while the services are still set, because borrowed textures go back to the pool
    // through them.
    ShaderLab::CleanupGrabPasses();
    ShaderLab::SetGrabPassServices(nullptr);
}
