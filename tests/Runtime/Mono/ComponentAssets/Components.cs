using System;
using System.Collections;
using System.Runtime.CompilerServices;
using DovedArizez;

// Everything the scripts report goes through here into the test's log.
public static class TestLog
{
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void Write(string text);

    // Destroys the behaviour's game object at once, from inside a callback.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void DestroyGameObjectOf(MonoBehaviour behaviour);

    public static void Collect()
    {
        GC.Collect();
        GC.WaitForPendingFinalizers();
        GC.Collect();
    }
}

public class Lifecycle : MonoBehaviour
{
    void Awake() { TestLog.Write("Awake"); }
    void OnEnable() { TestLog.Write("OnEnable"); }
    void Main() { TestLog.Write("Main"); }
    void Start() { TestLog.Write("Start"); }
    void Update() { TestLog.Write("Update"); }
    void LateUpdate() { TestLog.Write("LateUpdate"); }
    void FixedUpdate() { TestLog.Write("FixedUpdate"); }
    void OnDisable() { TestLog.Write("OnDisable"); }
    void OnDestroy() { TestLog.Write("OnDestroy"); }
}

public class StartOnly : MonoBehaviour
{
    void Start() { TestLog.Write("StartOnly.Start"); }
}

public class BadSignatures : MonoBehaviour
{
    IEnumerator Update() { TestLog.Write("bad Update"); yield return null; }
    void LateUpdate(int x) { TestLog.Write("bad LateUpdate"); }
    void OnRenderImage(RenderTexture source) { TestLog.Write("bad OnRenderImage"); }
    void OnParticleCollision(Transform other) { TestLog.Write("bad OnParticleCollision"); }
    void OnTriggerEnter(Collision other) { TestLog.Write("bad OnTriggerEnter"); }
    void OnCollisionEnter(Collider other) { TestLog.Write("bad OnCollisionEnter"); }
    void OnApplicationPause(int paused) { TestLog.Write("bad OnApplicationPause"); }
    void OnBecameVisible(int x) { TestLog.Write("bad OnBecameVisible"); }
    void OnTransformChanged() { TestLog.Write("bad OnTransformChanged"); }
}

public class GoodSignatures : MonoBehaviour
{
    IEnumerator Start() { TestLog.Write("Start:first"); yield return null; TestLog.Write("Start:second"); }
    void OnTriggerEnter(Component other) { TestLog.Write("OnTriggerEnter " + (other != null ? other.GetType().Name : "null")); }
    void OnApplicationPause(bool paused) { TestLog.Write("OnApplicationPause " + paused); }
    void OnCollisionEnter() { TestLog.Write("OnCollisionEnter"); }
    void OnWillRenderObject() { TestLog.Write("OnWillRenderObject"); }
    void OnControllerColliderHit(GoodSignatures hit) { TestLog.Write("OnControllerColliderHit"); }
    void OnLevelWasLoaded(int level) { TestLog.Write("OnLevelWasLoaded " + level); }
    void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        TestLog.Write("OnRenderImage " + (source != null) + " " + (destination != null));
    }
    void OnAudioFilterRead(float[] data, int channels)
    {
        for (int i = 0; i < data.Length; i++)
            data[i] *= 2;
    }
}

public class BaseScript : MonoBehaviour
{
    protected void Update() { TestLog.Write("Base.Update"); }
    void LateUpdate() { TestLog.Write("Base.LateUpdate"); }
}

public class DerivedScript : BaseScript
{
    new void Update() { TestLog.Write("Derived.Update"); }
}

public abstract class AbstractScript : MonoBehaviour {}
public class PlainClass {}

public class DataObject : ScriptableObject
{
    void OnEnable() { TestLog.Write("Data.OnEnable"); }
    void Awake() { TestLog.Write("Data.Awake"); }
    void OnDisable() { TestLog.Write("Data.OnDisable"); }
    void OnDestroy() { TestLog.Write("Data.OnDestroy"); }
}

public class Arguments : MonoBehaviour
{
    void Takes(float value) { TestLog.Write("float " + value.ToString(System.Globalization.CultureInfo.InvariantCulture)); }
    void Takes(string value) { TestLog.Write("string " + value); }
    void TakesInt(int value) { TestLog.Write("int " + value); }
    void TakesDouble(double value) { TestLog.Write("double " + value.ToString(System.Globalization.CultureInfo.InvariantCulture)); }
    void TakesComponent(Component value) { TestLog.Write("component " + (value != null)); }
    void TakesTwo(int a, int b) { TestLog.Write("two"); }
}

public class Coroutines : MonoBehaviour
{
    public Coroutine shared;

    void Update() { TestLog.Write("Update"); }

    IEnumerator YieldNull() { TestLog.Write("null:before"); yield return null; TestLog.Write("null:after"); }
    IEnumerator SecondsZero() { TestLog.Write("s0:before"); yield return new WaitForSeconds(0); TestLog.Write("s0:after"); }
    IEnumerator FixedStep() { TestLog.Write("fixed:before"); yield return new WaitForFixedUpdate(); TestLog.Write("fixed:after"); }
    IEnumerator EndOfFrame() { TestLog.Write("end:before"); yield return new WaitForEndOfFrame(); TestLog.Write("end:after"); }
    IEnumerator Never() { TestLog.Write("never"); yield break; }
    IEnumerator OneFrame() { yield return null; TestLog.Write("one:done"); }
    IEnumerator Throws() { TestLog.Write("throws:before"); yield return null; throw new InvalidOperationException("step failed"); }
    IEnumerator Seconds(float seconds) { TestLog.Write("wait:before"); yield return new WaitForSeconds(seconds); TestLog.Write("wait:after"); }

    IEnumerator WaitOnFinished()
    {
        Coroutine other = StartCoroutine(OneFrame());
        yield return null;
        yield return null;
        TestLog.Write("finished:yield");
        yield return other;
        TestLog.Write("finished:resumed");
    }

    IEnumerator Shared() { yield return null; yield return null; TestLog.Write("shared:done"); }
    IEnumerator WaiterA() { yield return shared; TestLog.Write("A resumed"); }
    IEnumerator WaiterB() { yield return shared; TestLog.Write("B resumed"); }

    public void StartWaiters()
    {
        shared = StartCoroutine(Shared());
        StartCoroutine(WaiterA());
        StartCoroutine(WaiterB());
    }

    IEnumerator Ticking() { while (true) { TestLog.Write("tick"); yield return null; } }
    public void StartBothTickers()
    {
        StartCoroutine("Ticking");
        StartCoroutine(Ticking());
    }
    public void StopByName() { StopCoroutine("Ticking"); }

    public string StartNullEnumerator()
    {
        try { StartCoroutine((IEnumerator)null); return "none"; }
        catch (NullReferenceException e) { return "NullReferenceException:" + e.Message; }
    }
}

public class Invoker : MonoBehaviour
{
    public bool invokeFromUpdate;

    void Update()
    {
        TestLog.Write("Update");
        if (invokeFromUpdate)
        {
            invokeFromUpdate = false;
            Invoke("Tick", 0);
        }
    }

    void Tick() { TestLog.Write("Tick " + GetInstanceID()); }

    public string TryRepeating(float rate)
    {
        try
        {
            InvokeRepeating("Tick", 100, rate);
            CancelInvoke("Tick");
            return "accepted";
        }
        catch (DuzadException e)
        {
            return e.Message;
        }
    }

    public void Schedule(float delay) { Invoke("Tick", delay); }
    public void ScheduleRepeating(float delay, float rate) { InvokeRepeating("Tick", delay, rate); }
    public void Cancel() { CancelInvoke("Tick"); }
    public void CancelAll() { CancelInvoke(); }
}

public class GUIScript : MonoBehaviour
{
    public int mode;

    void OnGUI()
    {
        Event e = Event.current;
        TestLog.Write("OnGUI " + (int)e.type + " key " + (int)e.keyCode);
        if (mode >= 1)
            e.Use();
        if (mode == 2)
            GUIUtility.ExitGUI();
        if (mode == 3)
            throw new InvalidOperationException("gui failed");
    }
}

// GUI drawn by the engine itself, without a script component.
public static class EngineGUI
{
    static void Draw()
    {
        TestLog.Write("engine gui " + (int)Event.current.type);
        Event.current.Use();
    }
}

public class SelfDestroying : MonoBehaviour
{
    void Awake() { TestLog.Write("Awake"); TestLog.DestroyGameObjectOf(this); }
    void OnEnable() { TestLog.Write("OnEnable"); }
    void Update() { TestLog.Write("Update"); }
    void OnGUI() { TestLog.Write("OnGUI"); }
}

public class LoadedScript : MonoBehaviour
{
    void Awake() { TestLog.Write("Loaded.Awake"); }
    void Start() { TestLog.Write("Loaded.Start"); }
}
