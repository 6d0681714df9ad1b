// The base of every texture a script can hold: its size, its sampling and
// addressing modes and the graphics API's name for it.
using System.Runtime.CompilerServices;

namespace DovedArizez
{
    // How a texture is sampled between its texels.
    public enum FilterMode
    {
        Point = 0,
        Bilinear = 1,
        Trilinear = 2,
    }

    // How texture coordinates outside 0 to 1 are addressed.
    public enum TextureWrapMode
    {
        Repeat = 0,
        Clamp = 1,
    }

    public class Texture : Object
    {
        // Virtual in this order, height first: the size getters other texture
        // classes override.
        public virtual int height { get { return Internal_GetHeight(this); } }
        public virtual int width { get { return Internal_GetWidth(this); } }

        [MethodImpl(MethodImplOptions.InternalCall)] private static extern int Internal_GetWidth(Texture t);
        [MethodImpl(MethodImplOptions.InternalCall)] private static extern int Internal_GetHeight(Texture t);

        // The engine takes the mode's code.
        public extern FilterMode filterMode { [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern TextureWrapMode wrapMode { [MethodImpl(MethodImplOptions.InternalCall)] set; }

        [MethodImpl(MethodImplOptions.InternalCall)] public extern int GetNativeTextureID();
    }
}
