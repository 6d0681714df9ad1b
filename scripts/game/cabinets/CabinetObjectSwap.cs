// Swaps two named objects of a scene at start: the first is hidden, the
// second shown.
using DovedArizez;

public class CabinetObjectSwap : MonoBehaviour
{
    const string kHiddenName = "CabinetSwapHidden";
    const string kShownName = "CabinetSwapShown";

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
