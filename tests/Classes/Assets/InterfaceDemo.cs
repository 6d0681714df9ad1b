// A script component that uses the engine interface's object model in the
// running player and writes what it sees, one line each:
//   interface-demo <text>
// Start: the name of a game object made without one, the name of a clone of
// a clone of "Coin", and whether a game object equals null right after
// Destroy; the second Update: whether it equals null one frame later, then
// the message and result code of the exception InvokeRepeating raises for a
// negative rate, whether loading a level the build does not have gives no
// operation, and the start of a coroutine that waits on a user-authorization
// request; the fourth Update answers the request, and the coroutine writes
// when it resumes and whether the mode is granted.
using System.Collections;
using System.Reflection;
using DovedArizez;

public class InterfaceDemo : MonoBehaviour
{
    GameObject m_Doomed;
    int m_Frame;

    static void Say(string text) { Debug.Log("interface-demo " + text); }

    void Start()
    {
        Say(new GameObject().name);
        GameObject coin = new GameObject("Coin");
        Say(Instantiate(Instantiate(coin)).name);
        m_Doomed = new GameObject("Doomed");
        Destroy(m_Doomed);
        Say((m_Doomed == null).ToString());
    }

    void Update()
    {
        if (++m_Frame != 2)
            return;
        Say((m_Doomed == null).ToString());
        try
        {
            InvokeRepeating("f", 1, -1);
        }
        catch (DuzadException e)
        {
            Say(e.Message);
            Say(e.HResult.ToString());
        }
        Say("missing level " + (Application.LoadLevelAsync("nope") == null));
        StartCoroutine(WaitForAuthorization());
    }

    IEnumerator WaitForAuthorization()
    {
        AsyncOperation request = Application.RequestUserAuthorization((UserAuthorization)4);
        Say("asked " + (request != null));
        yield return request;
        Say("answered in frame " + m_Frame + " granted " + Application.HasUserAuthorization((UserAuthorization)4));
    }

    void LateUpdate()
    {
        // What the authorization dialog does when the user agrees.
        if (m_Frame == 4)
            typeof(Application).GetMethod("ReplyToUserAuthorizationRequest", BindingFlags.Static | BindingFlags.NonPublic,
                                          null, new System.Type[] { typeof(bool) }, null)
                .Invoke(null, new object[] { true });
    }
}
