// A script component that uses the engine interface's object model in the
// running player and writes what it sees, one line each:
//   interface-demo <text>
// Start: the name of a game object made without one, the name of a clone of
// a clone of "Coin", and whether a game object equals null right after
// Destroy; the first Update: whether it equals null one frame later, then
// the message and result code of the exception InvokeRepeating raises for a
// negative rate.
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
    }
}
