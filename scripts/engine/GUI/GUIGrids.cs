using System;

namespace DovedArizez
{
    // Button grids (toolbars and selection grids), sliders and scrollbars.
    public sealed partial class GUI
    {
        // Held arrow buttons and slider troughs step on the wall clock: the
        // first repeat 250 ms after the press, then every 30 ms. The clock is
        // a field so that the tests can set the time.
        internal static Func<DateTime> s_Now = () => DateTime.Now;
        internal static int s_ScrollControlID;
        internal static DateTime nextScrollStepTime = DateTime.Now;
        internal static int scrollTroughSide;
        internal static float scrollStepSize = 10f;

        const string kFirstSuffix = "left";
        const string kMiddleSuffix = "mid";
        const string kLastSuffix = "right";

        // Toolbars and selection grids ----------------------------------

        public static int Toolbar(Rect position, int selected, string[] texts)
        {
            return Toolbar(position, selected, GUIContent.Temp(texts), skin.button);
        }
        public static int Toolbar(Rect position, int selected, Texture[] images)
        {
            return Toolbar(position, selected, GUIContent.Temp(images), skin.button);
        }
        public static int Toolbar(Rect position, int selected, GUIContent[] contents)
        {
            return Toolbar(position, selected, contents, skin.button);
        }
        public static int Toolbar(Rect position, int selected, string[] texts, GUIStyle style)
        {
            return Toolbar(position, selected, GUIContent.Temp(texts), style);
        }
        public static int Toolbar(Rect position, int selected, Texture[] images, GUIStyle style)
        {
            return Toolbar(position, selected, GUIContent.Temp(images), style);
        }

        public static int Toolbar(Rect position, int selected, GUIContent[] contents, GUIStyle style)
        {
            GUIStyle first, middle, last;
            FindStyles(ref style, out first, out middle, out last, kFirstSuffix, kMiddleSuffix, kLastSuffix);
            return DoButtonGrid(position, selected, contents, contents.Length, style, first, middle, last);
        }

        public static int SelectionGrid(Rect position, int selected, string[] texts, int xCount)
        {
            return SelectionGrid(position, selected, GUIContent.Temp(texts), xCount, null);
        }
        public static int SelectionGrid(Rect position, int selected, Texture[] images, int xCount)
        {
            return SelectionGrid(position, selected, GUIContent.Temp(images), xCount, null);
        }
        public static int SelectionGrid(Rect position, int selected, GUIContent[] content, int xCount)
        {
            return SelectionGrid(position, selected, content, xCount, null);
        }
        public static int SelectionGrid(Rect position, int selected, string[] texts, int xCount, GUIStyle style)
        {
            return SelectionGrid(position, selected, GUIContent.Temp(texts), xCount, style);
        }
        public static int SelectionGrid(Rect position, int selected, Texture[] images, int xCount, GUIStyle style)
        {
            return SelectionGrid(position, selected, GUIContent.Temp(images), xCount, style);
        }

        public static int SelectionGrid(Rect position, int selected, GUIContent[] contents, int xCount, GUIStyle style)
        {
            if (style == null)
                style = skin.button;
            return DoButtonGrid(position, selected, contents, xCount, style, style, style, style);
        }

        // The first, middle and last segment styles of a toolbar: the style's
        // name with a suffix, else the middle style (else the style itself).
        internal static void FindStyles(ref GUIStyle style, out GUIStyle firstStyle, out GUIStyle midStyle,
                                        out GUIStyle lastStyle, string first, string mid, string last)
        {
            if (style == null)
                style = skin.button;
            string baseName = style.name;
            midStyle = skin.FindStyle(baseName + mid);
            if (midStyle == null)
                midStyle = style;
            firstStyle = skin.FindStyle(baseName + first);
            if (firstStyle == null)
                firstStyle = midStyle;
            lastStyle = skin.FindStyle(baseName + last);
            if (lastStyle == null)
                lastStyle = midStyle;
        }

        internal static int CalcTotalHorizSpacing(int xCount, GUIStyle style, GUIStyle firstStyle, GUIStyle midStyle,
                                                  GUIStyle lastStyle)
        {
            if (xCount < 2)
                return 0;
            if (xCount == 2)
                return Mathf.Max(firstStyle.margin.right, lastStyle.margin.left);
            int inner = Mathf.Max(midStyle.margin.left, midStyle.margin.right);
            return Mathf.Max(firstStyle.margin.right, midStyle.margin.left) +
                   Mathf.Max(midStyle.margin.right, lastStyle.margin.left) + inner * (xCount - 3);
        }

        internal static int DoButtonGrid(Rect position, int selected, GUIContent[] contents, int xCount, GUIStyle style,
                                         GUIStyle firstStyle, GUIStyle midStyle, GUIStyle lastStyle)
        {
            GUIUtility.CheckOnGUI();
            int count = contents.Length;
            if (count == 0)
                return selected;
            int id = GUIUtility.GetControlID(s_ButtonGridHash, FocusType.Native, position);
            int rows = count / xCount;
            if (count % xCount != 0)
                rows++;
            float spacing = CalcTotalHorizSpacing(xCount, style, firstStyle, midStyle, lastStyle);
            float vertical = Mathf.Max(style.margin.top, style.margin.bottom) * (rows - 1);
            float cellWidth = (position.width - spacing) / xCount;
            float cellHeight = (position.height - vertical) / rows;
            if (style.fixedWidth != 0f)
                cellWidth = style.fixedWidth;
            if (style.fixedHeight != 0f)
                cellHeight = style.fixedHeight;

            Event evt = Event.current;
            switch (evt.GetTypeForControl(id))
            {
            case EventType.MouseDown:
                if (position.Contains(evt.mousePosition))
                {
                    Rect[] cells = CalcMouseRects(position, count, xCount, cellWidth, cellHeight, style, firstStyle,
                                                  midStyle, lastStyle, false);
                    if (GetButtonGridMouseSelection(cells, evt.mousePosition, true) != -1)
                    {
                        GUIUtility.hotControl = id;
                        evt.Use();
                    }
                }
                break;
            case EventType.MouseDrag:
                if (GUIUtility.hotControl == id)
                    evt.Use();
                break;
            case EventType.MouseUp:
                if (GUIUtility.hotControl == id)
                {
                    GUIUtility.hotControl = 0;
                    evt.Use();
                    Rect[] cells = CalcMouseRects(position, count, xCount, cellWidth, cellHeight, style, firstStyle,
                                                  midStyle, lastStyle, false);
                    int chosen = GetButtonGridMouseSelection(cells, evt.mousePosition, true);
                    changed = true;
                    return chosen;
                }
                break;
            case EventType.Repaint:
            {
                GUIClip.Push(position);
                Rect local = new Rect(0f, 0f, position.width, position.height);
                Rect[] cells = CalcMouseRects(local, count, xCount, cellWidth, cellHeight, style, firstStyle, midStyle,
                                              lastStyle, false);
                bool held = GUIUtility.hotControl == id;
                int hover = GetButtonGridMouseSelection(cells, evt.mousePosition, held);
                if (local.Contains(evt.mousePosition))
                    GUIUtility.mouseUsed = true;
                bool hoverAllowed = (GUIClip.enabled || held) && (held || GUIUtility.hotControl == 0);
                for (int i = 0; i < count; ++i)
                {
                    GUIStyle cellStyle = i == 0 ? firstStyle : midStyle;
                    if (i == count - 1)
                        cellStyle = lastStyle;
                    if (count == 1)
                        cellStyle = style;
                    if (i != selected)
                        cellStyle.Draw(cells[i], contents[i], i == hover && hoverAllowed, held && enabled, false, false);
                }
                if (selected >= 0 && selected < count)
                {
                    GUIStyle cellStyle = selected == 0 ? firstStyle : midStyle;
                    if (selected == count - 1)
                        cellStyle = lastStyle;
                    if (count == 1)
                        cellStyle = style;
                    bool active = held || (selected == hover && GUIUtility.hotControl == 0);
                    cellStyle.Draw(cells[selected], contents[selected], selected == hover && hoverAllowed, active, true,
                                   false);
                }
                GUIClip.Pop();
                break;
            }
            }
            return selected;
        }

        // The cells' rectangles in order, whole pixels along x so that
        // neighbours share their edge.
        internal static Rect[] CalcMouseRects(Rect position, int count, int xCount, float elemWidth, float elemHeight,
                                              GUIStyle style, GUIStyle firstStyle, GUIStyle midStyle, GUIStyle lastStyle,
                                              bool addBorders)
        {
            int inRow = 0;
            float x = position.xMin;
            float y = position.yMin;
            GUIStyle current = style;
            Rect[] cells = new Rect[count];
            if (count > 1)
                current = firstStyle;
            for (int i = 0; i < count; ++i)
            {
                Rect cell = new Rect(x, y, elemWidth, elemHeight);
                if (addBorders)
                    cell = current.margin.Add(cell);
                cell.width = Mathf.Round(cell.x + cell.width) - Mathf.Round(cell.x);
                cell.x = Mathf.Round(cell.x);
                cells[i] = cell;
                GUIStyle next = i == count - 2 ? lastStyle : midStyle;
                x += elemWidth + Mathf.Max(current.margin.right, next.margin.left);
                inRow++;
                if (inRow >= xCount)
                {
                    inRow = 0;
                    y += elemHeight + Mathf.Max(style.margin.top, style.margin.bottom);
                    x = position.xMin;
                }
            }
            return cells;
        }

        // The cell under the point; with the nearest search, else the closest
        // cell (the earliest of equals), -1 when none is near enough.
        internal static int GetButtonGridMouseSelection(Rect[] buttonRects, Vector2 mousePos, bool findNearest)
        {
            for (int i = 0; i < buttonRects.Length; ++i)
                if (buttonRects[i].Contains(mousePos))
                    return i;
            if (!findNearest)
                return -1;
            float best = 10000000f;
            int found = -1;
            for (int i = 0; i < buttonRects.Length; ++i)
            {
                Rect cell = buttonRects[i];
                Vector2 closest = new Vector2(Mathf.Clamp(mousePos.x, cell.xMin, cell.xMax),
                                              Mathf.Clamp(mousePos.y, cell.yMin, cell.yMax));
                float distance = (mousePos - closest).sqrMagnitude;
                if (distance < best)
                {
                    found = i;
                    best = distance;
                }
            }
            return found;
        }

        // Sliders ---------------------------------------------------------

        public static float HorizontalSlider(Rect position, float value, float leftValue, float rightValue)
        {
            return HorizontalSlider(position, value, leftValue, rightValue, skin.horizontalSlider,
                                    skin.horizontalSliderThumb);
        }

        public static float HorizontalSlider(Rect position, float value, float leftValue, float rightValue,
                                             GUIStyle slider, GUIStyle thumb)
        {
            int id = GUIUtility.GetControlID(s_SliderHash, FocusType.Native, position);
            return Slider(position, value, 0f, leftValue, rightValue, slider, thumb, true, id);
        }

        public static float VerticalSlider(Rect position, float value, float topValue, float bottomValue)
        {
            return VerticalSlider(position, value, topValue, bottomValue, skin.verticalSlider, skin.verticalSliderThumb);
        }

        public static float VerticalSlider(Rect position, float value, float topValue, float bottomValue,
                                           GUIStyle slider, GUIStyle thumb)
        {
            int id = GUIUtility.GetControlID(s_SliderHash, FocusType.Native, position);
            return Slider(position, value, 0f, topValue, bottomValue, slider, thumb, false, id);
        }

        public static float Slider(Rect position, float value, float size, float start, float end, GUIStyle slider,
                                   GUIStyle thumb, bool horiz, int id)
        {
            GUIUtility.CheckOnGUI();
            SliderHandler handler = new SliderHandler(position, value, size, start, end, slider, thumb, horiz, id);
            return handler.Handle();
        }

        // Scrollbars ------------------------------------------------------

        public static float HorizontalScrollbar(Rect position, float value, float size, float leftValue,
                                                float rightValue)
        {
            GUISkin s = skin;
            return Scroller(position, value, size, leftValue, rightValue, s.horizontalScrollbar,
                            s.horizontalScrollbarThumb, s.horizontalScrollbarLeftButton,
                            s.horizontalScrollbarRightButton, true);
        }

        public static float HorizontalScrollbar(Rect position, float value, float size, float leftValue,
                                                float rightValue, GUIStyle style)
        {
            GUISkin s = skin;
            return Scroller(position, value, size, leftValue, rightValue, style, s.GetStyle(style.name + "thumb"),
                            s.GetStyle(style.name + "leftbutton"), s.GetStyle(style.name + "rightbutton"), true);
        }

        public static float VerticalScrollbar(Rect position, float value, float size, float topValue,
                                              float bottomValue)
        {
            GUISkin s = skin;
            return Scroller(position, value, size, topValue, bottomValue, s.verticalScrollbar,
                            s.verticalScrollbarThumb, s.verticalScrollbarUpButton, s.verticalScrollbarDownButton,
                            false);
        }

        public static float VerticalScrollbar(Rect position, float value, float size, float topValue,
                                              float bottomValue, GUIStyle style)
        {
            GUISkin s = skin;
            return Scroller(position, value, size, topValue, bottomValue, style, s.GetStyle(style.name + "thumb"),
                            s.GetStyle(style.name + "upbutton"), s.GetStyle(style.name + "downbutton"), false);
        }

        // A slider between two arrow buttons that step while held; the value
        // stays within [low, high - size] whichever way the range runs.
        internal static float Scroller(Rect position, float value, float size, float leftValue, float rightValue,
                                       GUIStyle slider, GUIStyle thumb, GUIStyle leftButton, GUIStyle rightButton,
                                       bool horiz)
        {
            GUIUtility.CheckOnGUI();
            int id = GUIUtility.GetControlID(s_SliderHash, FocusType.Passive, position);
            Rect sliderRect, decreaseRect, increaseRect;
            if (horiz)
            {
                sliderRect = new Rect(position.x + leftButton.fixedWidth, position.y,
                                      position.width - leftButton.fixedWidth - rightButton.fixedWidth, position.height);
                decreaseRect = new Rect(position.x, position.y, leftButton.fixedWidth, position.height);
                increaseRect = new Rect(position.xMax - rightButton.fixedWidth, position.y, rightButton.fixedWidth,
                                        position.height);
            }
            else
            {
                sliderRect = new Rect(position.x, position.y + leftButton.fixedHeight, position.width,
                                      position.height - leftButton.fixedHeight - rightButton.fixedHeight);
                decreaseRect = new Rect(position.x, position.y, position.width, leftButton.fixedHeight);
                increaseRect = new Rect(position.x, position.yMax - rightButton.fixedHeight, position.width,
                                        rightButton.fixedHeight);
            }
            value = Slider(sliderRect, value, size, leftValue, rightValue, slider, thumb, horiz, id);
            bool wasMouseUp = Event.current.type == EventType.MouseUp;
            float step = leftValue < rightValue ? 1f : -1f;
            if (ScrollerRepeatButton(id, decreaseRect, leftButton))
                value -= scrollStepSize * step;
            if (ScrollerRepeatButton(id, increaseRect, rightButton))
                value += scrollStepSize * step;
            if (wasMouseUp && Event.current.type == EventType.Used)
                s_ScrollControlID = 0;
            if (leftValue < rightValue)
                value = Mathf.Clamp(value, leftValue, rightValue - size);
            else
                value = Mathf.Clamp(value, rightValue, leftValue - size);
            return value;
        }

        internal static bool ScrollerRepeatButton(int scrollerID, Rect rect, GUIStyle style)
        {
            bool fired = false;
            if (DoRepeatButton(rect, GUIContent.none, style, FocusType.Passive))
            {
                bool newPress = s_ScrollControlID != scrollerID;
                s_ScrollControlID = scrollerID;
                if (newPress)
                {
                    fired = true;
                    nextScrollStepTime = s_Now().AddMilliseconds(250.0);
                }
                else if (s_Now() >= nextScrollStepTime)
                {
                    fired = true;
                    nextScrollStepTime = s_Now().AddMilliseconds(30.0);
                }
                if (fired)
                    changed = true;
                if (Event.current.type == EventType.Repaint)
                    InternalRepaintEditorWindow();
            }
            return fired;
        }

        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        internal static extern void InternalRepaintEditorWindow();
    }

    // The state a slider keeps per control ID between events.
    internal sealed class SliderState
    {
        public float dragStartPos;
        public float dragStartValue;
        public bool isDragging;
    }

    // One call of a slider: its arguments and the thumb rectangle, computed
    // once.
    internal struct SliderHandler
    {
        readonly Rect position;
        readonly float currentValue;
        readonly float size;
        readonly float start;
        readonly float end;
        readonly GUIStyle slider;
        readonly GUIStyle thumb;
        readonly bool horiz;
        readonly int id;
        Rect? cachedThumbRect;

        public SliderHandler(Rect position, float currentValue, float size, float start, float end, GUIStyle slider,
                             GUIStyle thumb, bool horiz, int id)
        {
            this.position = position;
            this.currentValue = currentValue;
            this.size = size;
            this.start = start;
            this.end = end;
            this.slider = slider;
            this.thumb = thumb;
            this.horiz = horiz;
            this.id = id;
            cachedThumbRect = null;
        }

        public float Handle()
        {
            if (slider == null || thumb == null)
                return currentValue;
            switch (CurrentEventType())
            {
            case EventType.MouseDown:
                return OnMouseDown();
            case EventType.MouseDrag:
                return OnMouseDrag();
            case EventType.MouseUp:
                return OnMouseUp();
            case EventType.Repaint:
                return OnRepaint();
            default:
                return currentValue;
            }
        }

        float OnMouseDown()
        {
            if (!position.Contains(CurrentEvent().mousePosition) || IsEmptySlider())
                return currentValue;
            GUI.scrollTroughSide = 0;
            GUIUtility.hotControl = id;
            CurrentEvent().Use();
            if (ThumbSelectionRect().Contains(CurrentEvent().mousePosition))
            {
                StartDraggingWithValue(ClampedCurrentValue());
                return currentValue;
            }
            GUI.changed = true;
            if (SupportsPageMovements())
            {
                SliderState().isDragging = false;
                GUI.nextScrollStepTime = GUI.s_Now().AddMilliseconds(250.0);
                GUI.scrollTroughSide = CurrentScrollTroughSide();
                return PageMovementValue();
            }
            float value = ValueForCurrentMousePosition();
            StartDraggingWithValue(value);
            return Clamp(value);
        }

        float OnMouseDrag()
        {
            if (GUIUtility.hotControl != id)
                return currentValue;
            SliderState state = SliderState();
            if (!state.isDragging)
                return currentValue;
            GUI.changed = true;
            CurrentEvent().Use();
            float delta = MousePosition() - state.dragStartPos;
            return Clamp(state.dragStartValue + delta / ValuesPerPixel());
        }

        float OnMouseUp()
        {
            if (GUIUtility.hotControl == id)
            {
                CurrentEvent().Use();
                GUIUtility.hotControl = 0;
            }
            return currentValue;
        }

        float OnRepaint()
        {
            slider.Draw(position, GUIContent.none, id);
            thumb.Draw(ThumbRect(), GUIContent.none, id);
            if (GUIUtility.hotControl != id || !position.Contains(CurrentEvent().mousePosition) || IsEmptySlider())
                return currentValue;
            if (ThumbRect().Contains(CurrentEvent().mousePosition))
            {
                if (GUI.scrollTroughSide != 0)
                    GUIUtility.hotControl = 0;
                return currentValue;
            }
            GUI.InternalRepaintEditorWindow();
            DateTime now = GUI.s_Now();
            if (now < GUI.nextScrollStepTime)
                return currentValue;
            if (CurrentScrollTroughSide() != GUI.scrollTroughSide)
                return currentValue;
            GUI.nextScrollStepTime = now.AddMilliseconds(30.0);
            if (SupportsPageMovements())
            {
                SliderState().isDragging = false;
                GUI.changed = true;
                return PageMovementValue();
            }
            return ClampedCurrentValue();
        }

        EventType CurrentEventType() { return CurrentEvent().GetTypeForControl(id); }

        int CurrentScrollTroughSide()
        {
            float mouse = horiz ? CurrentEvent().mousePosition.x : CurrentEvent().mousePosition.y;
            float thumbStart = horiz ? ThumbRect().x : ThumbRect().y;
            return mouse > thumbStart ? 1 : -1;
        }

        bool IsEmptySlider() { return start == end; }

        bool SupportsPageMovements() { return size != 0f && GUI.usePageScrollbars; }

        float PageMovementValue()
        {
            float value = currentValue;
            int sign = start > end ? -1 : 1;
            if (MousePosition() > PageUpMovementBound())
                value += size * sign * 0.9f;
            else
                value -= size * sign * 0.9f;
            return Clamp(value);
        }

        float PageUpMovementBound()
        {
            if (horiz)
                return ThumbRect().xMax - position.x;
            return ThumbRect().yMax - position.y;
        }

        Event CurrentEvent() { return Event.current; }

        float ValueForCurrentMousePosition()
        {
            if (horiz)
                return (MousePosition() - ThumbRect().width * 0.5f) / ValuesPerPixel() + start - size * 0.5f;
            return (MousePosition() - ThumbRect().height * 0.5f) / ValuesPerPixel() + start - size * 0.5f;
        }

        float Clamp(float value) { return Mathf.Clamp(value, MinValue(), MaxValue()); }

        Rect ThumbSelectionRect()
        {
            Rect rect = ThumbRect();
            const float minimum = 12f;
            if (rect.width < minimum)
            {
                rect.x -= (minimum - rect.width) / 2f;
                rect.width = minimum;
            }
            if (rect.height < minimum)
            {
                rect.y -= (minimum - rect.height) / 2f;
                rect.height = minimum;
            }
            return rect;
        }

        void StartDraggingWithValue(float dragStartValue)
        {
            SliderState state = SliderState();
            state.dragStartPos = MousePosition();
            state.dragStartValue = dragStartValue;
            state.isDragging = true;
        }

        SliderState SliderState() { return (SliderState)GUIUtility.GetStateObject(typeof(SliderState), id); }

        Rect ThumbRect()
        {
            if (!cachedThumbRect.HasValue)
                cachedThumbRect = horiz ? HorizontalThumbRect() : VerticalThumbRect();
            return cachedThumbRect.Value;
        }

        Rect VerticalThumbRect()
        {
            float ppv = ValuesPerPixel();
            if (start < end)
                return new Rect(position.x + slider.padding.left,
                                (ClampedCurrentValue() - start) * ppv + position.y + slider.padding.top,
                                position.width - slider.padding.horizontal, size * ppv + ThumbSize());
            return new Rect(position.x + slider.padding.left,
                            (ClampedCurrentValue() + size - start) * ppv + position.y + slider.padding.top,
                            position.width - slider.padding.horizontal, size * -ppv + ThumbSize());
        }

        Rect HorizontalThumbRect()
        {
            float ppv = ValuesPerPixel();
            if (start < end)
                return new Rect((ClampedCurrentValue() - start) * ppv + position.x + slider.padding.left,
                                position.y + slider.padding.top, size * ppv + ThumbSize(),
                                position.height - slider.padding.vertical);
            return new Rect((ClampedCurrentValue() + size - start) * ppv + position.x + slider.padding.left,
                            position.y, size * -ppv + ThumbSize(), position.height);
        }

        float ClampedCurrentValue() { return Clamp(currentValue); }

        float MousePosition()
        {
            if (horiz)
                return CurrentEvent().mousePosition.x - position.x;
            return CurrentEvent().mousePosition.y - position.y;
        }

        float ValuesPerPixel()
        {
            if (horiz)
                return (position.width - slider.padding.horizontal - ThumbSize()) / (end - start);
            return (position.height - slider.padding.vertical - ThumbSize()) / (end - start);
        }

        float ThumbSize()
        {
            if (horiz)
                return thumb.fixedWidth != 0f ? thumb.fixedWidth : thumb.padding.horizontal;
            return thumb.fixedHeight != 0f ? thumb.fixedHeight : thumb.padding.vertical;
        }

        float MaxValue() { return Mathf.Max(start, end) - size; }

        float MinValue() { return Mathf.Min(start, end); }
    }
}
