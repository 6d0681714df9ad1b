// A script component that writes what DovedArizez.Input shows it each frame,
// one line per Update:
//   tap-probe frame <n> accel <x>,<y>,<z> orientation <o> touches <count>
//       [id <id> phase <p> pos <x>,<y> delta <dx>,<dy>] ...
// n counts this component's Updates from 1.
using DovedArizez;

public class TapProbe : MonoBehaviour
{
    int m_Frame;

    void Update()
    {
        ++m_Frame;
        int count = Input.touchCount;
        Vector3 acceleration = Input.acceleration;
        string line = "tap-probe frame " + m_Frame + " accel " + acceleration.x + "," + acceleration.y + "," +
                      acceleration.z + " orientation " + Input.deviceOrientation + " touches " + count;
        for (int i = 0; i < count; ++i)
        {
            Touch touch = Input.GetTouch(i);
            line += " [id " + touch.fingerId + " phase " + (int)touch.phase + " pos " + touch.position.x + "," +
                    touch.position.y + " delta " + touch.deltaPosition.x + "," + touch.deltaPosition.y + "]";
        }
        Debug.Log(line);
    }
}
