// GUIManager: the native side of the immediate-mode GUI. It queues the mouse
// and key events the device layer produces, dispatches each of them (input
// pass) and one repaint per frame (repaint pass) to every script component
// with an OnGUI method, orders those scripts by their GUI depth after a
// layout pass, handles tab navigation, keyboard focus and the in-game
// windows, and remembers whether the GUI used the mouse.
//
// A dispatch runs a layout pass (event type 8) over every script in
// enabling order, sorts them by the depth each set (stable, lower in
// front), then calls them front to back for input or back to front for a
// repaint. The in-game windows sit just in front of the front-most script
// whose depth is above 0, or just behind the front-most script when none is.
// While the user-authorization dialog shows, it is the only script called.
//
// The managed GUIUtility and GUI statics the manager calls go through
// GUIManagedCalls, so tests can record them; OnGUI itself is the script
// component's CallOnGUI.
//
// One instance, made during the engine's start-up without graphics and
// deleted at shutdown. Main thread only.
#pragma once

#include "Runtime/Mono/MonoBehaviourHooks.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstdint>
#include <deque>
#include <vector>

class MonoBehaviour;
typedef struct _MonoObject MonoObject;

// The managed statics the GUI manager calls. A missing method makes its call
// do nothing.
struct GUIManagedCalls
{
    // GUIUtility.BeginTabControlSearch().
    void (*beginTabControlSearch)();
    // GUIUtility.EndTabControlSearch(direction).
    void (*endTabControlSearch)(int direction);
    // GUIUtility.Internal_SetKeyboardControl(controlID).
    void (*setKeyboardControl)(int controlID);
    // The windows pass over event: a managed Event holding a copy of it,
    // GUIUtility.SetBeginGUIArguments(event, 0, 0, true, the in-game windows'
    // IDList), GUIUtility.BeginGUI() and GUI.BeginWindows(0, that IDList, 0);
    // the managed event is copied back into event.
    void (*beginWindows)(InputEvent& event);
};
// Null restores the managed runtime's calls.
void SetGUIManagedCalls(const GUIManagedCalls* calls);
const GUIManagedCalls& GetGUIManagedCalls();

class GUIManager
{
public:
    enum GUIPass
    {
        kGUIPassInput,
        kGUIPassRepaint,
    };
    struct SortedScript
    {
        int depth;
        int instanceID;
        bool hasKeyboardControl;
    };

    GUIManager();
    ~GUIManager();

    // A device-layer event: a mouse move only becomes the current event, an
    // ignore event is dropped; every other event becomes the current event
    // and joins the queue.
    void QueueEvent(const InputEvent& event);
    // Dispatches every queued event in arrival order (player loop, once a
    // frame).
    void ProcessInputEvents();
    // The frame's repaint of the current event (after the cameras rendered).
    void Repaint();
    // One event through the layout pass and then pass; true when it was used.
    bool DoGUIEvent(InputEvent& event, GUIPass pass);
    // The in-game windows over event; true when they used it.
    bool DoWindows(InputEvent& event);

    // A script component with OnGUI joins at the end of the list (the script
    // components' addToGUIManager hook); it leaves by unlinking its node.
    void AddGUIScript(ListNode<MonoBehaviour>& node);
    List<MonoBehaviour>& GetGUIScripts() { return m_GUIScripts; }

    // The script side (internal calls).
    int GetDepth() const { return m_Depth; }
    void SetDepth(int depth) { m_Depth = depth; }
    bool GetMouseUsed() const { return m_MouseUsed; }
    // Only while in repaint; ignored otherwise.
    void SetMouseUsed(bool used);
    void SetDidGUIWindowsEatLastEvent(bool value) { m_WindowsUsedLastEvent = value; }
    bool GetDidGUIWindowsEatLastEvent() const { return m_WindowsUsedLastEvent; }
    void SetHasKeyboardControl() { m_HasKeyboardControl = true; }
    int GetKeyboardDirection() const { return m_KeyboardDirection; }
    void SetKeyboardDirection(int direction) { m_KeyboardDirection = direction; }
    int GetKeyboardScriptInstanceID() const { return m_KeyboardScript; }
    void SetKeyboardScriptInstanceID(int instanceID) { m_KeyboardScript = instanceID; }
    bool CurrentScriptHasKeyboardFocus() const;
    bool AnyTouchesOnScreen() const { return m_MouseButtonsDown != 0; }
    float GetCursorFlashOffset() const { return m_LastInputTime; }
    bool IsInRepaint() const { return m_InRepaint; }

    uint32_t GetMouseButtonsDown() const { return m_MouseButtonsDown; }
    const InputEvent& GetCurrentEvent() const { return m_CurrentEvent; }
    size_t GetQueuedEventCount() const { return m_EventQueue.size(); }
    const std::vector<SortedScript>& GetSortedScripts() const { return m_SortedScripts; }
    // Null when none was called yet or it was destroyed since.
    MonoBehaviour* GetCurrentScript() const;

private:
    List<MonoBehaviour> m_GUIScripts;
    std::deque<InputEvent> m_EventQueue;
    int m_Depth;
    bool m_MouseUsed;
    bool m_WindowsUsedLastEvent;
    bool m_InRepaint;
    std::vector<SortedScript> m_SortedScripts;
    bool m_HasKeyboardControl;
    int m_KeyboardDirection;
    uint32_t m_MouseButtonsDown;
    float m_LastInputTime;
    InputEvent m_CurrentEvent;
    int m_KeyboardScript;
    int m_CurrentScript; // instance ID, 0 for none
};

// Null outside the engine's lifetime.
GUIManager* GetGUIManagerPtr();
GUIManager& GetGUIManager();
// Make and free the one instance (the player's start-up and shutdown).
void CreateGUIManager();
void ReleaseGUIManager();

// The managed IDList of the in-game windows; null without a loaded engine
// assembly.
MonoObject* GetInGameWindowsIDList();
