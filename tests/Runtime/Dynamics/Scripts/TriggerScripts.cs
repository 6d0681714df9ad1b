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
