// Delivers the game-service plug-in's answers once per frame, as the device
// delivers the service's callbacks through the engine's message queue. Made
// by the plug-in on its first answer; it survives level loads.
using DovedArizez;

public class GameServiceEventPump : MonoBehaviour
{
    public const string ObjectName = "GameServiceEvents";

    static GameServiceEventPump instance;
    // Set when the pump goes with every other object: answers posted among
    // the objects being destroyed make no new pump (Allow clears it).
    static bool gone;

    public static void Allow() { gone = false; }

    public static void Ensure()
    {
        if (instance || gone)
            return;
        GameObject go = new GameObject(ObjectName);
        instance = go.AddComponent(typeof(GameServiceEventPump)) as GameServiceEventPump;
        DontDestroyOnLoad(go);
    }

    void Awake()
    {
        if (instance && instance != this)
        {
            Destroy(gameObject);
            return;
        }
        instance = this;
    }

    void Update() { GameServicePlayer.DeliverEvents(); }

    void OnDestroy()
    {
        if (instance == this)
        {
            instance = null;
            gone = true;
        }
    }
}
