// A script component that uses the program's services as its fields say and
// writes what it sees:
//   service-probe url opened                      (frame 2, when url is set)
//   service-probe shot requested                  (frame 3, when screenshot is set;
//                                                  superSize as given)
//   service-probe keyboard frame <n> text '<t>' done <b> typed '<s>'
//                                                 (each frame while typed text arrives
//                                                  or the keyboard's text changes)
//   service-probe target <t> frames <n> time <s>  (once game time reaches seconds;
//                                                  then it asks to quit)
// The target frame rate is set in Start when targetFrameRate is not 0; the
// one-line keyboard opens in Start (TouchScreenKeyboard.Open) when keyboard is
// set.
using DovedArizez;

public class ServiceProbe : MonoBehaviour
{
    public int targetFrameRate;
    public float seconds = 1;
    public string screenshot = "";
    public int superSize;
    public string url = "";
    public bool keyboard;

    int m_Frame;
    TouchScreenKeyboard m_Keyboard;
    string m_LastText = "";
    bool m_LastDone;
    bool m_Reported;

    void Start()
    {
        if (targetFrameRate != 0)
            Application.targetFrameRate = targetFrameRate;
        if (keyboard)
            m_Keyboard = TouchScreenKeyboard.Open("", 0, false, false, false, false, "name");
    }

    void Update()
    {
        ++m_Frame;
        if (m_Frame == 2 && url.Length > 0)
        {
            Application.OpenURL(url);
            Debug.Log("service-probe url opened");
        }
        if (m_Frame == 3 && screenshot.Length > 0)
        {
            Application.CaptureScreenshot(screenshot, superSize);
            Debug.Log("service-probe shot requested");
        }
        if (m_Keyboard != null)
        {
            string typed = Input.inputString;
            string text = m_Keyboard.text;
            bool done = m_Keyboard.done;
            if (typed.Length > 0 || text != m_LastText || done != m_LastDone)
                Debug.Log("service-probe keyboard frame " + m_Frame + " text '" + text + "' done " +
                          (done ? "true" : "false") + " typed '" + typed + "'");
            m_LastText = text;
            m_LastDone = done;
        }
        if (!m_Reported && Time.time >= seconds)
        {
            m_Reported = true;
            Debug.Log("service-probe target " + Application.targetFrameRate + " frames " + m_Frame + " time " +
                      Time.time.ToString("0.000"));
            Application.Quit();
        }
    }
}
