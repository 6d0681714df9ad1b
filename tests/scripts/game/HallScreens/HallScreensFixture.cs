// The menu screens' script tests' fixture: each method sets up one case
// with the game's scripts and answers what came of it as text, which the
// tests (HallScreensScriptTests.cpp) compare.
using System.Collections.Generic;
using System.Globalization;
using DovedArizez;

public class HallScreensFixture : MonoBehaviour
{
    GameObject popup;
    SpriteText offlineText;

    static string Channel(float v) { return Mathf.RoundToInt(v * 255.0f).ToString(CultureInfo.InvariantCulture); }

    // The text SpriteText lays out for s and the colour it takes from it.
    public string Strip(string s)
    {
        Color c;
        string shown = SpriteText.StripColorCodes(s, out c);
        return shown + "|" + Channel(c.r) + " " + Channel(c.g) + " " + Channel(c.b) + " " + Channel(c.a);
    }

    // A news popup (a drawn object with its script), with or without its
    // offline text child, shown without either picture.
    public void ShowPopupWithoutPictures(bool withOfflineText)
    {
        NewsFeedStore.Records = new List<NewsItemRecord>();
        popup = GameObject.CreatePrimitive(PrimitiveType.Plane);
        popup.name = "News Popup";
        if (withOfflineText)
        {
            GameObject child = new GameObject(NewsPopup.OfflineTextChild);
            child.transform.parent = popup.transform;
            offlineText = child.AddComponent(typeof(SpriteText)) as SpriteText;
            offlineText.Hide(true);
        }
        NewsPopup script = popup.AddComponent(typeof(NewsPopup)) as NewsPopup;
        NewsFeedDef item = new NewsFeedDef();
        item.id = "welcome";
        script.Show(null, null, item, NewsFeedPhase.HallEntered);
    }

    public string PopupState()
    {
        if (popup == null)
            return "closed, records " + NewsFeedStore.Records.Count;
        Renderer r = popup.GetComponent(typeof(Renderer)) as Renderer;
        return "open, picture " + (r.enabled ? "drawn" : "hidden") + ", text " +
               (offlineText == null ? "none" : (offlineText.IsHidden() ? "hidden " : "shown ") + offlineText.Text.Replace("\n", "|")) +
               ", records " + NewsFeedStore.Records.Count;
    }

    // What the news screen says for the feed's items (ids joined by ","),
    // the network and the stored link target.
    public string Describe(string ids, bool online, string target)
    {
        List<NewsFeedDef> items = new List<NewsFeedDef>();
        foreach (string id in ids.Split(','))
        {
            if (id.Length == 0)
                continue;
            NewsFeedDef item = new NewsFeedDef();
            item.id = id;
            items.Add(item);
        }
        NewsFeedStore.Items = items;
        if (target.Length > 0)
            PlayerPrefs.SetString(NewsPopup.LinkTargetKey, target);
        else
            PlayerPrefs.DeleteKey(NewsPopup.LinkTargetKey);
        bool waiting;
        string text = NewsScreenStatus.Describe(online, out waiting);
        return text.Replace("\n", "|") + (waiting ? " (waiting)" : "");
    }
}
