// The scripts of the image-filter script tests.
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

// Writes what it was given each time the camera runs it.
public class ImageFilterScript : MonoBehaviour
{
    void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        string kinds = (source == null ? "null" : source.GetType().Name) + " " +
                       (destination == null ? "null" : destination.GetType().Name);
        TestLog.Write("OnRenderImage " + kinds + (source == destination ? " same" : " distinct"));
    }
}
