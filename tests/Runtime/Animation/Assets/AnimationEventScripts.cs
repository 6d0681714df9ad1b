using System.Collections;
using System.Runtime.CompilerServices;
using DovedArizez;

// The animation event tests' scripts: each handler reports what it received.
public static class EventHost
{
    // Sets the normalised time of the state being stepped by the test.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void SetNormalizedTime(float time);
    // Sets the speed of that state.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void SetSpeed(float speed);
    // Disables the Animation component being updated by the test.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void DisableAnimation();
    // Destroys that component.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void DestroyAnimation();
}

// Stands in for the script-side animation state: the engine writes the
// native state's address into its first field and clears it when the state
// goes away.
[System.Runtime.InteropServices.StructLayout(System.Runtime.InteropServices.LayoutKind.Sequential)]
public class StateHandle
{
    internal System.IntPtr m_Ptr;
}

public enum Mood { Calm, Angry }

public class EventReceiver : MonoBehaviour
{
    void Hit() { TestLog.Write("Hit"); }
    void At0() { TestLog.Write("At0"); }
    void At1() { TestLog.Write("At1"); }
    void AtEnd() { TestLog.Write("AtEnd"); }
    void Jump() { TestLog.Write("Jump"); EventHost.SetNormalizedTime(0.25f); }
    void Later() { TestLog.Write("Later"); }
    void Park() { TestLog.Write("Park"); EventHost.SetSpeed(0.0f); }
    void TakeString(string text) { TestLog.Write("string " + text); }
    void TakeFloat(float value) { TestLog.Write("float " + value.ToString("0.00")); }
    void TakeInt(int value) { TestLog.Write("int " + value); }
    void TakeEnum(Mood mood) { TestLog.Write("enum " + mood); }
    void TakeObject(Object target) { TestLog.Write(target == null ? "object null" : "object " + target.GetType().Name); }
    void TakeEvent(AnimationEvent record) { TestLog.Write(record == null ? "event null" : "event"); }
    void TwoParameters(int a, int b) { TestLog.Write("TwoParameters"); }
    void Throws() { TestLog.Write("Throws"); throw new System.InvalidOperationException("from an event"); }
    IEnumerator Routine()
    {
        TestLog.Write("Routine begins");
        yield return null;
        TestLog.Write("Routine resumes");
    }
    void DestroySelf() { TestLog.Write("DestroySelf"); TestLog.DestroyGameObjectOf(this); }
    void DisableAnimation() { TestLog.Write("DisableAnimation"); EventHost.DisableAnimation(); }
    void DestroyAnimation() { TestLog.Write("DestroyAnimation"); EventHost.DestroyAnimation(); }
}

// A second component whose methods of the same names are valid.
public class OtherReceiver : MonoBehaviour
{
    void TwoParameters() { TestLog.Write("Other TwoParameters"); }
    void Throws() { TestLog.Write("Other Throws"); }
}

// Script fields that float curves animate.
public class AnimatedScript : MonoBehaviour
{
    public float speed;
    public bool visible;
    public int count;
    public void Report() { TestLog.Write("speed " + speed.ToString("0.00") + " visible " + visible); }
}

public class DerivedAnimatedScript : AnimatedScript
{
}
