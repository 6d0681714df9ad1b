using System;
using System.Collections.Generic;
using System.Threading;
using DovedArizez;

// Script filters of the audio tests. Shapes are recorded as "length/channels".
public class HalvingFilter : MonoBehaviour
{
    public static List<string> Shapes = new List<string>();
    void OnAudioFilterRead(float[] data, int channels)
    {
        lock (Shapes)
            Shapes.Add(data.Length + "/" + channels);
        for (int i = 0; i < data.Length; i++)
            data[i] *= 0.5f;
    }
    public static string TakeShapes()
    {
        lock (Shapes)
        {
            string joined = string.Join(" ", Shapes.ToArray());
            Shapes.Clear();
            return joined;
        }
    }
}

// Records whether every call got the first call's array, and the last shape,
// without allocating in the call.
public class SameArrayFilter : MonoBehaviour
{
    public static float[] First;
    public static int Calls, OtherArrays, LastLength, LastChannels;
    void OnAudioFilterRead(float[] data, int channels)
    {
        if (First == null)
            First = data;
        else if (!object.ReferenceEquals(First, data))
            OtherArrays++;
        Calls++;
        LastLength = data.Length;
        LastChannels = channels;
        for (int i = 0; i < data.Length; i++)
            data[i] *= 0.5f;
    }
    public static string Take()
    {
        string report = Calls + " calls, " + OtherArrays + " other arrays, last " + LastLength + "/" + LastChannels;
        Calls = 0;
        OtherArrays = 0;
        return report;
    }
}

public class ThrowingFilter : MonoBehaviour
{
    void OnAudioFilterRead(float[] data, int channels)
    {
        for (int i = 0; i < data.Length; i++)
            data[i] = 0.75f;
        throw new InvalidOperationException("filter failed");
    }
}

// Stands in for the managed clip: the two callbacks a script-made clip calls.
public class ClipReader : DovedArizez.Object
{
    public static int MainThreadId = Thread.CurrentThread.ManagedThreadId;
    public float Frequency = 441.0f;
    public int Rate = 44100;
    public int Position;
    public bool Throw;
    public int Calls;
    public int OffMainCalls;
    public int SetPositions;

    void InvokePCMReaderCallback_Internal(float[] data)
    {
        Calls++;
        if (Thread.CurrentThread.ManagedThreadId != MainThreadId)
            OffMainCalls++;
        if (Throw)
        {
            for (int i = 0; i < data.Length; i++)
                data[i] = 0.75f;
            throw new InvalidOperationException("reader failed");
        }
        for (int i = 0; i < data.Length; i++, Position++)
            data[i] = 0.5f * (float)Math.Sin(2.0 * Math.PI * Frequency * Position / Rate);
    }

    void InvokePCMSetPositionCallback_Internal(int position)
    {
        SetPositions++;
        Position = position;
    }
}

// The engine interface's audio wrappers as scripts call them.
public class AudioWrapperProbe : MonoBehaviour
{
    public static int ReaderCalls;
    public static int OffMainReaderCalls;
    static readonly int mainThread = Thread.CurrentThread.ManagedThreadId;
    AudioClip kept;

    public string NullClipAtPoint()
    {
        try
        {
            AudioSource.PlayClipAtPoint(null, new Vector3(1, 2, 3));
            return "no exception";
        }
        catch (NullReferenceException)
        {
            GameObject left = GameObject.Find("One shot audio");
            if (left == null)
                return "NullReferenceException, nothing made";
            AudioSource source = left.GetComponent(typeof(AudioSource)) as AudioSource;
            string text = "NullReferenceException, a silent object left: " + (source != null && source.clip == null);
            DovedArizez.Object.DestroyImmediate(left);
            return text;
        }
    }

    public string ClipAtPoint()
    {
        kept = AudioClip.Create("point", 4410, 1, 44100, false, false);
        AudioSource.PlayClipAtPoint(kept, new Vector3(1, 2, 3), 0.5f);
        GameObject go = GameObject.Find("One shot audio");
        if (go == null)
            return "no object";
        AudioSource source = go.GetComponent(typeof(AudioSource)) as AudioSource;
        Vector3 p = go.transform.position;
        return p.x + " " + p.y + " " + p.z + " " + source.volume + " " + (source.clip == kept) + " " + source.isPlaying;
    }

    // A source of volume 0.5 on this object plays a one-shot.
    public void OneShot()
    {
        AudioSource source = (AudioSource)gameObject.AddComponent(typeof(AudioSource));
        source.volume = 0.5f;
        kept = AudioClip.Create("shot", 44100, 1, 44100, false, false);
        source.PlayOneShot(kept);
    }

    static object Field(AudioClip clip, string name)
    {
        return typeof(AudioClip).GetField(name, System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Instance).GetValue(clip);
    }

    public string CallbackFields()
    {
        AudioClip plain = AudioClip.Create("plain", 100, 1, 44100, false, false);
        AudioClip read = AudioClip.Create("read", 100, 1, 44100, false, false, Fill);
        return (Field(plain, "m_PCMReaderCallback") == null) + " " + (Field(plain, "m_PCMSetPositionCallback") == null) +
               " " + (Field(read, "m_PCMReaderCallback") != null) + " " + (Field(read, "m_PCMSetPositionCallback") == null);
    }

    // A streamed clip with a reader, playing on a source of this object.
    public void StreamWithReader()
    {
        ReaderCalls = 0;
        OffMainReaderCalls = 0;
        kept = AudioClip.Create("reader", 44100, 1, 44100, false, true, Fill);
        AudioSource source = (AudioSource)gameObject.AddComponent(typeof(AudioSource));
        source.clip = kept;
        source.loop = true;
        source.Play();
    }

    static void Fill(float[] data)
    {
        Interlocked.Increment(ref ReaderCalls);
        if (Thread.CurrentThread.ManagedThreadId != mainThread)
            Interlocked.Increment(ref OffMainReaderCalls);
        for (int i = 0; i < data.Length; ++i)
            data[i] = 0.25f;
    }

    public int OffMainReads() { return Interlocked.CompareExchange(ref OffMainReaderCalls, 0, 0); }

    // The reader field's add accessor handed a delegate of the other type,
    // as unchecked code could: the accessor's cast refuses it.
    public string WrongDelegateType()
    {
        System.Reflection.MethodInfo add = typeof(AudioClip).GetMethod("add_m_PCMReaderCallback",
            System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Instance);
        if (add == null)
            return "no accessor";
        System.Reflection.Emit.DynamicMethod method = new System.Reflection.Emit.DynamicMethod("AddUnchecked", typeof(void),
            new Type[] { typeof(AudioClip), typeof(Delegate) }, typeof(AudioClip), true);
        System.Reflection.Emit.ILGenerator il = method.GetILGenerator();
        il.Emit(System.Reflection.Emit.OpCodes.Ldarg_0);
        il.Emit(System.Reflection.Emit.OpCodes.Ldarg_1);
        il.Emit(System.Reflection.Emit.OpCodes.Call, add);
        il.Emit(System.Reflection.Emit.OpCodes.Ret);
        Action<AudioClip, Delegate> call = (Action<AudioClip, Delegate>)method.CreateDelegate(typeof(Action<AudioClip, Delegate>));
        AudioClip clip = AudioClip.Create("wrong", 100, 1, 44100, false, false);
        try
        {
            call(clip, new AudioClip.PCMSetPositionCallback(delegate(int position) {}));
            return "accepted";
        }
        catch (InvalidCastException)
        {
            return "InvalidCastException " + (Field(clip, "m_PCMReaderCallback") == null);
        }
    }
}
