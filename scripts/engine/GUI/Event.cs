using System;
using System.Collections.Generic;
using System.Globalization;
using System.Runtime.InteropServices;

namespace DovedArizez
{
    // One input or repaint event of the immediate-mode GUI. The instance
    // fields mirror the engine's InputEvent in order and width, so that the
    // engine copies one into the other: type, mouse position, delta, button,
    // modifiers, pressure, click count (32 bits each), the character (a
    // UTF-16 unit) and key code (16 bits each), and the engine's command-name
    // pointer, which managed code never reads.
    //
    // The type getter filters the stored type for the current event, so that
    // a disabled GUI and areas outside the clip do not react to input.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class Event
    {
        internal int m_Type;
        internal float m_MousePositionX;
        internal float m_MousePositionY;
        internal float m_DeltaX;
        internal float m_DeltaY;
        internal int m_Button;
        internal int m_Modifiers;
        internal float m_Pressure;
        internal int m_ClickCount;
        internal ushort m_Character;
        internal short m_KeyCode;
        internal IntPtr m_CommandName;

        static Event s_Current;
        static Dictionary<string, int> s_KeyNames;

        public Event() {}

        public static Event current { get { return s_Current; } set { s_Current = value; } }

        public EventType rawType { get { return (EventType)m_Type; } }

        public EventType type
        {
            get
            {
                EventType stored = (EventType)m_Type;
                if (!object.ReferenceEquals(this, s_Current))
                    return stored;
                if (!GUI.enabled)
                {
                    if (stored == EventType.Repaint || stored == EventType.Layout || stored == EventType.Used)
                        return stored;
                    return EventType.Ignore;
                }
                if (GUIClip.enabled)
                    return stored;
                if (stored == EventType.MouseDown || stored == EventType.MouseUp || stored == EventType.DragUpdated ||
                    stored == EventType.DragPerform)
                    return EventType.Ignore;
                return stored;
            }
            set { m_Type = (int)value; }
        }

        public Vector2 mousePosition { get { return new Vector2(m_MousePositionX, m_MousePositionY); } }
        public Vector2 delta { get { return new Vector2(m_DeltaX, m_DeltaY); } }

        public EventModifiers modifiers
        {
            get { return (EventModifiers)m_Modifiers; }
            set { m_Modifiers = (int)value; }
        }

        public bool shift { get { return (m_Modifiers & (int)EventModifiers.Shift) != 0; } }

        public char character
        {
            get { return (char)m_Character; }
            set { m_Character = value; }
        }

        public KeyCode keyCode
        {
            get { return (KeyCode)m_KeyCode; }
            set { m_KeyCode = (short)value; }
        }

        // The event counts as used by every later control.
        public void Use() { m_Type = (int)EventType.Used; }

        public bool isKey
        {
            get
            {
                EventType t = type;
                return t == EventType.KeyDown || t == EventType.KeyUp;
            }
        }

        public bool isMouse
        {
            get
            {
                EventType t = type;
                return t == EventType.MouseDown || t == EventType.MouseUp || t == EventType.MouseMove ||
                       t == EventType.MouseDrag;
            }
        }

        // The type as one control sees it: while a control holds the mouse,
        // pointer events go to it alone and key events to it and the keyboard
        // control, unless the pointer is inside the current clip.
        public EventType GetTypeForControl(int controlID)
        {
            if (GUIUtility.hotControl == 0)
                return type;
            EventType stored = (EventType)m_Type;
            switch (stored)
            {
                case EventType.MouseDown:
                case EventType.MouseUp:
                case EventType.MouseMove:
                case EventType.MouseDrag:
                    if (!GUI.enabled)
                        return EventType.Ignore;
                    if (GUIClip.enabled || GUIUtility.hotControl == controlID)
                        return stored;
                    return EventType.Ignore;
                case EventType.KeyDown:
                case EventType.KeyUp:
                case EventType.ScrollWheel:
                    if (!GUI.enabled)
                        return EventType.Ignore;
                    if (GUIClip.enabled || GUIUtility.hotControl == controlID || GUIUtility.keyboardControl == controlID)
                        return stored;
                    return EventType.Ignore;
                default:
                    return stored;
            }
        }

        // The key names KeyboardEvent knows besides single characters and key
        // code names; the position of a name selects its result.
        static readonly string[] kKeyNames = {
            "[0]", "[1]", "[2]", "[3]", "[4]", "[5]", "[6]", "[7]", "[8]", "[9]",
            "[.]", "[/]", "[-]", "[+]", "[=]", "equals", "[enter]",
            "up", "down", "left", "right", "insert", "home", "end",
            "page down", "page up", "pgup", "pgdown", "backspace", "delete", "tab",
            "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12", "f13", "f14", "f15",
            "escape", "return", "space",
        };

        static Dictionary<string, int> KeyNames()
        {
            if (s_KeyNames == null)
            {
                Dictionary<string, int> names = new Dictionary<string, int>(49);
                for (int i = 0; i < kKeyNames.Length; ++i)
                    names.Add(kKeyNames[i], i);
                s_KeyNames = names;
            }
            return s_KeyNames;
        }

        const int kFunctionKey = (int)EventModifiers.FunctionKey;

        // A key-down event from a description: leading # ^ & % add Shift,
        // Control, Alt and Command; the rest names the key ("a", "[enter]",
        // "f5", "page up", or a KeyCode name).
        public static Event KeyboardEvent(string key)
        {
            Event evt = new Event();
            evt.m_Type = (int)EventType.KeyDown;
            if (string.IsNullOrEmpty(key))
                return evt;
            int start = 0;
            for (; start < key.Length; ++start)
            {
                char c = key[start];
                if (c == '#')
                    evt.m_Modifiers |= (int)EventModifiers.Shift;
                else if (c == '^')
                    evt.m_Modifiers |= (int)EventModifiers.Control;
                else if (c == '&')
                    evt.m_Modifiers |= (int)EventModifiers.Alt;
                else if (c == '%')
                    evt.m_Modifiers |= (int)EventModifiers.Command;
                else
                    break;
            }
            string name = key.Substring(start).ToLower(CultureInfo.InvariantCulture);
            int position;
            if (KeyNames().TryGetValue(name, out position))
            {
                ApplyKeyName(evt, position);
                return evt;
            }
            if (name.Length == 1)
            {
                evt.m_Character = name[0];
                evt.m_KeyCode = (short)name[0];
                if (evt.m_Modifiers != 0)
                    evt.m_Character = 0;
                return evt;
            }
            try
            {
                evt.m_KeyCode = (short)(KeyCode)Enum.Parse(typeof(KeyCode), name, true);
            }
            catch (ArgumentException)
            {
                Debug.LogError("Unable to find key name that matches '" + name + "'");
            }
            return evt;
        }

        static void ApplyKeyName(Event evt, int position)
        {
            if (position <= 9)
            {
                evt.m_Character = (ushort)('0' + position);
                evt.m_KeyCode = (short)((int)KeyCode.Keypad0 + position);
                return;
            }
            switch (position)
            {
                case 10: evt.m_Character = '.'; evt.m_KeyCode = (short)KeyCode.KeypadPeriod; return;
                case 11: evt.m_Character = '/'; evt.m_KeyCode = (short)KeyCode.KeypadDivide; return;
                case 12: evt.m_Character = '-'; evt.m_KeyCode = (short)KeyCode.KeypadMinus; return;
                case 13: evt.m_Character = '+'; evt.m_KeyCode = (short)KeyCode.KeypadPlus; return;
                case 14:
                case 15: evt.m_Character = '='; evt.m_KeyCode = (short)KeyCode.Equals; return;
                case 16: evt.m_Character = '\n'; evt.m_KeyCode = (short)KeyCode.Enter; return;
                case 17: FunctionKey(evt, KeyCode.Up); return;
                case 18: FunctionKey(evt, KeyCode.Down); return;
                case 19: FunctionKey(evt, KeyCode.Left); return;
                case 20: FunctionKey(evt, KeyCode.Right); return;
                case 21: FunctionKey(evt, KeyCode.Insert); return;
                case 22: FunctionKey(evt, KeyCode.Home); return;
                case 23: FunctionKey(evt, KeyCode.End); return;
                case 24: FunctionKey(evt, KeyCode.PageDown); return;
                case 25:
                case 26: FunctionKey(evt, KeyCode.PageUp); return;
                case 27: FunctionKey(evt, KeyCode.PageDown); return;
                case 28: FunctionKey(evt, KeyCode.Backspace); return;
                case 29: FunctionKey(evt, KeyCode.Delete); return;
                case 30: evt.m_KeyCode = (short)KeyCode.Tab; return;
                case 46: evt.m_KeyCode = (short)KeyCode.Escape; return;
                case 47:
                    evt.m_Character = '\n';
                    evt.m_KeyCode = (short)KeyCode.Return;
                    evt.m_Modifiers &= ~kFunctionKey;
                    return;
                case 48:
                    evt.m_Character = ' ';
                    evt.m_KeyCode = (short)KeyCode.Space;
                    evt.m_Modifiers &= ~kFunctionKey;
                    return;
                default: // 31 to 45: F1 to F15
                    FunctionKey(evt, (KeyCode)((int)KeyCode.F1 + position - 31));
                    return;
            }
        }

        static void FunctionKey(Event evt, KeyCode code)
        {
            evt.m_KeyCode = (short)code;
            evt.m_Modifiers |= kFunctionKey;
        }

        public override int GetHashCode()
        {
            int hash = 1;
            if (isKey)
                hash = (ushort)m_KeyCode;
            if (isMouse)
                hash = mousePosition.GetHashCode();
            return (hash * 37) | m_Modifiers;
        }

        public override bool Equals(object obj)
        {
            if (obj == null)
                return false;
            if (object.ReferenceEquals(this, obj))
                return true;
            if (obj.GetType() != GetType())
                return false;
            Event other = (Event)obj;
            if (type != other.type || m_Modifiers != other.m_Modifiers)
                return false;
            if (isKey)
                return m_KeyCode == other.m_KeyCode && m_Modifiers == other.m_Modifiers;
            if (isMouse)
                return mousePosition == other.mousePosition;
            return false;
        }

        public override string ToString()
        {
            if (isKey)
            {
                if (m_Character == 0)
                    return string.Format(CultureInfo.InvariantCulture, "Event:{0}   Character:\\0   Modifiers:{1}   KeyCode:{2}",
                                         type, modifiers, keyCode);
                return "Event:" + type + "   Character:" + ((int)m_Character).ToString(CultureInfo.InvariantCulture) +
                       "   Modifiers:" + modifiers + "   KeyCode:" + keyCode;
            }
            if (isMouse)
                return string.Format(CultureInfo.InvariantCulture, "Event: {0}   Position: {1} Modifiers: {2}", type,
                                     mousePosition, modifiers);
            return "" + type;
        }
    }
}
