// A script component of the player-level physics test: it writes every
// trigger message its zone receives, and the frame it arrived in.
//   physics-probe enter <other collider's object> frame <n>
using DovedArizez;

public class TriggerProbe : MonoBehaviour
{
    int m_Frame;

    void Update() { ++m_Frame; }

    void OnTriggerEnter(Collider other)
    {
        Debug.Log("physics-probe enter " + (other != null ? other.gameObject.name : "null") + " frame " + m_Frame);
    }
}
