// A set of layers, one bit per layer (32 layers).
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace DovedArizez
{
    [StructLayout(LayoutKind.Sequential)]
    public struct LayerMask
    {
        int m_Mask;

        public int value { get { return m_Mask; } }

        // The index of a named layer; -1 when no layer has that name.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern static int NameToLayer(string layerName);

        public static implicit operator int(LayerMask mask) { return mask.m_Mask; }

        public static implicit operator LayerMask(int intVal)
        {
            LayerMask mask;
            mask.m_Mask = intVal;
            return mask;
        }
    }
}
