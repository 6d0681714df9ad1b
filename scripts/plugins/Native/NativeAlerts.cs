// The native alerts plug-in: a one-button message and a two-button
// confirmation. The native side answers through the message queue to its
// listener object: OnAlertButton with the pressed index for a message,
// OnAlertConfirm with "1" when the second button was pressed and "0" for the
// first. One alert is open at a time; a new one replaces the actions of the
// one before. Only on the device; elsewhere nothing is shown and no action
// runs.
using System;
using System.Runtime.InteropServices;
using DovedArizez;

public static class NativeAlerts
{
    public const string ListenerName = "NativeAlertsListener";

    [DllImport("__Internal")] static extern void _alertShowMessage(string title, string message, string button);
    [DllImport("__Internal")] static extern void _alertShowConfirm(string title, string message, string yes, string no);
    [DllImport("__Internal")] static extern void _alertDismiss();
    [DllImport("__Internal")] static extern bool _alertIsShowing();
    [DllImport("__Internal")] static extern void _alertSetCallbackObject(string listener);

    static Action pendingButton;
    static Action pendingFirst;
    static Action pendingSecond;
    static bool listening;

    static bool Prepare()
    {
        if (!DevicePlatform.IsDevice)
            return false;
        PluginListener.Find<NativeAlertsListener>(ListenerName);
        if (!listening)
        {
            _alertSetCallbackObject(ListenerName);
            listening = true;
        }
        pendingButton = null;
        pendingFirst = null;
        pendingSecond = null;
        return true;
    }

    // action (may be null) runs when the button is pressed.
    public static void ShowMessage(string title, string message, string button, Action action)
    {
        if (!Prepare())
            return;
        pendingButton = action;
        _alertShowMessage(title, message, button);
    }

    // The buttons in the order they are shown; each action may be null.
    public static void ShowTwoButtons(string title, string message, string firstButton, Action firstAction,
                                      string secondButton, Action secondAction)
    {
        if (!Prepare())
            return;
        pendingFirst = firstAction;
        pendingSecond = secondAction;
        _alertShowConfirm(title, message, secondButton, firstButton);
    }

    public static void Dismiss()
    {
        if (!DevicePlatform.IsDevice)
            return;
        pendingButton = null;
        pendingFirst = null;
        pendingSecond = null;
        _alertDismiss();
    }

    public static bool IsShowing { get { return DevicePlatform.IsDevice && _alertIsShowing(); } }

    // The listener's answers.
    internal static void ButtonPressed(string index)
    {
        Action action = pendingButton;
        pendingButton = null;
        if (action != null)
            action();
    }

    internal static void ConfirmAnswered(string answer)
    {
        Action action = answer == "1" ? pendingSecond : pendingFirst;
        pendingFirst = null;
        pendingSecond = null;
        if (action != null)
            action();
    }
}

public class NativeAlertsListener : MonoBehaviour
{
    void OnAlertButton(string index) { NativeAlerts.ButtonPressed(index); }
    void OnAlertConfirm(string answer) { NativeAlerts.ConfirmAnswered(answer); }
}
