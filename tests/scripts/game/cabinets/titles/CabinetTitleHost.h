// The title tests' host: one cabinet of a title on a scene object of the
// script component tests' process (tests/support/mono/ScriptComponentEnvironment.h),
// with CabinetTitleRig beside it, stepped through player-loop frames. The
// title's entry points are the fakes of FakeTitleBoard.h.
//
//   TitleCabinet cabinet("Blastmere");          // object "Screen"
//   cabinet.AddServices();                      // achievement manager "p1", menu panel
//   cabinet.BuildControls("StartButton", "Joystick,Joystick2", true);
//   cabinet.WriteRom("eerom.bin", 16384);       // into the cabinet's ROM folder
//   cabinet.StartUp();                          // start-up sequence done
//   cabinet.SetJoystick("Joystick", 0.5f, 0);
//   cabinet.Type("y");                          // controller button A down
//   cabinet.RunFrames(1);
//   EXPECT_EQ(faketitle::CallsOf({"UpdateControls"})...);
//
// Fields are read and set as text (CabinetTitleRig.GetField/SetField), so a
// test needs no managed glue of its own. The preferences are the process's
// PlayerPrefs. Destroying the TitleCabinet (or DestroyEverything) destroys
// the object, which runs the title's clean-up message. Main thread only.
#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "tests/support/mono/ScriptComponentEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace titlehost
{
inline MonoString* Text(const std::string& text)
{
    return mono_string_new(mono_domain_get(), text.c_str());
}

class TitleCabinet
{
public:
    // The title's component and the rig on a new object; nothing runs until
    // the first frame.
    explicit TitleCabinet(const char* className, const char* objectName = "Screen")
    {
        m_Rig = scripttest::AddScript(m_Object, "CabinetTitleRig", objectName);
        std::string error;
        Component* component = m_Object != nullptr
                                   ? AddComponent(*m_Object, MonoBehaviour::kClassID,
                                                  scripttest::ScriptFor(className), &error)
                                   : nullptr;
        EXPECT_TRUE(error.empty()) << error;
        m_Cabinet = dynamic_pptr_cast<MonoBehaviour>(component);
        EXPECT_NE(m_Cabinet, nullptr) << "no script class " << className;
    }

    bool IsValid() const { return m_Rig != nullptr && m_Cabinet != nullptr; }
    MonoBehaviour& Cabinet() { return *m_Cabinet; }
    MonoBehaviour& Rig() { return *m_Rig; }
    GameObject* Object() { return m_Object; }

    void AddServices(const std::string& playerKey = "p1") { Call("AddServices", {Text(playerKey)}); }
    void BuildControls(const std::string& buttons, const std::string& joysticks, bool controller)
    {
        Call("BuildControls", {Text(buttons), Text(joysticks), &controller});
    }
    void AddScreenMesh() { Call("AddScreenMesh"); }
    std::string ScreenUVs() { return Say("ScreenUVs"); }

    // Input, taken by the next frame.
    bool SetJoystick(const std::string& name, float x, float y)
    {
        return Flag("SetJoystick", {Text(name), &x, &y});
    }
    bool Point(const std::string& button, int kind) { return Flag("Point", {Text(button), &kind}); }
    // A kit control that is not a button under the layout, and the control
    // state of any kit control there ("0" normal .. "3" disabled).
    void AddKitControl(const std::string& name) { Call("AddKitControl", {Text(name)}); }
    std::string ControlState(const std::string& name) { return Say("ControlState", {Text(name)}); }
    void Type(const std::string& letters) { Call("Type", {Text(letters)}); }
    // "shown|hidden <control state> <r> <g> <b> <a>" of a layout button.
    std::string Button(const std::string& name) { return Say("Button", {Text(name)}); }
    // Its tint alone, "<r> <g> <b> <a>".
    std::string Tint(const std::string& name)
    {
        const std::string look = Button(name);
        size_t at = look.find(' ');
        at = at == std::string::npos ? at : look.find(' ', at + 1);
        return at == std::string::npos ? look : look.substr(at + 1);
    }
    // The process-wide device orientation (a test that sets it restores it).
    int Orientation()
    {
        MonoObject* boxed = Call("GetOrientation");
        return boxed != nullptr ? *static_cast<int*>(mono_object_unbox(boxed)) : 0;
    }
    void SetOrientation(int orientation) { Call("SetOrientation", {&orientation}); }
    void DeactivateController() { Call("DeactivateController"); }

    std::string Field(const std::string& name) { return Say("GetField", {Text(name)}); }
    bool SetField(const std::string& name, const std::string& value)
    {
        return Flag("SetField", {Text(name), Text(value)});
    }
    std::string Invoke(const std::string& method) { return Say("Invoke0", {Text(method)}); }
    std::string Invoke(const std::string& method, int argument)
    {
        return Say("InvokeInt", {Text(method), &argument});
    }
    // Starts the cabinet's coroutine method by name (run from the next frame).
    void StartCoroutine(const std::string& method) { Call("StartCabinetCoroutine", {Text(method)}); }
    // "<id> <kind>" of the title's TranslatePlayedSound.
    std::string Translate(int32_t word) { return Say("Translate", {&word}); }

    // Sounds of the cabinet's player (there is one once the start-up ran
    // with sounds enabled): a silent clip of the given length as sound id
    // with kind; whether id plays (playing needs an audio manager in the
    // process); the ids given a source, as "<id>:<clip>".
    bool AddSound(int id, int kind, float seconds) { return Flag("AddTestSound", {&id, &kind, &seconds}); }
    bool SoundPlaying(int id) { return Flag("SoundPlaying", {&id}); }
    std::string PlayedSounds() { return Say("PlayedSounds"); }

    std::string Pref(const std::string& key) { return Say("GetPref", {Text(key)}); }
    void SetPref(const std::string& key, const std::string& text) { Call("SetPref", {Text(key), Text(text)}); }
    void SetPrefInt(const std::string& key, int value) { Call("SetPrefInt", {Text(key), &value}); }
    void DeleteAllPrefs() { Call("DeleteAllPrefs"); }

    // The cabinet's ROM folder (GetRomFolder) and a file of length bytes
    // (fill, or the given bytes) written there; RemoveRomFolder clears it.
    // Both act only inside the test program's sandbox
    // (DUZAD_TITLE_TEST_SANDBOX, set by duzad_add_cabinet_title_test) and
    // fail the test otherwise, so no real ROM folder is ever touched.
    std::string RomFolder() { return Invoke("GetRomFolder"); }
    void WriteRom(const std::string& file, size_t length, uint8_t fill = 0)
    {
        WriteRom(file, std::vector<uint8_t>(length, fill));
    }
    void WriteRom(const std::string& file, const std::vector<uint8_t>& bytes)
    {
        const std::filesystem::path folder = RomFolder();
        if (!InSandbox(folder))
            return;
        std::filesystem::create_directories(folder);
        // ctest runs the program's cases in parallel processes over the one
        // sandbox: the file is written aside and renamed into place, so a
        // cabinet starting in another process reads the old file or the new
        // one, never a half-written one.
        const std::filesystem::path aside =
            folder / (file + ".part" + std::to_string(::getpid()));
        std::ofstream(aside, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        std::error_code ignored;
        std::filesystem::rename(aside, folder / file, ignored);
    }
    void RemoveRomFolder()
    {
        const std::filesystem::path folder = RomFolder();
        if (!InSandbox(folder))
            return;
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // The start messages, the start-up sequence's yield and steps, and the
    // frame loop's first wait: after this the next frame runs the title.
    void StartUp()
    {
        for (int i = 0; i < 3; ++i)
            scripttest::RunFrame(1.0 / 60);
    }
    void RunFrames(int count, double seconds = 1.0 / 60)
    {
        for (int i = 0; i < count; ++i)
            scripttest::RunFrame(seconds);
    }

    // Destroys the object now (the title's clean-up runs).
    void Destroy()
    {
        if (m_Object != nullptr)
            DestroyObjectImmediate(m_Object);
        m_Object = nullptr;
        m_Rig = nullptr;
        m_Cabinet = nullptr;
    }

private:
    static bool InSandbox(const std::filesystem::path& folder)
    {
        const char* sandbox = std::getenv("DUZAD_TITLE_TEST_SANDBOX");
        const std::string root = sandbox != nullptr ? std::filesystem::weakly_canonical(sandbox).string() : "";
        const std::string path = std::filesystem::weakly_canonical(folder).string();
        const bool inside = !root.empty() && path.size() > root.size() + 1 && path.compare(0, root.size(), root) == 0 &&
                            path[root.size()] == '/';
        EXPECT_TRUE(inside) << "the ROM folder " << folder << " is outside the test sandbox "
                            << (sandbox != nullptr ? sandbox : "(DUZAD_TITLE_TEST_SANDBOX unset)");
        return inside;
    }

    MonoObject* Call(const char* method, std::vector<void*> arguments = {})
    {
        return m_Rig != nullptr ? scripttest::CallScript(*m_Rig, method, arguments.data(), int(arguments.size()))
                                : nullptr;
    }
    std::string Say(const char* method, std::vector<void*> arguments = {})
    {
        return scripttest::ManagedToString(Call(method, std::move(arguments)));
    }
    bool Flag(const char* method, std::vector<void*> arguments)
    {
        MonoObject* boxed = Call(method, std::move(arguments));
        return boxed != nullptr && *static_cast<bool*>(mono_object_unbox(boxed));
    }

    GameObject* m_Object = nullptr;
    MonoBehaviour* m_Rig = nullptr;
    MonoBehaviour* m_Cabinet = nullptr;
};

// Lines of the scripts' log (Debug.Log and friends) since the last
// scripttest::ClearReports that contain text.
inline int Logged(const std::string& text)
{
    return scripttest::CountReports(text);
}

inline std::string AllReports()
{
    std::string all;
    for (const scripttest::Report& report : scripttest::Reports())
        all += report.message + "\n";
    return all;
}
} // namespace titlehost
