using System;
using System.Runtime.InteropServices;

namespace DovedArizez
{
    // The look of a style in one interaction state: its background image
    // and text colour. A state embedded in a style refreshes that style's
    // native cache whenever it changes.
    [Serializable]
    [StructLayout(LayoutKind.Sequential)]
    public sealed class GUIStyleState
    {
        [SerializeField] Texture2D m_Background;
        [SerializeField] Color m_TextColor = new Color(0f, 0f, 0f, 1f);
        // Set by the owning style; null for states made by scripts.
        [NonSerialized] internal GUIStyle m_SourceStyle;

        public GUIStyleState() {}

        public Texture2D background
        {
            get { return m_Background; }
            set { m_Background = value; RefreshOwner(); }
        }

        public Color textColor
        {
            get { return m_TextColor; }
            set { m_TextColor = value; RefreshOwner(); }
        }

        void RefreshOwner()
        {
            if (m_SourceStyle != null)
                m_SourceStyle.Apply();
        }
    }
}
