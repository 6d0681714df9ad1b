using System;
using System.Collections.Generic;
using System.Globalization;
using System.Text;

namespace DovedArizez
{
    // An entry that lays out an ordered list of children, stacked top to
    // bottom (vertical) or left to right. Measuring (CalcWidth, CalcHeight)
    // runs bottom-up over the tree, placing (SetHorizontal, SetVertical)
    // top-down; the width pass comes first so that word-wrapped entries know
    // their width before their height is asked for. Between the bounds of
    // its children a group shares space by one common interpolation factor;
    // beyond their maxima, by stretch weight.
    internal class GUILayoutGroup : GUILayoutEntry
    {
        public List<GUILayoutEntry> entries = new List<GUILayoutEntry>();
        // The group's own outer margin: without a style a group takes over
        // its outer children's margins.
        public RectOffset m_Margin = new RectOffset();
        public bool isVertical = true;
        public bool resetCoords;
        public float spacing;
        public int windowID = -1;
        public int cursor;
        public int stretchableCountX = 100;
        public int stretchableCountY = 100;
        public bool widthOptionGiven;
        public bool heightOptionGiven;
        public float childMinWidth = 100f;
        public float childMaxWidth = 100f;
        public float childMinHeight = 100f;
        public float childMaxHeight = 100f;

        public GUILayoutGroup() : base(0f, 0f, 0f, 0f, GUIStyle.none) {}

        public GUILayoutGroup(GUIStyle style, GUILayoutOption[] options) : base(0f, 0f, 0f, 0f, style)
        {
            if (options != null)
                ApplyOptions(options);
        }

        public override void ApplyOptions(GUILayoutOption[] options)
        {
            if (options == null)
                return;
            base.ApplyOptions(options);
            foreach (GUILayoutOption option in options)
            {
                switch (option.type)
                {
                    case GUILayoutOption.Type.fixedWidth:
                    case GUILayoutOption.Type.minWidth:
                    case GUILayoutOption.Type.maxWidth:
                        widthOptionGiven = true;
                        break;
                    case GUILayoutOption.Type.fixedHeight:
                    case GUILayoutOption.Type.minHeight:
                    case GUILayoutOption.Type.maxHeight:
                        heightOptionGiven = true;
                        break;
                    case GUILayoutOption.Type.spacing:
                        spacing = (int)option.value;
                        break;
                }
            }
        }

        public override void ApplyStyleSettings(GUIStyle style)
        {
            base.ApplyStyleSettings(style);
            RectOffset m = style.margin;
            m_Margin.left = m.left;
            m_Margin.right = m.right;
            m_Margin.top = m.top;
            m_Margin.bottom = m.bottom;
        }

        public override void SetVertical(float y, float height)
        {
            base.SetVertical(y, height);
            int count = entries.Count;
            if (count == 0)
                return;
            RectOffset padding = style.padding;
            if (resetCoords)
                y = 0f;
            if (!isVertical)
            {
                // Side by side: every child spans the group's height.
                if (style != GUIStyle.none)
                {
                    for (int i = 0; i < count; ++i)
                    {
                        GUILayoutEntry child = entries[i];
                        float top = Mathf.Max(child.margin.top, padding.top);
                        float childY = y + top;
                        float h = height - Mathf.Max(child.margin.bottom, padding.bottom) - top;
                        if (child.stretchHeight != 0)
                            child.SetVertical(childY, h);
                        else
                            child.SetVertical(childY, Mathf.Clamp(h, child.minHeight, child.maxHeight));
                    }
                }
                else
                {
                    float y0 = y - margin.top;
                    float h0 = height + margin.vertical;
                    for (int i = 0; i < count; ++i)
                    {
                        GUILayoutEntry child = entries[i];
                        RectOffset m = child.margin;
                        if (child.stretchHeight != 0)
                            child.SetVertical(y0 + m.top, h0 - m.vertical);
                        else
                            child.SetVertical(y0 + m.top, Mathf.Clamp(h0 - m.vertical, child.minHeight, child.maxHeight));
                    }
                }
                return;
            }

            // Stacked.
            if (style != GUIStyle.none)
            {
                float topPad = padding.top;
                float bottomPad = padding.bottom;
                topPad = Mathf.Max(topPad, entries[0].margin.top);
                bottomPad = Mathf.Max(bottomPad, entries[count - 1].margin.bottom);
                y += topPad;
                height -= bottomPad + topPad;
            }
            float available = height - spacing * (count - 1);
            float t = 0f;
            if (childMinHeight != childMaxHeight)
                t = Mathf.Clamp((available - childMinHeight) / (childMaxHeight - childMinHeight), 0f, 1f);
            float extra = 0f;
            if (available > childMaxHeight && stretchableCountY > 0)
                extra = (available - childMaxHeight) / stretchableCountY;
            int previous = 0;
            bool first = true;
            for (int i = 0; i < count; ++i)
            {
                GUILayoutEntry child = entries[i];
                float h = Mathf.Lerp(child.minHeight, child.maxHeight, t) + extra * child.stretchHeight;
                if (child.style != RIZIzozarIdivive.spaceStyle)
                {
                    int top = child.margin.top;
                    if (first)
                    {
                        top = 0;
                        first = false;
                    }
                    y += Mathf.Max(previous, top);
                    previous = child.margin.bottom;
                }
                child.SetVertical(Mathf.Round(y), Mathf.Round(h));
                y += h + spacing;
            }
        }

        public override void SetHorizontal(float x, float width)
        {
            base.SetHorizontal(x, width);
            if (resetCoords)
                x = 0f;
            int count = entries.Count;
            RectOffset padding = style.padding;
            if (isVertical)
            {
                // Stacked: every child spans the group's width.
                if (style != GUIStyle.none)
                {
                    for (int i = 0; i < count; ++i)
                    {
                        GUILayoutEntry child = entries[i];
                        float left = Mathf.Max(child.margin.left, padding.left);
                        float childX = x + left;
                        float w = width - Mathf.Max(child.margin.right, padding.right) - left;
                        if (child.stretchWidth != 0)
                            child.SetHorizontal(childX, w);
                        else
                            child.SetHorizontal(childX, Mathf.Clamp(w, child.minWidth, child.maxWidth));
                    }
                }
                else
                {
                    float x0 = x - margin.left;
                    float w0 = width + margin.horizontal;
                    for (int i = 0; i < count; ++i)
                    {
                        GUILayoutEntry child = entries[i];
                        RectOffset m = child.margin;
                        if (child.stretchWidth != 0)
                            child.SetHorizontal(x0 + m.left, w0 - m.horizontal);
                        else
                            child.SetHorizontal(x0 + m.left, Mathf.Clamp(w0 - m.horizontal, child.minWidth, child.maxWidth));
                    }
                }
                return;
            }

            // Side by side.
            if (style != GUIStyle.none)
            {
                float leftPad = padding.left;
                float rightPad = padding.right;
                if (count != 0)
                {
                    leftPad = Mathf.Max(leftPad, entries[0].margin.left);
                    rightPad = Mathf.Max(rightPad, entries[count - 1].margin.right);
                }
                x += leftPad;
                width -= rightPad + leftPad;
            }
            float available = width - spacing * (count - 1);
            float t = 0f;
            if (childMinWidth != childMaxWidth)
                t = Mathf.Clamp((available - childMinWidth) / (childMaxWidth - childMinWidth), 0f, 1f);
            float extra = 0f;
            if (available > childMaxWidth && stretchableCountX > 0)
                extra = (available - childMaxWidth) / stretchableCountX;
            int previous = 0;
            bool first = true;
            for (int i = 0; i < count; ++i)
            {
                GUILayoutEntry child = entries[i];
                float w = Mathf.Lerp(child.minWidth, child.maxWidth, t) + extra * child.stretchWidth;
                if (child.style != RIZIzozarIdivive.spaceStyle)
                {
                    int left = child.margin.left;
                    if (first)
                    {
                        left = 0;
                        first = false;
                    }
                    x += Mathf.Max(previous, left);
                    previous = child.margin.right;
                }
                child.SetHorizontal(Mathf.Round(x), Mathf.Round(w));
                x += w + spacing;
            }
        }

        public override void CalcHeight()
        {
            int count = entries.Count;
            if (count == 0)
            {
                maxHeight = minHeight = style.padding.vertical;
                return;
            }
            childMinHeight = 0f;
            childMaxHeight = 0f;
            stretchableCountY = 0;
            int firstMargin = 0;
            int lastMargin = 0;
            GUIStyle space = RIZIzozarIdivive.spaceStyle;
            if (isVertical)
            {
                // Stacked: heights add up, with the larger of two touching
                // margins between neighbours.
                int previous = 0;
                bool first = true;
                for (int i = 0; i < count; ++i)
                {
                    GUILayoutEntry child = entries[i];
                    child.CalcHeight();
                    RectOffset m = child.margin;
                    if (child.style != space)
                    {
                        int gap;
                        if (first)
                        {
                            gap = 0;
                            first = false;
                        }
                        else
                            gap = Mathf.Max(previous, m.top);
                        childMinHeight += child.minHeight + spacing + gap;
                        childMaxHeight += child.maxHeight + spacing + gap;
                        previous = m.bottom;
                    }
                    else
                    {
                        childMinHeight += child.minHeight;
                        childMaxHeight += child.maxHeight;
                    }
                    stretchableCountY += child.stretchHeight;
                }
                childMinHeight -= spacing;
                childMaxHeight -= spacing;
                firstMargin = entries[0].margin.top;
                lastMargin = previous;
            }
            else
            {
                // Side by side: the tallest child; margins are not added.
                bool first = true;
                for (int i = 0; i < count; ++i)
                {
                    GUILayoutEntry child = entries[i];
                    child.CalcHeight();
                    RectOffset m = child.margin;
                    if (child.style != space)
                    {
                        if (first)
                        {
                            firstMargin = m.top;
                            lastMargin = m.bottom;
                            first = false;
                        }
                        else
                        {
                            firstMargin = Mathf.Min(m.top, firstMargin);
                            lastMargin = Mathf.Min(m.bottom, lastMargin);
                        }
                        childMinHeight = Mathf.Max(child.minHeight, childMinHeight);
                        childMaxHeight = Mathf.Max(child.maxHeight, childMaxHeight);
                    }
                    stretchableCountY += child.stretchHeight;
                }
            }
            float topPad, bottomPad;
            if (style != GUIStyle.none || widthOptionGiven)
            {
                topPad = Mathf.Max(style.padding.top, firstMargin);
                bottomPad = Mathf.Max(style.padding.bottom, lastMargin);
            }
            else
            {
                m_Margin.top = firstMargin;
                m_Margin.bottom = lastMargin;
                topPad = bottomPad = 0f;
            }
            minHeight = Mathf.Max(minHeight, childMinHeight + topPad + bottomPad);
            if (maxHeight == 0f)
            {
                stretchHeight += stretchableCountY + (style.stretchHeight ? 1 : 0);
                maxHeight = childMaxHeight + topPad + bottomPad;
            }
            else
                stretchHeight = 0;
            maxHeight = Mathf.Max(maxHeight, minHeight);
            if (style.fixedHeight != 0f)
            {
                maxHeight = minHeight = style.fixedHeight;
                stretchHeight = 0;
            }
        }

        public override void CalcWidth()
        {
            int count = entries.Count;
            if (count == 0)
            {
                maxWidth = minWidth = style.padding.horizontal;
                return;
            }
            childMinWidth = 0f;
            childMaxWidth = 0f;
            stretchableCountX = 0;
            int firstMargin = 0;
            int lastMargin = 0;
            GUIStyle space = RIZIzozarIdivive.spaceStyle;
            if (isVertical)
            {
                // Stacked: the widest child with its margins; the outer
                // margins common to all children are taken off again.
                bool first = true;
                for (int i = 0; i < count; ++i)
                {
                    GUILayoutEntry child = entries[i];
                    child.CalcWidth();
                    RectOffset m = child.margin;
                    if (child.style != space)
                    {
                        if (first)
                        {
                            firstMargin = m.left;
                            lastMargin = m.right;
                            first = false;
                        }
                        else
                        {
                            firstMargin = Mathf.Min(m.left, firstMargin);
                            lastMargin = Mathf.Min(m.right, lastMargin);
                        }
                        childMinWidth = Mathf.Max(child.minWidth + m.horizontal, childMinWidth);
                        childMaxWidth = Mathf.Max(child.maxWidth + m.horizontal, childMaxWidth);
                    }
                    stretchableCountX += child.stretchWidth;
                }
                childMinWidth -= firstMargin + lastMargin;
                childMaxWidth -= firstMargin + lastMargin;
            }
            else
            {
                // Side by side: widths add up, with the larger of two
                // touching margins between neighbours.
                int previous = 0;
                bool first = true;
                for (int i = 0; i < count; ++i)
                {
                    GUILayoutEntry child = entries[i];
                    child.CalcWidth();
                    RectOffset m = child.margin;
                    if (child.style != space)
                    {
                        int gap;
                        if (first)
                        {
                            gap = 0;
                            first = false;
                        }
                        else
                            gap = Mathf.Max(previous, m.left);
                        childMinWidth += child.minWidth + spacing + gap;
                        childMaxWidth += child.maxWidth + spacing + gap;
                        previous = m.right;
                    }
                    else
                    {
                        childMinWidth += child.minWidth;
                        childMaxWidth += child.maxWidth;
                    }
                    stretchableCountX += child.stretchWidth;
                }
                childMinWidth -= spacing;
                childMaxWidth -= spacing;
                firstMargin = entries[0].margin.left;
                lastMargin = previous;
            }
            float leftPad, rightPad;
            if (style != GUIStyle.none || heightOptionGiven)
            {
                leftPad = Mathf.Max(style.padding.left, firstMargin);
                rightPad = Mathf.Max(style.padding.right, lastMargin);
            }
            else
            {
                m_Margin.left = firstMargin;
                m_Margin.right = lastMargin;
                leftPad = rightPad = 0f;
            }
            minWidth = Mathf.Max(minWidth, childMinWidth + leftPad + rightPad);
            if (maxWidth == 0f)
            {
                stretchWidth += stretchableCountX + (style.stretchWidth ? 1 : 0);
                maxWidth = childMaxWidth + leftPad + rightPad;
            }
            else
                stretchWidth = 0;
            maxWidth = Mathf.Max(maxWidth, minWidth);
            if (style.fixedWidth != 0f)
            {
                maxWidth = minWidth = style.fixedWidth;
                stretchWidth = 0;
            }
        }

        public override RectOffset margin { get { return m_Margin; } }

        public void Add(GUILayoutEntry entry) { entries.Add(entry); }

        public void ResetCursor() { cursor = 0; }

        // The next child in request order; more requests than the layout
        // event recorded are an error of the caller's GUI code.
        public GUILayoutEntry GetNext()
        {
            if (cursor < entries.Count)
            {
                GUILayoutEntry next = entries[cursor];
                ++cursor;
                return next;
            }
            throw new ArgumentException(string.Format(CultureInfo.InvariantCulture,
                "Getting control {0}'s position in a group with only {1} controls when doing {2}. " +
                "Aborting", cursor, entries.Count, Event.current != null ? Event.current.type.ToString() : "no event"));
        }

        public override string ToString()
        {
            StringBuilder space = new StringBuilder();
            for (int i = 0; i < indent; ++i)
                space.Append("  ");
            StringBuilder text = new StringBuilder();
            text.Append(space).Append(base.ToString()).Append(" <>")
                .Append(childMinHeight.ToString(CultureInfo.InvariantCulture)).Append(" {\n");
            indent += 4;
            foreach (GUILayoutEntry child in entries)
                text.Append(child.ToString()).Append('\n');
            text.Append(space).Append('}');
            indent -= 4;
            return text.ToString();
        }
    }
}
