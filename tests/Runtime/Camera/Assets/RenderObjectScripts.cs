// The scripts of the render manager's "OnRenderObject" tests.
using System.Runtime.CompilerServices;
using DovedArizez;

public static class TestLog
{
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void Write(string text);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void DestroyGameObjectOf(MonoBehaviour behaviour);

    public static void Collect()
    {
        System.GC.Collect();
        System.GC.WaitForPendingFinalizers();
        System.GC.Collect();
    }
}

// Writes its id when called; disables itself, or another script, during the
// call when told to.
public class RenderObjectScript : MonoBehaviour
{
    public int id;
    public bool disableSelf;
    public RenderObjectScript disableOther;

    void OnRenderObject()
    {
        TestLog.Write("OnRenderObject " + id);
        if (disableSelf)
            enabled = false;
        if (disableOther != null)
            disableOther.enabled = false;
    }
}
