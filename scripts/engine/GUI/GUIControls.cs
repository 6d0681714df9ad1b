using System;

namespace DovedArizez
{
    public enum ScaleMode
    {
        StretchToFill = 0,
        ScaleAndCrop = 1,
        ScaleToFit = 2
    }

    // The simple controls: labels, boxes, textures, buttons, repeat buttons
    // and toggles. Each claims its control ID in call order, reacts to the
    // current event as its own type (Event.GetTypeForControl) and draws only
    // on repaint.
    public sealed partial class GUI
    {
        // Labels ----------------------------------------------------------

        public static void Label(Rect position, string text) { Label(position, GUIContent.Temp(text), skin.label); }
        public static void Label(Rect position, Texture image) { Label(position, GUIContent.Temp(image), skin.label); }
        public static void Label(Rect position, GUIContent content) { Label(position, content, skin.label); }
        public static void Label(Rect position, string text, GUIStyle style) { Label(position, GUIContent.Temp(text), style); }
        public static void Label(Rect position, Texture image, GUIStyle style) { Label(position, GUIContent.Temp(image), style); }

        // A hovered label's tooltip is the pass's tooltip; a label claims no ID.
        public static void Label(Rect position, GUIContent content, GUIStyle style)
        {
            GUIUtility.CheckOnGUI();
            Event evt = Event.current;
            if (evt.type != EventType.Repaint)
                return;
            style.Draw(position, content, false, false, false, false);
            string tip = content.tooltip;
            if (!string.IsNullOrEmpty(tip) && position.Contains(evt.mousePosition) &&
                GUIClip.visibleRect.Contains(evt.mousePosition))
            {
                s_HoverTooltip = tip;
                s_PassTooltip = tip;
                Vector2 corner = GUIUtility.GUIToScreenPoint(new Vector2(position.x, position.y));
                s_TooltipRect = new Rect(corner.x, corner.y, position.width, position.height);
            }
        }

        // Boxes -----------------------------------------------------------

        public static void Box(Rect position, string text) { Box(position, GUIContent.Temp(text), skin.box); }
        public static void Box(Rect position, Texture image) { Box(position, GUIContent.Temp(image), skin.box); }
        public static void Box(Rect position, GUIContent content) { Box(position, content, skin.box); }
        public static void Box(Rect position, string text, GUIStyle style) { Box(position, GUIContent.Temp(text), style); }
        public static void Box(Rect position, Texture image, GUIStyle style) { Box(position, GUIContent.Temp(image), style); }

        public static void Box(Rect position, GUIContent content, GUIStyle style)
        {
            GUIUtility.CheckOnGUI();
            int id = GUIUtility.GetControlID(s_BoxHash, FocusType.Passive);
            if (Event.current.type == EventType.Repaint)
                style.Draw(position, content, id);
        }

        // Textures --------------------------------------------------------

        public static void DrawTexture(Rect position, Texture image) { DrawTexture(position, image, ScaleMode.StretchToFill, true, 0f); }
        public static void DrawTexture(Rect position, Texture image, ScaleMode scaleMode)
        {
            DrawTexture(position, image, scaleMode, true, 0f);
        }
        public static void DrawTexture(Rect position, Texture image, ScaleMode scaleMode, bool alphaBlend)
        {
            DrawTexture(position, image, scaleMode, alphaBlend, 0f);
        }

        public static void DrawTexture(Rect position, Texture image, ScaleMode scaleMode, bool alphaBlend, float imageAspect)
        {
            if (Event.current.type != EventType.Repaint)
                return;
            InternalDrawTextureArguments arguments;
            if (CalculateTextureDraw(position, image, scaleMode, alphaBlend, imageAspect, out arguments))
                Graphics.DrawTexture(ref arguments);
        }

        // The draw record of a texture drawn into a rectangle in one of the
        // scale modes; false for an unknown mode, which draws nothing. With
        // no aspect given it is the texture's own, so a null texture raises
        // the null-reference exception here.
        internal static bool CalculateTextureDraw(Rect position, Texture image, ScaleMode scaleMode, bool alphaBlend,
                                                  float imageAspect, out InternalDrawTextureArguments arguments)
        {
            arguments = new InternalDrawTextureArguments();
            if (imageAspect == 0f)
                imageAspect = (float)image.width / (float)image.height;
            float aspect = position.width / position.height;
            Rect screen = position;
            Rect source = new Rect(0f, 0f, 1f, 1f);
            switch (scaleMode)
            {
            case ScaleMode.StretchToFill:
                break;
            case ScaleMode.ScaleAndCrop:
                if (imageAspect < aspect)
                {
                    float f = imageAspect / aspect;
                    source = new Rect(0f, (1f - f) * 0.5f, 1f, f);
                }
                else
                {
                    float f = aspect / imageAspect;
                    source = new Rect(0.5f - f * 0.5f, 0f, f, 1f);
                }
                break;
            case ScaleMode.ScaleToFit:
                if (imageAspect < aspect)
                {
                    float f = imageAspect / aspect;
                    screen = new Rect(position.x + position.width * (1f - f) * 0.5f, position.y, f * position.width,
                                      position.height);
                }
                else
                {
                    float f = aspect / imageAspect;
                    screen = new Rect(position.x, position.y + position.height * (1f - f) * 0.5f, position.width,
                                      f * position.height);
                }
                break;
            default:
                return false;
            }
            FillTextureRecord(ref arguments, screen, image, source, alphaBlend);
            return true;
        }

        static void FillTextureRecord(ref InternalDrawTextureArguments arguments, Rect screen, Texture image, Rect source,
                                      bool alphaBlend)
        {
            arguments.screenRect = screen;
            arguments.texture = image;
            arguments.sourceRect = source;
            arguments.leftBorder = 0;
            arguments.rightBorder = 0;
            arguments.topBorder = 0;
            arguments.bottomBorder = 0;
            arguments.color = s_Color;
            arguments.mat = alphaBlend ? blendMaterial : blitMaterial;
        }

        public static void DrawTextureWithTexCoords(Rect position, Texture image, Rect texCoords)
        {
            DrawTextureWithTexCoords(position, image, texCoords, true);
        }

        public static void DrawTextureWithTexCoords(Rect position, Texture image, Rect texCoords, bool alphaBlend)
        {
            if (Event.current.type != EventType.Repaint)
                return;
            InternalDrawTextureArguments arguments = new InternalDrawTextureArguments();
            FillTextureRecord(ref arguments, position, image, texCoords, alphaBlend);
            Graphics.DrawTexture(ref arguments);
        }

        // Buttons ---------------------------------------------------------

        public static bool Button(Rect position, string text) { return Button(position, GUIContent.Temp(text), skin.button); }
        public static bool Button(Rect position, Texture image) { return Button(position, GUIContent.Temp(image), skin.button); }
        public static bool Button(Rect position, GUIContent content) { return Button(position, content, skin.button); }
        public static bool Button(Rect position, string text, GUIStyle style) { return Button(position, GUIContent.Temp(text), style); }
        public static bool Button(Rect position, Texture image, GUIStyle style) { return Button(position, GUIContent.Temp(image), style); }

        // A mouse-down inside the control makes it the hot control and uses
        // the event.
        static void TakeMouseDown(int id, Rect position, Event evt)
        {
            if (!position.Contains(evt.mousePosition))
                return;
            GUIUtility.hotControl = id;
            evt.Use();
        }

        // A mouse-up ends the control's press when it is the hot control:
        // true when the mouse is released inside.
        static bool ReleasePress(int id, Rect position, Event evt)
        {
            if (GUIUtility.hotControl != id)
                return false;
            GUIUtility.hotControl = 0;
            evt.Use();
            return position.Contains(evt.mousePosition);
        }

        // True once, on the mouse-up inside after a mouse-down inside.
        public static bool Button(Rect position, GUIContent content, GUIStyle style)
        {
            GUIUtility.CheckOnGUI();
            int id = GUIUtility.GetControlID(s_ButtonHash, FocusType.Native, position);
            Event evt = Event.current;
            switch (evt.GetTypeForControl(id))
            {
            case EventType.MouseDown:
                TakeMouseDown(id, position, evt);
                return false;
            case EventType.MouseUp:
                return ReleasePress(id, position, evt);
            case EventType.MouseDrag:
                if (GUIUtility.hotControl == id)
                    evt.Use();
                return false;
            case EventType.Repaint:
                style.Draw(position, content, id);
                return false;
            default:
                return false;
            }
        }

        public static bool RepeatButton(Rect position, string text)
        {
            return DoRepeatButton(position, GUIContent.Temp(text), skin.button, FocusType.Native);
        }
        public static bool RepeatButton(Rect position, Texture image)
        {
            return DoRepeatButton(position, GUIContent.Temp(image), skin.button, FocusType.Native);
        }
        public static bool RepeatButton(Rect position, GUIContent content)
        {
            return DoRepeatButton(position, content, skin.button, FocusType.Native);
        }
        public static bool RepeatButton(Rect position, string text, GUIStyle style)
        {
            return DoRepeatButton(position, GUIContent.Temp(text), style, FocusType.Native);
        }
        public static bool RepeatButton(Rect position, Texture image, GUIStyle style)
        {
            return DoRepeatButton(position, GUIContent.Temp(image), style, FocusType.Native);
        }
        public static bool RepeatButton(Rect position, GUIContent content, GUIStyle style)
        {
            return DoRepeatButton(position, content, style, FocusType.Native);
        }

        // True on each repaint while held with the mouse inside.
        static bool DoRepeatButton(Rect position, GUIContent content, GUIStyle style, FocusType focusType)
        {
            GUIUtility.CheckOnGUI();
            int id = GUIUtility.GetControlID(s_RepeatButtonHash, focusType, position);
            Event evt = Event.current;
            switch (evt.GetTypeForControl(id))
            {
            case EventType.MouseDown:
                TakeMouseDown(id, position, evt);
                return false;
            case EventType.MouseUp:
                return ReleasePress(id, position, evt);
            case EventType.Repaint:
                style.Draw(position, content, id);
                return id == GUIUtility.hotControl && position.Contains(evt.mousePosition);
            default:
                return false;
            }
        }

        // Toggles ---------------------------------------------------------

        public static bool Toggle(Rect position, bool value, string text)
        {
            return Toggle(position, value, GUIContent.Temp(text), skin.toggle);
        }
        public static bool Toggle(Rect position, bool value, Texture image)
        {
            return Toggle(position, value, GUIContent.Temp(image), skin.toggle);
        }
        public static bool Toggle(Rect position, bool value, GUIContent content)
        {
            return Toggle(position, value, content, skin.toggle);
        }
        public static bool Toggle(Rect position, bool value, string text, GUIStyle style)
        {
            return Toggle(position, value, GUIContent.Temp(text), style);
        }
        public static bool Toggle(Rect position, bool value, Texture image, GUIStyle style)
        {
            return Toggle(position, value, GUIContent.Temp(image), style);
        }

        // Flips on the mouse-up inside after a mouse-down inside.
        public static bool Toggle(Rect position, bool value, GUIContent content, GUIStyle style)
        {
            GUIUtility.CheckOnGUI();
            int id = GUIUtility.GetControlID(s_ToggleHash, FocusType.Native, position);
            Event evt = Event.current;
            switch (evt.GetTypeForControl(id))
            {
            case EventType.MouseDown:
                TakeMouseDown(id, position, evt);
                break;
            case EventType.MouseUp:
                if (ReleasePress(id, position, evt))
                {
                    changed = true;
                    return !value;
                }
                break;
            case EventType.MouseDrag:
                if (GUIUtility.hotControl == id)
                    evt.Use();
                break;
            case EventType.Repaint:
                style.Draw(position, content, id, value);
                break;
            }
            return value;
        }

        // Control names -------------------------------------------------

        public static void SetNextControlName(string name) { GUIUtility.SetNextControlName(name); }
        public static string GetNameOfFocusedControl() { return GUIUtility.GetNameOfFocusedControl(); }
        public static void FocusControl(string name) { GUIUtility.FocusControl(name); }
    }
}
