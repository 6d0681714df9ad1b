// The menu's unlock list: one item per ladder entry, in ascending order of
// the points they need, between an empty item at each end, and the shared
// swing of every model of the list and of its pop-ups.
using System.Collections.Generic;
using DovedArizez;

public class UnlockList : MonoBehaviour
{
    const float kTwoPi = 6.2831855f;
    const string kLog = "UnlockList: ";
    // The menu layout marker of a spacer copy; the spacer comes out inert.
    const string kSpacerMarker = "MenuMarker";

    public UIScrollList scrollList;
    public PopupBuilder itemPrefab;
    public PopupBuilder popupPrefab;
    public GameObject spacerPrefab;
    public UnlockListItemSpec[] items = new UnlockListItemSpec[0];
    public float modelSize = 100.0f;
    public float swingAmplitude = 35.0f;
    public float swingSpeed = 1.0f;
    public float swingPhase;
    public float swingAngle;

    sealed class PointsComparer : IComparer<UnlockListItemSpec>
    {
        public int Compare(UnlockListItemSpec a, UnlockListItemSpec b) { return CompareByPoints(a, b); }
    }

    static PointsComparer comparer;

    public float SwingAngle { get { return swingAngle; } set { swingAngle = value; } }

    public static int CompareByPoints(UnlockListItemSpec a, UnlockListItemSpec b)
    {
        return a.requiredPoints.CompareTo(b.requiredPoints);
    }

    void Start() { BuildList(); }

    public void BuildList()
    {
        if (items == null)
            items = new UnlockListItemSpec[0];
        if (comparer == null)
            comparer = new PointsComparer();
        System.Array.Sort(items, comparer);
        AddToList(CreateSpacer());
        foreach (UnlockListItemSpec entry in items)
        {
            GameObject copy = itemPrefab ? Instantiate(itemPrefab.gameObject) as GameObject : null;
            PopupBuilder builder = copy ? copy.GetComponent(typeof(PopupBuilder)) as PopupBuilder : null;
            if (builder == null)
            {
                Debug.LogError(kLog + "the list item copy has no PopupBuilder; the entry " +
                               (entry != null ? entry.title : "null") + " is left out");
                if (copy)
                    Destroy(copy);
                continue;
            }
            builder.Build(entry, this);
            AddToList(copy);
        }
        AddToList(CreateSpacer());
    }

    void AddToList(GameObject item)
    {
        if (scrollList && item)
            scrollList.AddItem(item);
    }

    public GameObject CreatePopup(UnlockListItemSpec spec)
    {
        GameObject copy = popupPrefab ? Instantiate(popupPrefab.gameObject) as GameObject : null;
        PopupBuilder builder = copy ? copy.GetComponent(typeof(PopupBuilder)) as PopupBuilder : null;
        if (builder == null)
        {
            Debug.LogError(kLog + "the pop-up copy has no PopupBuilder; no pop-up for " + (spec != null ? spec.title : "null"));
            if (copy)
                Destroy(copy);
            return null;
        }
        builder.Build(spec, this);
        return copy;
    }

    public GameObject CreateSpacer()
    {
        GameObject copy = spacerPrefab ? Instantiate(spacerPrefab) as GameObject : null;
        if (copy == null)
        {
            Debug.LogError(kLog + "no spacer prefab");
            return null;
        }
        Component marker = copy.GetComponent(kSpacerMarker);
        if (marker)
            Destroy(marker);
        return copy;
    }

    void Update()
    {
        swingAngle = Mathf.Sin(swingPhase) * swingAmplitude;
        swingPhase += Time.deltaTime * swingSpeed;
        if (swingPhase > kTwoPi)
            swingPhase -= kTwoPi;
    }
}
