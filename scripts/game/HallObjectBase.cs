// Stand-in for the hall's tappable object base until the hall is built:
// the members the cabinets use, each call logged.
using DovedArizez;

public class HallObjectBase : MonoBehaviour
{
    public string objectName;
    public AudioClip tapClip;
    public bool selected;
    public float tapScale = 0.75f;
    public bool tappable = true;

    public virtual void PlayTapSound() { Debug.Log("HallObjectBase.PlayTapSound"); }
    public virtual void Deselect() { selected = false; }
    public virtual void Select() { selected = true; }
}
