// The forward-rendering tests' fixture: the ES 2.0 device over the kit's
// headless 64 x 64 back buffer, the program's classes with the box renderer,
// a render manager, scene, render settings (black ambient), one quality
// level with four pixel lights, an empty shader name map, and a persistent
// manager over a temporary folder so that the built-in resources can be
// written and read. Camera frames run through the render manager as the
// player runs them.
#pragma once

#include "tests/support/rendering/ForwardTestObjects.h"
#include "tests/support/gfx/GLES20TestSupport.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLoops/RenderLoopPrivate.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/Shader.h"

#include <memory>
#include <string>

class RenderTexture;
class ScriptMapper;
class Texture2D;

class ForwardRenderingTest : public GLES20DeviceTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    // The device the scene is drawn on: the ES 2.0 device of the base
    // fixture, made after the classes and before the managers and the
    // built-in textures. A fixture for another device replaces both.
    virtual void SetUpDevice() { GLES20DeviceTest::SetUp(); }
    virtual void TearDownDevice() { GLES20DeviceTest::TearDown(); }

    // A shader from shader-language text (joins the name map under its
    // name), or one of data/shaders.
    Shader* MakeShader(const std::string& text);
    Shader* DataShader(const char* fileName);
    Duzad::Material* MakeMaterial(Shader& shader);
    Texture2D* MakeColorTexture(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    RenderTexture* MakeRenderTexture(int width, int height);
    // A camera at (0, 0, -10) looking along +Z, clearing to colour.
    Camera& MakeCamera(const ColorRGBAf& background = ColorRGBAf(0, 0, 0, 1));
    // Writes the built-in resources and registers them (for the blit-copy
    // material).
    void LoadBuiltinResources();

    // The code-built demo scene: about 200 boxes with the demo materials
    // ("Diffuse", "VertexLit", "Transparent/Diffuse" and the cabinet screen
    // shader with a texture), one directional and four point lights (two
    // of them per pixel), the six-pass skybox and an inverting image filter
    // on the camera, which renders into a width x height texture.
    Camera& BuildDemoScene(int width, int height, RenderTexture*& target);

    // One player frame of every camera; the back buffer read back.
    RGBAImage Frame();
    // A render texture's pixels (rows bottom-up).
    RGBAImage ReadTexture(RenderTexture& texture);

    // Everything logged since the test started.
    std::string Logged() const;

    RenderManager* manager = nullptr;
    RenderSettings* settings = nullptr;
    ScriptMapper* names = nullptr;
    std::string folder;
    std::unique_ptr<PathNamePersistentManager> persistent;
};

// Same size and every channel within tolerance; names the first pixel that
// differs.
::testing::AssertionResult ImagesMatch(const RGBAImage& a, const RGBAImage& b, int tolerance);

// Computed colour channel (0..1) as a byte.
inline int Byte(float value)
{
    return int(value * 255.0f + 0.5f);
}
