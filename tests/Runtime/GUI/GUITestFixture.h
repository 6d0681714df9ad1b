// Fixture of the GUI tests: the text tests' engine (registered classes, a
// recording graphics device, captured log, fonts made in code), a GUI
// manager and clip state, recorded managed GUI statics and recorded GUI
// rectangles, and fake script components whose OnGUI is C++.
#pragma once

#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GUI/GUIDrawTexture.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GUI/GUIStyle.h"
#include "Runtime/GUI/IDList.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "tests/Runtime/GUI/TextTestFixture.h"

#include <functional>
#include <sstream>
#include <string>
#include <vector>

// Everything the GUI reached outside itself, in call order, as text.
struct GUICallLog
{
    std::vector<std::string> calls;
    // The in-game windows use events of this type.
    int windowsUseType = -1;
    std::string Joined() const
    {
        std::string text;
        for (const std::string& call : calls)
            text += (text.empty() ? "" : ", ") + call;
        return text;
    }
};
GUICallLog& GUICalls();

// A script component whose OnGUI records "<name> <event type>" (with "*"
// when it is the windows point) and then runs its behaviour: in the layout
// pass it sets its depth, elsewhere it may use events of one type.
class FakeGUIScript : public MonoBehaviour
{
public:
    FakeGUIScript(MemoryLabel label, ObjectCreationMode mode) : MonoBehaviour(label, mode) {}

    bool CallOnGUI(InputEvent& event, int firstFlag, int secondFlag, int windowPoint, int skinMode) override
    {
        std::string call = name + " " + std::to_string(event.type) + (windowPoint ? "*" : "");
        if (firstFlag != 1 || secondFlag != 1 || skinMode != 0)
            call += " (bad flags)";
        GUICalls().calls.push_back(call);
        lastMouse = Vector2f(event.mousePositionX, event.mousePositionY);
        if (onGUI)
            onGUI(event);
        if (event.type == 8)
        {
            GetGUIManager().SetDepth(depth);
            if (takesKeyboard)
                GetGUIManager().SetHasKeyboardControl();
            return false;
        }
        if (event.type == useType)
        {
            event.type = kInputEventUsed;
            return true;
        }
        return false;
    }

    std::string name;
    int depth = 0;
    int useType = -1;
    bool takesKeyboard = false;
    Vector2f lastMouse;
    std::function<void(InputEvent&)> onGUI;
};

class GUITest : public TextTest
{
protected:
    void SetUp() override
    {
        TextTest::SetUp();
        GUICalls().calls.clear();
        GUICalls().windowsUseType = -1;
        CreateGUIManager();
        CreateGUIClipState();
        SetGUIManagedCalls(&kRecordingCalls);
        SetGUIDrawTextureFunction(&RecordDraw);
        s_Drawn = &drawn;
    }
    void TearDown() override
    {
        s_Drawn = nullptr;
        SetGUIDrawTextureFunction(nullptr);
        SetGUIManagedCalls(nullptr);
        DeleteFakeScripts();
        ReleaseGUIClipState();
        ReleaseGUIManager();
        ResetGUIStyleGlobals();
        ResetGUIClipTexture();
        TextTest::TearDown();
    }

    // A fake script joined to the GUI manager's list, as enabling does.
    FakeGUIScript* AddFakeScript(const std::string& name, int depth = 0)
    {
        FakeGUIScript* script =
            static_cast<FakeGUIScript*>(ProduceObject<FakeGUIScript>(kMemBaseObject, kCreateObjectDefault));
        Object::AllocateInstanceID(script);
        script->name = name;
        script->depth = depth;
        GetGUIManager().AddGUIScript(script->GetGUINode());
        scripts.push_back(script);
        scriptIDs.push_back(script->GetInstanceID());
        return script;
    }

    // Deletes the fake scripts that still live.
    void DeleteFakeScripts()
    {
        for (int id : scriptIDs)
            DeleteObjectWithLabel(dynamic_instanceID_cast<MonoBehaviour>(id));
        scripts.clear();
        scriptIDs.clear();
    }

    static InputEvent MakeEvent(int type, float x = 0.0f, float y = 0.0f)
    {
        InputEvent event;
        event.type = type;
        event.mousePositionX = x;
        event.mousePositionY = y;
        return event;
    }

    struct DrawnRect
    {
        Rectf rect;
        Texture* texture;
        int border[4];
        ColorRGBA color;
        Duzad::Material* material;
    };
    static void RecordDraw(const Rectf& screenRect, Texture* texture, const Rectf&, int left, int right,
                           int top, int bottom, ColorRGBA color, Duzad::Material* material)
    {
        if (s_Drawn != nullptr)
            s_Drawn->push_back(DrawnRect{screenRect, texture, {left, right, top, bottom}, color, material});
    }

    static const GUIManagedCalls kRecordingCalls;
    static std::vector<DrawnRect>* s_Drawn;

    std::vector<FakeGUIScript*> scripts;
    std::vector<int> scriptIDs;
    std::vector<DrawnRect> drawn;
};
