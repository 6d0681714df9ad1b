// The external game controller plug-in's switch: while it is active the
// controller's key presses reach the game as typed letters (read by
// ArcadeControllerReader) instead of going to the system. Only on the
// device; elsewhere the controller is never active.
using System.Runtime.InteropServices;

public static class ArcadeController
{
    [DllImport("__Internal")] static extern void _arcadeControllerSetActive(bool active);
    [DllImport("__Internal")] static extern bool _arcadeControllerIsActive();

    public static bool IsActive
    {
        get { return DevicePlatform.IsDevice && _arcadeControllerIsActive(); }
        set
        {
            if (DevicePlatform.IsDevice)
                _arcadeControllerSetActive(value);
        }
    }
}
