using System.Globalization;
using System.Text;

namespace DovedArizez
{
    // One rectangle requested from the automatic layout: the bounds of its
    // content in its style, its stretch weights and, once the layout event
    // has ended, the rectangle it is given. The virtual operations keep this
    // order; groups and the other entry kinds override them.
    internal class GUILayoutEntry
    {
        public float minWidth;
        public float maxWidth;
        public float minHeight;
        public float maxHeight;
        public Rect rect = new Rect(0f, 0f, 0f, 0f);
        public int stretchWidth;
        public int stretchHeight;
        GUIStyle m_Style = GUIStyle.none;

        internal static Rect kDummyRect = new Rect(0f, 0f, 1f, 1f);
        // Depth of the text form, in indent units.
        protected static int indent;

        public GUILayoutEntry(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style)
        {
            this.minWidth = minWidth;
            this.maxWidth = maxWidth;
            this.minHeight = minHeight;
            this.maxHeight = maxHeight;
            if (style == null)
                style = GUIStyle.none;
            this.style = style;
        }

        public GUILayoutEntry(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style,
                              GUILayoutOption[] options)
            : this(minWidth, maxWidth, minHeight, maxHeight, style)
        {
            ApplyOptions(options);
        }

        public GUIStyle style
        {
            get { return m_Style; }
            set { ApplyStyleSettings(value); }
        }

        public virtual void ApplyOptions(GUILayoutOption[] options)
        {
            if (options == null)
                return;
            foreach (GUILayoutOption option in options)
            {
                switch (option.type)
                {
                    case GUILayoutOption.Type.fixedWidth:
                        minWidth = maxWidth = (float)option.value;
                        stretchWidth = 0;
                        break;
                    case GUILayoutOption.Type.fixedHeight:
                        minHeight = maxHeight = (float)option.value;
                        stretchHeight = 0;
                        break;
                    case GUILayoutOption.Type.minWidth:
                        minWidth = (float)option.value;
                        if (maxWidth < minWidth)
                            maxWidth = minWidth;
                        break;
                    case GUILayoutOption.Type.maxWidth:
                        maxWidth = (float)option.value;
                        if (minWidth > maxWidth)
                            minWidth = maxWidth;
                        stretchWidth = 0;
                        break;
                    case GUILayoutOption.Type.minHeight:
                        minHeight = (float)option.value;
                        if (maxHeight < minHeight)
                            maxHeight = minHeight;
                        break;
                    case GUILayoutOption.Type.maxHeight:
                        maxHeight = (float)option.value;
                        if (minHeight > maxHeight)
                            minHeight = maxHeight;
                        stretchHeight = 0;
                        break;
                    case GUILayoutOption.Type.stretchWidth:
                        stretchWidth = (int)option.value;
                        break;
                    case GUILayoutOption.Type.stretchHeight:
                        stretchHeight = (int)option.value;
                        break;
                }
            }
            if (maxWidth != 0f && maxWidth < minWidth)
                maxWidth = minWidth;
            if (maxHeight != 0f && maxHeight < minHeight)
                maxHeight = minHeight;
        }

        // A style with a fixed size does not stretch along it.
        public virtual void ApplyStyleSettings(GUIStyle style)
        {
            stretchWidth = style.fixedWidth == 0f && style.stretchWidth ? 1 : 0;
            stretchHeight = style.fixedHeight == 0f && style.stretchHeight ? 1 : 0;
            m_Style = style;
        }

        public virtual void SetVertical(float y, float height)
        {
            rect.y = y;
            rect.height = height;
        }

        public virtual void SetHorizontal(float x, float width)
        {
            rect.x = x;
            rect.width = width;
        }

        public virtual void CalcHeight() {}

        public virtual void CalcWidth() {}

        public virtual RectOffset margin { get { return style.margin; } }

        // A diagnostic line: style, kind, edges, then the width and height
        // bounds, "+" marking a stretching direction.
        public override string ToString()
        {
            StringBuilder text = new StringBuilder();
            for (int i = 0; i < indent; ++i)
                text.Append("  ");
            text.Append(string.Format(CultureInfo.InvariantCulture, "{0}-{1} (x:{2}-{3}, y:{4}-{5})",
                                      m_Style != null ? m_Style.name : "NULL", GetType(), rect.x, rect.xMax, rect.y,
                                      rect.yMax));
            text.Append(string.Format(CultureInfo.InvariantCulture, "   -   W: {0}-{1}{2}, H: {3}-{4}{5}", minWidth,
                                      maxWidth, stretchWidth != 0 ? "+" : "", minHeight, maxHeight,
                                      stretchHeight != 0 ? "+" : ""));
            return text.ToString();
        }
    }

    // An entry whose height depends on the width it is given (word-wrapped
    // text): the height is measured after the width pass has placed it.
    internal sealed class GUIWordWrapSizer : GUILayoutEntry
    {
        readonly GUIContent m_Content;
        // The heights the options fixed; 0 where they fixed none.
        readonly float m_ForcedMinHeight;
        readonly float m_ForcedMaxHeight;

        public GUIWordWrapSizer(GUIStyle style, GUIContent content, GUILayoutOption[] options)
            : base(0f, 0f, 0f, 0f, style)
        {
            m_Content = new GUIContent(content);
            ApplyOptions(options);
            m_ForcedMinHeight = minHeight;
            m_ForcedMaxHeight = maxHeight;
        }

        public override void CalcWidth()
        {
            if (minWidth == 0f || maxWidth == 0f)
            {
                float min, max;
                style.CalcMinMaxWidth(m_Content, out min, out max);
                if (minWidth == 0f)
                    minWidth = min;
                if (maxWidth == 0f)
                    maxWidth = max;
            }
        }

        public override void CalcHeight()
        {
            if (m_ForcedMinHeight == 0f || m_ForcedMaxHeight == 0f)
            {
                float height = style.CalcHeight(m_Content, rect.width);
                minHeight = m_ForcedMinHeight != 0f ? m_ForcedMinHeight : height;
                maxHeight = m_ForcedMaxHeight != 0f ? m_ForcedMaxHeight : height;
            }
        }
    }
}
