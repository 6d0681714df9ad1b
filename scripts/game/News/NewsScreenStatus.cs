// The hall's news screen: its label lists the news items the feed holds
// and, when the player came from a news link, the link's target. Without
// items it says why: the network is not reachable, or the feed has none
// yet; while the feed may still bring them, the screen's busy indicator
// (a label of its own) turns, and it is hidden once the answer is known.
using System.Text;
using DovedArizez;

public class NewsScreenStatus : MonoBehaviour
{
    public const string OfflineText = "No news: the network cannot be reached.";
    public const string EmptyText = "No news yet.";
    public const string BusyChild = "Loading";
    const string kItemsHeading = "News for you:";
    const string kItemLine = "\n- ";
    const string kTargetLine = "\n\nFrom the news: ";

    public SpriteText label;
    public SpriteText busyLabel;
    string shown;

    void Start()
    {
        label = GetComponent(typeof(SpriteText)) as SpriteText;
        Transform parent = transform.parent;
        Transform busy = parent != null ? parent.Find(BusyChild) : null;
        busyLabel = busy != null ? busy.GetComponent(typeof(SpriteText)) as SpriteText : null;
        Refresh();
    }

    // The feed can bring its items while the screen is open.
    void Update() { Refresh(); }

    public void Refresh()
    {
        bool waiting;
        string text = Describe(GameCatalog.IsOnline(), out waiting);
        if (busyLabel != null && busyLabel.IsHidden() == waiting)
            busyLabel.Hide(!waiting);
        if (label == null || text == shown)
            return;
        shown = text;
        label.Text = text;
    }

    // What the screen says for the feed's items, the stored link target and
    // the network; waiting tells whether the feed may still bring items.
    public static string Describe(bool online, out bool waiting)
    {
        waiting = false;
        StringBuilder text = new StringBuilder();
        if (NewsFeedStore.Items.Count > 0)
        {
            text.Append(kItemsHeading);
            foreach (NewsFeedDef item in NewsFeedStore.Items)
                if (item != null)
                    text.Append(kItemLine).Append(item.id);
        }
        else if (!online)
            text.Append(OfflineText);
        else
        {
            text.Append(EmptyText);
            waiting = true;
        }
        string target = PlayerPrefs.GetString(NewsPopup.LinkTargetKey, "");
        if (!string.IsNullOrEmpty(target))
            text.Append(kTargetLine).Append(target);
        return text.ToString();
    }
}
