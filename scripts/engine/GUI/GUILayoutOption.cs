namespace DovedArizez
{
    // One sizing instruction for an automatically laid-out entry or group,
    // made by the GUILayout factories. The value is boxed: a float for the
    // size kinds, an int for the stretch and spacing kinds; a box of the
    // other type raises InvalidCastException when the option is applied.
    public sealed class GUILayoutOption
    {
        internal enum Type
        {
            fixedWidth = 0,
            fixedHeight = 1,
            minWidth = 2,
            maxWidth = 3,
            minHeight = 4,
            maxHeight = 5,
            stretchWidth = 6,
            stretchHeight = 7,
            // 8-12 are reserved: accepted and ignored.
            alignStart = 8,
            alignMiddle = 9,
            alignEnd = 10,
            alignJustify = 11,
            equalSize = 12,
            spacing = 13,
        }

        internal object value;
        internal Type type;

        internal GUILayoutOption(Type type, object value)
        {
            this.value = value;
            this.type = type;
        }
    }
}
