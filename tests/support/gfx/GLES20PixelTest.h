// Fixture for pixel tests on the ES 2.0 device over the kit's headless
// context: a temporary data folder and persistent manager (PersistentTest),
// and the device made on the shared context and torn down so that the next
// test finds the context as it was. Programs using it link GfxTestGL and
// the ES 2.0 device, and set up HeadlessGLEnvironment(2).
//
// SetUp of a derived fixture calls StartDevice (with ASSERT_NO_FATAL_FAILURE)
// where it needs the device; TearDown calls StopDevice once the scene is gone.
#pragma once

#include "tests/support/gfx/HeadlessGLContext.h"
#include "tests/support/gfx/PixelHelpers.h"

#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/opengles20/RenderTextureGLES20.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/Log.h"
#include "tests/support/engine/PersistentFixture.h"
#include "tools/playerdata/BuiltinResources.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

// The text of a shader file in the data folder's shaders (the program
// defines DUZAD_DATA_SHADERS_DIR); empty when it cannot be read.
#ifdef DUZAD_DATA_SHADERS_DIR
inline std::string ReadDataShader(const char* fileName)
{
    std::ifstream file(std::string(DUZAD_DATA_SHADERS_DIR) + "/" + fileName);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}
#endif

class GLES20PixelTest : public PersistentTest
{
protected:
    // Binds the shared context's main surface and makes the device current.
    // With captureConsole the console goes to a temporary file (Console()
    // reads it) from before the device is made.
    void StartDevice(bool captureConsole)
    {
        HeadlessGLContext& context = HeadlessGLContext::Shared();
        ASSERT_TRUE(context.IsCreated());
        context.BindMainSurface();
        SetDefaultFramebufferGLES20(context.GetDefaultFramebuffer());
        GetDeviceCaps().ResetToDefaults();
        if (captureConsole)
        {
            m_Console = std::tmpfile();
            SetConsoleStream(m_Console);
        }
        device = static_cast<GfxDeviceGLES20*>(CreateGfxDeviceGLES20());
        SetGfxDevice(device);
    }

    // Restores the console, deletes the device and leaves the context with
    // the main surface bound, no program and no pending GL error.
    void StopDevice()
    {
        if (m_Console != nullptr)
        {
            SetConsoleStream(nullptr);
            std::fclose(m_Console);
            m_Console = nullptr;
        }
        GL().UseProgram(0);
        SetGfxDevice(nullptr);
        delete device;
        device = nullptr;
        ResetRenderSurfaceStateGLES20();
        HeadlessGLContext::Shared().BindMainSurface();
        GetDeviceCaps().ResetToDefaults();
        while (GL().GetError() != GL_NO_ERROR)
        {
        }
    }

    // Writes the built-in resources as the player-data builder does into
    // the folder's "Data" and loads them as the player's built-in set, on a
    // fresh persistent manager.
    void LoadBuiltinResources()
    {
        ASSERT_TRUE(WriteBuiltinResources(PathOf("Data")));
        RestartManager();
        manager->SetPathRemap(kDefaultResourcesPath, PathOf("Data/duzad default resources"));
        GetBuiltinResourceManager().InitializeResources();
    }

    // A new shader parsed from ShaderLab text.
    Shader* MakeShader(const std::string& text)
    {
        Shader* shader =
            static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        shader->SetScript(text);
        return shader;
    }

    // The console text so far (StartDevice(true)).
    std::string Console()
    {
        std::string text;
        if (m_Console == nullptr)
            return text;
        std::fflush(m_Console);
        std::rewind(m_Console);
        char buffer[512];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof(buffer), m_Console)) > 0)
            text.append(buffer, n);
        std::fseek(m_Console, 0, SEEK_END);
        return text;
    }

    // Clears a new render texture of width x height to clearColor (RGBA,
    // 0..1), runs draw with it active and the viewport over it, and reads it
    // back; the render texture stays alive until the objects are destroyed.
    RGBAImage DrawIntoRenderTexture(int width, int height, const float clearColor[4],
                                    const std::function<void()>& draw)
    {
        RenderTexture* target = static_cast<RenderTexture*>(
            Object::Produce(RenderTexture::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        target->Reset();
        target->ChangeWidth(width);
        target->ChangeHeight(height);
        target->AfterLoad(kInstantiateOrCreateFromCode);
        EXPECT_TRUE(RenderTexture::SetActive(target));
        device->SetViewport(0, 0, width, height);
        device->Clear(kGfxClearColor | kGfxClearDepth, clearColor, 1, 0);
        draw();
        RGBAImage image = ReadFramebufferPixels(width, height);
        RenderTexture::SetActive(nullptr);
        return image;
    }

    GfxDeviceGLES20* device = nullptr;

private:
    FILE* m_Console = nullptr;
};
