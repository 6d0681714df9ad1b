using System;

namespace DovedArizez
{
    // Thrown by GUIUtility.ExitGUI to leave the current GUI pass at once; the
    // engine's handler ends the pass quietly through EndGUIFromException.
    public sealed class GUIExitException : Exception
    {
        public GUIExitException() {}
    }
}
