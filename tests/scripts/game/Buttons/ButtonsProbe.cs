// The dead-button probe: inside the running program, over every level of
// the data it runs on, it finds each place where the data hands a script a
// method or message name to call by name, and tells whether the script of
// the target answers that name the way the sender calls it.
//
// What it walks, in each level (every loaded behaviour, prefabs included,
// active or not):
//   - every sprite-UI control's scriptWithMethodToInvoke + methodToInvoke
//     (the engine's Invoke by name: an instance method of the script's class
//     or of one of its bases, public or not, without parameters);
//   - every HallTouchRelay: its target must answer at least one of the
//     messages it passes on (SendMessage with a ray);
//   - every MessageBroadcaster: its object or a child must answer its
//     message (BroadcastMessage with a bool);
//   - every menu handler with option relays that has its panel (the scene's
//     handlers took theirs at start-up) or that a panel or factory makes:
//     the panel's object must take the second list's selection message with
//     an int (SendMessage); a prefab's handler finds its panel only once
//     made, so it is checked there, against the panel that made it;
//   - the UI screen manager's factories that dress what they make (every
//     public Create... returning a GameObject whose parameters are all bool,
//     called with each value): the buttons of what they return;
//   - every MenuPanel's modes, opened landscape and portrait: the buttons of
//     the panel each builds.
//
// Lines, n the probe's frame (its Updates from 1):
//   buttons-probe frame <n> level <name> controls <c> relays <r>
//   buttons-probe frame <n> dead <level> <object path> <method> <why>
//   buttons-probe frame <n> error <level> <what> <exception>
//   buttons-probe frame <n> done levels <l> checked <k> dead <d>
// Each dead place is reported once, in the first level that shows it.
using System;
using System.Collections.Generic;
using System.Reflection;
using DovedArizez;
using Object = DovedArizez.Object;

public class ButtonsProbe : MonoBehaviour
{
    // Frames a level runs before it is walked: its objects' Awake and Start
    // have run, and the panels and screens they make at start are there.
    const int kSettleFrames = 4;
    const BindingFlags kMethods =
        BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.DeclaredOnly;

    const string kOptionRelayPrefix = "RelaySecondOption";
    const string kOptionMessage = "SelectSecondOption";

    static ButtonsProbe live;
    int frame;
    int levelFrames;
    int levelIndex;
    int levelsWalked;
    int checkedPlaces;
    bool factoriesWalked;
    bool finished;
    string levelName = "";
    readonly HashSet<string> reported = new HashSet<string>();
    readonly List<string> deadLines = new List<string>();

    void Awake()
    {
        if (live != null && live != this)
        {
            Destroy(gameObject);
            return;
        }
        live = this;
        DontDestroyOnLoad(gameObject);
    }

    void Print(string text) { Debug.Log("buttons-probe frame " + frame + " " + text); }

    void Update()
    {
        ++frame;
        if (finished)
            return;
        ++levelFrames;
        if (levelFrames < kSettleFrames)
            return;
        levelName = Application.loadedLevelName;
        if (string.IsNullOrEmpty(levelName))
            levelName = "level" + Application.loadedLevel;
        WalkLevel();
        ++levelsWalked;
        ++levelIndex;
        if (levelIndex < Application.levelCount)
        {
            levelFrames = 0;
            Application.LoadLevel(levelIndex);
            return;
        }
        finished = true;
        Print("done levels " + levelsWalked + " checked " + checkedPlaces + " dead " + deadLines.Count);
    }

    void WalkLevel()
    {
        int controls = 0, relays = 0;
        foreach (MonoBehaviour behaviour in AllBehaviours())
        {
            if (behaviour is UIControlBase)
            {
                if (CheckControl((UIControlBase)behaviour))
                    ++controls;
            }
            else if (behaviour is HallTouchRelay)
            {
                CheckRelay((HallTouchRelay)behaviour);
                ++relays;
            }
            else if (behaviour is MessageBroadcaster)
            {
                CheckBroadcaster((MessageBroadcaster)behaviour);
                ++relays;
            }
            else if (behaviour is MenuButtonHandler && RelaysOptions(behaviour.GetType()) &&
                     ((MenuButtonHandler)behaviour).panel != null)
            {
                CheckOptionRelay((MenuButtonHandler)behaviour, null);
                ++relays;
            }
        }
        if (!factoriesWalked && UiScreenManager.Instance != null)
        {
            factoriesWalked = true;
            controls += WalkFactories(UiScreenManager.Instance);
        }
        // The panels of the level's scene only: a prefab's panel has no
        // cabinet to build its lists from.
        foreach (Object o in FindObjectsOfType(typeof(MenuPanel)))
            controls += WalkPanel((MenuPanel)o);
        Print("level " + levelName + " controls " + controls + " relays " + relays);
    }

    List<MonoBehaviour> AllBehaviours()
    {
        var list = new List<MonoBehaviour>();
        foreach (Object o in Resources.FindObjectsOfTypeAll(typeof(MonoBehaviour)))
        {
            MonoBehaviour behaviour = o as MonoBehaviour;
            if (behaviour != null && behaviour != this)
                list.Add(behaviour);
        }
        return list;
    }

    // True when the control names a method (and so was checked).
    bool CheckControl(UIControlBase control)
    {
        if (string.IsNullOrEmpty(control.methodToInvoke))
            return false;
        ++checkedPlaces;
        MonoBehaviour target = control.scriptWithMethodToInvoke;
        if (target == null)
            Dead(control.gameObject, control.methodToInvoke, "no script to invoke it on");
        else if (!Answers(target.GetType(), control.methodToInvoke, null, false))
            Dead(control.gameObject, control.methodToInvoke, "not a parameterless method of " + Lineage(target.GetType()));
        return true;
    }

    void CheckRelay(HallTouchRelay relay)
    {
        if (relay.target == null)
            return;
        ++checkedPlaces;
        string[] messages = { HallNames.RelayPressMessage, HallNames.RelayHoldMessage, HallNames.RelayReleaseMessage };
        foreach (string message in messages)
            if (ObjectAnswers(relay.target, message, typeof(Ray), false))
                return;
        Dead(relay.gameObject, string.Join("|", messages),
             "answered by no script of its target " + PathOf(relay.target.transform));
    }

    void CheckBroadcaster(MessageBroadcaster broadcaster)
    {
        ++checkedPlaces;
        if (!ObjectAnswers(broadcaster.gameObject, MessageBroadcaster.Message, typeof(bool), true))
            Dead(broadcaster.gameObject, MessageBroadcaster.Message, "answered by no script of the object or its children");
    }

    // A menu handler with option relays (methods RelaySecondOption<k>)
    // sends the second list's selection message with the option's index to
    // its panel's object; the panel is the handler's own, or the one it
    // takes from the scene at start-up. No panel, nothing is sent.
    static bool RelaysOptions(Type type)
    {
        for (Type t = type; t != null && t != typeof(MenuButtonHandler); t = t.BaseType)
            foreach (MethodInfo method in t.GetMethods(kMethods))
                if (method.Name.StartsWith(kOptionRelayPrefix) && method.GetParameters().Length == 0)
                    return true;
        return false;
    }

    void CheckOptionRelay(MenuButtonHandler handler, MenuPanel maker)
    {
        MenuPanel panel = handler.panel != null ? handler.panel :
                          maker != null ? maker : FindObjectOfType(typeof(MenuPanel)) as MenuPanel;
        if (panel == null)
            return;
        ++checkedPlaces;
        if (!ObjectAnswers(panel.gameObject, kOptionMessage, typeof(int), false))
            Dead(handler.gameObject, kOptionMessage, "relayed to the panel " + PathOf(panel.transform) + " (" +
                 Lineage(panel.GetType()) + "), which does not take it with an int");
    }

    int WalkFactories(UiScreenManager screens)
    {
        int controls = 0;
        foreach (MethodInfo method in typeof(UiScreenManager).GetMethods(BindingFlags.Instance | BindingFlags.Public))
        {
            if (!method.Name.StartsWith("Create") || method.ReturnType != typeof(GameObject))
                continue;
            ParameterInfo[] parameters = method.GetParameters();
            bool flagsOnly = true;
            foreach (ParameterInfo parameter in parameters)
                flagsOnly &= parameter.ParameterType == typeof(bool);
            if (!flagsOnly || parameters.Length > 1)
                continue;
            object[][] calls = parameters.Length == 0 ? new[] { new object[0] }
                                                      : new[] { new object[] { false }, new object[] { true } };
            foreach (object[] arguments in calls)
            {
                GameObject made = null;
                try
                {
                    made = method.Invoke(screens, arguments) as GameObject;
                }
                catch (Exception e)
                {
                    Print("error " + levelName + " UiScreenManager." + method.Name + " " + e.GetBaseException().Message);
                }
                if (made == null)
                    continue;
                controls += WalkMade(made, null);
                Destroy(made);
            }
        }
        return controls;
    }

    int WalkPanel(MenuPanel panel)
    {
        int controls = 0;
        foreach (int orientation in new[] { 3, 1 })
        {
            foreach (int mode in Enum.GetValues(typeof(MenuPanelMode)))
            {
                try
                {
                    panel.Open(orientation, mode);
                }
                catch (Exception e)
                {
                    Print("error " + levelName + " MenuPanel.Open " + orientation + " " + mode + " " +
                          e.GetBaseException().Message);
                }
                if (panel.currentPanel != null)
                    controls += WalkMade(panel.currentPanel, panel);
                panel.Close();
            }
        }
        return controls;
    }

    int WalkMade(GameObject made, MenuPanel maker)
    {
        int controls = 0;
        foreach (Component component in made.GetComponentsInChildren(typeof(UIControlBase), true))
            if (CheckControl((UIControlBase)component))
                ++controls;
        foreach (Component component in made.GetComponentsInChildren(typeof(MenuButtonHandler), true))
            if (RelaysOptions(component.GetType()))
                CheckOptionRelay((MenuButtonHandler)component, maker);
        return controls;
    }

    void Dead(GameObject where, string method, string why)
    {
        string path = PathOf(where.transform);
        if (!reported.Add(path + " " + method + " " + why))
            return;
        string line = "dead " + levelName + " " + path + " " + method + " " + why;
        deadLines.Add(line);
        Print(line);
    }

    static string PathOf(Transform t)
    {
        string path = t.name;
        for (Transform parent = t.parent; parent != null; parent = parent.parent)
            path = parent.name + "/" + path;
        return path;
    }

    static string Lineage(Type type)
    {
        string text = type.Name;
        for (Type t = type.BaseType; t != null && t != typeof(MonoBehaviour); t = t.BaseType)
            text += ":" + t.Name;
        return text;
    }

    // Whether an instance method of the type or its bases has the name and
    // takes no parameters or (with an argument type) one that the argument
    // fits. Invoke by name takes only the parameterless form.
    static bool Answers(Type type, string name, Type argument, bool argumentOptional)
    {
        for (Type t = type; t != null; t = t.BaseType)
        {
            foreach (MethodInfo method in t.GetMethods(kMethods))
            {
                if (method.Name != name)
                    continue;
                ParameterInfo[] parameters = method.GetParameters();
                if (parameters.Length == 0 && (argument == null || argumentOptional))
                    return true;
                if (argument != null && parameters.Length == 1 && parameters[0].ParameterType.IsAssignableFrom(argument))
                    return true;
            }
        }
        return false;
    }

    // SendMessage (children false) or BroadcastMessage (children true) with
    // an argument: some script of the object (or of a child) answers.
    static bool ObjectAnswers(GameObject target, string message, Type argument, bool children)
    {
        Component[] scripts = children ? target.GetComponentsInChildren(typeof(MonoBehaviour), true)
                                       : target.GetComponents(typeof(MonoBehaviour));
        foreach (Component script in scripts)
            if (script != null && Answers(script.GetType(), message, argument, true))
                return true;
        return false;
    }
}
