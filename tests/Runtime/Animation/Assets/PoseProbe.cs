// The animation program test's probe: each frame, after the animations have
// been updated, it writes the local pose of its game object's transform as
// "pose-probe <frame> <time> position x y z rotation x y z w". The engine
// calls it needs are declared here under the engine's class names, with the
// receiver as an explicit first argument.
using System.Runtime.CompilerServices;

namespace DovedArizez
{
    static class Transform
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void INTERNAL_get_localPosition(object self, out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void INTERNAL_get_localRotation(object self, out Quaternion value);
    }

    static class Component
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern object get_transform(object self);
    }

    static class Time
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern float get_time();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int get_frameCount();
    }
}

public class PoseProbe : DovedArizez.MonoBehaviour
{
    void LateUpdate()
    {
        object transform = DovedArizez.Component.get_transform(this);
        DovedArizez.Vector3 p;
        DovedArizez.Quaternion q;
        DovedArizez.Transform.INTERNAL_get_localPosition(transform, out p);
        DovedArizez.Transform.INTERNAL_get_localRotation(transform, out q);
        DovedArizez.Debug.Log(string.Format(System.Globalization.CultureInfo.InvariantCulture,
            "pose-probe {0} {1:F4} position {2:F5} {3:F5} {4:F5} rotation {5:F5} {6:F5} {7:F5} {8:F5}",
            DovedArizez.Time.get_frameCount(), DovedArizez.Time.get_time(), p.x, p.y, p.z, q.x, q.y, q.z, q.w));
    }
}
