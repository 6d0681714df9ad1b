// An assembly that refers to the method bodies' assembly: the runtime would
// load that one from the Managed folder to run this.
public static class UsesMethodBodies
{
    public static void Run()
    {
        MethodBodies.Calls();
    }
}
