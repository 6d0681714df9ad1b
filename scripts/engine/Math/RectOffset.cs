// Four integer insets of a GUI style (border, padding, margin, overflow).
// A style that embeds a set of offsets becomes its owner; every change then
// asks the owner to refresh its cached state.
using System;
using System.Globalization;
using System.Runtime.InteropServices;

namespace DovedArizez
{
    [Serializable]
    [StructLayout(LayoutKind.Sequential)]
    public sealed class RectOffset
    {
        [SerializeField] int m_Left;
        [SerializeField] int m_Right;
        [SerializeField] int m_Top;
        [SerializeField] int m_Bottom;
        // Set by the embedding style; null for offsets made by scripts.
        [NonSerialized] internal GUIStyle m_SourceStyle;

        public RectOffset() {}

        public RectOffset(int left, int right, int top, int bottom)
        {
            m_Left = left;
            m_Right = right;
            m_Top = top;
            m_Bottom = bottom;
        }

        public int left { get { return m_Left; } set { m_Left = value; RefreshOwner(); } }
        public int right { get { return m_Right; } set { m_Right = value; RefreshOwner(); } }
        public int top { get { return m_Top; } set { m_Top = value; RefreshOwner(); } }
        public int bottom { get { return m_Bottom; } set { m_Bottom = value; RefreshOwner(); } }

        public int horizontal { get { return m_Left + m_Right; } }
        public int vertical { get { return m_Top + m_Bottom; } }

        public Rect Add(Rect rect)
        {
            return new Rect(rect.x - m_Left, rect.y - m_Top, rect.width + m_Left + m_Right, rect.height + m_Top + m_Bottom);
        }

        public Rect Remove(Rect rect)
        {
            return new Rect(rect.x + m_Left, rect.y + m_Top, rect.width - m_Left - m_Right, rect.height - m_Top - m_Bottom);
        }

        // Takes the other's four insets, then refreshes the owner once.
        internal void Assign(RectOffset other)
        {
            m_Left = other.m_Left;
            m_Right = other.m_Right;
            m_Top = other.m_Top;
            m_Bottom = other.m_Bottom;
            RefreshOwner();
        }

        public override string ToString()
        {
            return string.Format(CultureInfo.InvariantCulture, "RectOffset (l:{0} r:{1} t:{2} b:{3})", m_Left, m_Right, m_Top, m_Bottom);
        }

        void RefreshOwner()
        {
            if (m_SourceStyle != null)
                m_SourceStyle.Apply();
        }
    }
}
