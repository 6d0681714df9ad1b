// A script component that writes what DovedArizez.Input shows it each frame,
// one line per Update:
//   tap-probe frame <n> accel <x>,<y>,<z> orientation <o> touches <count>
//       [id <id> phase <p> pos <x>,<y> delta <dx>,<dy>] ...
// n counts this component's Updates from 1. The engine's quit message and a
// native message are written as well.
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

    void OnApplicationQuit()
    {
        Debug.Log("tap-probe quit after frame " + m_Frame);
    }

    // A message from native code (the native-to-script message queue).
    void OnNativeMessage(string text)
    {
        Debug.Log("tap-probe message '" + text + "'");
    }
}
