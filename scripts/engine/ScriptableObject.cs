using System.Runtime.CompilerServices;

namespace DovedArizez
{
    // The base of a script's own data assets. The constructor is the engine's:
    // it makes and binds the native object behind the new data object.
    public class ScriptableObject : Object
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern ScriptableObject();
    }
}
