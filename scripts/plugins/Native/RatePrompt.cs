// The rating prompt plug-in: counts uses and asks the player to rate the
// application when enough have passed. The native side answers a shown
// prompt through the message queue to the listener object with the
// player's choice ("rate", "later" or "never"). Only on the device.
using System;
using System.Runtime.InteropServices;
using DovedArizez;

public static class RatePrompt
{
    public const string ListenerName = "RatePromptListener";

    [DllImport("__Internal")] static extern void _ratePromptInitialize(string appID, string listener);
    [DllImport("__Internal")] static extern void _ratePromptLogUse();
    [DllImport("__Internal")] static extern bool _ratePromptShowIfDue();
    [DllImport("__Internal")] static extern void _ratePromptShowNow();

    public static event Action<string> Answered;

    public static void Initialize(string appID)
    {
        if (!DevicePlatform.IsDevice)
            return;
        PluginListener.Find<RatePromptListener>(ListenerName);
        _ratePromptInitialize(appID, ListenerName);
    }

    public static void LogUse()
    {
        if (DevicePlatform.IsDevice)
            _ratePromptLogUse();
    }

    // Whether the prompt was shown.
    public static bool ShowIfDue() { return DevicePlatform.IsDevice && _ratePromptShowIfDue(); }

    public static void ShowNow()
    {
        if (DevicePlatform.IsDevice)
            _ratePromptShowNow();
    }

    internal static void Answer(string choice)
    {
        Action<string> handler = Answered;
        if (handler != null)
            handler(choice);
    }
}

public class RatePromptListener : MonoBehaviour
{
    void OnRatePromptAnswer(string choice) { RatePrompt.Answer(choice); }
}
