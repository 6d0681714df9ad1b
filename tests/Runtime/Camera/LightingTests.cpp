// Lights, render settings, the light registry's choices, lightmaps, the
// skybox, camera cull data and light probes, over the recording device.
#include "tests/support/gfx/RecordingGfxDevice.h"

#include "Classes/RegisterAllClasses.h"
#include "External/shaderlab/Library/PassRenderState.h"
#include "External/shaderlab/Library/properties.h"
#include "tests/support/engine/LogRecorder.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "tests/Runtime/Camera/LightingTestObjects.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/LightProbeInterpolation.h"
#include "Runtime/Camera/LightRegistry.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Shadows.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Serialize/SerializationNameRegistry.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "tests/support/engine/EngineClassesFixture.h"
#include "tests/support/engine/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// A flare asset class for the tests: the program has none.
class LightingTest : public ::testing::Test
{
protected:
    // The device and the classes come first, because the managers below are produced through the
    // class registry. Installing settings as the render settings manager is what makes lights
    // created by a test show up in settings->GetLights().
    void SetUp() override
    {
        // The caps, keywords, flare registry and cookie cache are global state that would
        // otherwise carry over from the test before.
        GetDeviceCaps().ResetToDefaults();
        SetGfxDevice(&device);
        SetActiveColorSpace(kGammaColorSpace);
        StartEngineClasses(
            [] { RegisterClassCallbacks(Flare::kClassID, Flare::RegisterClass, nullptr, nullptr); });
        ShaderKeywords::RegisterBuiltins();
        GetFlareRegistry().Clear();
        halos = static_cast<HaloManager*>(
            Object::Produce(HaloManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerByIndex(kHaloManager, halos);
        ResetSpotCookieCache();
        settings = static_cast<RenderSettings*>(
            Object::Produce(RenderSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        settings->Reset();
        SetManagerByIndex(kRenderSettings, settings);
    }
    // Game objects go first, while the managers and the device are still installed. The manager
    // slots are then emptied before DeleteAllObjects, so that no slot is left pointing at a
    // deleted object.
    void TearDown() override
    {
        DeleteAllGameObjects();
        SetManagerByIndex(kRenderSettings, nullptr);
        SetManagerByIndex(kQualitySettings, nullptr);
        SetManagerByIndex(kHaloManager, nullptr);
        GetFlareRegistry().Clear();
        DeleteAllObjects();
        Object::CleanupAllClasses();
        ShaderLab::CleanupGlobalProperties();
        ResetBuiltinTextureSet();
        ResetSpotCookieCache();
        GetActiveShaderKeywords().Reset();
        // The device is a member of the fixture and dies with it, so the global pointer has to be
        // cleared here, after the clean-up above that may still use it.
        SetGfxDevice(nullptr);
        GetDeviceCaps().ResetToDefaults();
    }

    // Makes a game object with one light on it. The object is placed before the light is added, so
    // the light starts out at its final position. The object stays in the scene until TearDown
    // deletes it; the tests hold plain references.
    Light& MakeLight(int type, const Vector3f& position, const ColorRGBAf& color = ColorRGBAf(1, 1, 1, 1),
                     float intensity = 1.0f, float range = 10.0f)
    {
        GameObject* go = CreateGameObject("light", "Transform", nullptr);
        SetObjectPosition(*go, position);
        Light* light = static_cast<Light*>(AddComponent(*go, Light::kClassID));
        light->SetType(type);
        light->SetRange(range);
        light->SetIntensity(intensity);
        light->SetColor(color);
        return *light;
    }

    // Installs a quality manager that holds one level, selected by index 0. The level is copied,
    // so a test that changes its own copy afterwards has to call this again for the change to
    // count.
    QualitySettings& InstallQuality(const QualitySetting& level)
    {
        QualitySettings* quality = static_cast<QualitySettings*>(
            Object::Produce(QualitySettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        quality->m_QualitySettings = {level};
        quality->m_CurrentQuality = 0;
        SetManagerByIndex(kQualitySettings, quality);
        return *quality;
    }

    // A camera at the origin looking along +Z with far plane 100.
    void CullLights()
    {
        // The far plane is set on each call, so a test that needs another one calls
        // BuildCameraCullData itself instead of this helper.
        camera.farClip = 100.0f;
        camera.PlaceUnrotated(Vector3f(0, 0, 0));
        BuildCameraCullData(camera, camera.position, cull);
        // Choose works from the per-camera light records made here, so lights added later are not
        // considered until this has run again.
        settings->GetLights().PrepareCameraLights(cull);
    }

    // A unit box at position, as a visible item would carry it.
    static CachedGeometry BoxAt(const Vector3f& position)
    {
        // The world box is the local box shifted, which holds because the matrix is a pure
        // translation. At (0, 0, 5) it spans z from 4.5 to 5.5.
        CachedGeometry g;
        g.worldMatrix.SetTranslate(position);
        g.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
        g.worldAABB = AABB(position, Vector3f(0.5f, 0.5f, 0.5f));
        return g;
    }

    // Runs the forward light choice for one object and returns the resulting set. The reference
    // points into block, so it must not be read after block.SetUsed(0) has rewound the memory for
    // the next choice; the tests keep each set in its own braces for that reason.
    const ObjectLightSet& Choose(const CachedGeometry& geometry, bool lightmapped = false, int pixelLimit = 4,
                                 bool noAddPass = false, const ColorRGBAf& ambient = ColorRGBAf(0, 0, 0, 0))
    {
        LitObject object;
        object.geometry = &geometry;
        // The result is a byte offset into block, not a pointer, and At turns it into an address.
        const size_t offset = settings->GetLights().ChooseForwardLights(
            object, lightmapped, false, false, pixelLimit, noAddPass, ambient, block, scratch);
        return *reinterpret_cast<const ObjectLightSet*>(block.At(offset));
    }

    // Reads back the value last written to the device's built-in parameters under this name, which
    // is how the tests see what a pass would hand to its shader.
    Vector4f BuiltinVector(const char* name)
    {
        return device.GetBuiltinParamValues().GetVectorParam(FindBuiltinVector(name));
    }
    // Asks the global set of active keywords, the same one that TearDown resets.
    bool KeywordOn(const char* name)
    {
        return GetActiveShaderKeywords().IsEnabled(ShaderKeywords::Create(name));
    }

    // Must outlive everything that draws through it; SetUp installs its address as the global
    // device.
    RecordingGfxDevice device;
    RenderSettings* settings = nullptr;
    // The object DeleteAllObjects destroys, as with settings: the fixture keeps plain pointers and
    // deletes neither.
    HaloManager* halos = nullptr;
    CullingCameraView camera;
    CameraCullData cull;
    // Holds the sets that Choose returns references to. Each choice is written into it until a
    // test rewinds it.
    MemoryBlock block;
    MemoryBlock scratch;
};

TEST_F(LightingTest, NumbersOfAttenuationClampsFogAndCullData)
{
    // The rows below 1 fit 1 / (1 + 25 x): x = 0.64 gives 1 / 17 and x = 0.25 gives 1 / 7.25. At x
    // = 1 that formula would still give 1 / 26, so the expected 0 pins the cut-off at the end of
    // the range.
    const struct
    {
        float x, n;
    } attenuation[] = {
        {0.0f, 1.0f}, {0.64f, 1.0f / 17.0f}, {1.0f, 0.0f}, {1.5f, 0.0f}, {0.25f, 1.0f / 7.25f}};
    for (const auto& c : attenuation)
        EXPECT_NEAR(LightNormalizedAttenuation(c.x), c.n, 1e-5f) << c.x;

    Light& spot = MakeLight(kLightSpot, Vector3f(0, 0, 0));
    // The setter takes any angle and CheckConsistency brings it into 1 to 179 degrees: 0 becomes
    // 1, 200 becomes 179 and 45 stays.
    for (const auto& c : {std::pair<float, float>{0.0f, 1.0f}, {200.0f, 179.0f}, {45.0f, 45.0f}})
    {
        spot.SetSpotAngle(c.first);
        spot.CheckConsistency();
        EXPECT_EQ(spot.GetSpotAngle(), c.second) << c.first;
    }

    // One value too high and one too low: the density is cut to 1 and the halo strength raised to
    // 0.
    settings->m_FogDensity = 2.0f;
    settings->m_HaloStrength = -1.0f;
    settings->CheckConsistency();
    EXPECT_EQ(settings->m_FogDensity, 1.0f);
    EXPECT_EQ(settings->m_HaloStrength, 0.0f);

    // With fog off the global mode must be 0 even though m_FogMode is 3, yet the fog parameters
    // are still uploaded, as the end distance of 250 shows.
    settings->m_Fog = false;
    settings->m_FogMode = 3;
    settings->m_LinearFogEnd = 250.0f;
    settings->ApplyFog();
    EXPECT_EQ(ShaderLab::GetGlobalFogMode(), 0) << "fog off";
    EXPECT_EQ(BuiltinVector("duzad_FogEnd").w, 250.0f);
    settings->m_Fog = true;
    settings->ApplyFog();
    EXPECT_EQ(ShaderLab::GetGlobalFogMode(), 3);
    // Density times distance is 0.1 * 10 = 1, so the factor is 1 - exp(-1), about 0.632. With a
    // product of 1, squaring the exponent would not change the result.
    settings->m_FogDensity = 0.1f;
    EXPECT_NEAR(settings->FogFactorAt(10.0f), 1.0f - std::exp(-1.0f), 1e-6f);

    QualitySetting level = QualitySettings::DefaultLevel(3);
    // Well short of the far clip of 1000 used below, so that the shadow planes and the culling
    // planes can be told apart.
    level.shadowDistance = 150.0f;
    level.shadowProjection = 1;
    InstallQuality(level);
    camera.farClip = 1000.0f;
    camera.fieldOfView = 60.0f;
    camera.PlaceUnrotated(Vector3f(0, 0, 0));
    BuildCameraCullData(camera, camera.position, cull);
    EXPECT_EQ(cull.shadowDistance, 150.0f);
    EXPECT_EQ(CameraShadowDistance(camera), 150.0f);
    // Planes face inwards, so a positive distance means inside. Index 5 is the far plane and index
    // 4 the near one.
    EXPECT_GT(cull.cullingPlanes[5].GetDistanceToPoint(Vector3f(0, 0, 999)), 0.0f)
        << "culling reaches the far clip";
    EXPECT_LT(cull.cullingPlanes[5].GetDistanceToPoint(Vector3f(0, 0, 1001)), 0.0f);
    EXPECT_LT(cull.shadowCullPlanes[5].GetDistanceToPoint(Vector3f(0, 0, 151)), 0.0f)
        << "shadows stop at 150";
    EXPECT_LT(cull.cullingPlanes[4].GetDistanceToPoint(Vector3f(0, 0, 0.2f)), 0.0f) << "near plane at 0.3";
    // The wider the view, the smaller c. At 60 degrees it is (2 / 3) * 0.4 = 0.2667, which puts
    // the fade sphere's centre 40 ahead of the camera with a radius of 110. Its far point then
    // lies at 40 + 110 = 150, exactly the shadow distance.
    const float c = (1.0f - 60.0f / 180.0f) * 0.4f;
    EXPECT_NEAR(c, 0.2667f, 1e-4f);
    ASSERT_EQ(cull.shadowFadeValid, 1);
    EXPECT_NEAR(cull.shadowFadeRadius, 150.0f * (1.0f - c), 1e-3f);
    EXPECT_NEAR(cull.shadowFadeCenter.z, c * 150.0f, 1e-3f) << "ahead of the camera";

    // In the other projection mode there is no fade sphere: the flag is 0 and the radius is so
    // large that no distance in a scene reaches it.
    level.shadowProjection = 0;
    InstallQuality(level);
    BuildCameraCullData(camera, camera.position, cull);
    EXPECT_EQ(cull.shadowFadeValid, 0);
    EXPECT_EQ(cull.shadowFadeRadius, 1e15f);

    ResetShadowKeywords();
    EXPECT_TRUE(KeywordOn("SHADOWS_OFF"));
    EXPECT_FALSE(KeywordOn("SHADOWS_SCREEN"));
    EXPECT_EQ(GetShadowKeyword(0) + 6, GetShadowKeyword(6)) << "registered in order";
    // The normal is the plain cross product and is not normalised: (2, 0, 0) x (0, 3, 0) = (0, 0,
    // 6), whose length is twice the triangle's area of 3.
    EXPECT_EQ(TriangleNormal(Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(0, 3, 0)), Vector3f(0, 0, 6));
}

// Field names, types and the 2048 meta flags of the light and the render
// settings; the old ambient name is kept for type-tree readers.
TEST_F(LightingTest, SerializedFieldsInOrder)
{
    Light& light = MakeLight(kLightPoint, Vector3f(0, 0, 0));
    // Names and flags are collected in the order of the tree's children, so comparing the vectors
    // checks the order of the fields as well as their contents.
    TypeTree tree;
    BuildObjectTypeTree(light, tree);
    std::vector<std::string> names;
    std::vector<uint32_t> flags;
    for (const TypeTree& field : tree.m_Children)
    {
        names.push_back(field.m_Name + ":" + field.m_Type);
        // Masked down to the one bit, so each entry is either 0 or 2048 and other flags cannot
        // disturb the comparison.
        flags.push_back(field.m_MetaFlag & 2048);
    }
    EXPECT_EQ(names, (std::vector<std::string>{
                         "m_GameObject:PPtr<GameObject>", "m_Enabled:UInt8", "m_Type:int",
                         "m_Color:ColorRGBA", "m_Intensity:float", "m_Range:float", "m_SpotAngle:float",
                         "m_CookieSize:float", "m_Shadows:ShadowSettings", "m_Cookie:PPtr<Texture>",
                         "m_DrawHalo:bool", "m_ActuallyLightmapped:bool", "m_Flare:PPtr<Flare>",
                         "m_RenderMode:int", "m_CullingMask:BitField", "m_Lightmapping:int"}));
    // Lines up with the names above by index: set for the type, colour, range, spot angle and halo
    // switch, clear for the intensity in between.
    EXPECT_EQ(flags, (std::vector<uint32_t>{0, 0, 2048, 2048, 0, 2048, 2048, 0, 0, 0, 2048, 0, 0, 0, 0, 0}));
    EXPECT_EQ(tree.m_Version, 3);

    TypeTree settingsTree;
    BuildObjectTypeTree(*settings, settingsTree);
    names.clear();
    flags.clear();
    for (const TypeTree& field : settingsTree.m_Children)
    {
        names.push_back(field.m_Name);
        flags.push_back(field.m_MetaFlag & 2048);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"m_Fog", "m_FogColor", "m_FogMode", "m_FogDensity",
                                               "m_LinearFogStart", "m_LinearFogEnd", "m_AmbientLight",
                                               "m_SkyboxMaterial", "m_HaloStrength", "m_FlareStrength",
                                               "m_HaloTexture", "m_SpotCookie"}));
    EXPECT_EQ(flags, (std::vector<uint32_t>{2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048, 0, 0, 0, 0}));
    const std::set<std::string>* renames = GetFieldRenames("RenderSettings", "m_AmbientLight");
    // Has to stop the test on null, because the next line dereferences the result.
    ASSERT_NE(renames, nullptr);
    EXPECT_EQ(renames->count("m_Ambient"), 1u);
}

TEST_F(LightingTest, PrecalcConsistencyAndTheDeviceLight)
{
    Light& point = MakeLight(kLightPoint, Vector3f(1, 2, 3), ColorRGBAf(1, 0.5f, 0.25f, 1), 2.0f, 5.0f);
    EXPECT_EQ(point.GetKeywordIndex(), 3);
    EXPECT_EQ(point.GetTextureKind(), kLightTexturePointRange);
    // Each channel is multiplied by the intensity of 2, alpha included, so alpha ends at 2.
    EXPECT_EQ(point.GetFinalColor(), ColorRGBAf(2, 1, 0.5f, 2));
    const DeviceLightDesc& desc = point.GetCachedDeviceLight();
    // The fourth component tells the kinds apart: 1 marks a position, while the directional light
    // below has a direction with 0.
    EXPECT_EQ(desc.position, Vector4f(1, 2, 3, 1));
    // 25 / range squared is 25 / 25 = 1 for the range of 5, the same falloff as 1 / (1 + 25 x)
    // with x as the squared fraction of the range. The spot angle of -1 means that the light has
    // no cone.
    EXPECT_FLOAT_EQ(desc.quadraticAttenuation, 1.0f);
    EXPECT_EQ(desc.spotAngle, -1.0f);

    Light& directional = MakeLight(kLightDirectional, Vector3f(0, 0, 0));
    EXPECT_EQ(directional.GetKeywordIndex(), 1);
    EXPECT_EQ(directional.GetTextureKind(), kLightTextureNone);
    EXPECT_EQ(directional.GetCachedDeviceLight().position, Vector4f(0, 0, 1, 0)) << "the forward direction";

    // Cookies of the wrong kind go; a non-square spot cookie is reported.
    Texture2D* flat =
        static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault));
    // One texture serves three lights: being 8 by 4 it fails the spot light's demand for a square,
    // being flat it is wrong for the point light, and the directional light accepts it.
    flat->AllocatePixels(8, 4, 4, 0, 1);
    Light& spot = MakeLight(kLightSpot, Vector3f(0, 0, 0));
    // Created after the light, so it counts messages from the cookie assignments alone.
    LogRecorder log;
    spot.SetCookie(flat);
    EXPECT_FALSE(spot.HasCookie());
    EXPECT_EQ(log.Count("Spotlight cookies must be square (width and height must be equal)"), 1);
    point.SetCookie(flat);
    EXPECT_FALSE(point.HasCookie()) << "a point light takes cube maps only";
    directional.SetCookie(flat);
    EXPECT_TRUE(directional.HasCookie());
    // The cookie moves the directional light from keyword 1 to 2, so a pass can pick a different
    // shader variant.
    EXPECT_EQ(directional.GetKeywordIndex(), 2);
    EXPECT_EQ(directional.GetTextureKind(), kLightTextureDirectionalCookie);

    Light& area = MakeLight(kLightArea, Vector3f(0, 0, 0));
    EXPECT_EQ(area.GetLightmappingForRender(), kLightmappingBakedOnly);
    EXPECT_EQ(point.GetLightmappingForRender(), kLightmappingRealtimeOnly) << "not actually lightmapped";
    // With no range the point light reaches nothing, so it has no effect whatever its intensity.
    point.SetRange(0.0f);
    EXPECT_FALSE(point.HasAnEffect());
    EXPECT_TRUE(directional.HasAnEffect());
}

TEST_F(LightingTest, MainLightIsTheBrightestDirectionalLight)
{
    LightRegistry& lights = settings->GetLights();
    // Importance is the intensity, times 16 for a light with shadows. The weak light therefore
    // counts as 0.1 * 16 = 1.6 against 1.5 for the bright one.
    Light& shadowed = MakeLight(kLightDirectional, Vector3f(0, 0, 0), ColorRGBAf(1, 1, 1, 1), 0.1f);
    shadowed.SetShadowType(1);
    // The shadow type has changed the light's importance, so the registry is asked to weigh it
    // again before the second light arrives.
    lights.ReconsiderMainLight(shadowed);
    Light& bright = MakeLight(kLightDirectional, Vector3f(0, 0, 0), ColorRGBAf(1, 1, 1, 1), 1.5f);
    EXPECT_EQ(lights.GetMainLight(), &shadowed) << "0.1 x 16 beats 1.5";
    EXPECT_NEAR(lights.GetMainLightImportance(), 1.6f, 1e-5f);
    // Now 0.05 * 16 = 0.8, below 1.5. The setter alone is enough to make the registry choose
    // again.
    shadowed.SetIntensity(0.05f);
    EXPECT_EQ(lights.GetMainLight(), &bright) << "weaker now: the brighter light takes over";
    // The colour is unchanged, but the setter may make the registry weigh this light once more; a
    // weaker light must not win the place by being the last one looked at.
    shadowed.SetColor(ColorRGBAf(1, 1, 1, 1));
    EXPECT_EQ(lights.GetMainLight(), &bright);
    bright.SetEnabled(false);
    EXPECT_EQ(lights.GetMainLight(), &shadowed) << "recomputed when the main light leaves";
    bright.SetEnabled(true);

    // With a cookie a directional light is never the base pass's light; it
    // is drawn per pixel.
    Texture2D* cookie =
        static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault));
    cookie->AllocatePixels(4, 4, 4, 0, 1);
    bright.SetCookie(cookie);
    // Otherwise this light, which has no cookie, could become the base pass's light and hide what
    // is tested.
    shadowed.SetEnabled(false);
    CullLights();
    // The box is a temporary that is gone after this statement. The set may still be read, because
    // it lives in block and not in the geometry.
    const ObjectLightSet& set = Choose(BoxAt(Vector3f(0, 0, 5)));
    EXPECT_EQ(set.mainLight, nullptr);
    // An ASSERT, since the next line reads the first entry of the list.
    ASSERT_EQ(set.addLightCount, 1);
    EXPECT_EQ(set.GetAddLights()[0], &bright);
}

TEST_F(LightingTest, ForwardLightSetsByTier)
{
    const CachedGeometry box = BoxAt(Vector3f(0, 0, 5));
    const ColorRGBAf ambient(0.2f, 0.4f, 0.6f, 1);
    CullLights();
    {
        // No lights exist yet, so the set holds the ambient light and nothing else.
        const ObjectLightSet& set = Choose(box, false, 4, false, ambient);
        EXPECT_EQ(set.mainLight, nullptr);
        EXPECT_EQ(set.addLightCount + set.vertexLightCount, 0);
        // The 27 floats are nine coefficients of three channels each, so coefficient k starts at
        // index 3 k. The ambient goes into coefficient 0 scaled by 3.5449078, the inverse of the
        // constant 0.28209478 that ApplySHVectors applies: 0.2 becomes 0.709 here and 0.2 again
        // there.
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_FLOAT_EQ(set.sh[ch], (&ambient.r)[ch] * 3.5449078f);
        for (int k = 3; k < 27; ++k)
            EXPECT_EQ(set.sh[k], 0.0f);
    }

    // Six point lights of falling importance (nearer is brighter), all
    // automatic; with no pixel lights allowed four go per vertex and the
    // rest into the SH.
    std::vector<Light*> points;
    // The lights stand 1 to 6 units to the right of the box's centre, so their order in points is
    // also their order of importance.
    for (int i = 0; i < 6; ++i)
        points.push_back(
            &MakeLight(kLightPoint, Vector3f(float(i + 1), 0, 5), ColorRGBAf(1, 1, 1, 1), 1.0f, 20.0f));
    CullLights();
    // Rewinds the memory the previous set was written to; that set is out of scope by now.
    block.SetUsed(0);
    {
        const ObjectLightSet& set = Choose(box, false, 0);
        EXPECT_EQ(set.addLightCount, 0);
        ASSERT_EQ(set.vertexLightCount, 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(set.GetVertexLights()[i], points[size_t(i)]) << i;
        // From +X: the x band (coefficient 3, -0.4886 x) turns negative.
        EXPECT_LT(set.sh[9], 0.0f) << "the fifth and sixth light reach the SH";
        // Index 0 is the red value of the constant band. The ambient is zero in this call, so
        // anything here comes from the lights.
        EXPECT_GT(set.sh[0], 0.0f);
        // 1 means no fading, the value to expect when there is no per-pixel light to fade.
        EXPECT_FLOAT_EQ(set.lastAddLightFade, 1.0f);
    }

    // An important light is per pixel even with no pixel lights allowed.
    points[5]->SetRenderMode(kLightRenderImportant);
    CullLights();
    block.SetUsed(0);
    {
        const ObjectLightSet& set = Choose(box, false, 0);
        // The farthest and so dimmest of the six takes the per-pixel place, which only its render
        // mode can explain. The nearest four still fill the vertex tier.
        ASSERT_EQ(set.addLightCount, 1);
        EXPECT_EQ(set.GetAddLights()[0], points[5]);
        EXPECT_EQ(set.vertexLightCount, 4);
    }
    points[5]->SetRenderMode(kLightRenderAuto);
    // A lightmapped object: realtime-only lights reach it per pixel only.
    block.SetUsed(0);
    {
        // Of the six lights two fit the pixel limit; the other four are dropped instead of moving
        // to the vertex tier or the SH.
        const ObjectLightSet& set = Choose(box, true, 2);
        EXPECT_EQ(set.vertexLightCount, 0);
        EXPECT_EQ(set.addLightCount, 2);
        for (int k = 3; k < 27; ++k)
            EXPECT_EQ(set.sh[k], 0.0f) << "no SH lights";
    }
}

TEST_F(LightingTest, LightsOutsideTheViewAreNeverPerPixel)
{
    // A box across the near plane and a point light behind the camera whose
    // sphere ends short of the near plane (0.3) but reaches the box.
    const CachedGeometry box = BoxAt(Vector3f(0, 0, 0.25f));
    // The sphere ends at z = -3 + 3.2 = 0.2, in front of the near plane's 0.3. The box spans z
    // from -0.25 to 0.75, so the two overlap.
    Light& behind = MakeLight(kLightPoint, Vector3f(0, 0, -3), ColorRGBAf(1, 1, 1, 1), 1.0f, 3.2f);
    CullLights();
    // The light is kept in the camera's records although it is not visible, because the vertex
    // tier below may still need it.
    ASSERT_EQ(settings->GetLights().GetCameraLights().size(), 1u);
    EXPECT_EQ(settings->GetLights().GetCameraLights()[0].visible, 0);
    {
        const ObjectLightSet& set = Choose(box, false, 4);
        EXPECT_EQ(set.addLightCount, 0) << "would be per pixel, but is not seen: dropped";
        EXPECT_EQ(set.vertexLightCount, 0);
    }
    block.SetUsed(0);
    {
        const ObjectLightSet& set = Choose(box, false, 0);
        EXPECT_EQ(set.addLightCount, 0);
        ASSERT_EQ(set.vertexLightCount, 1) << "the vertex tier takes it, seen or not";
        EXPECT_EQ(set.GetVertexLights()[0], &behind);
    }
    // Only the mode changes between this choice and the last one, which gave a vertex light. It
    // takes effect without another CullLights.
    behind.SetRenderMode(kLightRenderImportant);
    block.SetUsed(0);
    {
        const ObjectLightSet& set = Choose(box, false, 0);
        EXPECT_EQ(set.addLightCount + set.vertexLightCount, 0) << "important: a pixel light or nothing";
    }
    // A spot light whose nearest point lies beyond the far clip is not seen.
    Light& spot = MakeLight(kLightSpot, Vector3f(0, 0, 150), ColorRGBAf(1, 1, 1, 1), 1.0f, 10.0f);
    CullLights();
    // Searched by pointer because the order of the records is not assumed. A light left out of the
    // records altogether would satisfy this as well.
    for (const CameraLight& record : settings->GetLights().GetCameraLights())
        if (record.light == &spot)
            EXPECT_EQ(record.visible, 0);
}

TEST_F(LightingTest, CrossFadeAtThePixelLimit)
{
    const CachedGeometry box = BoxAt(Vector3f(0, 0, 5));
    // Importances 3, 2 and 1 (the intensities; the lights sit on the box):
    // with two pixel lights the second is the last one and fades between
    // its neighbours.
    Light& a = MakeLight(kLightPoint, Vector3f(0, 0, 5), ColorRGBAf(1, 1, 1, 1), 3.0f, 1000.0f);
    Light& b = MakeLight(kLightPoint, Vector3f(0, 0, 5), ColorRGBAf(1, 1, 1, 1), 2.0f, 1000.0f);
    Light& c = MakeLight(kLightPoint, Vector3f(0, 0, 5), ColorRGBAf(1, 1, 1, 1), 1.0f, 1000.0f);
    // At distance 0 there is no falloff, so the importances are exactly 3, 2 and 1.
    CullLights();
    {
        const ObjectLightSet& set = Choose(box, false, 2);
        // The limit of 2 admits a and b; c is the first light that does not fit and serves as the
        // lower neighbour.
        ASSERT_EQ(set.addLightCount, 2);
        EXPECT_EQ(set.GetAddLights()[0], &a);
        EXPECT_EQ(set.GetAddLights()[1], &b);
        // The last pixel light's place between its neighbours: (2 - 1) / (3 - 1 + 0.001), about
        // 0.49975. The 0.001 keeps the divisor above zero when the neighbours are equally
        // important.
        const float fade = (2.0f - 1.0f) / (3.0f - 1.0f + 0.001f);
        EXPECT_NEAR(set.lastAddLightFade, fade, 1e-3f);
        ASSERT_EQ(set.vertexLightCount, 2) << "the faded light also enters the vertex tier, first";
        EXPECT_EQ(set.GetVertexLights()[0], &b);
        EXPECT_EQ(set.GetVertexLights()[1], &c);
    }
    // 1000 apart (one important): no cross-fade.
    a.SetRenderMode(kLightRenderImportant);
    b.SetIntensity(2.0f);
    // The mode of a light changed, so the records are rebuilt before the next choice. An important
    // light gets 1000 added to its importance, which turns 3 into 1003.
    CullLights();
    block.SetUsed(0);
    {
        const ObjectLightSet& set = Choose(box, false, 2);
        ASSERT_EQ(set.addLightCount, 2);
        EXPECT_FLOAT_EQ(set.lastAddLightFade, 1.0f)
            << "the neighbours' importances 1003 and 1 are 1000 apart";
    }
}

TEST_F(LightingTest, OneLightsSHVectorsByHand)
{
    // A white directional light of intensity 1 shining down -Y: its
    // backward direction is +Y.
    Light& sun = MakeLight(kLightDirectional, Vector3f(0, 0, 0), ColorRGBAf(1, 1, 1, 1), 1.0f);
    // In x, y, z, w order this is a turn of 90 degrees around X, which takes the forward direction
    // from +Z to -Y.
    SetObjectRotation(sun.GetGameObject(), Quaternionf(std::sqrt(0.5f), 0, 0, std::sqrt(0.5f)));
    const Vector3f back = Vector3f(0, 0, 0) - sun.GetForward();
    ASSERT_NEAR(back.y, 1.0f, 1e-5f);
    const CachedGeometry box = BoxAt(Vector3f(0, 0, 5));
    LitObject object;
    object.geometry = &box;
    // Must start at zero, because the light is added to what the array already holds.
    float sh[27] = {};
    // A static function: it takes the object and the light directly, so neither CullLights nor
    // Choose is needed first.
    LightRegistry::AccumulateLightSH(object, sun, sh, 1.0f);
    // Basis at (0, 1, 0): 0.2820948 and -0.48860252 for k = 1, and
    // 0.9461747 * (0 - 1/3) for k = 6; scaled by 2 * 2.956793.
    const float scale = 2.0f * 2.956793f;
    // The number after s is the coefficient, and its red value sits at three times that index: s1
    // in sh[3], s6 in sh[18]. The values are about 1.668 for s0, -2.889 for s1 and -1.865 for s6.
    const float s0 = 0.2820948f * scale, s1 = -0.48860252f * scale, s6 = 0.9461747f * (-0.33333334f) * scale;
    // Coefficient 8 depends on x squared minus y squared, which is 0 - 1 for the direction (0, 1,
    // 0). It is checked below through duzad_SHC.
    const float s8 = 0.54627424f * (0.0f - 1.0f) * scale;
    EXPECT_NEAR(sh[0], s0, 1e-4f);
    EXPECT_NEAR(sh[3], s1, 1e-4f);
    EXPECT_NEAR(sh[18], s6, 1e-4f);
    // Combines the 27 raw coefficients into the vectors a shader reads and writes them to the
    // installed device's built-in parameters.
    LightRegistry::ApplySHVectors(sh);
    const Vector4f ar = BuiltinVector("duzad_SHAr");
    EXPECT_NEAR(ar.x, 0.0f, 1e-5f);
    // Two negative factors give about +0.941, so surfaces facing up, towards the light, get
    // brighter.
    EXPECT_NEAR(ar.y, -0.32573497f * s1, 1e-4f);
    EXPECT_NEAR(ar.z, 0.0f, 1e-5f);
    // The constant band and part of coefficient 6 share this component: 0.471 + 0.147 is about
    // 0.618.
    EXPECT_NEAR(ar.w, 0.28209478f * s0 - 0.07884789f * s6, 1e-4f);
    const Vector4f bg = BuiltinVector("duzad_SHBg");
    // The green vector is compared with values worked out for red, which is valid because the
    // light is white.
    EXPECT_NEAR(bg.z, 0.23654369f * s6, 1e-4f);
    EXPECT_NEAR(bg.x, 0.0f, 1e-5f);
    const Vector4f c = BuiltinVector("duzad_SHC");
    EXPECT_NEAR(c.x, 0.13656855f * s8, 1e-4f);
    EXPECT_NEAR(c.y, c.x, 1e-6f) << "white";
    EXPECT_EQ(c.w, 1.0f);
}

TEST_F(LightingTest, PassSetUpFillsTheBuiltinValues)
{
    const CachedGeometry box = BoxAt(Vector3f(0, 0, 5));
    Light& sun = MakeLight(kLightDirectional, Vector3f(0, 0, 0), ColorRGBAf(1, 0.5f, 0, 1), 1.0f);
    Light& lamp = MakeLight(kLightPoint, Vector3f(1, 2, 5), ColorRGBAf(0, 1, 0, 1), 0.5f, 5.0f);
    CullLights();
    // With a pixel limit of 0 the lamp falls to the vertex tier, while the directional sun becomes
    // the main light. One set thus covers both halves of the base pass.
    const ObjectLightSet& set = Choose(box, false, 0);
    ASSERT_EQ(set.mainLight, &sun);
    ASSERT_EQ(set.vertexLightCount, 1);
    LightRegistry::ApplyBasePassLights(set);
    EXPECT_TRUE(KeywordOn("VERTEXLIGHT_ON"));
    EXPECT_TRUE(KeywordOn("DIRECTIONAL"));
    EXPECT_FALSE(KeywordOn("POINT"));
    EXPECT_EQ(BuiltinVector("_LightColor0"), Vector4f(1, 0.5f, 0, 1));
    // Points towards the light, so it is the opposite of the forward direction that the cached
    // device light carries. The last component is 0 for a direction; the lamp below has 1 for a
    // position.
    EXPECT_EQ(BuiltinVector("_WorldSpaceLightPos0"), Vector4f(0, 0, -1, 0));
    EXPECT_EQ(BuiltinVector("duzad_LightColor0"), Vector4f(0, 1, 0, 1)) << "intensity 0.5 x 2";
    // The set has one vertex light, so the remaining slots must be black or they would add light
    // from an earlier pass.
    EXPECT_EQ(BuiltinVector("duzad_LightColor1"), Vector4f(0, 0, 0, 0));
    // Each vector packs one coordinate of up to four vertex lights: the lamp's x of 1 and, on the
    // next line, its y of 2, with 0 in the empty places.
    EXPECT_EQ(BuiltinVector("duzad_4LightPosX0"), Vector4f(1, 0, 0, 0));
    EXPECT_EQ(BuiltinVector("duzad_4LightPosY0"), Vector4f(2, 0, 0, 0));
    // The lamp's own value is 25 / (5 * 5) = 1, the same number that the three empty places hold.
    EXPECT_EQ(BuiltinVector("duzad_4LightAtten0"), Vector4f(1, 1, 1, 1));

    // The fade scales the colour: green 1 * 0.5 intensity * 0.5 fade = 0.25, and alpha follows.
    LightRegistry::ApplyAddPassLight(lamp, 0.5f);
    EXPECT_TRUE(KeywordOn("POINT"));
    // The light keywords exclude each other, so choosing the new one has to switch off the one
    // left by the base pass.
    EXPECT_FALSE(KeywordOn("DIRECTIONAL"));
    EXPECT_EQ(BuiltinVector("_WorldSpaceLightPos0"), Vector4f(1, 2, 5, 1));
    EXPECT_EQ(BuiltinVector("_LightColor0"), Vector4f(0, 0.25f, 0, 0.25f));
    const Matrix4x4f& m = device.GetBuiltinParamValues().GetMatrixParam(FindBuiltinMatrix("_LightMatrix0"));
    // The point lies 5 units along X from the lamp at (1, 2, 5). Divided by the range of 5 this is
    // 1, the edge of the light.
    EXPECT_NEAR(m.MultiplyPoint3(Vector3f(6, 2, 5)).x, 1.0f, 1e-5f) << "range-scaled light space";

    Light* vertexLights[2] = {&sun, &lamp};
    // Drops the calls recorded so far, so the counts below belong to ApplyDeviceLights alone.
    device.ClearCalls();
    // Two lights are offered with room for one: the first is set, and the slots from index 1 on
    // are switched off.
    LightRegistry::ApplyDeviceLights(2, vertexLights, 1);
    EXPECT_EQ(device.CountCalls("SetLight("), 1) << "the device's limit";
    EXPECT_EQ(device.CountCalls("DisableLights(1"), 1);
}

TEST_F(LightingTest, LightmapsByIndexNeverReadPastTheTable)
{
    LightmapSettings* lightmaps = static_cast<LightmapSettings*>(
        Object::Produce(LightmapSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    Texture2D* first =
        static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault));
    Texture2D* second =
        static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault));
    std::vector<LightmapData> data(2);
    data[0].m_Lightmap = PPtr<Texture2D>(first);
    data[1].m_Lightmap = PPtr<Texture2D>(second);
    lightmaps->SetLightmaps(data);
    const Vector4f st(0.5f, 0.25f, 0.125f, 0.75f);

    // The table has two entries, so 2 is the first index past its end, and -1 checks the lower
    // side. A rejected index must also switch to the keywords for no lightmap, not keep those of
    // the last object.
    for (int index : {3, 2, 254, -1})
    {
        EXPECT_FALSE(LightRegistry::ApplyLightmaps(lightmaps, index, st, true)) << index;
        EXPECT_TRUE(KeywordOn("LIGHTMAP_OFF"));
        EXPECT_TRUE(KeywordOn("DIRLIGHTMAP_OFF"));
        EXPECT_FALSE(KeywordOn("LIGHTMAP_ON"));
    }
    // Having no lightmap settings at all counts as having no lightmap.
    EXPECT_FALSE(LightRegistry::ApplyLightmaps(nullptr, 0, st, false));

    EXPECT_TRUE(LightRegistry::ApplyLightmaps(lightmaps, 1, st, true));
    EXPECT_TRUE(KeywordOn("LIGHTMAP_ON"));
    EXPECT_FALSE(KeywordOn("LIGHTMAP_OFF"));
    EXPECT_TRUE(KeywordOn("DIRLIGHTMAP_OFF")) << "mode 1 is not directional";
    BuiltinValueStore& values = device.GetBuiltinParamValues();
    // Compared by texture ID, since the device's parameters hold IDs and not texture objects.
    // Index 1 must select the second entry.
    EXPECT_EQ(values.GetTextureParam(FindBuiltinTexture("duzad_Lightmap")).GetTextureID(),
              second->GetTextureID());
    EXPECT_EQ(BuiltinVector("duzad_LightmapST"), st);
    // The matrix repeats the scale and offset of st. Storage is by column, so elements 0 and 5
    // hold the scale and 12 and 13 the offset.
    const Matrix4x4f& m = values.GetMatrixParam(FindBuiltinMatrix("duzad_LightmapMatrix"));
    EXPECT_EQ(m[0], 0.5f);
    EXPECT_EQ(m[5], 0.25f);
    EXPECT_EQ(m[12], 0.125f);
    EXPECT_EQ(m[13], 0.75f);
    // The directional keyword follows the mode of the settings, not the contents of the entry
    // used.
    lightmaps->m_LightmapsMode = 2;
    EXPECT_TRUE(LightRegistry::ApplyLightmaps(lightmaps, 0, st, false));
    EXPECT_TRUE(KeywordOn("DIRLIGHTMAP_ON"));
}

TEST_F(LightingTest, HalosFollowTheLight)
{
    // Set before the halo exists, because the strength goes into its colour and size when it is
    // made.
    settings->m_HaloStrength = 0.5f;
    Light& lamp = MakeLight(kLightPoint, Vector3f(1, 2, 3), ColorRGBAf(1, 0.5f, 0, 0.8f), 2.0f, 4.0f);
    EXPECT_TRUE(halos->GetEntries().empty());
    lamp.SetDrawHalo(true);
    ASSERT_EQ(halos->GetEntries().size(), 1u);
    ASSERT_NE(lamp.GetHaloHandle(), 0);
    const HaloEntry& halo = halos->GetEntries()[0];
    EXPECT_EQ(halo.handle, lamp.GetHaloHandle());
    // s * intensity * a = 0.5 * 2 * 0.8 = 0.8.
    EXPECT_EQ(halo.color, ColorRGBA::FromColorRGBAf(ColorRGBAf(0.8f, 0.4f, 0.0f, 0.64f)));
    // Strength times range: 0.5 * 4 = 2.
    EXPECT_FLOAT_EQ(halo.size, 2.0f);
    EXPECT_EQ(halo.position, Vector3f(1, 2, 3));
    EXPECT_EQ(halo.layerMask, 1u);
    // Takes the entry out of the vector, so the reference halo must not be read from here on. A
    // handle of 0 means that the light has no halo.
    lamp.SetEnabled(false);
    EXPECT_TRUE(halos->GetEntries().empty());
    EXPECT_EQ(lamp.GetHaloHandle(), 0);
    lamp.SetEnabled(true);
    EXPECT_EQ(halos->GetEntries().size(), 1u);
    EXPECT_TRUE(GetFlareRegistry().GetSlots().empty()) << "no flare asset";
}

TEST_F(LightingTest, SpotLightsFallBackOnTheSceneCookieOrTheBuiltinOne)
{
    Texture2D* own =
        static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault));
    // Installed before the light is made, so the light finds the scene's cookie when it first
    // picks a texture.
    settings->m_SpotCookie = PPtr<Texture2D>(own);
    Light& spot = MakeLight(kLightSpot, Vector3f(0, 0, 0));
    EXPECT_EQ(spot.GetLightTexture(), own);
    EXPECT_EQ(spot.GetKeywordIndex(), 0);
    settings->m_SpotCookie = PPtr<Texture2D>();
    // The settings field is written directly, which tells the light nothing; Precalc makes it pick
    // its texture again.
    spot.Precalc();
    MakeLight(kLightSpot, Vector3f(0, 0, 0));
    // SetUp reset the counter, so this also shows that the scene's cookie was used without any
    // lookup of the built-in one.
    EXPECT_EQ(GetSpotCookieLookupCount(), 1) << "looked up once for any number of spot lights";
}

TEST_F(LightingTest, FlaresFollowTheLightWhenTheAssetResolves)
{
    Light& sun = MakeLight(kLightDirectional, Vector3f(0, 5, 0), ColorRGBAf(1, 1, 1, 1), 0.5f);
    Light& lamp = MakeLight(kLightPoint, Vector3f(1, 2, 3));
    Texture2D* notAFlare =
        static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault));
    // A texture is an object of the wrong class. It is refused and the handle stays at -1, the
    // value for no flare.
    lamp.SetFlare(notAFlare);
    EXPECT_EQ(lamp.GetFlareHandle(), -1) << "only a flare asset resolves";

    // Can be produced because SetUp registers the Flare class with the others.
    Object* flare = Object::Produce(Flare::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(flare, nullptr);
    settings->m_FlareStrength = 0.75f;
    lamp.SetFlare(flare);
    sun.SetFlare(flare);
    ASSERT_NE(lamp.GetFlareHandle(), -1);
    // A flare handle is an index into this vector, which is why the slots are read with at(): a
    // handle of -1 or one past the end throws instead of reading outside.
    const std::vector<FlareSlot>& slots = GetFlareRegistry().GetSlots();
    ASSERT_EQ(slots.size(), 2u);
    const FlareSlot& point = slots.at(size_t(lamp.GetFlareHandle()));
    EXPECT_EQ(point.position, Vector3f(1, 2, 3));
    EXPECT_FALSE(point.directional);
    EXPECT_EQ(point.brightness, 0.75f);
    EXPECT_EQ(point.ignoreLayers, 6u);
    EXPECT_EQ(point.flareInstanceID, flare->GetInstanceID());
    const FlareSlot& directional = slots.at(size_t(sun.GetFlareHandle()));
    EXPECT_TRUE(directional.directional);
    EXPECT_EQ(directional.position, Vector3f(0, 0, 1)) << "the direction, not the position";
    // White times the intensity of 0.5, alpha included. The flare strength is kept apart, in
    // brightness.
    EXPECT_EQ(directional.color, ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f));
    // Remembered now, because disabling the light sets its own handle back to -1.
    const int lampSlot = lamp.GetFlareHandle();
    lamp.SetEnabled(false);
    EXPECT_EQ(lamp.GetFlareHandle(), -1);
    EXPECT_FALSE(slots.at(size_t(lampSlot)).used) << "released slots stay for reuse";
    EXPECT_TRUE(slots.at(size_t(sun.GetFlareHandle())).used);
    sun.SetFlare(nullptr);
    EXPECT_EQ(sun.GetFlareHandle(), -1);
    // Both slots still exist but are marked as unused, whichever light had which.
    EXPECT_FALSE(slots[0].used);
    EXPECT_FALSE(slots[1].used);
}

TEST_F(LightingTest, CustomProjectionsCullWithTheirOwnPlanesUnlessSkewed)
{
    camera.nearClip = 1.0f;
    camera.farClip = 100.0f;
    camera.PlaceUnrotated(Vector3f(0, 0, 0));
    // A hand-set frustum of the same shape with other clip planes: its own
    // near and far count.
    camera.projection.SetPerspective(60.0f, 1.0f, 2.0f, 50.0f);
    // Marks the matrix as set by hand. The camera's own clip planes stay at 1 and 100, so results
    // of 2 and 50 can only have been read back from the matrix.
    camera.implicitProjection = false;
    BuildCameraCullData(camera, camera.position, cull);
    EXPECT_NEAR(cull.projectionNear, 2.0f, 1e-3f);
    EXPECT_NEAR(cull.projectionFar, 50.0f, 1e-2f);
    const Matrix4x4f own = MultiplyMatrices(camera.projection, camera.worldToCamera);
    EXPECT_TRUE(CompareApproximately(cull.worldToClip, own, 1e-5f)) << "kept";

    // An oblique projection (depth tilted with x, so the far face is no
    // scaled copy of the near face) is replaced by the camera's standard one
    // for culling.
    Matrix4x4f oblique = camera.projection;
    // Element 2 is the depth row of the x column, so depth now changes from left to right across
    // the view.
    oblique[2] = 0.5f;
    camera.projection = oblique;
    BuildCameraCullData(camera, camera.position, cull);
    // Built from the camera's clip planes of 1 and 100, not from the 2 and 50 of the replaced
    // matrix.
    const Matrix4x4f standard = MultiplyMatrices(camera.StandardProjection(1.0f, 100.0f), camera.worldToCamera);
    EXPECT_TRUE(CompareApproximately(cull.worldToClip, standard, 1e-5f)) << "rebuilt";
}

// Skyboxes: a shader with six passes draws one quad per face, any other
// the whole cube per pass.
class SkyboxTest : public LightingTest
{
protected:
    // Builds a shader from text with the given number of empty passes and a material that uses it.
    // The number of passes is all that the skybox code needs to choose its way of drawing. Both
    // objects are left for TearDown to delete.
    Duzad::Material* MakeSkybox(int passes)
    {
        std::string text = "Shader \"Test/Sky\" { SubShader { ";
        for (int i = 0; i < passes; ++i)
            text += "Pass { } ";
        text += "} }";
        Shader* shader =
            static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        shader->SetScript(text);
        Duzad::Material* material = static_cast<Duzad::Material*>(
            Object::Produce(Duzad::Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // The material is reset and taken through its load step before it is given a shader, so
        // that SetShader works on an initialised object.
        material->Reset();
        material->AfterLoad(kInstantiateOrCreateFromCode);
        material->SetShader(shader);
        return material;
    }
};

TEST_F(SkyboxTest, SixPassesDrawSixQuadsAndOthersTheCube)
{
    camera.nearClip = 1.0f;
    camera.farClip = 50.0f;
    camera.PlaceUnrotated(Vector3f(3, 4, 5));
    Duzad::Material* six = MakeSkybox(6);
    ASSERT_EQ(six->GetPassCount(), 6);
    Skybox::RenderSkybox(six, camera);
    const std::vector<RecordedChunk>& chunks = device.GetRecordingDynamicVBO()->Chunks();
    ASSERT_EQ(chunks.size(), 6u);
    for (size_t face = 0; face < chunks.size(); ++face)
    {
        EXPECT_EQ(chunks[face].channelMask, 9u);
        EXPECT_EQ(chunks[face].renderMode, int(kDrawQuads));
        // Four vertices of 20 bytes each, which is five floats: three for the position and two for
        // the texture coordinate.
        ASSERT_EQ(chunks[face].vertices.size(), 4u * 20u);
        // Compares the raw bytes of a whole face. Each face takes four consecutive rows of the
        // table, so face 2 starts at row 8.
        EXPECT_EQ(std::memcmp(chunks[face].vertices.data(), Skybox::kCubeVertices[face * 4], 80), 0) << face;
    }
    EXPECT_EQ(device.CountCalls("ImmediateVertex("), 0);

    device.ClearCalls();
    Skybox::RenderSkybox(MakeSkybox(1), camera);
    // Six faces of four vertices, all within the single pass.
    EXPECT_EQ(device.CountCalls("ImmediateVertex("), 24);
    EXPECT_EQ(device.CountCalls("ImmediateTexCoordAll("), 24);
    // ClearCalls leaves the recorded chunks alone, so the six from the first sky are still there
    // and a count of six means none were added.
    EXPECT_EQ(device.GetRecordingDynamicVBO()->Chunks().size(), 6u) << "no more chunks";
    // A missing material must simply draw nothing; the check is that the call returns.
    Skybox::RenderSkybox(nullptr, camera);
}

// The recording device keeps the last projection: a device that records
// every projection it gets.
class ProjectionRecordingDevice : public RecordingGfxDevice
{
public:
    // Notes the matrix and passes it on, so the base device's own state stays as it would be
    // without the recording.
    void SetProjectionMatrix(const Matrix4x4f& matrix, bool orthographic) override
    {
        projections.push_back(matrix);
        RecordingGfxDevice::SetProjectionMatrix(matrix, orthographic);
    }
    void SetWorldMatrix(const float matrix[16]) override
    {
        worlds.push_back(Matrix4x4f(matrix));
        RecordingGfxDevice::SetWorldMatrix(matrix);
    }
    std::vector<Matrix4x4f> projections;
    std::vector<Matrix4x4f> worlds;
};

TEST_F(SkyboxTest, ProjectionIsPinnedToTheFarPlaneAndPerspectiveForOrthographicCameras)
{
    ProjectionRecordingDevice recording;
    // Replaces the fixture's device for this test. It is a local, so the fixture's device is put
    // back before the test ends.
    SetGfxDevice(&recording);
    Duzad::Material* sky = MakeSkybox(1);
    camera.orthographic = true;
    camera.nearClip = 2.0f;
    camera.farClip = 40.0f;
    camera.PlaceUnrotated(Vector3f(1, 2, 3));
    Skybox::RenderSkybox(sky, camera);
    // The first projection recorded is the one the sky is drawn with, and at least one more is set
    // after it.
    ASSERT_GE(recording.projections.size(), 2u);
    const Matrix4x4f& p = recording.projections.front();
    EXPECT_EQ(p[0], 1.0f) << "identity but the three pinned elements";
    EXPECT_EQ(p[5], 1.0f);
    // Just under 1 in size, so the depth of a far point divided by its w approaches 0.999999 and
    // stays barely in front of the far plane.
    EXPECT_FLOAT_EQ(p[10], -0.999999f);
    EXPECT_EQ(p[11], -1.0f) << "a perspective divide";
    // The factor 0.02 is the near clip of 2 times 0.01.
    EXPECT_FLOAT_EQ(p[14], -1.999999f * 0.02f);
    EXPECT_EQ(p[15], 1.0f);
    ASSERT_GE(recording.worlds.size(), 1u);
    // 40 * 10 = 400, the scale on the world matrix's diagonal. The sky is centred on the camera,
    // so it never seems to come closer.
    EXPECT_EQ(recording.worlds.front()[0], 400.0f) << "ten times the far plane";
    EXPECT_EQ(recording.worlds.front().GetPosition(), Vector3f(1, 2, 3));

    camera.orthographic = false;
    camera.fieldOfView = 90.0f;
    // Emptied so that front() is again the sky's projection and not the one from the orthographic
    // case.
    recording.projections.clear();
    Skybox::RenderSkybox(sky, camera);
    // Half of 90 degrees is 45, whose cotangent is 1.
    EXPECT_NEAR(recording.projections.front()[0], 1.0f, 1e-5f) << "the camera's own perspective";
    EXPECT_FLOAT_EQ(recording.projections.front()[10], -0.999999f);

    // A projection set by hand (off-centre, narrower) is the skybox's too,
    // with its depth pinned the same way.
    Matrix4x4f custom;
    custom.SetPerspective(40.0f, 2.0f, 1.0f, 50.0f);
    // Shifts the view sideways, a term that a projection rebuilt from field of view and aspect
    // would lack.
    custom[8] = 0.25f;
    camera.projection = custom;
    camera.implicitProjection = false;
    recording.projections.clear();
    Skybox::RenderSkybox(sky, camera);
    // Only the depth elements 10, 11 and 14 may differ from the custom matrix.
    const Matrix4x4f& q = recording.projections.front();
    EXPECT_FLOAT_EQ(q[0], custom[0]);
    EXPECT_FLOAT_EQ(q[5], custom[5]);
    EXPECT_FLOAT_EQ(q[8], 0.25f) << "the off-centre term stays";
    EXPECT_FLOAT_EQ(q[10], -0.999999f);
    EXPECT_EQ(q[11], -1.0f);
    EXPECT_FLOAT_EQ(q[14], -1.999999f * camera.nearClip * 0.01f);
    SetGfxDevice(&device);
}

// Light probes: two tetrahedra sharing a face, the second an outer cell
// over the face (0, 1, 2) open towards -Z.
LightProbeSet MakeProbes()
{
    // The four probes are the corner at the origin and one unit along each axis, so weights can be
    // read straight off a point's coordinates.
    LightProbeSet set;
    set.positions = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
    set.hullRays = {Vector3f(0, 0, -1), Vector3f(0, 0, -1), Vector3f(0, 0, -1), Vector3f(0, 0, -1)};
    // Each value names its source: 203 is coefficient 3 of probe 2. Probe 0 adds nothing to
    // coefficient 0, which keeps the sums below short.
    for (int probe = 0; probe < 4; ++probe)
        for (int k = 0; k < 27; ++k)
            set.coefficients.push_back(float(probe * 100 + k));
    // Inner: (w0, w1, w2) = M (P - V3) with V3 = probe 0 and the cell's
    // vertices 1, 2, 3, 0: w0 = x, w1 = y, w2 = z.
    // The face (0, 1, 2) is opposite the cell's vertex 2 (probe 3).
    LightProbeTetrahedron inner = {{1, 2, 3, 0}, {-1, -1, 1, -1}, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}};
    // Outer: the cubic with a = b = 0 and c = z (its root t = -cbrt(z)),
    // the face wound so that its normal points out of the hull (-Z).
    LightProbeTetrahedron outer = {{0, 1, 2, -1}, {-1, -1, -1, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}};
    // The order matters: the cells refer to each other by index, the inner one as 0 and the outer
    // one as 1, and the tests use the same numbers.
    set.tetrahedra = {inner, outer};
    return set;
}

TEST(LightProbeInterpolation, InnerCellsOuterCellsAndTheWalk)
{
    const LightProbeSet set = MakeProbes();
    float sh[27];
    // At (0, 1, 0) the weights are x = 0, y = 1, z = 0 and a rest of 0. The cell's second vertex
    // is probe 2, so its values come out unmixed. The return value is the cell that was used.
    EXPECT_EQ(InterpolateLightProbes(set, Vector3f(0, 1, 0), 0, sh), 0);
    for (int k = 0; k < 27; ++k)
        EXPECT_NEAR(sh[k], float(200 + k), 1e-3f) << "at probe 2";

    // Inside the hull from the outer cell: its weights say go back in.
    float w[4];
    // For an outer cell a negative fourth weight means the point lies on the inner side of the
    // face, and the walk then crosses to neighbour 3, which is cell 0.
    GetLightProbeWeights(set, 1, Vector3f(0.2f, 0.2f, 0.2f), w);
    EXPECT_EQ(w[0], 0.0f);
    EXPECT_EQ(w[1], 0.0f);
    EXPECT_EQ(w[2], 0.0f);
    EXPECT_EQ(w[3], -1.0f);
    EXPECT_EQ(InterpolateLightProbes(set, Vector3f(0.2f, 0.2f, 0.2f), 1, sh), 0)
        << "the walk moves across face 3";
    // 20 + 40 + 60 = 120. Probe 0 has the remaining weight of 0.4, but its coefficient 0 is 0.
    EXPECT_NEAR(sh[0], 0.2f * 100 + 0.2f * 200 + 0.2f * 300, 1e-3f);

    // Below the hull face: the outer cell, its triangle pushed down to the
    // point's plane, weights of the three hull probes.
    EXPECT_EQ(InterpolateLightProbes(set, Vector3f(0.25f, 0.5f, -1.0f), 0, sh), 1);
    // The root is t = -cbrt(-1) = 1, so the face moves one unit along the rays to z = -1. There x
    // = 0.25 is the weight of probe 1, y = 0.5 that of probe 2, and the remaining 0.25 goes to
    // probe 0.
    GetLightProbeWeights(set, 1, Vector3f(0.25f, 0.5f, -1.0f), w);
    EXPECT_NEAR(w[0], 0.25f, 1e-4f) << "probe 0";
    EXPECT_NEAR(w[1], 0.25f, 1e-4f) << "probe 1";
    EXPECT_NEAR(w[2], 0.5f, 1e-4f) << "probe 2";
    EXPECT_EQ(w[3], 0.0f);
    EXPECT_NEAR(sh[0], 0.25f * 100 + 0.5f * 200, 1e-3f);

    LightProbeSet empty;
    // A leftover value, to prove that a set without cells clears the output as well as returning
    // -1.
    sh[0] = 5.0f;
    EXPECT_EQ(InterpolateLightProbes(empty, Vector3f(0, 0, 0), 0, sh), -1);
    EXPECT_EQ(sh[0], 0.0f);
}
} // namespace
