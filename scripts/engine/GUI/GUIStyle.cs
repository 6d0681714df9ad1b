using System;
using System.Globalization;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace DovedArizez
{
    // How a piece of GUI content looks and measures. The data lives here; a
    // native copy (the engine's style cache, behind the first field) draws
    // and measures, and every change pushes the managed fields into it.
    // Script fields of this type are saved and loaded with the script (the
    // serialized fields in this order, the name first); after reading them
    // the engine calls Apply.
    [Serializable]
    [StructLayout(LayoutKind.Sequential)]
    public sealed class GUIStyle
    {
        [NonSerialized] internal IntPtr m_Ptr;
        [SerializeField] string m_Name = "";
        [SerializeField] GUIStyleState m_Normal = new GUIStyleState();
        [SerializeField] GUIStyleState m_Hover = new GUIStyleState();
        [SerializeField] GUIStyleState m_Active = new GUIStyleState();
        [SerializeField] GUIStyleState m_Focused = new GUIStyleState();
        [SerializeField] GUIStyleState m_OnNormal = new GUIStyleState();
        [SerializeField] GUIStyleState m_OnHover = new GUIStyleState();
        [SerializeField] GUIStyleState m_OnActive = new GUIStyleState();
        [SerializeField] GUIStyleState m_OnFocused = new GUIStyleState();
        [SerializeField] RectOffset m_Border = new RectOffset();
        [SerializeField] RectOffset m_Padding = new RectOffset();
        [SerializeField] RectOffset m_Margin = new RectOffset();
        [SerializeField] RectOffset m_Overflow = new RectOffset();
        [SerializeField] Font m_Font;
        [SerializeField] int m_ImagePosition;
        [SerializeField] int m_Alignment;
        [SerializeField] bool m_WordWrap;
        [SerializeField] int m_TextClipping = 1;
        [SerializeField] Vector2 m_ContentOffset;
        [SerializeField] Vector2 m_ClipOffset;
        [SerializeField] float m_FixedWidth;
        [SerializeField] float m_FixedHeight;
        [SerializeField] int m_FontSize;
        [SerializeField] int m_FontStyle;
        [SerializeField] bool m_StretchWidth = true;
        [SerializeField] bool m_StretchHeight;

        // Cleared by the window code while it draws unfocused windows.
        internal static bool showKeyboardFocus = true;
        static GUIStyle s_None;

        const int kImageOnly = 2;

        public GUIStyle()
        {
            Init();
            Apply();
        }

        ~GUIStyle() { Cleanup(); }

        public static GUIStyle none
        {
            get
            {
                if (s_None == null)
                    s_None = new GUIStyle();
                return s_None;
            }
        }

        // Pushes every field into the native cache. The embedded states and
        // offsets are linked to this style first: a style read from a file
        // gets new ones from the reader.
        public void Apply()
        {
            LinkOwned();
            Internal_ApplyToCache(this);
        }

        void LinkOwned()
        {
            GUIStyleState[] states = { m_Normal, m_Hover, m_Active, m_Focused, m_OnNormal, m_OnHover, m_OnActive, m_OnFocused };
            foreach (GUIStyleState state in states)
                if (state != null)
                    state.m_SourceStyle = this;
            RectOffset[] offsets = { m_Border, m_Padding, m_Margin, m_Overflow };
            foreach (RectOffset offset in offsets)
                if (offset != null)
                    offset.m_SourceStyle = this;
        }

        public string name { get { return m_Name; } set { m_Name = value; } }
        public GUIStyleState normal { get { return m_Normal; } }
        public RectOffset padding { get { return m_Padding; } }
        public RectOffset margin
        {
            get { return m_Margin; }
            set { m_Margin.Assign(value); }
        }
        public int imagePosition { get { return m_ImagePosition; } }
        public bool wordWrap { set { m_WordWrap = value; Apply(); } }
        public Vector2 contentOffset { set { m_ContentOffset = value; Apply(); } }
        public Vector2 clipOffset { set { m_ClipOffset = value; Apply(); } }
        public float fixedWidth { get { return m_FixedWidth; } }
        public float fixedHeight
        {
            get { return m_FixedHeight; }
            set { m_FixedHeight = value; Apply(); }
        }
        public int fontStyle { set { m_FontStyle = value; Apply(); } }
        public bool stretchWidth
        {
            get { return m_StretchWidth; }
            set { m_StretchWidth = value; Apply(); }
        }
        public bool stretchHeight
        {
            get { return m_StretchHeight; }
            set { m_StretchHeight = value; Apply(); }
        }

        public float lineHeight { get { return Mathf.Round(Internal_GetLineHeight(m_Ptr)); } }

        public bool isHeightDependantOnWidth
        {
            get { return m_FixedHeight == 0f && m_WordWrap && m_ImagePosition != kImageOnly; }
        }

        public Vector2 CalcSize(GUIContent content)
        {
            Vector2 size;
            Internal_CalcSize(m_Ptr, content.text, content.image, out size);
            return size;
        }

        public float CalcHeight(GUIContent content, float width)
        {
            return Internal_CalcHeight(m_Ptr, content.text, content.image, width);
        }

        public void CalcMinMaxWidth(GUIContent content, out float minWidth, out float maxWidth)
        {
            Internal_CalcMinMaxWidth(m_Ptr, content.text, content.image, out minWidth, out maxWidth);
        }

        // The background alone: no text, no image.
        public void Draw(Rect position, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
        {
            Internal_DrawArguments arguments = new Internal_DrawArguments();
            arguments.style = m_Ptr;
            arguments.position = position;
            Internal_Draw(ref arguments, null, isHover, isActive, on, hasKeyboardFocus);
        }

        public void Draw(Rect position, GUIContent content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
        {
            Internal_DrawArguments arguments = new Internal_DrawArguments();
            arguments.image = content.image;
            arguments.style = m_Ptr;
            arguments.position = position;
            Internal_Draw(ref arguments, content.text, isHover, isActive, on, hasKeyboardFocus);
        }

        public void Draw(Rect position, GUIContent content, int controlID) { Draw(position, content, controlID, false); }

        // The flags of a control's drawing: hover and active need a finger on
        // the screen over the control, inside the current clip.
        public void Draw(Rect position, GUIContent content, int controlID, bool on)
        {
            bool pointerInside = position.Contains(Event.current.mousePosition) && Internal_AnyTouchesOnScreen();
            bool guiAvailable = pointerInside && GUIClip.enabled;
            int hot = GUIUtility.hotControl;
            bool isHover = guiAvailable && (hot == controlID || hot == 0);
            if (guiAvailable)
                GUIUtility.mouseUsed = true;
            bool isActive = controlID == hot && GUI.enabled && pointerInside;
            bool hasKeyboardFocus = controlID == GUIUtility.keyboardControl && GUI.enabled && showKeyboardFocus;
            Draw(position, content, isHover, isActive, on, hasKeyboardFocus);
        }

        // The cursor shows during the first half of each flash period, counted
        // from the engine's last reset of the flash offset.
        static Color CursorColor()
        {
            GUISettings settings = GUI.skin.settings;
            float speed = settings.cursorFlashSpeed;
            if (speed == 0f)
                return settings.cursorColor;
            double elapsed = (double)Time.realtimeSinceStartup - (double)Internal_GetCursorFlashOffset();
            float phase = (float)(elapsed % speed / speed);
            return phase < 0.5f ? settings.cursorColor : new Color(0f, 0f, 0f, 0f);
        }

        public void DrawCursor(Rect position, GUIContent content, int controlID, int cursorIndex)
        {
            Event evt = Event.current;
            if (evt == null || evt.type != EventType.Repaint)
                return;
            Apply();
            Color cursor = CursorColor();
            INTERNAL_CALL_Internal_DrawCursor(m_Ptr, ref position, content.text, content.image, cursorIndex, ref cursor);
        }

        public void DrawWithTextSelection(Rect position, GUIContent content, int controlID, int firstSelectedCharacter,
                                          int lastSelectedCharacter)
        {
            DrawWithTextSelection(position, content, controlID, firstSelectedCharacter, lastSelectedCharacter, false);
        }

        public void DrawWithTextSelection(Rect position, GUIContent content, int controlID, int firstSelectedCharacter,
                                          int lastSelectedCharacter, bool drawAsComposition)
        {
            Internal_DrawWithTextSelectionArguments arguments = new Internal_DrawWithTextSelectionArguments();
            arguments.style = m_Ptr;
            arguments.image = content.image;
            arguments.position = position;
            arguments.firstPos = firstSelectedCharacter;
            arguments.lastPos = lastSelectedCharacter;
            arguments.cursorColor = CursorColor();
            arguments.selectionColor = GUI.skin.settings.selectionColor;
            bool isHover = position.Contains(Event.current.mousePosition);
            bool isActive = controlID == GUIUtility.hotControl;
            bool hasKeyboardFocus = controlID == GUIUtility.keyboardControl && showKeyboardFocus;
            Internal_DrawWithTextSelection(ref arguments, content.text, isHover, isActive, false, hasKeyboardFocus,
                                           drawAsComposition);
        }

        public Vector2 GetCursorPixelPosition(Rect position, GUIContent content, int cursorStringIndex)
        {
            Apply();
            Vector2 result;
            INTERNAL_CALL_Internal_GetCursorPixelPosition(m_Ptr, ref position, content.text, content.image,
                                                          cursorStringIndex, out result);
            return result;
        }

        public int GetCursorStringIndex(Rect position, GUIContent content, Vector2 cursorPixelPosition)
        {
            Apply();
            return INTERNAL_CALL_Internal_GetCursorStringIndex(m_Ptr, ref position, content.text, content.image,
                                                               ref cursorPixelPosition);
        }

        public override string ToString()
        {
            return string.Format(CultureInfo.InvariantCulture, "GUIStyle '{0}'", m_Name);
        }

        // A style of the current skin by name; the error style when there is
        // no current skin.
        public static implicit operator GUIStyle(string str)
        {
            GUISkin skin = GUISkin.current;
            if (skin == null)
            {
                Debug.LogError("Unable to use a named GUIStyle without a current skin. Most likely you need to move " +
                               "your GUIStyle initialization code to OnGUI");
                return GUISkin.error;
            }
            return skin.GetStyle(str);
        }

        [MethodImpl(MethodImplOptions.InternalCall)] extern void Init();
        [MethodImpl(MethodImplOptions.InternalCall)] extern void Cleanup();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_ApplyToCache(GUIStyle style);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern float Internal_GetLineHeight(IntPtr target);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_CalcSize(IntPtr target, string text, Texture image, out Vector2 size);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float Internal_CalcHeight(IntPtr target, string text, Texture image, float width);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_CalcMinMaxWidth(IntPtr target, string text, Texture image, out float minWidth,
                                                    out float maxWidth);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_Draw(ref Internal_DrawArguments arguments, string text, bool isHover, bool isActive,
                                         bool on, bool hasKeyboardFocus);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_DrawWithTextSelection(ref Internal_DrawWithTextSelectionArguments arguments,
                                                          string text, bool isHover, bool isActive, bool on,
                                                          bool hasKeyboardFocus, bool drawAsComposition);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_DrawCursor(IntPtr target, ref Rect position, string text,
                                                             Texture image, int pos, ref Color cursorColor);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_GetCursorPixelPosition(IntPtr target, ref Rect position, string text,
                                                                        Texture image, int cursorStringIndex,
                                                                        out Vector2 result);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_Internal_GetCursorStringIndex(IntPtr target, ref Rect position, string text,
                                                                     Texture image, ref Vector2 cursorPixelPosition);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern float Internal_GetCursorFlashOffset();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool Internal_AnyTouchesOnScreen();
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void SetDefaultFont(Font font);
    }
}
