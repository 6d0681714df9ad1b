// The cross-promotion program check's probe: it only prints, one line per
// thing it sees, n being the probe's frame (its Updates from 1):
//   crosspromo-probe frame <n> touch began <x> <y>   a touch the engine got
//   crosspromo-probe frame <n> pause True|False      OnApplicationPause
//   crosspromo-probe frame <n> binding ...           at frame 5: the message
//       receiver made twice (the second object must be gone a frame later)
//       and the log-in query on the device and off it
//   crosspromo-probe frame <n> paced until here      with CROSSPROMO_PACE_FILE:
//       every frame sleeps 20 ms until that file is there, and this line
//       is printed the frame the probe finds it. The test creates the file
//       once the real-time work it waits for (the catalogue's download) is
//       done, which then ends in fewer frames, before the scripted taps
//       that rely on it.
using DovedArizez;

public class CrossPromoProbe : MonoBehaviour
{
    static CrossPromoProbe live;
    int frame;
    GameObject second;
    QuillhoundManager first;
    bool paced;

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
        string pace = System.Environment.GetEnvironmentVariable("CROSSPROMO_PACE_FILE");
        if (!paced && !string.IsNullOrEmpty(pace))
        {
            if (System.IO.File.Exists(pace))
            {
                paced = true;
                Print("paced until here");
            }
            else
                System.Threading.Thread.Sleep(20);
        }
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
