// Stand-in for the on-screen controls until the hall controls are built.
using DovedArizez;

public class OnScreenControl : MonoBehaviour
{
    public Vector2 position;
    bool hidden;

    public bool IsHidden { get { return hidden; } }

    public bool IsPressed() { Debug.Log("OnScreenControl.IsPressed"); return false; }

    public void SetHidden(bool hide)
    {
        Debug.Log("OnScreenControl.SetHidden " + (hide ? "true" : "false"));
        hidden = hide;
    }
}
