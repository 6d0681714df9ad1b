using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using DovedArizez;

public static class T
{
    public static int Counter;

    [MethodImpl(MethodImplOptions.NoInlining)]
    public static void Throw()
    {
        throw new InvalidOperationException("boom");
    }

    public static void Count() { Counter++; }

    public static string CatchRaised(int which, int length)
    {
        try
        {
            TestNative.Raise(which, length);
            return "none";
        }
        catch (Exception e)
        {
            return e.GetType().Name + ":" + e.Message.Length;
        }
    }

    public static List<int> MakeList() { return new List<int>(); }
}

public static class TestNative
{
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void Raise(int which, int length);
}

public class Receiver : MonoBehaviour
{
    public int lastInt;
    public string lastString;
    public int calls;

    void NoArgs() { calls++; }
    void TakesInt(int value) { lastInt = value; }
    void TakesString(string value) { lastString = value; }
    void TakesTwo(int a, int b) { calls += a + b; }
    void Fails() { throw new ArgumentException("bad"); }
}

public class Data : ScriptableObject {}
