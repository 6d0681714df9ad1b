using System;
using System.Collections.Generic;

namespace DovedArizez
{
    // The layout state of one script or window: the group that receives the
    // next request, the stack of open groups and the free-floating groups
    // (areas).
    internal sealed class LayoutCache
    {
        internal GUILayoutGroup topLevel = new GUILayoutGroup();
        internal Stack<GUILayoutGroup> layoutGroups = new Stack<GUILayoutGroup>();
        internal GUILayoutGroup windows = new GUILayoutGroup();
        // The ID list of the script whose pass made the cache; the engine
        // clears its native list when the script is destroyed.
        internal IDList owner;

        internal LayoutCache() { layoutGroups.Push(topLevel); }
    }

    // The GUI's automatic layout. During the layout event every request adds
    // an entry to a tree of groups and receives a dummy rectangle; at the
    // end of that event the tree is measured and every entry placed. Every
    // later event of the frame runs the same GUI code, and each request
    // takes the next entry of its group, in the same order, and its
    // rectangle. One cache per script (by instance ID) and per window (by
    // window ID) keeps the trees between the events.
    public sealed class RIZIzozarIdivive
    {
        internal static Dictionary<int, LayoutCache> storedLayouts = new Dictionary<int, LayoutCache>();
        internal static Dictionary<int, LayoutCache> storedWindows = new Dictionary<int, LayoutCache>();
        // The cache in use: its fields are those of the selected cache.
        internal static LayoutCache current = new LayoutCache();
        internal static readonly Rect kDummyRect = new Rect(0f, 0f, 1f, 1f);
        static GUIStyle s_SpaceStyle;

        internal static LayoutCache SelectLayoutCache(int instanceID, bool isWindow)
        {
            Dictionary<int, LayoutCache> table = isWindow ? storedWindows : storedLayouts;
            LayoutCache cache;
            if (!table.TryGetValue(instanceID, out cache))
            {
                cache = new LayoutCache();
                table[instanceID] = cache;
            }
            current.topLevel = cache.topLevel;
            current.layoutGroups = cache.layoutGroups;
            current.windows = cache.windows;
            return cache;
        }

        // The start of a script's layout: a fresh tree during the layout
        // event, the recorded one otherwise.
        internal static void BeginLayout(int instanceID)
        {
            LayoutCache cache = SelectLayoutCache(instanceID, false);
            if (Event.current.type == EventType.Layout)
                StartTree(cache, new GUILayoutGroup());
        }

        internal static void BeginWindow(int windowID, GUIStyle style, GUILayoutOption[] options)
        {
            LayoutCache cache = SelectLayoutCache(windowID, true);
            if (Event.current.type != EventType.Layout)
                return;
            GUILayoutGroup top = new GUILayoutGroup();
            top.style = style;
            top.windowID = windowID;
            if (options != null)
                top.ApplyOptions(options);
            StartTree(cache, top);
        }

        static void StartTree(LayoutCache cache, GUILayoutGroup top)
        {
            current.topLevel = cache.topLevel = top;
            current.layoutGroups.Clear();
            current.layoutGroups.Push(top);
            current.windows = cache.windows = new GUILayoutGroup();
        }

        internal static void LayoutIfLayoutEvent()
        {
            Event evt = Event.current;
            if (evt != null && evt.type == EventType.Layout)
                Layout();
        }

        // Measures and places the current tree: a script's own GUI over the
        // screen, a window within the size its options fixed; then the areas.
        internal static void Layout()
        {
            GUILayoutGroup top = current.topLevel;
            if (top.windowID == -1)
            {
                top.CalcWidth();
                top.SetHorizontal(0f, Mathf.Min(Screen.width, top.maxWidth));
                top.CalcHeight();
                top.SetVertical(0f, Mathf.Min(Screen.height, top.maxHeight));
            }
            else
                LayoutSingle(top);
            LayoutFreeGroup(current.windows);
        }

        internal static void LayoutFreeGroup(GUILayoutGroup group)
        {
            foreach (GUILayoutEntry entry in group.entries)
                LayoutSingle((GUILayoutGroup)entry);
            group.ResetCursor();
        }

        // A free group keeps the position it was made with and the size its
        // options fixed.
        static void LayoutSingle(GUILayoutGroup group)
        {
            float minWidth = group.minWidth;
            float maxWidth = group.maxWidth;
            group.CalcWidth();
            group.SetHorizontal(group.rect.x, Mathf.Clamp(group.maxWidth, minWidth, maxWidth));
            float minHeight = group.minHeight;
            float maxHeight = group.maxHeight;
            group.CalcHeight();
            group.SetVertical(group.rect.y, Mathf.Clamp(group.maxHeight, minHeight, maxHeight));
        }

        static GUILayoutGroup CreateGroup(Type layoutType)
        {
            if (layoutType == null || !typeof(GUILayoutGroup).IsAssignableFrom(layoutType))
                throw new ArgumentException("A layout group must be of a type derived from GUILayoutGroup");
            return (GUILayoutGroup)Activator.CreateInstance(layoutType, true);
        }

        internal static GUILayoutGroup BeginLayoutGroup(GUIStyle style, GUILayoutOption[] options, Type layoutType)
        {
            GUILayoutGroup group;
            EventType type = Event.current.type;
            if (type == EventType.Layout || type == EventType.Used)
            {
                group = CreateGroup(layoutType);
                group.style = style;
                if (options != null)
                    group.ApplyOptions(options);
                current.topLevel.Add(group);
            }
            else
            {
                group = current.topLevel.GetNext() as GUILayoutGroup;
                if (group == null)
                    throw new ArgumentException("GUILayout: Mismatched LayoutGroup." + type);
                group.ResetCursor();
            }
            current.layoutGroups.Push(group);
            current.topLevel = group;
            return group;
        }

        internal static void EndLayoutGroup()
        {
            current.layoutGroups.Pop();
            current.topLevel = current.layoutGroups.Peek();
        }

        // An area: a group outside the flow, kept with the free groups.
        internal static GUILayoutGroup BeginLayoutArea(GUIStyle style, Type layoutType)
        {
            GUILayoutGroup group;
            EventType type = Event.current.type;
            if (type == EventType.Layout || type == EventType.Used)
            {
                group = CreateGroup(layoutType);
                group.style = style;
                current.windows.Add(group);
            }
            else
            {
                group = current.windows.GetNext() as GUILayoutGroup;
                if (group == null)
                    throw new ArgumentException("GUILayout: Mismatched LayoutGroup." + type);
                group.ResetCursor();
            }
            current.layoutGroups.Push(group);
            current.topLevel = group;
            return group;
        }

        public static Rect GetRect(GUIContent content, GUIStyle style, params GUILayoutOption[] options)
        {
            return DoGetRect(content, style, options);
        }

        static Rect DoGetRect(GUIContent content, GUIStyle style, GUILayoutOption[] options)
        {
            GUIUtility.CheckOnGUI();
            switch (Event.current.type)
            {
                case EventType.Layout:
                    if (style.isHeightDependantOnWidth)
                        current.topLevel.Add(new GUIWordWrapSizer(style, content, options));
                    else
                    {
                        Vector2 size = style.CalcSize(content);
                        current.topLevel.Add(new GUILayoutEntry(size.x, size.x, size.y, size.y, style, options));
                    }
                    return kDummyRect;
                case EventType.Used:
                    return kDummyRect;
                default:
                    return current.topLevel.GetNext().rect;
            }
        }

        public static Rect GetRect(float width, float height, GUIStyle style, params GUILayoutOption[] options)
        {
            return DoGetRect(width, width, height, height, style, options);
        }

        static Rect DoGetRect(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style,
                              GUILayoutOption[] options)
        {
            switch (Event.current.type)
            {
                case EventType.Layout:
                    current.topLevel.Add(new GUILayoutEntry(minWidth, maxWidth, minHeight, maxHeight, style, options));
                    return kDummyRect;
                case EventType.Used:
                    return kDummyRect;
                default:
                    return current.topLevel.GetNext().rect;
            }
        }

        // The style of spaces: no margins, and it never stretches sideways.
        internal static GUIStyle spaceStyle
        {
            get
            {
                if (s_SpaceStyle == null)
                    s_SpaceStyle = new GUIStyle();
                if (s_SpaceStyle.stretchWidth)
                    s_SpaceStyle.stretchWidth = false;
                return s_SpaceStyle;
            }
        }

        // Called by the engine at every level integration: the caches of
        // scripts that have been destroyed go (window caches are keyed by
        // the scripts' own window IDs and stay), and so do the per-control
        // state objects of destroyed scripts.
        internal static void ClearCachedLayouts()
        {
            List<int> dead = null;
            foreach (KeyValuePair<int, LayoutCache> entry in storedLayouts)
            {
                IDList owner = entry.Value.owner;
                if (owner != null && owner.m_Ptr == IntPtr.Zero)
                {
                    if (dead == null)
                        dead = new List<int>();
                    dead.Add(entry.Key);
                }
            }
            if (dead != null)
                foreach (int id in dead)
                    storedLayouts.Remove(id);
            GUIUtility.DropStateObjectsOfDeadScripts();
        }
    }
}
