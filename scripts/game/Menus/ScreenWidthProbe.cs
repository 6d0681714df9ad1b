// Fits a menu's scroll list between the screen's edges: two anchors placed
// on the left and right edges measure the width the list may take (less a
// margin), and on every orientation change the list, its collider and its
// text lines are sized for it.
using DovedArizez;

public class ScreenWidthProbe : MonoBehaviour
{
    // What the list leaves free beside the two screen edges.
    public const float kMargin = 262.0f;

    public ScreenPlacement leftAnchor;
    public ScreenPlacement rightAnchor;
    public DovedArizez.Object unusedReference;
    public UIScrollList list;

    void Start()
    {
        leftAnchor = MakeAnchor(HallNames.MenuAnchorLeft, ScreenPlacement.kHorizontalLeftEdge);
        rightAnchor = MakeAnchor(HallNames.MenuAnchorRight, ScreenPlacement.kHorizontalRightEdge);
        Transform child = transform.Find(HallNames.MenuScrollList);
        list = child != null ? child.GetComponent(typeof(UIScrollList)) as UIScrollList : null;
        OnOrientationChanged(OrientationManager.Instance.Orientation);
    }

    void OnEnable()
    {
        OrientationManager.OrientationChanged += OnOrientationChanged;
        OnOrientationChanged(OrientationManager.Instance.Orientation);
    }

    void OnDisable() { OrientationManager.OrientationChanged -= OnOrientationChanged; }

    ScreenPlacement MakeAnchor(string anchorName, int mode)
    {
        GameObject anchor = new GameObject(anchorName);
        anchor.transform.parent = transform;
        ScreenPlacement placement = anchor.AddComponent(typeof(ScreenPlacement)) as ScreenPlacement;
        placement.horizontalMode = mode;
        placement.screenDepth = 0.0f;
        return placement;
    }

    // The text scale of the list's lines: smaller in portrait, by the screen class.
    public static float TextScale(int orientation, int screenClass)
    {
        if (orientation != 1 && orientation != 2)
            return 1.0f;
        return screenClass == 0 || screenClass == 2 ? 0.6666667f : 0.75f;
    }

    public void OnOrientationChanged(int o)
    {
        if (leftAnchor == null || rightAnchor == null)
            return;
        leftAnchor.PositionOnScreen();
        rightAnchor.PositionOnScreen();
        float w = Vector3.Distance(leftAnchor.transform.localPosition, rightAnchor.transform.localPosition) - kMargin;
        if (list == null)
            return;
        BoxCollider box = list.GetComponent(typeof(BoxCollider)) as BoxCollider;
        if (box != null)
            box.size = new Vector3(w, box.size.y, box.size.z);
        list.viewableWidth = w;
        list.positionItemsImmediately = false;
        list.PositionItems();
        TextListBuilder builder = list.GetComponent(typeof(TextListBuilder)) as TextListBuilder;
        if (builder != null)
            builder.Build(TextScale(o, GameCatalog.GetScreenClass()));
    }
}
