// The navigator's pop-up on a bare runtime (HallPopupTests): a pop-up made
// in code, with or without the named control, configured through the
// navigator.
using DovedArizez;

public class HallPopupRig : MonoBehaviour
{
    HallNavigator navigator;
    UIButton control;

    // withControl false gives the pop-up no control of the fixed name.
    public void MakePopup(bool withControl)
    {
        GameObject view = new GameObject("View");
        navigator = view.AddComponent(typeof(HallNavigator)) as HallNavigator;
        navigator.popup = new GameObject("Popup");
        GameObject other = new GameObject("OtherButton");
        other.transform.parent = navigator.popup.transform;
        other.AddComponent(typeof(UIButton));
        GameObject holder = new GameObject(withControl ? HallNames.PopupControl : "Elsewhere");
        holder.transform.parent = other.transform;
        control = holder.AddComponent(typeof(UIButton)) as UIButton;
    }

    public void DropPopup() { navigator.popup = null; }

    public void Configure(string method, string data, string label)
    {
        navigator.ConfigurePopupControl(this, method, data, label);
    }

    public void Hide() { navigator.HidePopupControl(); }

    // "<script>|<method>|<data>|<text>|<active>" of the control.
    public string Control()
    {
        return (control.scriptWithMethodToInvoke == this ? "rig" : control.scriptWithMethodToInvoke == null ? "none" : "other") +
               "|" + control.methodToInvoke + "|" + control.data + "|" + control.Text + "|" + control.gameObject.active;
    }
}
