// Assets loaded by path from the build's resource table.
using System;
using System.Runtime.CompilerServices;

namespace DovedArizez
{
    public sealed class Resources
    {
        public static Object Load(string path) { return Load(path, typeof(Object)); }

        // The path is matched whatever its letter case; the first entry of the
        // type (or a game object carrying a component of it) is returned.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern Object Load(string path, Type systemTypeInstance);

        [MethodImpl(MethodImplOptions.InternalCall)] public static extern Object[] FindObjectsOfTypeAll(Type type);

        [MethodImpl(MethodImplOptions.InternalCall)] public static extern AsyncOperation UnloadUnusedAssets();
    }
}
