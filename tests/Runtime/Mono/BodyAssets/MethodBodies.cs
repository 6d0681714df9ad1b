// The methods whose bodies the assembly check's tests damage, one for each
// kind of instruction or body part they change.
using System;

public class MethodBodies
{
    static int counter;
    int field;

    // A constant, returned through a local of the compiler's.
    public static int Seven()
    {
        return 7;
    }

    // A tiny body (no locals, no exception clauses): a string and a call of
    // a member of another assembly.
    public static void Calls()
    {
        Console.WriteLine("method bodies");
    }

    // Field loads.
    public int Fields()
    {
        return field + counter;
    }

    // A switch and conditional branches.
    public static int Branches(int value)
    {
        switch (value)
        {
        case 0: return 10;
        case 1: return 20;
        case 2: return 30;
        case 3: return 40;
        }
        return value > 5 ? 1 : 2;
    }

    // A fat body: local variables and an exception clause with its class.
    public static int Guarded(string text)
    {
        int result;
        try
        {
            result = int.Parse(text);
        }
        catch (FormatException)
        {
            result = -1;
        }
        return result;
    }
}
