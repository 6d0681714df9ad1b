using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace DovedArizez
{
    // The static class through which scripts draw immediate-mode GUI inside
    // their GUI pass: the pass's shared state (skin, tints, enabled flag,
    // changed flag, matrix, tooltips), the control hints that keep the IDs
    // of different kinds of controls apart, groups and scroll views.
    public sealed partial class GUI
    {
        static GUISkin s_Skin;
        public static bool changed;
        static Color s_Color = new Color(1f, 1f, 1f, 1f);
        static Color s_BackgroundColor = new Color(1f, 1f, 1f, 1f);
        static Color s_ContentColor = new Color(1f, 1f, 1f, 1f);
        static bool s_Enabled = true;
        // Assigned by GUI.tooltip; of the hovered label for the whole pass;
        // of the hovered label since the last state reset.
        static string s_Tooltip = "";
        static string s_PassTooltip = "";
        static string s_HoverTooltip = "";
        static Rect s_TooltipRect;

        internal static readonly int s_BoxHash;
        internal static readonly int s_ButtonHash;
        internal static readonly int s_RepeatButtonHash;
        internal static readonly int s_ToggleHash;
        internal static readonly int s_ButtonGridHash;
        internal static readonly int s_SliderHash;
        internal static readonly int s_BeginGroupHash;
        internal static readonly int s_ScrollviewHash;

        internal static Stack<ScrollViewState> s_ScrollViewStates = new Stack<ScrollViewState>();

        static bool s_ReportedMissingSkin;

        static GUI()
        {
            s_BoxHash = "Box".GetHashCode();
            s_ButtonHash = "Button".GetHashCode();
            s_RepeatButtonHash = "RepeatButton".GetHashCode();
            s_ToggleHash = "Toggle".GetHashCode();
            s_ButtonGridHash = "ButtonGrid".GetHashCode();
            s_SliderHash = "Slider".GetHashCode();
            s_BeginGroupHash = "BeginGroup".GetHashCode();
            s_ScrollviewHash = "ScrollView".GetHashCode();
        }

        // State ---------------------------------------------------------

        public static GUISkin skin
        {
            get
            {
                GUIUtility.CheckOnGUI();
                return s_Skin;
            }
            set
            {
                GUIUtility.CheckOnGUI();
                if (!value)
                    value = GUIUtility.GetDefaultSkin();
                if (!value)
                {
                    // No skin at all: the built-in resources lack the default
                    // skin. Said once; the pass runs without a skin.
                    if (!s_ReportedMissingSkin)
                        Debug.LogError("The default GUI skin could not be loaded from the built-in resources");
                    s_ReportedMissingSkin = true;
                    s_Skin = null;
                    GUISkin.current = null;
                    return;
                }
                s_Skin = value;
                value.MakeCurrent();
            }
        }

        public static Color color
        {
            get { return s_Color; }
            set { s_Color = value; UpdateColors(); }
        }

        public static Color backgroundColor
        {
            get { return s_BackgroundColor; }
            set { s_BackgroundColor = value; UpdateColors(); }
        }

        public static Color contentColor
        {
            get { return s_ContentColor; }
            set { s_ContentColor = value; UpdateColors(); }
        }

        public static bool enabled
        {
            get { return s_Enabled; }
            set { s_Enabled = value; Internal_SetEnabled(value); }
        }

        public static extern int depth
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static Matrix4x4 matrix
        {
            get { return GUIClip.GetMatrix(); }
            set { GUIClip.SetMatrix(value); }
        }

        public static string tooltip
        {
            get
            {
                if (s_HoverTooltip != "")
                    return s_HoverTooltip;
                if (s_Tooltip != "")
                    return s_Tooltip;
                return s_PassTooltip;
            }
            set
            {
                s_HoverTooltip = value;
                s_Tooltip = value;
                s_PassTooltip = value;
            }
        }

        internal static string mouseTooltip { get { return s_HoverTooltip; } }

        internal static Rect tooltipRect
        {
            get { return s_TooltipRect; }
            set { s_TooltipRect = value; }
        }

        internal static extern bool usePageScrollbars { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        internal static extern Material blendMaterial { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        internal static extern Material blitMaterial { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // Makes the engine's clip texture (the soft edge that clipped GUI
        // drawing blends through) if it does not exist yet.
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void InitializeGUIClipTexture();

        // The start of every pass (and GUI.EndWindows): white tints, enabled,
        // no assigned or hover tooltip; the engine learns the tints.
        internal static void ResetState()
        {
            s_Color = new Color(1f, 1f, 1f, 1f);
            s_BackgroundColor = new Color(1f, 1f, 1f, 1f);
            s_ContentColor = new Color(1f, 1f, 1f, 1f);
            enabled = true;
            s_Tooltip = "";
            s_HoverTooltip = "";
            UpdateColors();
        }

        internal static void ClearPassTooltip() { s_PassTooltip = ""; }

        static void UpdateColors() { INTERNAL_CALL_Internal_UpdateColors(ref s_Color, ref s_BackgroundColor, ref s_ContentColor); }

        // Groups --------------------------------------------------------

        public static void BeginGroup(Rect position) { BeginGroup(position, GUIContent.none, GUIStyle.none); }
        public static void BeginGroup(Rect position, string text) { BeginGroup(position, GUIContent.Temp(text), GUIStyle.none); }
        public static void BeginGroup(Rect position, Texture image) { BeginGroup(position, GUIContent.Temp(image), GUIStyle.none); }
        public static void BeginGroup(Rect position, GUIContent content) { BeginGroup(position, content, GUIStyle.none); }
        public static void BeginGroup(Rect position, GUIStyle style) { BeginGroup(position, GUIContent.none, style); }
        public static void BeginGroup(Rect position, string text, GUIStyle style) { BeginGroup(position, GUIContent.Temp(text), style); }
        public static void BeginGroup(Rect position, Texture image, GUIStyle style) { BeginGroup(position, GUIContent.Temp(image), style); }

        // Inside the group (0, 0) is the rectangle's top-left corner.
        public static void BeginGroup(Rect position, GUIContent content, GUIStyle style)
        {
            GUIUtility.CheckOnGUI();
            int id = GUIUtility.GetControlID(s_BeginGroupHash, FocusType.Passive);
            if (content != GUIContent.none || style != GUIStyle.none)
            {
                Event evt = Event.current;
                if (evt.type == EventType.Repaint)
                    style.Draw(position, content, id);
                else if (position.Contains(evt.mousePosition))
                    GUIUtility.mouseUsed = true;
            }
            GUIClip.Push(position);
        }

        public static void EndGroup() { GUIClip.Pop(); }

        // Scroll views --------------------------------------------------

        // One open scroll view, kept per control ID across frames: wheel
        // scrolling and ScrollTo reach the caller on its next pass.
        internal sealed class ScrollViewState
        {
            public Rect position;
            public Rect visibleRect;
            public Vector2 scrollPosition;
            public bool apply;
            public bool hasScrollTo;
            public Rect scrollTo;

            public ScrollViewState() {}

            internal void ScrollTo(Rect target)
            {
                scrollTo = target;
                Rect v = new Rect(visibleRect.x + scrollPosition.x, visibleRect.y + scrollPosition.y, visibleRect.width,
                                  visibleRect.height);
                if (target.xMax > v.xMax)
                    scrollPosition.x += target.xMax - v.xMax;
                if (target.x < v.x)
                    scrollPosition.x -= v.x - target.x;
                if (target.yMax > v.yMax)
                    scrollPosition.y += target.yMax - v.yMax;
                if (target.y < v.y)
                    scrollPosition.y -= v.y - target.y;
                apply = true;
            }
        }

        // The innermost open scroll view, null when none is open.
        internal static ScrollViewState CurrentScrollView()
        {
            return s_ScrollViewStates.Count > 0 ? s_ScrollViewStates.Peek() : null;
        }

        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect)
        {
            return BeginScrollView(position, scrollPosition, viewRect, false, false);
        }

        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect,
                                              bool alwaysShowHorizontal, bool alwaysShowVertical)
        {
            GUISkin current = skin;
            return BeginScrollView(position, scrollPosition, viewRect, alwaysShowHorizontal, alwaysShowVertical,
                                   current.horizontalScrollbar, current.verticalScrollbar, current.scrollView);
        }

        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect,
                                              GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar)
        {
            return BeginScrollView(position, scrollPosition, viewRect, false, false, horizontalScrollbar,
                                   verticalScrollbar, skin.scrollView);
        }

        // This form draws no background.
        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect,
                                              bool alwaysShowHorizontal, bool alwaysShowVertical,
                                              GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar)
        {
            return BeginScrollView(position, scrollPosition, viewRect, alwaysShowHorizontal, alwaysShowVertical,
                                   horizontalScrollbar, verticalScrollbar, null);
        }

        internal static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect,
                                                bool alwaysShowHorizontal, bool alwaysShowVertical,
                                                GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar,
                                                GUIStyle background)
        {
            GUIUtility.CheckOnGUI();
            int id = GUIUtility.GetControlID(s_ScrollviewHash, FocusType.Passive);
            ScrollViewState state = (ScrollViewState)GUIUtility.GetStateObject(typeof(ScrollViewState), id);
            if (state.apply)
            {
                scrollPosition = state.scrollPosition;
                state.apply = false;
            }
            state.position = position;
            state.scrollPosition = scrollPosition;
            state.visibleRect = new Rect(viewRect.x, viewRect.y,
                                         position.width - verticalScrollbar.fixedWidth + verticalScrollbar.margin.left,
                                         position.height - horizontalScrollbar.fixedHeight + horizontalScrollbar.margin.top);
            s_ScrollViewStates.Push(state);

            Rect clip = new Rect(position);
            Event evt = Event.current;
            EventType type = evt.type;
            if (type == EventType.Layout)
            {
                GUIUtility.GetControlID(s_SliderHash, FocusType.Passive);
                GUIUtility.GetControlID(s_RepeatButtonHash, FocusType.Passive);
                GUIUtility.GetControlID(s_RepeatButtonHash, FocusType.Passive);
                GUIUtility.GetControlID(s_SliderHash, FocusType.Passive);
                GUIUtility.GetControlID(s_RepeatButtonHash, FocusType.Passive);
                GUIUtility.GetControlID(s_RepeatButtonHash, FocusType.Passive);
            }
            else if (type != EventType.Used)
            {
                bool needHorizontal = alwaysShowHorizontal;
                bool needVertical = alwaysShowVertical;
                if (needHorizontal || viewRect.width > clip.width)
                {
                    clip.height -= horizontalScrollbar.fixedHeight + horizontalScrollbar.margin.top;
                    needHorizontal = true;
                }
                if (needVertical || viewRect.height > clip.height)
                {
                    clip.width -= verticalScrollbar.fixedWidth + verticalScrollbar.margin.left;
                    needVertical = true;
                    if (!needHorizontal && viewRect.width > clip.width)
                    {
                        clip.height -= horizontalScrollbar.fixedHeight + horizontalScrollbar.margin.top;
                        needHorizontal = true;
                    }
                }
                if (type == EventType.Repaint && background != null && background != GUIStyle.none)
                    background.Draw(position, position.Contains(evt.mousePosition), false,
                                    needHorizontal && needVertical, false);
                if (needHorizontal && horizontalScrollbar != GUIStyle.none)
                    scrollPosition.x = HorizontalScrollbar(
                        new Rect(position.x, position.y + position.height - horizontalScrollbar.fixedHeight, clip.width,
                                 horizontalScrollbar.fixedHeight),
                        scrollPosition.x, clip.width, 0f, viewRect.width, horizontalScrollbar);
                else
                {
                    ClaimScrollbarIDs();
                    scrollPosition.x = 0f;
                }
                if (needVertical)
                    scrollPosition.y = VerticalScrollbar(
                        new Rect(clip.x + clip.width + verticalScrollbar.margin.left, clip.y, verticalScrollbar.fixedWidth,
                                 clip.height),
                        scrollPosition.y, clip.height, 0f, viewRect.height, verticalScrollbar);
                else
                {
                    ClaimScrollbarIDs();
                    scrollPosition.y = 0f;
                }
            }
            GUIClip.Push(clip, new Vector2(Mathf.Round(-scrollPosition.x - viewRect.x),
                                           Mathf.Round(-scrollPosition.y - viewRect.y)));
            return scrollPosition;
        }

        // The three IDs a scrollbar claims: its slider and its two buttons.
        static void ClaimScrollbarIDs()
        {
            GUIUtility.GetControlID(s_SliderHash, FocusType.Passive);
            GUIUtility.GetControlID(s_RepeatButtonHash, FocusType.Passive);
            GUIUtility.GetControlID(s_RepeatButtonHash, FocusType.Passive);
        }

        public static void EndScrollView() { EndScrollView(true); }

        // A wheel turn over the view moves it 20 pixels a step; the caller
        // gets the new position on its next BeginScrollView.
        public static void EndScrollView(bool handleScrollWheel)
        {
            ScrollViewState state = s_ScrollViewStates.Peek();
            GUIUtility.CheckOnGUI();
            GUIClip.Pop();
            s_ScrollViewStates.Pop();
            Event evt = Event.current;
            if (handleScrollWheel && evt.type == EventType.ScrollWheel && state.position.Contains(evt.mousePosition))
            {
                state.scrollPosition.x += evt.delta.x * 20f;
                state.scrollPosition.y += evt.delta.y * 20f;
                state.apply = true;
                evt.Use();
            }
        }

        public static void ScrollTo(Rect position)
        {
            ScrollViewState state = CurrentScrollView();
            if (state != null)
                state.ScrollTo(GUIClip.Unclip(position));
        }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetEnabled(bool enabled);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_UpdateColors(ref Color color, ref Color backgroundColor,
                                                               ref Color contentColor);
    }
}
