// Script components for the destroy, add-component and level-load tests of
// the program's scripting set-up. The engine calls these tests need are
// declared here under the engine's class names, with the receiver as an
// explicit first argument, so the probes do not depend on how much of the
// managed interface the engine assembly offers.
using System;
using System.Collections;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace DovedArizez
{
    static class Object
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Destroy(object o, float delay);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void DestroyImmediate(object o, bool allowAssets);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool CompareBaseObjects(object a, object b);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string get_name(object self);
    }

    static class Component
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern object get_gameObject(object self);
    }

    static class GameObject
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern object Internal_AddComponentWithType(object self, Type type);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern object Find(string name);
    }

    static class Application
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern DovedArizez.AsyncOperation LoadLevelAsync(string name, int index, bool additive, bool mustCompleteNextFrame);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool get_isLoadingLevel();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Quit();
    }
}

// Writes "lifecycle <event> <game object name>" for its enable and disable
// events.
public class LifecycleProbe : DovedArizez.MonoBehaviour
{
    void OnEnable() { Note("enabled"); }
    void OnDisable() { Note("disabled"); }

    void Note(string what)
    {
        DovedArizez.Debug.Log("lifecycle " + what + " " + DovedArizez.Object.get_name(DovedArizez.Component.get_gameObject(this)));
    }

    // Destroys its own game object and tells what it sees right after.
    public string DestroyOwnGameObject()
    {
        object go = DovedArizez.Component.get_gameObject(this);
        DovedArizez.Object.Destroy(go, 0.0f);
        return "enabled " + enabled + " alive " + !DovedArizez.Object.CompareBaseObjects(go, null) +
               " self-alive " + !DovedArizez.Object.CompareBaseObjects(this, null);
    }
}

// Has no script asset: AddComponent makes one for it.
public class AddedProbe : DovedArizez.MonoBehaviour
{
    public int awakened;
    bool m_Updated;
    void Awake() { ++awakened; DovedArizez.Debug.Log("added-probe awake"); }
    void Update()
    {
        if (!m_Updated)
            DovedArizez.Debug.Log("added-probe first update");
        m_Updated = true;
    }
}

// Writes "destroy-probe update <n>" in each Update and destroys its own game
// object in the second; its OnDisable and what it sees after the call are
// written as well.
public class DestroyProbe : DovedArizez.MonoBehaviour
{
    int m_Frame;

    void Update()
    {
        ++m_Frame;
        DovedArizez.Debug.Log("destroy-probe update " + m_Frame);
        if (m_Frame != 2)
            return;
        DovedArizez.Object.Destroy(DovedArizez.Component.get_gameObject(this), 0.0f);
        DovedArizez.Debug.Log("destroy-probe destroyed, enabled " + enabled);
    }

    void OnDisable() { DovedArizez.Debug.Log("destroy-probe disabled at frame " + m_Frame); }
}

// Adds an AddedProbe to its game object in Start, and writes in each Update
// whether the game object "Doomed" is found and whether the reference to it
// kept from Start compares equal to null:
//   watch-probe frame <n> found <b> null <b>
public class WatchProbe : DovedArizez.MonoBehaviour
{
    int m_Frame;
    object m_Doomed;

    void Start()
    {
        m_Doomed = DovedArizez.GameObject.Find("Doomed");
        object added = DovedArizez.GameObject.Internal_AddComponentWithType(DovedArizez.Component.get_gameObject(this),
                                                                          typeof(AddedProbe));
        DovedArizez.Debug.Log("watch-probe added " + (added is AddedProbe));
    }

    void Update()
    {
        ++m_Frame;
        DovedArizez.Debug.Log("watch-probe frame " + m_Frame + " found " + (DovedArizez.GameObject.Find("Doomed") != null) +
                              " null " + DovedArizez.Object.CompareBaseObjects(m_Doomed, null));
    }
}

public static class LifecycleChecks
{
    // A destroyed object compares equal to null; a live one does not.
    public static string IsNull(object o)
    {
        return DovedArizez.Object.CompareBaseObjects(o, null) + "|" + DovedArizez.Object.CompareBaseObjects(null, o);
    }

    // AddComponent(typeof(AddedProbe)) twice, then with types that are no component.
    public static string AddByType(object go)
    {
        object first = DovedArizez.GameObject.Internal_AddComponentWithType(go, typeof(AddedProbe));
        object second = DovedArizez.GameObject.Internal_AddComponentWithType(go, typeof(AddedProbe));
        AddedProbe probe = first as AddedProbe;
        string text = (probe != null) + "|" + (probe != null ? probe.awakened : -1) + "|" + (second is AddedProbe) + "|" +
                      !ReferenceEquals(first, second) + "|" +
                      ReferenceEquals(DovedArizez.Component.get_gameObject(first), go);
        object none = DovedArizez.GameObject.Internal_AddComponentWithType(go, typeof(string));
        object nothing = DovedArizez.GameObject.Internal_AddComponentWithType(go, null);
        return text + "|" + (none == null) + "|" + (nothing == null);
    }
}

// Asks for the level "Second" to be added in its second Update and then
// writes, each frame:
//   level-probe frame <n> loading <isLoadingLevel> <operation state>
//       second <SecondThing found> first <FirstThing found>
// and "level-probe resumed <operation state>" when the coroutine that
// yields the operation resumes. The operation's state comes from the test
// program's own internal call (the managed AsyncOperation shows none).
public class LevelLoadProbe : DovedArizez.MonoBehaviour
{
    int m_Frame;
    DovedArizez.AsyncOperation m_Operation;

    [MethodImpl(MethodImplOptions.InternalCall)] static extern string OperationState(DovedArizez.AsyncOperation operation);

    bool m_Resumed, m_Quitting;
    int m_FramesAfterResume;

    void Update()
    {
        ++m_Frame;
        // The load takes real time on the loading thread: the probe quits in
        // the second frame after the coroutine resumed, having printed two
        // frames of the load done, so the run's frame limit is a bound only.
        if (m_Quitting)
            return;
        if (m_Frame == 2)
        {
            m_Operation = DovedArizez.Application.LoadLevelAsync("Second", -1, true, false);
            DovedArizez.Debug.Log("level-probe requested " + (m_Operation != null) + " loading " +
                                  DovedArizez.Application.get_isLoadingLevel());
            if (m_Operation != null)
                StartCoroutine(Wait(m_Operation));
            return;
        }
        if (m_Operation == null)
            return;
        DovedArizez.Debug.Log("level-probe frame " + m_Frame + " loading " + DovedArizez.Application.get_isLoadingLevel() +
                              " " + OperationState(m_Operation) + " second " +
                              (DovedArizez.GameObject.Find("SecondThing") != null) + " first " +
                              (DovedArizez.GameObject.Find("FirstThing") != null));
        if (m_Resumed && ++m_FramesAfterResume == 2)
        {
            m_Quitting = true;
            DovedArizez.Application.Quit();
        }
    }

    IEnumerator Wait(DovedArizez.AsyncOperation operation)
    {
        yield return operation;
        DovedArizez.Debug.Log("level-probe resumed " + OperationState(operation));
        m_Resumed = true;
    }
}

// A script data class, for objects made with `new`.
public class DataThing : DovedArizez.ScriptableObject
{
    public int value = 5;
}

// On the game object "NativeAlertsListener" (the alerts plug-in's default
// listener): calls plug-in entry points by name in its first Update and
// writes what they answer, then the alert's later answer:
//   plugin-probe controller <n> volume <v> alias '<text>'
//   plugin-probe alert button <button> in frame <n>
public class PluginProbe : DovedArizez.MonoBehaviour
{
    [DllImport("__Internal")] static extern void _alertShowMessage(string title, string message, string button);
    [DllImport("__Internal")] static extern void _arcadeControllerSetActive(int active);
    [DllImport("__Internal")] static extern int _arcadeControllerIsActive();
    [DllImport("__Internal")] static extern float _musicLibraryGetVolume();
    [DllImport("__Internal")] static extern string _gameServicePlayerAlias();

    int m_Frame;

    void Update()
    {
        ++m_Frame;
        if (m_Frame != 1)
            return;
        _arcadeControllerSetActive(1);
        DovedArizez.Debug.Log("plugin-probe controller " + _arcadeControllerIsActive() + " volume " +
                              _musicLibraryGetVolume() + " alias '" + _gameServicePlayerAlias() + "'");
        _alertShowMessage("Title", "Body", "OK");
    }

    void OnAlertButton(string button)
    {
        DovedArizez.Debug.Log("plugin-probe alert button " + button + " in frame " + m_Frame);
    }
}
