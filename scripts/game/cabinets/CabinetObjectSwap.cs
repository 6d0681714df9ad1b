// Swaps two named objects of a scene at start: the first is hidden, the
// second shown. In the hall the start stop's cabinet stands as a plain box
// (the stand-in) beside its modelled body until the scene starts.
using DovedArizez;

public class CabinetObjectSwap : MonoBehaviour
{
    const string kHiddenName = "StandInBody";
    const string kShownName = "ModelledBody";

    public GameObject hiddenObject;
    public GameObject shownObject;
    public bool swapped;

    public bool Swapped { get { return swapped; } }

    void Start()
    {
        hiddenObject = GameObject.Find(kHiddenName);
        shownObject = GameObject.Find(kShownName);
        swapped = hiddenObject && shownObject;
        if (swapped)
        {
            hiddenObject.active = false;
            shownObject.active = true;
        }
    }
}
