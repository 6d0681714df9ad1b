// The managed immediate-mode GUI through the embedded runtime: events,
// styles and skins, GUIUtility and the frame, groups and scroll views. One
// process starts the runtime once over a temporary Data/Managed folder
// holding the engine assembly and the test tables (GUITests.dll, compiled
// against it), with every internal call registered and the engine's GUI
// back end (GUI manager, clip stack) made, and the built-in resources that
// `playerdata builtin` writes, whose default skin the GUI passes take. Each
// table returns the text of its failed rows; empty is a pass.
#include "PlatformDependent/zEroziVidode/DeviceBase/PlatformTime.h"
#include "PlatformDependent/zEroziVidode/DeviceInfo.h"
#include "PlatformDependent/zEroziVidode/ScreenManagerIPhone.h"
#include "PlatformDependent/zEroziVidode/Services/DeviceBindings.h"
#include "PlatformDependent/zEroziVidode/Services/Keyboard.h"
#include "PlatformDependent/zEroziVidode/Services/ServiceHost.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ScriptingBackend.h"
#include "Runtime/Camera/RenderLayers/GUIText.h"
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/ExportGenerated/InternalCallTable.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GUI/GUIStyle.h"
#include "Runtime/GUI/TextMeshGenerator2.h"
#include "Runtime/GUI/IDList.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/MonoBehaviourHooks.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/ScriptingObjectBinding.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/Log.h"
#include "tests/support/mono/ManagedDataFolder.h"
#include "tests/support/mono/ManagedRuntimeStart.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
class StillClock : public PlatformClock
{
public:
    double NowSeconds() override { return 0.0; }
};

StillClock s_Clock;
Mutex s_ReportMutex;
std::vector<std::string> s_Reports;

void RecordReport(const char* message, const char* /*file*/, int /*mode*/)
{
    MutexLock lock(s_ReportMutex);
    s_Reports.push_back(message != nullptr ? message : "");
}

int CountReports(const std::string& text)
{
    MutexLock lock(s_ReportMutex);
    int count = 0;
    for (const std::string& report : s_Reports)
        if (report.find(text) != std::string::npos)
            ++count;
    return count;
}

void ClearReports()
{
    MutexLock lock(s_ReportMutex);
    s_Reports.clear();
}

MonoBehaviour* s_Skin = nullptr;

void* GlobalGUIStateAddress()
{
    return &GetGlobalGUIState();
}
Font* s_FixedFont = nullptr;

// The measuring tests' font: every printable ASCII character is one 8 x 16
// cell (advance 8, line spacing 16), so pixel positions follow from
// character positions alone.
Font* MakeFixedMetricsFont()
{
    auto* font = static_cast<Font*>(Object::Produce(Font::kClassID, 0, kMemFont, kCreateObjectDefault));
    font->Reset();
    font->SetGrid(false, 0, 0);
    font->SetAsciiStartOffset(0);
    font->SetLineSpacing(16.0f);
    for (UInt16 code = 32; code < 127; ++code)
    {
        CharacterInfo info;
        info.index = code;
        info.width = 8.0f;
        info.vert = Rectf(0.0f, 12.0f, 8.0f, -16.0f);
        info.uv = Rectf(float(code) / 128.0f, 0.0f, 1.0f / 128.0f, 1.0f);
        font->GetCharacterRects().push_back(info);
    }
    font->AfterLoad(1);
    return font;
}

class GUIEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(m_Folder.Create("duzad-gui", {DUZAD_TEST_ENGINE_DLL, DUZAD_TEST_GUI_TESTS_DLL}));
        SetBaseDirectory(m_Folder.DataFolder());
        SetLogCallback(RecordReport, true);
        SetPlatformClock(&s_Clock);
        PlatformGetTimeSinceStartup();
        managedtest::InitializeScriptHostClasses({InputManager::RegisterClass, DelayedCallManager::RegisterClass});
        auto* time = static_cast<TimeManager*>(
            Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        auto* input = static_cast<InputManager*>(
            Object::Produce(InputManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerByIndex(kTimeManager, time);
        SetManagerByIndex(kInputManager, input);
        time->ResetTime();
        input->Reset();
        CreateGUIManager();
        CreateGUIClipState();
        // A 320 x 240 screen: a script's own layout is as wide as it.
        CreateScreenManager();
        SetScreenManagerSize(320, 240);

        // The windows' pass takes the global GUI state's ID list, which the
        // manager makes when the assemblies load (as in the program's host).
        MonoManagerHooks managerHooks = GetMonoManagerHooks();
        managerHooks.getGlobalGUIState = &GlobalGUIStateAddress;
        SetMonoManagerHooks(managerHooks);

        std::string failure;
        ASSERT_NE(managedtest::StartManagedRuntime(m_Folder.ManagedFolder(), RegisterAllGeneratedInternalCalls,
                                                   "GUITests.dll", failure),
                  nullptr)
            << failure;
        // The on-screen keyboard's calls, as the device layer serves them.
        RegisterDeviceInternalCalls();
        GetServiceHost().viewBounds = []() { return ServiceRect{0, 0, 320, 480}; };

        // The built-in resources as `playerdata builtin` writes them, with
        // the default skin, in a folder of their own (the tool's manifest
        // lists only the engine assembly).
        const std::string builtin = m_Folder.DataFolder() + "/../builtin";
        const std::string command = std::string("'") + DUZAD_TEST_PLAYERDATA + "' builtin '" + builtin + "' > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        m_Persistent = std::make_unique<PathNamePersistentManager>(0, 2);
        m_Persistent->SetPathRemap(kDefaultResourcesPath, builtin + "/duzad default resources");
        GetBuiltinResourceManager().InitializeResources();
        s_Skin = dynamic_pptr_cast<MonoBehaviour>(
            GetBuiltinResourceManager().GetResource(MonoBehaviour::kClassID, "GameSkin/GameSkin.guiskin"));
        ASSERT_NE(s_Skin, nullptr) << "the default skin loads from the built-in file";
        ASSERT_NE(s_Skin->GetInstance(), nullptr);
        s_FixedFont = MakeFixedMetricsFont();
        ASSERT_NE(GetManagedWrapper(s_FixedFont), nullptr);
    }

    void TearDown() override
    {
        // The text the styles drew is cached until the player's clean-up,
        // which this program does not run: the cache goes first, before the
        // fonts its meshes were made from.
        TextMeshGenerator2::Flush();
        if (s_FixedFont != nullptr)
            Object::DestroyObject(s_FixedFont);
        s_FixedFont = nullptr;
        DestroyKeyboardDelegateForTests();
        ResetServiceHost();
        GetBuiltinResourceManager().Clear();
        s_Skin = nullptr;
        ReleaseScreenManager();
        ReleaseGUIClipState();
        ReleaseGUIManager();
        SetLogCallback(nullptr, true);
        m_Folder.Remove();
    }

private:
    managedtest::ManagedDataFolder m_Folder;
    std::unique_ptr<PathNamePersistentManager> m_Persistent;
};

const bool s_Registered = (::testing::AddGlobalTestEnvironment(new GUIEnvironment()), true);

MonoMethod* FindMethod(const char* className, const char* method, int argumentCount)
{
    MonoImage* image = GetMonoManager().GetAssemblyImage(2);
    MonoClass* klass = image != nullptr ? mono_class_from_name(image, "", className) : nullptr;
    return klass != nullptr ? mono_class_get_method_from_name(klass, method, argumentCount) : nullptr;
}

// Calls a static method of the tables with raw arguments; an exception
// fails the test and gives null.
MonoObject* Invoke(const char* className, const char* method, std::vector<void*> args = {})
{
    MonoMethod* found = FindMethod(className, method, int(args.size()));
    if (found == nullptr)
    {
        ADD_FAILURE() << "no method " << className << "." << method;
        return nullptr;
    }
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(found, nullptr, args.empty() ? nullptr : args.data(), &exception);
    if (exception != nullptr)
    {
        ADD_FAILURE() << className << "." << method << " threw "
                      << MonoStringToCpp(mono_object_to_string(exception, nullptr));
        return nullptr;
    }
    return result;
}

std::string RunTable(const char* className, const char* method, std::vector<void*> args = {})
{
    MonoObject* result = Invoke(className, method, std::move(args));
    return result != nullptr ? MonoStringToCpp(reinterpret_cast<MonoString*>(result)) : "<no result>";
}

const GUIStyle* NativeStyle(MonoObject* style)
{
    return *reinterpret_cast<GUIStyle* const*>(reinterpret_cast<const char*>(style) + sizeof(MonoObject));
}

class ManagedGUI : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearReports();
        probe = CreateGameObject("Probe", "Transform", nullptr);
        MonoClass* probeClass = mono_class_from_name(GetMonoManager().GetAssemblyImage(2), "", "GUIProbe");
        ASSERT_NE(probeClass, nullptr);
        std::string error;
        behaviour = static_cast<MonoBehaviour*>(
            AddComponent(*probe, MonoBehaviour::kClassID, CreateScriptForClass(probeClass), &error));
        ASSERT_NE(behaviour, nullptr) << error;
        ids = behaviour->GetGUIIDList();
        ASSERT_NE(ids, nullptr);
    }
    void TearDown() override
    {
        if (probe != nullptr)
            DestroyObjectImmediate(probe);
    }

    GameObject* probe = nullptr;
    MonoBehaviour* behaviour = nullptr;
    MonoObject* ids = nullptr;
};

TEST_F(ManagedGUI, KeyboardEventsFromDescriptions)
{
    EXPECT_EQ(RunTable("EventTests", "KeyboardEvents"), "");
    EXPECT_EQ(CountReports("Unable to find key name"), 0);
    EXPECT_EQ(RunTable("EventTests", "UnknownKeyName"), "0|2");
    EXPECT_EQ(CountReports("Unable to find key name that matches 'no such key'"), 1);
}

TEST_F(ManagedGUI, FilteredTypesUseAndEquality)
{
    EXPECT_EQ(RunTable("EventTests", "FilteredTypes", {ids}), "");
    EXPECT_EQ(RunTable("EventTests", "Equality"), "");
}

// The engine's GUI call copies every field of the event in, the command-name
// pointer included, and the script's use back out; the command name stays
// the engine's even when the managed copy's pointer field changes.
TEST_F(ManagedGUI, AnEventCrossesTheGUICallFieldForField)
{
    InputEvent event;
    event.type = 0;
    event.button = 1;
    event.modifiers = 5;
    event.clickCount = 2;
    event.mousePositionX = 12.5f;
    event.mousePositionY = 30.0f;
    event.deltaX = 1.5f;
    event.deltaY = -2.0f;
    event.character = 65;
    event.keyCode = 97;
    event.pressure = 0.75f;
    event.SetCommandName("Copy");
    const char* name = event.commandName;
    EXPECT_TRUE(behaviour->CallOnGUI(event, 0, 0, 0, 0)) << "the probe used the mouse-down";
    MonoClass* probeClass = mono_class_from_name(GetMonoManager().GetAssemblyImage(2), "", "GUIProbe");
    MonoClassField* field = mono_class_get_field_from_name(probeClass, "seen");
    MonoString* text = nullptr;
    mono_field_static_get_value(mono_class_vtable(mono_domain_get(), probeClass), field, &text);
    // The root clip passes screen positions through; the delta is the
    // clip's.
    EXPECT_EQ(MonoStringToCpp(text), "0 1 5 2 12.5,30 1.5,-2 65 97 name") << "the command name is carried in";
    EXPECT_EQ(event.type, kInputEventUsed);
    EXPECT_EQ(event.button, 1);
    EXPECT_EQ(event.keyCode, 97);
    EXPECT_FLOAT_EQ(event.pressure, 0.75f);
    EXPECT_EQ(event.commandName, name);
    EXPECT_STREQ(event.commandName, "Copy");
}

TEST_F(ManagedGUI, TabSearchOverThreeControls)
{
    EXPECT_EQ(RunTable("UtilityTests", "TabSearch", {ids}), "");
    EXPECT_EQ(CountReports("without a tab search"), 0);
}

// GUI.InitializeGUIClipTexture is declared and bound: without a graphics
// device (as here) the engine makes nothing and the call returns quietly.
TEST_F(ManagedGUI, ScriptsReachTheClipTextureCall)
{
    MonoObject* result = Invoke("UtilityTests", "InitializeClipTextureTwice");
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(MonoStringToCpp(reinterpret_cast<MonoString*>(result)), "bound");
}

TEST_F(ManagedGUI, TheUsedEventClaimsNoIDAndNoName)
{
    EXPECT_EQ(RunTable("UtilityTests", "UsedEventClaimsNothing", {ids}), "");
}

TEST_F(ManagedGUI, TheFrameResetsItsStateAndFocusTellsStateObjects)
{
    EXPECT_EQ(RunTable("UtilityTests", "FrameAndFocus", {ids}), "");
}

TEST_F(ManagedGUI, GroupsAndScrollViews)
{
    EXPECT_EQ(RunTable("ClipTests", "Groups", {ids}), "");
    EXPECT_EQ(RunTable("ClipTests", "ScrollViews", {ids}), "");
    EXPECT_EQ(CountReports("GUI Error"), 0) << "every clip was balanced";
}

// Controls over event sequences, one GUI pass per event.
TEST_F(ManagedGUI, ButtonsTogglesAndRepeatButtons)
{
    EXPECT_EQ(RunTable("ControlTests", "Buttons", {ids}), "");
}

TEST_F(ManagedGUI, TextureRecordsAndTooltips)
{
    EXPECT_EQ(RunTable("ControlTests", "TexturesAndTooltips", {ids}), "");
    EXPECT_EQ(CountReports("DrawGUITexture: texture is null"), 0);
}

TEST_F(ManagedGUI, ButtonGrids)
{
    EXPECT_EQ(RunTable("ControlTests", "Grids", {ids}), "");
}

TEST_F(ManagedGUI, SlidersAndScrollbars)
{
    EXPECT_EQ(RunTable("ControlTests", "Sliders", {ids}), "");
    EXPECT_EQ(RunTable("ControlTests", "Scrollbars", {ids}), "");
}

TEST_F(ManagedGUI, TextEditorOperations)
{
    EXPECT_EQ(RunTable("TextEditorTests", "Operations"), "");
    for (const char* name : {"MovePageUp", "MovePageDown", "SelectPageUp", "SelectPageDown", "45", "-1"})
        EXPECT_EQ(CountReports(std::string("Unimplemented text edit operation: ") + name), 1) << name;
}

// The automatic layout: measuring and placing, the layout controls, the
// event cycle and its errors, scroll groups.
TEST_F(ManagedGUI, LayoutMeasuresAndPlacesGroups)
{
    EXPECT_EQ(RunTable("LayoutTests", "Groups", {ids}), "");
    EXPECT_EQ(RunTable("LayoutTests", "Controls", {ids}), "");
    EXPECT_EQ(RunTable("LayoutTests", "ScrollGroups"), "");
}

TEST_F(ManagedGUI, LayoutEventCycleAndItsErrors)
{
    EXPECT_EQ(RunTable("LayoutTests", "Cycle", {ids}), "");
}

// Windows through the engine's frame: focus and depth, dragging, their own
// layout, and dragging outside a window.
TEST_F(ManagedGUI, WindowsFocusOrderAndDragging)
{
    EXPECT_EQ(RunTable("WindowTests", "Focus", {ids}), "");
    EXPECT_EQ(RunTable("WindowTests", "Drag", {ids}), "");
    EXPECT_EQ(RunTable("WindowTests", "LayoutInWindows", {ids}), "");
    Invoke("WindowTests", "DragOutsideAWindow", {ids});
    EXPECT_EQ(CountReports("GUI.DragWindow can only be called inside a window function"), 1);
    EXPECT_EQ(CountReports("GUI Error"), 0) << "every clip was balanced";
}

// Every rectangle of a demo pass with groups, a flexible space, an area and
// two windows, the same on every run and as the golden file has it.
TEST_F(ManagedGUI, LayoutOfTheDemoPassMatchesItsGoldenFile)
{
    MonoObject* font = GetManagedWrapper(s_FixedFont);
    const std::string first = RunTable("GoldenLayout", "Dump", {ids, font});
    const std::string second = RunTable("GoldenLayout", "Dump", {ids, font});
    EXPECT_EQ(first, second) << "the dump is the same on every run";
    std::ifstream in(DUZAD_TEST_LAYOUT_GOLDEN, std::ios::binary);
    ASSERT_TRUE(in.good()) << DUZAD_TEST_LAYOUT_GOLDEN;
    const std::string golden((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(first, golden);
    if (first != golden)
        std::ofstream("layout.actual.txt", std::ios::binary) << first;
}

// Moving between lines, the ends of drawn lines, the mouse and the
// scrolling, measured with the fixed-metrics font.
TEST_F(ManagedGUI, TextEditorMeasuresThroughItsStyle)
{
    MonoObject* font = GetManagedWrapper(s_FixedFont);
    EXPECT_EQ(RunTable("TextEditorMeasureTests", "Moves", {font}), "");
    EXPECT_EQ(RunTable("TextEditorMeasureTests", "Mouse", {font}), "");
    EXPECT_EQ(RunTable("TextEditorMeasureTests", "Scrolling", {ids, font}), "");
}

TEST_F(ManagedGUI, TextEditorClipboardAndKeys)
{
    EXPECT_EQ(RunTable("TextEditorTests", "Clipboard"), "");
    EXPECT_EQ(RunTable("TextEditorTests", "KeyBindings"), "");
}

TEST_F(ManagedGUI, TextFieldsCutToTheirMaxLength)
{
    EXPECT_EQ(RunTable("TextFieldTests", "MaxLength", {ids}), "");
}

// A press opens the keyboard; its text reaches the field on each repaint
// and return closes it with a change.
TEST_F(ManagedGUI, TextFieldsEditThroughTheOnScreenKeyboard)
{
    auto pass = [this](int type, float x, float y) {
        return RunTable("TextFieldTests", "Run", {ids, &type, &x, &y});
    };
    const int down = 0, up = 1, repaint = 7;
    EXPECT_EQ(pass(down, 5, 5), "unused closed free 'go'") << "a press elsewhere";
    EXPECT_FALSE(IsKeyboardVisible());
    EXPECT_EQ(pass(down, 120, 115), "used open held 'go'");
    ASSERT_TRUE(IsKeyboardVisible());
    ASSERT_NE(GetKeyboardDelegate(), nullptr);
    const KeyboardInputStandIn& field = GetKeyboardDelegate()->textField;
    EXPECT_EQ(field.text, "go") << "the keyboard starts with the field's text";
    EXPECT_EQ(field.keyboardType, 0);
    EXPECT_EQ(field.placeholder, "");
    EXPECT_FALSE(field.secureTextEntry);
    EXPECT_TRUE(field.firstResponder) << "one line: the text field edits";
    EXPECT_EQ(pass(up, 120, 115), "unused open held 'go'") << "the field leaves the mouse-up alone";
    KeyboardInsertText("abc");
    EXPECT_EQ(pass(repaint, 120, 115), "unused open held 'goabc'");
    EXPECT_EQ(pass(repaint, 120, 115), "unused open held 'goabc'") << "no change until done";
    KeyboardPressReturn();
    EXPECT_EQ(pass(repaint, 120, 115), "unused closed held 'goabc' changed");
    EXPECT_EQ(pass(repaint, 120, 115), "unused closed held 'goabc'");
    Invoke("TextFieldTests", "Reset");
}

TEST_F(ManagedGUI, ANewStyleAndItsCacheRefreshes)
{
    MonoObject* style = Invoke("StyleTests", "NewStyle");
    ASSERT_NE(style, nullptr);
    const GUIStyle* native = NativeStyle(style);
    ASSERT_NE(native, nullptr) << "construction made the cache";
    EXPECT_EQ(native->m_TextClipping, 1);
    EXPECT_EQ(RunTable("StyleTests", "Defaults", {style}), "");
    Invoke("StyleTests", "SetTextColor", {style});
    EXPECT_FLOAT_EQ(native->m_Normal.textColor.g, 0.5f) << "a state's colour refreshes at once";
    Invoke("StyleTests", "SetPadding", {style});
    EXPECT_EQ(native->m_Padding.left, 7) << "an inset refreshes at once";
    Invoke("StyleTests", "SetMargin", {style});
    EXPECT_EQ(native->m_Margin.bottom, 4);
    EXPECT_EQ(native->m_Margin.left, 1);
}

TEST_F(ManagedGUI, SkinLookupsAndTheErrorStyle)
{
    EXPECT_EQ(RunTable("StyleTests", "Lookups", {s_Skin->GetInstance()}), "");
    EXPECT_EQ(CountReports("Unable to find style 'no such style' in skin 'GameSkin/GameSkin.guiskin'"), 1);
    EXPECT_EQ(CountReports("GUISkin is NULL"), 1) << "the skin without its engine object";
    EXPECT_EQ(RunTable("StyleTests", "NameWithoutASkin"), "error style");
    EXPECT_EQ(CountReports("without a current skin"), 1);
}

TEST_F(ManagedGUI, TheFrameSelectsTheDefaultSkinAndTheCursorColour)
{
    EXPECT_EQ(RunTable("StyleTests", "Frame", {ids, s_Skin->GetInstance()}), "");
}

TEST_F(ManagedGUI, DrawingMarksTheMouseOnlyWithAFingerDown)
{
    if (!behaviour->GetGUINode().IsInList())
        GetGUIManager().AddGUIScript(behaviour->GetGUINode());
    bool on = true;
    Invoke("StyleTests", "DrawOnRepaint", {&on});
    GetGUIManager().Repaint();
    EXPECT_FALSE(GetGUIManager().GetMouseUsed()) << "no touch: neither hover nor active";
    InputEvent down;
    down.type = 0;
    down.mousePositionX = 20;
    down.mousePositionY = 20;
    GetGUIManager().QueueEvent(down);
    GetGUIManager().Repaint();
    EXPECT_TRUE(GetGUIManager().GetMouseUsed()) << "a finger over the control";
    InputEvent up = down;
    up.type = 1;
    GetGUIManager().QueueEvent(up);
    GetGUIManager().Repaint();
    EXPECT_FALSE(GetGUIManager().GetMouseUsed()) << "the finger lifted";
    on = false;
    Invoke("StyleTests", "DrawOnRepaint", {&on});
}

// A level load drops the state objects that destroyed scripts' passes made.
TEST_F(ManagedGUI, ALevelLoadDropsTheStateObjectsOfDestroyedScripts)
{
    GameObject* other = CreateGameObject("Other", "Transform", nullptr);
    MonoClass* probeClass = mono_class_from_name(GetMonoManager().GetAssemblyImage(2), "", "GUIProbe");
    auto* script = static_cast<MonoBehaviour*>(
        AddComponent(*other, MonoBehaviour::kClassID, CreateScriptForClass(probeClass)));
    ASSERT_NE(script, nullptr);
    MonoObject* otherIDs = script->GetGUIIDList();
    int liveID = behaviour->GetInstanceID(), deadID = script->GetInstanceID();
    int kept = 700, dropped = 701;
    Invoke("UtilityTests", "MakeStateObjectIn", {ids, &liveID, &kept});
    Invoke("UtilityTests", "MakeStateObjectIn", {otherIDs, &deadID, &dropped});
    DestroyObjectImmediate(other);
    GetScriptingBackend().ClearCachedLayouts();
    MonoObject* has = Invoke("UtilityTests", "HasStateObject", {&kept});
    ASSERT_NE(has, nullptr);
    EXPECT_TRUE(*static_cast<bool*>(mono_object_unbox(has))) << "the live script's object stays";
    has = Invoke("UtilityTests", "HasStateObject", {&dropped});
    ASSERT_NE(has, nullptr);
    EXPECT_FALSE(*static_cast<bool*>(mono_object_unbox(has))) << "the destroyed script's object is gone";
}

// And the layout caches of destroyed scripts.
TEST_F(ManagedGUI, ALevelLoadDropsTheLayoutCachesOfDestroyedScripts)
{
    GameObject* other = CreateGameObject("Other", "Transform", nullptr);
    MonoClass* probeClass = mono_class_from_name(GetMonoManager().GetAssemblyImage(2), "", "GUIProbe");
    auto* script = static_cast<MonoBehaviour*>(
        AddComponent(*other, MonoBehaviour::kClassID, CreateScriptForClass(probeClass)));
    ASSERT_NE(script, nullptr);
    int liveID = behaviour->GetInstanceID(), deadID = script->GetInstanceID();
    Invoke("LayoutTests", "MakeCache", {ids, &liveID});
    Invoke("LayoutTests", "MakeCache", {script->GetGUIIDList(), &deadID});
    auto hasCache = [](int id) {
        MonoObject* has = Invoke("LayoutTests", "HasCache", {&id});
        return has != nullptr && *static_cast<bool*>(mono_object_unbox(has));
    };
    ASSERT_TRUE(hasCache(deadID));
    DestroyObjectImmediate(other);
    EXPECT_TRUE(hasCache(deadID)) << "nothing goes before the level load";
    GetScriptingBackend().ClearCachedLayouts();
    EXPECT_TRUE(hasCache(liveID)) << "the live script's cache stays";
    EXPECT_FALSE(hasCache(deadID)) << "the destroyed script's cache is gone";
}
TEST_F(ManagedGUI, TextMaterialAndTextureMembers)
{
    auto* fontMaterial = static_cast<Duzad::Material*>(
        Object::Produce(Duzad::Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    fontMaterial->Reset();
    fontMaterial->AfterLoad(kInstantiateOrCreateFromCode);
    GetBuiltinResourceManager().AddMemoryResource("Arial.ttf", *fontMaterial);
    GameObject* overlay = CreateGameObject("Overlay", "Transform", "GUIText", "GUITexture", nullptr);
    auto* text = overlay->QueryComponent<GUIText>();
    auto* texture = overlay->QueryComponent<GUITexture>();
    ASSERT_NE(text, nullptr);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(RunTable("ElementTests", "Run", {GetManagedWrapper(text), GetManagedWrapper(texture)}), "");
    EXPECT_FLOAT_EQ(texture->GetColor().b, 0.75f);
    EXPECT_FLOAT_EQ(texture->GetPixelInset().width, 30.0f);
    DestroyObjectImmediate(overlay);
    Object::DestroyObject(fontMaterial);
}
} // namespace
