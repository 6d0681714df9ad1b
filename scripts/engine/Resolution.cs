using System.Runtime.InteropServices;

namespace DovedArizez
{
    // One screen mode as the engine copies it field by field; scripts only
    // set its refresh rate.
    [StructLayout(LayoutKind.Sequential)]
    public struct Resolution
    {
        private int m_Width;
        private int m_Height;
        private int m_RefreshRate;
        private int m_Reserved;

        public int refreshRate { set { m_RefreshRate = value; } }
    }
}
