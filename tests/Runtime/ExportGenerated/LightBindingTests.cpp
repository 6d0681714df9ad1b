// The light's two colour calls on a running runtime: the colour set by a
// script is what it reads back and what the light is lit with; a destroyed
// or null light raises NullReferenceException with an empty message.
#include "tests/Runtime/ExportGenerated/BindingTestEnvironment.h"

#include "Runtime/Camera/Light.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Mono/ScriptingObjectBinding.h"

#include <gtest/gtest.h>

namespace
{
TEST(LightBindings, ColorIsStoredReadAndLitWith)
{
    bindingtest::ClearReports();
    GameObject* lamp = CreateGameObject("Lamp", "Transform", nullptr);
    Light* light = static_cast<Light*>(AddComponent(*lamp, Light::kClassID));
    ASSERT_NE(light, nullptr);
    light->SetIntensity(2.0f);
    GameObject* gone = CreateGameObject("Gone", "Transform", nullptr);
    MonoObject* destroyed = GetManagedWrapper(AddComponent(*gone, Light::kClassID));
    DestroyObjectImmediate(gone);

    EXPECT_EQ(bindingtest::CheckManaged("LightColors", {GetManagedWrapper(light), destroyed}),
              "1,0,0,1|System.NullReferenceException: |System.NullReferenceException: |"
              "System.NullReferenceException: ");
    EXPECT_EQ(light->GetColor(), ColorRGBAf(1, 0, 0, 1));
    EXPECT_EQ(light->GetFinalColor(), ColorRGBAf(2, 0, 0, 2)) << "the colour times the intensity";
    bindingtest::DestroyEverything();
}
} // namespace
