// A texture made and written by a script; its pixels live in the engine and
// reach the graphics device on Apply.
using System.Runtime.CompilerServices;

namespace DovedArizez
{
    public class Texture2D : Texture
    {
        // ARGB32 with mip maps.
        public Texture2D(int width, int height) { Internal_Create(this, width, height, 5, true, false); }

        public Texture2D(int width, int height, int format, bool mipmap)
        {
            Internal_Create(this, width, height, format, mipmap, false);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_Create(Texture2D mono, int width, int height, int format, bool mipmap,
                                                   bool linear);

        public void SetPixel(int x, int y, Color color) { INTERNAL_CALL_SetPixel(this, x, y, ref color); }
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_SetPixel(Texture2D self, int x, int y, ref Color color);

        public void SetPixels(Color[] colors) { SetPixels(colors, 0); }

        // The whole mip level: the texture's size shifted right by the level
        // (the shift count taken modulo 32, as the shift operator does), never
        // below one pixel; the width is read before the height.
        public void SetPixels(Color[] colors, int miplevel)
        {
            int w = width >> miplevel;
            if (w < 1)
                w = 1;
            int h = height >> miplevel;
            if (h < 1)
                h = 1;
            SetPixels(0, 0, w, h, colors, miplevel);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void SetPixels(int x, int y, int blockWidth, int blockHeight, Color[] colors, int miplevel);

        // Rebuilds the mip maps and keeps the pixels readable.
        public void Apply() { Apply(true, false); }
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Apply(bool updateMipmaps, bool makeNoLongerReadable);

        [MethodImpl(MethodImplOptions.InternalCall)] public extern byte[] EncodeToPNG();
    }
}
