// The native alerts plug-in: a one-button message and a two-button
// confirmation. The native side answers through the message queue to its
// listener object: OnAlertButton with the pressed index for a message,
// OnAlertConfirm with "1" when the second button was pressed and "0" for the
// first. One alert is open at a time; one shown while another is open comes
// up when that one goes, so the answers arrive in the order the alerts were
// shown and each runs the actions of its own alert. Only on the device;
// elsewhere nothing is shown and no action runs.
using System;
using System.Collections.Generic;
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

    // The actions of the alerts shown and not yet answered, oldest first: a
    // message's in first, a confirmation's in first and second.
    class Pending
    {
        public bool confirmation;
        public Action first;
        public Action second;
    }

    static readonly List<Pending> pending = new List<Pending>();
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
        return true;
    }

    // action (may be null) runs when the button is pressed.
    public static void ShowMessage(string title, string message, string button, Action action)
    {
        if (!Prepare())
            return;
        pending.Add(new Pending { confirmation = false, first = action });
        _alertShowMessage(title, message, button);
    }

    // The buttons in the order they are shown; each action may be null.
    public static void ShowTwoButtons(string title, string message, string firstButton, Action firstAction,
                                      string secondButton, Action secondAction)
    {
        if (!Prepare())
            return;
        pending.Add(new Pending { confirmation = true, first = firstAction, second = secondAction });
        _alertShowConfirm(title, message, secondButton, firstButton);
    }

    public static void Dismiss()
    {
        if (!DevicePlatform.IsDevice)
            return;
        pending.Clear();
        _alertDismiss();
    }

    public static bool IsShowing { get { return DevicePlatform.IsDevice && _alertIsShowing(); } }

    // The listener's answers: each belongs to the oldest alert of its kind
    // not yet answered (a message's answers and a confirmation's come in the
    // order those alerts were shown).
    static Pending Answered(bool confirmation)
    {
        int index = pending.FindIndex(alert => alert.confirmation == confirmation);
        if (index < 0)
            return null;
        Pending answered = pending[index];
        pending.RemoveAt(index);
        return answered;
    }

    internal static void ButtonPressed(string index)
    {
        Pending alert = Answered(false);
        if (alert != null && alert.first != null)
            alert.first();
    }

    internal static void ConfirmAnswered(string answer)
    {
        Pending alert = Answered(true);
        if (alert == null)
            return;
        Action action = answer == "1" ? alert.second : alert.first;
        if (action != null)
            action();
    }
}

public class NativeAlertsListener : MonoBehaviour
{
    void OnAlertButton(string index) { NativeAlerts.ButtonPressed(index); }
    void OnAlertConfirm(string answer) { NativeAlerts.ConfirmAnswered(answer); }
}
