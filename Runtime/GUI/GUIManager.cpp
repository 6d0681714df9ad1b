#include "Runtime/GUI/GUIManager.h"

#include "Runtime/GUI/IDList.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/UserAuthorizationManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Serialize/PPtr.h"

#include <algorithm>

namespace
{
enum
{
    kMouseDown = 0,
    kMouseUp = 1,
    kMouseMove = 2,
    kKeyDown = 4,
    kRepaint = 7,
    kLayout = 8,
    kIgnore = 11,
};

GUIManager* s_GUIManager = nullptr;

const CommonScriptingClasses* ManagedClasses()
{
    MonoManager* manager = GetMonoManagerIfExists();
    return manager != nullptr ? &manager->GetCommonClasses() : nullptr;
}

void ManagedBeginTabControlSearch()
{
    const CommonScriptingClasses* classes = ManagedClasses();
    if (classes != nullptr && classes->beginTabControlSearch != nullptr)
        CallStaticManagedMethod(classes->beginTabControlSearch, nullptr);
}

void ManagedEndTabControlSearch(int direction)
{
    const CommonScriptingClasses* classes = ManagedClasses();
    if (classes == nullptr || classes->endTabControlSearch == nullptr)
        return;
    void* arguments[] = {&direction};
    CallStaticManagedMethod(classes->endTabControlSearch, arguments);
}

void ManagedSetKeyboardControl(int controlID)
{
    const CommonScriptingClasses* classes = ManagedClasses();
    if (classes == nullptr || classes->setKeyboardControl == nullptr)
        return;
    void* arguments[] = {&controlID};
    CallStaticManagedMethod(classes->setKeyboardControl, arguments);
}

void ManagedBeginWindows(InputEvent& event)
{
    const CommonScriptingClasses* classes = ManagedClasses();
    if (classes == nullptr)
        return;
    MonoObject* managedEvent = CreateManagedEvent(event);
    if (managedEvent == nullptr)
        return;
    MonoObject* idList = GetInGameWindowsIDList();
    int skinMode = 0;
    int instanceID = 0;
    int firstFlag = 1;
    if (classes->setBeginGUIArguments != nullptr)
    {
        void* arguments[] = {managedEvent, &skinMode, &instanceID, &firstFlag, idList};
        CallStaticManagedMethod(classes->setBeginGUIArguments, arguments);
    }
    if (classes->beginGUI != nullptr)
        CallStaticManagedMethod(classes->beginGUI, nullptr);
    if (classes->beginWindows != nullptr)
    {
        int skin = 0;
        int forceRect = 0;
        void* arguments[] = {&skin, idList, &forceRect};
        CallStaticManagedMethod(classes->beginWindows, arguments);
    }
    CopyManagedEventOut(managedEvent, event);
}

const GUIManagedCalls kManagedCalls = {ManagedBeginTabControlSearch, ManagedEndTabControlSearch,
                                       ManagedSetKeyboardControl, ManagedBeginWindows};
const GUIManagedCalls* s_Calls = &kManagedCalls;

MonoBehaviour* ResolveScript(int instanceID)
{
    return dynamic_instanceID_cast<MonoBehaviour>(instanceID);
}

// The first and second flags are always set and the skin mode is 0; the
// managed skin is chosen by the managed GUI itself.
bool CallScriptGUI(MonoBehaviour& script, InputEvent& event, bool windowPoint)
{
    return script.CallOnGUI(event, 1, 1, windowPoint ? 1 : 0, 0);
}

float RealtimeSinceStartup()
{
    TimeManager* time = GetTimeManager();
    return time != nullptr ? float(time->GetRealtimeSinceStartup()) : 0.0f;
}
} // namespace

void SetGUIManagedCalls(const GUIManagedCalls* calls)
{
    s_Calls = calls != nullptr ? calls : &kManagedCalls;
}

const GUIManagedCalls& GetGUIManagedCalls()
{
    return *s_Calls;
}

GUIManager::GUIManager()
    : m_Depth(0), m_MouseUsed(false), m_WindowsUsedLastEvent(false), m_InRepaint(false),
      m_HasKeyboardControl(false), m_KeyboardDirection(0), m_MouseButtonsDown(0), m_LastInputTime(0.0f),
      m_KeyboardScript(0), m_CurrentScript(0)
{
}

GUIManager::~GUIManager()
{
    // The nodes belong to the script components; they only leave the list.
    m_GUIScripts.Clear();
}

void GUIManager::AddGUIScript(ListNode<MonoBehaviour>& node)
{
    m_GUIScripts.PushBack(&node);
}

void GUIManager::SetMouseUsed(bool used)
{
    if (m_InRepaint)
        m_MouseUsed = used;
}

bool GUIManager::CurrentScriptHasKeyboardFocus() const
{
    return GetCurrentScript() != nullptr && m_CurrentScript == m_KeyboardScript;
}

MonoBehaviour* GUIManager::GetCurrentScript() const
{
    return m_CurrentScript != 0 ? ResolveScript(m_CurrentScript) : nullptr;
}

void GUIManager::QueueEvent(const InputEvent& event)
{
    if (event.type == kMouseMove)
    {
        m_CurrentEvent = event;
        return;
    }
    if (event.type == kIgnore)
        return;
    // Buttons outside the mask's 32 bits are not tracked.
    if (event.button >= 0 && event.button < 32)
    {
        if (event.type == kMouseDown)
            m_MouseButtonsDown |= 1u << event.button;
        else if (event.type == kMouseUp)
            m_MouseButtonsDown &= ~(1u << event.button);
    }
    if (event.type == kMouseDown || event.type == kMouseUp || event.type == kKeyDown)
        m_LastInputTime = RealtimeSinceStartup();
    m_CurrentEvent = event;
    m_EventQueue.push_back(event);
}

void GUIManager::ProcessInputEvents()
{
    while (!m_EventQueue.empty())
    {
        InputEvent event = m_EventQueue.front();
        DoGUIEvent(event, kGUIPassInput);
        m_EventQueue.pop_front();
    }
}

void GUIManager::Repaint()
{
    if (InputManager* input = GetInputManager())
        input->SetTextFieldInput(false);
    InputEvent event = m_CurrentEvent;
    event.type = kRepaint;
    DoGUIEvent(event, kGUIPassRepaint);
}

bool GUIManager::DoWindows(InputEvent& event)
{
    m_WindowsUsedLastEvent = false;
    if (s_Calls->beginWindows != nullptr)
        s_Calls->beginWindows(event);
    return event.type == kInputEventUsed;
}

bool GUIManager::DoGUIEvent(InputEvent& event, GUIPass pass)
{
    // While the user-authorization dialog shows, it is the only GUI.
    Component* dialog = GetUserAuthorizationManager().GetAuthorizationDialog();
    if (dialog == nullptr && m_GUIScripts.empty())
    {
        m_MouseUsed = false;
        return false;
    }

    int tabDirection = 0;
    if (event.type == kKeyDown && (event.character == 9 || event.character == 25))
    {
        tabDirection = (event.modifiers & 1) != 0 ? -1 : 1;
        if (s_Calls->beginTabControlSearch != nullptr)
            s_Calls->beginTabControlSearch();
    }

    std::vector<int> collected;
    if (dialog != nullptr)
        collected.push_back(dialog->GetInstanceID());
    else
        for (ListNode<MonoBehaviour>* node = m_GUIScripts.begin(); node != m_GUIScripts.end();
             node = node->GetNext())
            collected.push_back(node->GetData()->GetInstanceID());

    bool used = false;
    if (!collected.empty())
    {
        // Layout: every script sets its depth and says whether it holds the
        // keyboard.
        const int originalType = event.type;
        event.type = kLayout;
        DoWindows(event);
        m_SortedScripts.clear();
        size_t live = 0;
        for (int instanceID : collected)
        {
            MonoBehaviour* script = ResolveScript(instanceID);
            if (script == nullptr)
                continue;
            ++live;
            m_Depth = 1;
            m_HasKeyboardControl = false;
            CallScriptGUI(*script, event, live == collected.size());
            m_SortedScripts.push_back(SortedScript{m_Depth, instanceID, m_HasKeyboardControl});
        }
        std::stable_sort(m_SortedScripts.begin(), m_SortedScripts.end(),
                         [](const SortedScript& a, const SortedScript& b) { return a.depth < b.depth; });

        if (!m_SortedScripts.empty())
        {
            const bool keyboardScriptListed = std::any_of(m_SortedScripts.begin(), m_SortedScripts.end(),
                                                          [&](const SortedScript& entry)
                                                          { return entry.instanceID == m_KeyboardScript; }) &&
                                              ResolveScript(m_KeyboardScript) != nullptr;
            if (!keyboardScriptListed)
                m_KeyboardScript = ResolveScript(m_SortedScripts.front().instanceID) != nullptr
                                       ? m_SortedScripts.front().instanceID
                                       : 0;
        }
        event.type = originalType;

        const size_t count = m_SortedScripts.size();
        if (pass == kGUIPassInput)
        {
            bool windowsDone = false;
            for (size_t i = 0; i < count && !used; ++i)
            {
                const SortedScript entry = m_SortedScripts[i];
                bool windowPoint = false;
                if (!windowsDone && (i + 1 == count || entry.depth > 0))
                {
                    if (DoWindows(event))
                    {
                        used = true;
                        break;
                    }
                    windowsDone = true;
                    windowPoint = true;
                }
                MonoBehaviour* script = ResolveScript(entry.instanceID);
                if (script == nullptr)
                    continue;
                m_CurrentScript = entry.instanceID;
                used = CallScriptGUI(*script, event, windowPoint);
            }
            if (originalType == kMouseDown && !used && s_Calls->setKeyboardControl != nullptr)
                s_Calls->setKeyboardControl(0);
            if (originalType == kMouseDown || originalType == kMouseUp)
                m_MouseUsed = m_MouseUsed || used;
        }
        else
        {
            m_InRepaint = true;
            m_MouseUsed = false;
            DoWindows(event);
            bool windowsDone = false;
            for (size_t k = 1; k <= count; ++k)
            {
                const size_t index = count - k;
                bool windowPoint = false;
                if (!windowsDone && (k == count || m_SortedScripts[index - 1].depth <= 0))
                {
                    windowPoint = true;
                    windowsDone = true;
                }
                MonoBehaviour* script = ResolveScript(m_SortedScripts[index].instanceID);
                if (script == nullptr)
                    continue;
                m_CurrentScript = m_SortedScripts[index].instanceID;
                CallScriptGUI(*script, event, windowPoint);
            }
            m_InRepaint = false;
            used = false;
        }
    }

    if (tabDirection != 0 && !used && s_Calls->endTabControlSearch != nullptr)
        s_Calls->endTabControlSearch(tabDirection);
    return used;
}

GUIManager* GetGUIManagerPtr()
{
    return s_GUIManager;
}

GUIManager& GetGUIManager()
{
    return *s_GUIManager;
}

void CreateGUIManager()
{
    if (s_GUIManager == nullptr)
        s_GUIManager = new GUIManager();
}

void ReleaseGUIManager()
{
    delete s_GUIManager;
    s_GUIManager = nullptr;
}

MonoObject* GetInGameWindowsIDList()
{
    MonoManager* manager = GetMonoManagerIfExists();
    if (manager == nullptr || manager->GetGUIStateIDListHandle() == 0)
        return nullptr;
    return mono_gchandle_get_target(manager->GetGUIStateIDListHandle());
}
