using System.Runtime.CompilerServices;

namespace DovedArizez
{
    public sealed class MeshFilter : Component
    {
        // The filter's own instance of its mesh, made on first use.
        public extern Mesh mesh { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // The mesh asset itself.
        public extern Mesh sharedMesh
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
    }
}
