// Shaders, materials and the name map in data files written by the player-
// data builder from a description, read back with a recording device.
#include "tests/support/gfx/RecordingGfxDevice.h"

#include "External/shaderlab/Library/properties.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "tests/support/engine/PersistentFixture.h"
#include "tools/playerdata/TextDescription.h"

#include <fstream>

namespace
{
class ShaderFileTest : public PersistentTest
{
protected:
    void SetUp() override
    {
        PersistentTest::SetUp();
        GetDeviceCaps().ResetToDefaults();
        SetGfxDevice(&device);
    }
    void TearDown() override
    {
        // The manager slot is emptied before the base teardown, so no entry for the name map is
        // left for the next test.
        SetManagerByIndex(kScriptMapper, nullptr);
        PersistentTest::TearDown();
        // The error runtime is deleted while the recording device is still installed; the device
        // pointer is cleared last because the device is a member of this fixture and dies with it.
        Shader::DeleteErrorRuntime();
        SetGfxDevice(nullptr);
    }
    RecordingGfxDevice device;
};

TEST_F(ShaderFileTest, AShaderFromAFileLoadsWithItsMaterialAndNameMapEntry)
{
    {
        std::ofstream out(PathOf("Screen.shader"));
        out << "Shader \"Cabinet/Screen\" { Properties { _Color (\"Tint\", Color) = (1,1,1,1) }\n"
               "SubShader { Pass { SetTexture [_Dummy] { constantColor [_Color] combine constant } } } }\n";
    }
    // References written as @1 point at object 1 of the same file, so the material and the name
    // map must both end up at the one shader.
    const std::string description = R"(
file shaders.assets
object 1 Shader
  m_Name "Screen"
  m_Script file "Screen.shader"
object 2 Material
  m_Name "Screen"
  m_Shader @1
  m_SavedProperties { m_Colors [ {first {name "_Color"} second {r 0.5 g 0.25 b 1 a 1}} ] }
object 3 ScriptMapper
  m_Shaders { m_ObjectToName [ {first @1 second "Cabinet/Screen"} ] }
)";
    std::string error;
    ASSERT_TRUE(BuildPlayerDataFromText(description, PathOf("description.txt"), folder, error)) << error;

    RestartManager();
    Shader* shader = Load<Shader>("shaders.assets", 1);
    ASSERT_NE(shader, nullptr);
    EXPECT_TRUE(shader->IsUsable());
    // The name comes from the shader text, not from m_Name, which is just "Screen".
    EXPECT_STREQ(shader->GetName(), "Cabinet/Screen");
    Duzad::Material* material = Load<Duzad::Material>("shaders.assets", 2);
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetShader(), shader);
    // The saved colour differs from the (1,1,1,1) default in the shader text, so a match shows
    // that the value was read from the material.
    EXPECT_EQ(material->GetColor(FastPropertyName("_Color")), ColorRGBAf(0.5f, 0.25f, 1, 1));
    ScriptMapper* mapper = Load<ScriptMapper>("shaders.assets", 3);
    ASSERT_NE(mapper, nullptr);
    // Comparing pointers shows that the stored reference resolved to the already loaded shader,
    // not to a second copy.
    EXPECT_EQ(mapper->FindShader("Cabinet/Screen"), shader);
}
} // namespace
