// The cross-promotion program check's probe: it only prints, one line per
// thing it sees, n being the probe's frame (its Updates from 1):
//   crosspromo-probe frame <n> touch began <x> <y>   a touch the engine got
//   crosspromo-probe frame <n> pause True|False      OnApplicationPause
//   crosspromo-probe frame <n> binding ...           at frame 5: the message
//       receiver made twice (the second object must be gone a frame later)
//       and the log-in query on the device and off it
using DovedArizez;

public class CrossPromoProbe : MonoBehaviour
{
    static CrossPromoProbe live;
    int frame;
    GameObject second;
    QuillhoundManager first;

    void Print(string text) { Debug.Log("crosspromo-probe frame " + frame + " " + text); }

    void Awake()
    {
        if (live != null)
        {
            Destroy(gameObject);
            return;
        }
        live = this;
        DontDestroyOnLoad(gameObject);
    }

    void OnApplicationPause(bool paused)
    {
        if (live == this)
            Print("pause " + paused);
    }

    void Update()
    {
        if (live != this)
            return;
        ++frame;
        for (int i = 0; i < Input.touchCount; ++i)
        {
            Touch touch = Input.GetTouch(i);
            if (touch.phase == TouchPhase.Began)
                Print("touch began " + (int)touch.position.x + " " + (int)touch.position.y);
        }
        if (frame == 5)
        {
            first = QuillhoundManager.Instance;
            second = new GameObject("SecondReceiver");
            second.AddComponent(typeof(QuillhoundManager));
            bool device = QuillhoundBinding.isFBLoggedIn();
            DevicePlatform.Override(false);
            bool elsewhere = QuillhoundBinding.isFBLoggedIn();
            DevicePlatform.ClearOverride();
            Print("binding logged in on the device " + device + " elsewhere " + elsewhere);
        }
        else if (frame == 7)
        {
            Print("binding second receiver gone " + (second == null) + " instance kept " +
                  (QuillhoundManager.Instance == first) + " named " + first.gameObject.name);
        }
    }
}
