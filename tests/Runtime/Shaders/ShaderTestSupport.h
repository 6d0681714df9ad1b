// What the shader-value tests share: a fixture that makes the recording
// device current and captures engine log messages, and a texture with the
// values a test chooses.
#pragma once

#include "tests/support/gfx/RecordingGfxDevice.h"

#include "External/shaderlab/Library/PassRenderState.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Utilities/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A texture with a chosen device ID, dimension and GL size; it holds no
// pixels and uploads nothing.
class FakeTexture : public Texture
{
public:
    FakeTexture(TextureID id, int dimension, int glWidth = 64, int glHeight = 32)
        : Texture(kMemTexture, kCreateObjectDefault), m_Dimension(dimension), m_GLWidth(glWidth),
          m_GLHeight(glHeight)
    {
        m_TexID = id;
        SetTexelSize(1.0f / float(glWidth), 1.0f / float(glHeight));
    }
    int DimensionCode() const override { return m_Dimension; }
    bool CopyIntoImage(ImageBuffer&, int) const override { return false; }
    int ContentWidth() const override { return m_GLWidth; }
    int ContentHeight() const override { return m_GLHeight; }
    bool HasMipLevels() const override { return false; }
    void RestoreDeviceTexture() override {}

private:
    int m_Dimension;
    int m_GLWidth;
    int m_GLHeight;
};

inline std::vector<std::string>& LoggedMessages()
{
    static std::vector<std::string> messages;
    return messages;
}

inline void RecordLogMessage(const char* message, const char* stackTrace, int logType)
{
    LoggedMessages().push_back(message);
}

class ShaderValuesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetDeviceCaps().ResetToDefaults();
        SetGfxDevice(&device);
        LoggedMessages().clear();
        SetLogCallback(RecordLogMessage, true);
    }
    void TearDown() override
    {
        SetLogCallback(nullptr, true);
        ShaderLab::CleanupGlobalProperties();
        SetGfxDevice(nullptr);
        GetDeviceCaps().ResetToDefaults();
    }

    RecordingGfxDevice device;
};
