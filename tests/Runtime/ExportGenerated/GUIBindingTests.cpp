// DovedArizez.Screen, GUITexture, GUIElement and the immediate-mode GUI's
// calls as scripts see them: autorotation bits, hit tests, control IDs, the
// clip stack's messages, the copy buffer, the default skin and the native
// style records.
#include "tests/Runtime/ExportGenerated/BindingTestEnvironment.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLayers/GUIText.h"
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GUI/GUIStyle.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingObjectBinding.h"
#include "Runtime/Shaders/Material.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using bindingtest::Check;

// Checks screen, overlay and immediate-mode GUI calls from the script side, then reads the native
// objects to see what the script changed. The calls work on process-wide state, so the fixture
// creates the GUI manager and the clip state and registers a screen manager and a render manager
// with a 480x320 window. Tests that need a built-in font material or skin add it to the resource
// manager themselves. TearDown undoes all this after the game objects are destroyed.
class GUIBindings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bindingtest::ClearReports();
        CreateGUIManager();
        CreateGUIClipState();
        SetScreenManager(&screen);
        renderManager = static_cast<RenderManager*>(
            Object::Produce(RenderManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerByIndex(kRenderManager, renderManager);
        renderManager->SetWindowRect(Rectf(0, 0, 480, 320));
    }
    void TearDown() override
    {
        bindingtest::DestroyEverything();
        SetManagerByIndex(kRenderManager, nullptr);
        Object::DestroyObject(renderManager);
        // The screen manager is a member of the fixture and dies with it, so the global pointer
        // must be cleared first.
        SetScreenManager(nullptr);
        ReleaseGUIClipState();
        ReleaseGUIManager();
        // Resources added by a test refer to objects that do not outlive it, and a later lookup
        // must not find them.
        GetBuiltinResourceManager().Clear();
    }

    ScreenManager screen;
    RenderManager* renderManager = nullptr;
};

TEST_F(GUIBindings, AutorotationFlagsAreOneBitEach)
{
    // Bits 1, 2 and 4 are switched on together, 8 is switched off, and the script then takes away
    // the first. That leaves 2 | 4, which is 6.
    screen.SetAllowedOrientation(1 | 2 | 4, true);
    screen.SetAllowedOrientation(8, false);
    EXPECT_EQ(Check("Autorotation"), "False|True|True|False|" + std::to_string(screen.GetWidth()) + "x" +
                                         std::to_string(screen.GetHeight()));
    EXPECT_EQ(screen.GetAllowedOrientations(), 2 | 4);
}

TEST_F(GUIBindings, HitTestsIncludeTheLeftEdgeAndExcludeTheRight)
{
    GameObject* go = CreateGameObject("Overlay", "Transform", "GUITexture", nullptr);
    auto* texture = go->QueryComponent<GUITexture>();
    // With position and scale at zero, the rectangle on screen comes from the pixel inset alone.
    go->GetTransformPtr()->SetPosition(Vector3f(0, 0, 0));
    go->GetTransformPtr()->SetLocalScale(Vector3f(0, 0, 0));
    GameObject* cameraObject = CreateGameObject("Cam", "Transform", "Camera", nullptr);
    Camera* camera = cameraObject->QueryComponent<Camera>();
    texture->SetColor(ColorRGBAf(1, 1, 1, 0.25f));
    // The check sets the pixel inset (10, 20, 30, 40) first.
    float left = 10, right = 40, y = 30;
    MonoObject* element = GetManagedWrapper(texture);
    MonoObject* cameraWrapper = GetManagedWrapper(camera);
    EXPECT_EQ(bindingtest::CheckRaw("HitTests", {element, cameraWrapper, &left, &right, &y}),
              "True|False|True|System.NullReferenceException: |True");
    // The alpha was set natively before the script wrote the inset, so a changed value would mean
    // that the write touched more than its own field.
    EXPECT_FLOAT_EQ(texture->GetColor().a, 0.25f) << "the inset leaves the colour";
}

TEST_F(GUIBindings, ATextsMaterialIsItsOwnCopyOfTheFontMaterialMadeOnce)
{
    auto* fontMaterial = static_cast<Duzad::Material*>(
        Object::Produce(Duzad::Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // Produce only allocates the object. Reset and AfterLoad bring it to the state of a material
    // created from code before it is used.
    fontMaterial->Reset();
    fontMaterial->AfterLoad(kInstantiateOrCreateFromCode);
    fontMaterial->SetName("Font Material");
    // The built-in font's material is listed under the font's key.
    GetBuiltinResourceManager().AddMemoryResource("Arial.ttf", *fontMaterial);
    GameObject* go = CreateGameObject("Label", "Transform", "GUIText", nullptr);
    auto* text = go->QueryComponent<GUIText>();
    ASSERT_NE(text, nullptr);
    // The "(Instance)" suffix shows that the script got a copy and not the font's own material.
    EXPECT_EQ(Check("TextMaterial", {text}), "Font Material (Instance)|True|System.NullReferenceException: ");
    // DestroyEverything covers game objects only, so the material is destroyed by hand.
    Object::DestroyObject(fontMaterial);
}

TEST_F(GUIBindings, ControlIDsRepeatOverPassesAndANullListRaisesItsText)
{
    MonoBehaviourGUIState state;
    // The script takes the state as a 64-bit handle, and a raw value argument is passed by
    // address, hence the pointer to this variable. The state must outlive the call.
    long long handle = reinterpret_cast<long long>(&state);
    EXPECT_EQ(bindingtest::CheckRaw("ControlIDs", {&handle}), "True|1|1");
    // Three IDs after two passes: the second found those of the first again, where new ones would
    // have made six.
    EXPECT_EQ(state.idList.ids.size(), 3u) << "the second pass took no new IDs";
    EXPECT_EQ(
        Check("NullIDList"),
        "System.NullReferenceException: ResetIDx accessing GUI state from destroyed monobehaviour|"
        "System.NullReferenceException: CalculateNextFromHintList accessing GUI state from destroyed "
        "monobehaviour|System.NullReferenceException: SkipToControlID accessing GUI state from destroyed "
        "monobehaviour");
}

TEST_F(GUIBindings, ClipStackCopiesTheEventAndReportsMisuse)
{
    // The push moves the mouse into the clip's coordinates; End with type 12
    // ignores the unbalanced push; the pop brings the screen position back;
    // popping the base entry is refused; a flat matrix is refused.
    EXPECT_EQ(Check("Clips"), "40,40|50|1");
    // An unbalanced push left at the End would be logged under this text, so zero entries show
    // that it was ignored.
    EXPECT_EQ(bindingtest::CountReports("GUI Error"), 0);
    EXPECT_EQ(bindingtest::CountReports("Invalid GUIClip stack popping"), 1);
    EXPECT_EQ(
        bindingtest::CountReports("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be "
                                  "invertible. Did you scale by 0 on Z-axis?"),
        1);
}

TEST_F(GUIBindings, CopyBufferConstantsAndTheKeyboardMark)
{
    EXPECT_EQ(Check("CopyBuffer"), "Zoë's high score|0");
    EXPECT_EQ(Check("Constants"), "True|2|4");
}

TEST_F(GUIBindings, OnlyTheFirstSkinModeHasASkin)
{
    // Asked first with nothing registered, so the answer further down can only come from the
    // resource added there.
    EXPECT_EQ(Check("Skins"), "null|null|null|null") << "no skin in the resources";
    GameObject* go = CreateGameObject("Skin holder", "Transform", nullptr);
    // The engine's own MonoBehaviour class serves as the skin's script, which is why the check
    // answers with that name.
    MonoClass* skinClass = mono_class_from_name(bindingtest::EngineImage(), "DovedArizez", "MonoBehaviour");
    ASSERT_NE(skinClass, nullptr);
    std::string error;
    auto* skin = static_cast<MonoBehaviour*>(
        AddComponent(*go, MonoBehaviour::kClassID, CreateScriptForClass(skinClass), &error));
    ASSERT_NE(skin, nullptr) << error;
    // The script receives the managed instance, so a component without one could not be told from
    // having no skin.
    ASSERT_NE(skin->GetInstance(), nullptr);
    GetBuiltinResourceManager().AddMemoryResource("GameSkin/GameSkin.guiskin", *skin);
    EXPECT_EQ(Check("Skins"), "MonoBehaviour|null|null|null");
}

TEST_F(GUIBindings, StyleRecordsTakeTheManagedFieldsAndReleasedStylesRaise)
{
    MonoObject* result = bindingtest::InvokeChecks("MakeStyle", {});
    ASSERT_NE(result, nullptr);
    // The check returns a boxed pointer-sized integer; unboxing gives the address of the native
    // style record.
    const auto* style = reinterpret_cast<const GUIStyle*>(*static_cast<intptr_t*>(mono_object_unbox(result)));
    ASSERT_NE(style, nullptr);
    // The numbers run on from one offset to the next, with border from 1, padding from 5 and
    // margin from 9, so a value in the wrong slot shows up as the wrong number.
    EXPECT_EQ(style->m_Border.left, 1);
    EXPECT_EQ(style->m_Border.bottom, 4);
    EXPECT_EQ(style->m_Margin.left, 9) << "the third managed offset goes to slot 2";
    EXPECT_EQ(style->m_Padding.left, 5) << "the second managed offset goes to slot 3";
    EXPECT_EQ(style->m_Padding.bottom, 8);
    EXPECT_EQ(style->m_Overflow.right, 14);
    EXPECT_FLOAT_EQ(style->m_Hover.textColor.g, 0.25f);
    EXPECT_FLOAT_EQ(style->m_Normal.textColor.a, 1.0f);
    EXPECT_EQ(style->m_Normal.background, 0);
    EXPECT_EQ(style->m_ImagePosition, 2);
    EXPECT_EQ(style->m_Alignment, 4);
    EXPECT_TRUE(style->m_WordWrap);
    EXPECT_EQ(style->m_TextClipping, 1);
    EXPECT_FLOAT_EQ(style->m_ContentOffset.x, 3.0f);
    EXPECT_FLOAT_EQ(style->m_FixedHeight, 22.0f);
    EXPECT_EQ(style->m_FontSize, 14);
    EXPECT_EQ(style->m_FontStyle, 2);
    // Calls on a released style raise an exception and do not reach the freed record.
    EXPECT_EQ(Check("ReleaseStyle"), "True|System.NullReferenceException: |System.NullReferenceException: |"
                                     "System.NullReferenceException: |True");
}

} // namespace
