/*
 * Answers the screenshot capture's questions with the engine's live cameras, textures and render
 * manager. Objects are listed as instance IDs and resolved one at a time into small adapter views,
 * so an object that has gone since the listing yields null instead of a stale pointer. The service
 * object owns one camera view and one texture view, each replaced by the next lookup. Pixels come
 * from the frame buffer bound at the time of the call.
 */
#include "Classes/ShellScreenshots.h"

#include "Classes/ShellGL.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/Graphics/Texture.h"

namespace
{
// One camera as the capture sees it.
class CameraView : public ScreenshotCamera
{
public:
    // Keeps a reference and owns nothing, so the camera must outlive this view.
    explicit CameraView(Camera& camera) : m_Camera(camera) {}
    Rectf GetNormalizedViewportRect() override { return m_Camera.GetNormalizedViewportRect(); }
    void SetViewportFraction(const Rectf& rect) override
    {
        m_Camera.SetViewportFraction(rect.x, rect.y, rect.width, rect.height);
    }
    Rectf GetPixelRect() override { return m_Camera.GetPixelRect(); }
    Matrix4x4f GetProjectionMatrix() override { return m_Camera.GetProjectionMatrix(); }
    void SetProjectionMatrix(const Matrix4x4f& matrix) override { m_Camera.SetProjectionMatrix(matrix); }
    void SetAutomaticProjection() override { m_Camera.SetAutomaticProjection(); }
    bool IsOrthographic() override { return m_Camera.IsOrthographic(); }

private:
    Camera& m_Camera;
};

// One texture's sampling settings as the capture changes them.
class TextureView : public ScreenshotTexture
{
public:
    explicit TextureView(Texture& texture) : m_Texture(texture) {}
    float GetMipMapBias() override { return m_Texture.GetSettings().m_MipBias; }
    // Changes the stored settings only; PushSettingsToDevice is the separate step that pushes the
    // sampler settings.
    void SetMipMapBias(float bias) override { m_Texture.GetSettingsForWriting().m_MipBias = bias; }
    bool UsesMipMaps() override { return m_Texture.HasMipLevels(); }
    void PushSettingsToDevice() override { m_Texture.PushSamplerSettings(); }

private:
    Texture& m_Texture;
};

// Null both for an ID without an object and for an object of another class. The class check is
// what makes the static_cast valid, since an ID alone says nothing about the type.
template <class T> T* Resolve(int instanceID)
{
    Object* object = Object::IDToPointer(instanceID);
    return object != nullptr && Object::DerivesFromClassID(object, T::kClassID) ? static_cast<T*>(object) : nullptr;
}
} // namespace

Rectf ShellScreenshotServices::GetWindowRect()
{
    RenderManager* manager = GetRenderManagerPtr();
    return manager != nullptr ? manager->GetWindowRect() : m_WindowRect;
}

void ShellScreenshotServices::GetOnScreenCameras(std::vector<int>& instanceIDs)
{
    // The caller's list is emptied first, so without a render manager the answer is an empty list,
    // not the old contents.
    instanceIDs.clear();
    if (RenderManager* manager = GetRenderManagerPtr())
        for (const PPtr<Camera>& camera : manager->GetOnscreenCameras())
            instanceIDs.push_back(camera.GetInstanceID());
}

ScreenshotCamera* ShellScreenshotServices::FindCamera(int instanceID)
{
    Camera* camera = Resolve<Camera>(instanceID);
    // Resetting destroys the view handed out before, even when this lookup finds nothing. A caller
    // must finish with one camera before asking for the next.
    m_Camera.reset(camera != nullptr ? new CameraView(*camera) : nullptr);
    return m_Camera.get();
}

void ShellScreenshotServices::GetTextures(std::vector<int>& instanceIDs)
{
    instanceIDs.clear();
    std::vector<Object*> textures;
    Object::FindAllDerivedObjectPointers(Texture::kClassID, textures);
    for (Object* texture : textures)
        instanceIDs.push_back(texture->GetInstanceID());
}

ScreenshotTexture* ShellScreenshotServices::FindTexture(int instanceID)
{
    Texture* texture = Resolve<Texture>(instanceID);
    m_Texture.reset(texture != nullptr ? new TextureView(*texture) : nullptr);
    return m_Texture.get();
}

bool ShellScreenshotServices::ReadFramePixels(int x, int y, int width, int height, uint8_t* destination)
{
    const ShellGLFunctions& gl = ShellGL();
    // A null entry, a null destination or an empty rectangle is refused before any GL call.
    if (gl.ReadPixels == nullptr || destination == nullptr || width <= 0 || height <= 0)
        return false;
    // Without a status entry in the table this check is skipped and the read goes ahead.
    if (gl.CheckFramebufferStatus != nullptr && gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return false;
    // Rows of width * 4 bytes, packed.
    gl.ReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, destination);
    // At four bytes a pixel each row is a multiple of four, so GL's default pack alignment adds no
    // padding. A 320 by 480 read fills 614400 bytes, which the destination must hold.
    return true;
}

void ShellScreenshotServices::GetAnisotropyRange(int& minimum, int& maximum)
{
    TextureSettings::GetAnisotropyRange(minimum, maximum);
}

void ShellScreenshotServices::SetAnisotropyRange(int minimum, int maximum)
{
    TextureSettings::SetAnisotropyRange(minimum, maximum);
}

void ShellScreenshotServices::RenderCameras()
{
    RenderFrameCameras();
}

void ShellScreenshotServices::RepaintGUI()
{
    if (GUIManager* manager = GetGUIManagerPtr())
        manager->Repaint();
}

ShellScreenshotServices& GetShellScreenshotServices()
{
    // Constructed on the first call and kept for the rest of the process, so the reference can be
    // held.
    static ShellScreenshotServices services;
    return services;
}

void SetShellRenderWindowRect(int x, int y, int width, int height)
{
    // Only the fallback rectangle is stored here; GetWindowRect prefers the render manager's while
    // one exists.
    GetShellScreenshotServices().SetWindowRect(Rectf(float(x), float(y), float(width), float(height)));
}
