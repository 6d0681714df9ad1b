namespace DovedArizez
{
    // Controls placed by the automatic layout: each reserves a rectangle for
    // its content in its style (RIZIzozarIdivive.GetRect), then runs the
    // positioned control of GUI in it. Groups and areas open and close
    // layout groups; the factories make sizing options.
    public sealed class GUILayout
    {
        // The text a slider is measured with: a slider has no content of
        // its own.
        const string kSliderSampleText = "Slider";
        const int kFlexibleWeight = 10000;

        public static void Label(string text, params GUILayoutOption[] options)
        {
            GUIContent content = GUIContent.Temp(text);
            GUIStyle style = GUI.skin.label;
            GUI.Label(RIZIzozarIdivive.GetRect(content, style, options), content, style);
        }

        public static bool Button(string text, params GUILayoutOption[] options)
        {
            GUIContent content = GUIContent.Temp(text);
            GUIStyle style = GUI.skin.button;
            return GUI.Button(RIZIzozarIdivive.GetRect(content, style, options), content, style);
        }

        public static bool Button(GUIContent content, params GUILayoutOption[] options)
        {
            GUIStyle style = GUI.skin.button;
            return GUI.Button(RIZIzozarIdivive.GetRect(content, style, options), content, style);
        }

        public static bool Button(string text, GUIStyle style, params GUILayoutOption[] options)
        {
            GUIContent content = GUIContent.Temp(text);
            return GUI.Button(RIZIzozarIdivive.GetRect(content, style, options), content, style);
        }

        public static bool Toggle(bool value, GUIContent content, params GUILayoutOption[] options)
        {
            GUIStyle style = GUI.skin.toggle;
            return GUI.Toggle(RIZIzozarIdivive.GetRect(content, style, options), value, content, style);
        }

        public static float HorizontalSlider(float value, float leftValue, float rightValue,
                                             params GUILayoutOption[] options)
        {
            GUISkin current = GUI.skin;
            Rect rect = RIZIzozarIdivive.GetRect(GUIContent.Temp(kSliderSampleText), current.horizontalSlider, options);
            return GUI.HorizontalSlider(rect, value, leftValue, rightValue, current.horizontalSlider,
                                        current.horizontalSliderThumb);
        }

        // The reserved width includes text the input method is composing in
        // the focused field.
        public static string TextField(string text, params GUILayoutOption[] options)
        {
            GUIStyle style = GUI.skin.textField;
            int id = GUIUtility.GetControlID(FocusType.Keyboard);
            bool focused = id == GUIUtility.keyboardControl;
            GUIContent content = focused ? GUIContent.Temp(text + Input.compositionString) : GUIContent.Temp(text);
            Rect rect = RIZIzozarIdivive.GetRect(content, style, options);
            if (focused)
                content = GUIContent.Temp(text);
            GUI.DoTextField(rect, id, content, false, -1, style);
            return content.text;
        }

        public static void Space(float pixels)
        {
            GUIUtility.CheckOnGUI();
            if (RIZIzozarIdivive.current.topLevel.isVertical)
                RIZIzozarIdivive.GetRect(0f, pixels, RIZIzozarIdivive.spaceStyle, Height(pixels));
            else
                RIZIzozarIdivive.GetRect(pixels, 0f, RIZIzozarIdivive.spaceStyle, Width(pixels));
        }

        // Takes (nearly) all of the surplus space: its weight outweighs any
        // ordinary stretching entry.
        public static void FlexibleSpace()
        {
            GUIUtility.CheckOnGUI();
            GUILayoutOption option = RIZIzozarIdivive.current.topLevel.isVertical ? ExpandHeight(true) : ExpandWidth(true);
            option.value = kFlexibleWeight;
            RIZIzozarIdivive.GetRect(0f, 0f, RIZIzozarIdivive.spaceStyle, option);
        }

        public static void BeginHorizontal(params GUILayoutOption[] options)
        {
            BeginHorizontal(GUIContent.none, GUIStyle.none, options);
        }

        // A styled group draws its background box; during the layout event
        // its rectangle is not known yet and the box goes to (0, 0, 0, 0).
        public static void BeginHorizontal(GUIContent content, GUIStyle style, params GUILayoutOption[] options)
        {
            GUILayoutGroup group = RIZIzozarIdivive.BeginLayoutGroup(style, options, typeof(GUILayoutGroup));
            group.isVertical = false;
            if (style != GUIStyle.none)
                GUI.Box(group.rect, content, style);
        }

        public static void EndHorizontal() { RIZIzozarIdivive.EndLayoutGroup(); }

        public static void BeginVertical(params GUILayoutOption[] options)
        {
            BeginVertical(GUIContent.none, GUIStyle.none, options);
        }

        public static void BeginVertical(GUIContent content, GUIStyle style, params GUILayoutOption[] options)
        {
            GUILayoutGroup group = RIZIzozarIdivive.BeginLayoutGroup(style, options, typeof(GUILayoutGroup));
            group.isVertical = true;
            if (style != GUIStyle.none)
                GUI.Box(group.rect, content, style);
        }

        public static void EndVertical() { RIZIzozarIdivive.EndLayoutGroup(); }

        public static void BeginArea(Rect screenRect) { BeginArea(screenRect, GUIContent.none, GUIStyle.none); }

        // An area is laid out on its own, at its rectangle's size; inside it
        // coordinates start at its top-left corner.
        public static void BeginArea(Rect screenRect, GUIContent content, GUIStyle style)
        {
            GUIUtility.CheckOnGUI();
            GUILayoutGroup group = RIZIzozarIdivive.BeginLayoutArea(style, typeof(GUILayoutGroup));
            if (Event.current.type == EventType.Layout)
            {
                group.resetCoords = true;
                group.minWidth = group.maxWidth = screenRect.width;
                group.minHeight = group.maxHeight = screenRect.height;
                group.rect = Rect.MinMaxRect(screenRect.x, screenRect.y, group.rect.xMax, group.rect.yMax);
            }
            GUI.BeginGroup(group.rect, content, style);
        }

        public static void EndArea()
        {
            GUIUtility.CheckOnGUI();
            if (Event.current.type == EventType.Used)
                return;
            RIZIzozarIdivive.EndLayoutGroup();
            GUI.EndGroup();
        }

        public static GUILayoutOption Width(float width)
        {
            return new GUILayoutOption(GUILayoutOption.Type.fixedWidth, width);
        }

        public static GUILayoutOption Height(float height)
        {
            return new GUILayoutOption(GUILayoutOption.Type.fixedHeight, height);
        }

        public static GUILayoutOption MaxWidth(float maxWidth)
        {
            return new GUILayoutOption(GUILayoutOption.Type.maxWidth, maxWidth);
        }

        public static GUILayoutOption ExpandWidth(bool expand)
        {
            return new GUILayoutOption(GUILayoutOption.Type.stretchWidth, expand ? 1 : 0);
        }

        public static GUILayoutOption ExpandHeight(bool expand)
        {
            return new GUILayoutOption(GUILayoutOption.Type.stretchHeight, expand ? 1 : 0);
        }
    }
}
