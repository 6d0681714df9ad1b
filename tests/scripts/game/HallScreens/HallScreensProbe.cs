// The menu screens' probe: it only prints, one line each time what it
// watches changes.
//
// Lines, n the probe's frame (its Updates from 1):
//   screens-probe frame <n> state <s> view <v> stop <i>   the hall's state
//   screens-probe frame <n> caption <text>        the shown screen's heading
//                                                 (its child "Heading", the
//                                                 main menu's "MenuTitle")
//   screens-probe frame <n> rows <k>              the rows of the shown
//                                                 screen's scroll lists
//   screens-probe frame <n> item0 <text> <place>  the main menu's first item:
//                                                 its label and its place in
//                                                 the list (0 the first row)
//   screens-probe frame <n> social shown|hidden   the main menu's social button
//   screens-probe frame <n> points <text>         the collection's point total
//   screens-probe frame <n> viewer <name> <size>  the item viewer's item and
//                                                 its larger side, in whole
//                                                 units
//   screens-probe frame <n> news <text>           the news screen's text, its
//                                                 lines joined by "|"
using System.Globalization;
using DovedArizez;

public class HallScreensProbe : MonoBehaviour
{
    static HallScreensProbe live;
    int frame;
    string state = "", caption = "", rows = "", item0 = "", social = "", points = "", viewer = "", news = "";

    void Print(string text) { Debug.Log("screens-probe frame " + frame + " " + text); }

    void Awake()
    {
        if (live != null)
        {
            Destroy(gameObject);
            return;
        }
        live = this;
        DontDestroyOnLoad(gameObject);
    }

    void Watch(string name, ref string last, string now)
    {
        if (now != last && now != "")
            Print(name + " " + now);
        last = now;
    }

    static SpriteText Text(Transform root, string child)
    {
        Transform found = root != null ? Find(root, child) : null;
        return found != null ? found.GetComponent(typeof(SpriteText)) as SpriteText : null;
    }

    static Transform Find(Transform root, string child)
    {
        if (root.name == child)
            return root;
        foreach (Transform t in root)
        {
            Transform found = Find(t, child);
            if (found != null)
                return found;
        }
        return null;
    }

    void Update()
    {
        if (live != this)
            return;
        ++frame;
        ArcadeSceneController hall = ArcadeSceneController.Instance;
        if (hall == null)
            return;
        Watch("state", ref state, hall.state + " view " + hall.viewMode + " stop " + hall.StopIndex);
        GameObject screen = hall.CurrentScreen;
        Transform root = screen != null ? screen.transform : null;
        SpriteText heading = Text(root, "Heading") ?? Text(root, "MenuTitle");
        Watch("caption", ref caption, heading != null ? heading.Text : root != null ? "none" : "");
        int count = 0;
        if (root != null)
            foreach (UIScrollList list in screen.GetComponentsInChildren<UIScrollList>())
                count += list.Count;
        Watch("rows", ref rows, root != null ? count.ToString(CultureInfo.InvariantCulture) : "");
        string itemNow = "", socialNow = "";
        if (hall.state == ArcadeSceneController.StateEnum.MainMenu && root != null)
        {
            Transform first = Find(root, "MenuItem0");
            SpriteText label = first != null ? Text(first, "Label") : null;
            UIListItem row = first != null ? first.GetComponent(typeof(UIListItem)) as UIListItem : null;
            if (label != null)
                itemNow = label.Text + " " + (row != null && row.list != null ? ListPlace(row) : "unlisted");
            Transform button = Find(root, "SocialButton");
            socialNow = button != null && button.gameObject.active ? "shown" : "hidden";
        }
        Watch("item0", ref item0, itemNow);
        Watch("social", ref social, socialNow);
        SpriteText total = Text(root, "PointsValue");
        Watch("points", ref points, hall.state == ArcadeSceneController.StateEnum.ScreenSix && total != null ? total.Text : "");
        Watch("viewer", ref viewer, hall.state == ArcadeSceneController.StateEnum.ItemViewer ? ViewerItem(root) : "");
        SpriteText newsText = Text(root, "NewsText");
        Watch("news", ref news, hall.state == ArcadeSceneController.StateEnum.News && newsText != null ?
                                    newsText.Text.Replace("\n", "|") : "");
    }

    // The item's place among the list's items that are menu items.
    static string ListPlace(UIListItem row)
    {
        int place = 0;
        for (int i = 0; i < row.list.Count; ++i)
        {
            UIListItem other = row.list.GetItem(i);
            if (other == row)
                return place.ToString(CultureInfo.InvariantCulture);
            if (other != null && other.name.StartsWith("MenuItem"))
                ++place;
        }
        return "none";
    }

    static string ViewerItem(Transform root)
    {
        if (root == null)
            return "none";
        foreach (Transform child in root)
        {
            Renderer[] renderers = child.GetComponentsInChildren<Renderer>();
            if (renderers.Length == 0 || child.GetComponent(typeof(ItemSpinner)) == null)
                continue;
            Vector3 min = renderers[0].bounds.min, max = renderers[0].bounds.max;
            foreach (Renderer r in renderers)
            {
                min = Vector3.Min(min, r.bounds.min);
                max = Vector3.Max(max, r.bounds.max);
            }
            float side = Mathf.Max(max.x - min.x, max.y - min.y);
            return child.name + " " + Mathf.RoundToInt(side).ToString(CultureInfo.InvariantCulture);
        }
        return "none";
    }
}
