// The receiver of the cross-promotion module's messages: one game object
// named "QuillhoundManager", kept across level loads, whose receivers turn
// each message into a static event. A native module addresses it by that
// name and the receivers' names (receiveMessage1 to receiveMessage5); this
// build's module sends none.
using System;
using DovedArizez;

public class QuillhoundManager : MonoBehaviour
{
    public const string ObjectName = "QuillhoundManager";

    static QuillhoundManager instance;
    static readonly object eventLock = new object();

    static Action messageEvent1Handlers;
    static Action messageEvent2Handlers;
    static Action messageEvent3Handlers;
    static Action<string> messageEvent4Handlers;
    static Action messageEvent5Handlers;

    public static event Action messageEvent1
    {
        add { lock (eventLock) messageEvent1Handlers += value; }
        remove { lock (eventLock) messageEvent1Handlers -= value; }
    }
    public static event Action messageEvent2
    {
        add { lock (eventLock) messageEvent2Handlers += value; }
        remove { lock (eventLock) messageEvent2Handlers -= value; }
    }
    public static event Action messageEvent3
    {
        add { lock (eventLock) messageEvent3Handlers += value; }
        remove { lock (eventLock) messageEvent3Handlers -= value; }
    }
    public static event Action<string> messageEvent4
    {
        add { lock (eventLock) messageEvent4Handlers += value; }
        remove { lock (eventLock) messageEvent4Handlers -= value; }
    }
    public static event Action messageEvent5
    {
        add { lock (eventLock) messageEvent5Handlers += value; }
        remove { lock (eventLock) messageEvent5Handlers -= value; }
    }

    // The live manager, made on first use.
    public static QuillhoundManager Instance
    {
        get
        {
            if (instance == null)
            {
                GameObject holder = new GameObject(ObjectName);
                holder.AddComponent(typeof(QuillhoundManager));
            }
            return instance;
        }
        set { instance = value; }
    }

    // The component's first message (Awake), so that Instance has its
    // manager as soon as AddComponent returns; a second manager removes its
    // own game object.
    void Awake()
    {
        if (instance != null && instance != this)
        {
            Destroy(gameObject);
            return;
        }
        instance = this;
        gameObject.name = ObjectName;
        DovedArizez.Object.DontDestroyOnLoad(gameObject);
    }

    void OnDestroy()
    {
        if (instance == this)
            instance = null;
    }

    static Action Handlers(ref Action handlers)
    {
        lock (eventLock) return handlers;
    }

    public void receiveMessage1(string message)
    {
        Action handlers = Handlers(ref messageEvent1Handlers);
        if (handlers != null)
            handlers();
    }
    public void receiveMessage2(string message)
    {
        Action handlers = Handlers(ref messageEvent2Handlers);
        if (handlers != null)
            handlers();
    }
    public void receiveMessage3(string message)
    {
        Action handlers = Handlers(ref messageEvent3Handlers);
        if (handlers != null)
            handlers();
    }
    public void receiveMessage4(string message)
    {
        Action<string> handlers;
        lock (eventLock) handlers = messageEvent4Handlers;
        if (handlers != null)
            handlers(message);
    }
    public void receiveMessage5(string message)
    {
        Action handlers = Handlers(ref messageEvent5Handlers);
        if (handlers != null)
            handlers();
    }
}
