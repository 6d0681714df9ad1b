// The base of every texture a script can hold: its size, its sampling and
// addressing modes and the graphics API's name for it.
using System.Runtime.CompilerServices;

namespace DovedArizez
{
    public class Texture : Object
    {
        // Virtual in this order, height first: the size getters other texture
        // classes override.
        public virtual int height { get { return Internal_GetHeight(this); } }
        public virtual int width { get { return Internal_GetWidth(this); } }

        [MethodImpl(MethodImplOptions.InternalCall)] private static extern int Internal_GetWidth(Texture t);
        [MethodImpl(MethodImplOptions.InternalCall)] private static extern int Internal_GetHeight(Texture t);

        // 0 point sampling, 1 bilinear.
        public extern int filterMode { [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // 1 clamps.
        public extern int wrapMode { [MethodImpl(MethodImplOptions.InternalCall)] set; }

        [MethodImpl(MethodImplOptions.InternalCall)] public extern int GetNativeTextureID();
    }
}
