// Scripts of the physics tests that run in the managed runtime.
using System.Runtime.CompilerServices;
using DovedArizez;

public static class PhysicsTestLog
{
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void Write(string text);
}

public class TriggerWatcher : MonoBehaviour
{
    void OnTriggerEnter(Collider other)
    {
        // The wrapper is of the most derived collider class the managed
        // engine declares.
        PhysicsTestLog.Write("enter " + (other != null ? other.name + " " + (other.gameObject.name == "ball") : "null"));
    }
    void OnTriggerExit(Collider other)
    {
        PhysicsTestLog.Write("exit " + (other != null ? other.name : "null"));
    }
}

// Hands each controller hit to the host, which reads its fields.
public static class HitLog
{
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void Write(ControllerColliderHit hit);
}

public class HitReceiver : MonoBehaviour
{
    void OnControllerColliderHit(ControllerColliderHit hit)
    {
        HitLog.Write(hit);
    }

    public static int Move(CharacterController controller, float x, float y, float z)
    {
        return controller.Move(new Vector3(x, y, z));
    }
}
