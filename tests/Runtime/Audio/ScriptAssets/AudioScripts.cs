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
