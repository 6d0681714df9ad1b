using System.Runtime.CompilerServices;

namespace DovedArizez
{
    public class Renderer : Component
    {
        public extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
        // The renderer's own instance of its material.
        public extern Material material
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
        // The material asset itself.
        public extern Material sharedMaterial
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
        public extern Material[] materials { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern Bounds bounds { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}
