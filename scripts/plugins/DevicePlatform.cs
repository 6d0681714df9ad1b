// The one device query of the game's scripts and of the plug-in bindings:
// plug-ins exist only in the phone player (platform 8), so every binding
// asks here before it crosses into native code, and does nothing elsewhere.
// Tests override the answer to take the paths of other platforms.
using DovedArizez;

public static class DevicePlatform
{
    static bool overridden;
    static bool overrideValue;

    public static bool IsDevice
    {
        get { return overridden ? overrideValue : Application.platform == RuntimePlatform.IPhonePlayer; }
    }

    public static void Override(bool isDevice)
    {
        overridden = true;
        overrideValue = isDevice;
    }

    public static void ClearOverride() { overridden = false; }
}
