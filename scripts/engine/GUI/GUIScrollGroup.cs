namespace DovedArizez
{
    // The layout form of a scroll view: a group whose content may be larger
    // than its rectangle. Along a scrolling direction it asks for little
    // room (at most 32 pixels unless an option says otherwise) and lays its
    // children out at their full measured size, leaving room for the
    // scrollbars it finds it needs.
    internal sealed class GUIScrollGroup : GUILayoutGroup
    {
        public float calcMinWidth;
        public float calcMaxWidth;
        public float calcMinHeight;
        public float calcMaxHeight;
        public float clientWidth;
        public float clientHeight;
        public bool allowHorizontalScroll = true;
        public bool allowVerticalScroll = true;
        public bool needsHorizontalScrollbar;
        public GUIStyle horizontalScrollbar;
        public GUIStyle verticalScrollbar;

        const float kScrollingMinimum = 32f;

        public GUIScrollGroup() {}

        public override void CalcWidth()
        {
            float savedMin = minWidth;
            float savedMax = maxWidth;
            if (allowHorizontalScroll)
            {
                minWidth = 0f;
                maxWidth = 0f;
            }
            base.CalcWidth();
            calcMinWidth = minWidth;
            calcMaxWidth = maxWidth;
            if (allowHorizontalScroll)
            {
                if (minWidth > kScrollingMinimum)
                    minWidth = kScrollingMinimum;
                if (savedMin != 0f)
                    minWidth = savedMin;
                if (savedMax != 0f)
                {
                    maxWidth = savedMax;
                    stretchWidth = 0;
                }
            }
        }

        public override void SetHorizontal(float x, float width)
        {
            if (allowHorizontalScroll && width < calcMinWidth)
            {
                needsHorizontalScrollbar = true;
                minWidth = calcMinWidth;
                maxWidth = calcMaxWidth;
                base.SetHorizontal(x, calcMinWidth);
                rect.width = width;
                clientWidth = calcMinWidth;
                return;
            }
            needsHorizontalScrollbar = false;
            if (allowHorizontalScroll)
            {
                minWidth = calcMinWidth;
                maxWidth = calcMaxWidth;
            }
            base.SetHorizontal(x, width);
            rect.width = width;
            clientWidth = width;
        }

        // The room a horizontal scrollbar takes below the content.
        float HorizontalScrollbarAllowance()
        {
            return horizontalScrollbar.fixedHeight + horizontalScrollbar.margin.top;
        }

        public override void CalcHeight()
        {
            float savedMin = minHeight;
            float savedMax = maxHeight;
            if (allowVerticalScroll)
            {
                minHeight = 0f;
                maxHeight = 0f;
            }
            base.CalcHeight();
            calcMinHeight = minHeight;
            calcMaxHeight = maxHeight;
            if (needsHorizontalScrollbar)
            {
                float allowance = HorizontalScrollbarAllowance();
                minHeight += allowance;
                maxHeight += allowance;
            }
            if (allowVerticalScroll)
            {
                if (minHeight > kScrollingMinimum)
                    minHeight = kScrollingMinimum;
                if (savedMin != 0f)
                    minHeight = savedMin;
                if (savedMax != 0f)
                {
                    maxHeight = savedMax;
                    stretchHeight = 0;
                }
            }
        }

        public override void SetVertical(float y, float height)
        {
            float available = height;
            if (needsHorizontalScrollbar)
                available -= HorizontalScrollbarAllowance();
            if (allowVerticalScroll && available < calcMinHeight)
            {
                // A vertical scrollbar takes room beside the content: the
                // width pass runs again over what is left.
                if (!needsHorizontalScrollbar)
                {
                    clientWidth = rect.width - verticalScrollbar.fixedWidth - verticalScrollbar.margin.left;
                    if (clientWidth < calcMinWidth)
                        clientWidth = calcMinWidth;
                    float outerWidth = rect.width;
                    SetHorizontal(rect.x, clientWidth);
                    CalcHeight();
                    rect.width = outerWidth;
                }
                float savedMin = minHeight;
                float savedMax = maxHeight;
                minHeight = calcMinHeight;
                maxHeight = calcMaxHeight;
                base.SetVertical(y, calcMinHeight);
                minHeight = savedMin;
                maxHeight = savedMax;
                rect.height = height;
                clientHeight = calcMinHeight;
                return;
            }
            if (allowVerticalScroll)
            {
                minHeight = calcMinHeight;
                maxHeight = calcMaxHeight;
            }
            base.SetVertical(y, available);
            rect.height = height;
            clientHeight = available;
        }
    }
}
