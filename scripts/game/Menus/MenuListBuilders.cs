// The builders that fill the menus' sprite-UI scroll lists from entries the
// designers set: a list of coloured text lines, the stop directory and the
// main menu's entries. ScreenWidthProbe sizes such a list for the screen.
using System;
using DovedArizez;

[Serializable]
public class TextListEntry
{
    public string text;
    public float size;
    public Color color;

    public TextListEntry(string text, float size, Color color)
    {
        this.text = text;
        this.size = size;
        this.color = color;
    }
}

public class TextListBuilder : MonoBehaviour
{
    // Ends each line's text; the colour's standard text form starts it.
    const string kLineSuffix = "\n";

    public GameObject entryPrefab;
    public TextListEntry[] entries;
    public UIScrollList list;
    public float widthPhone = 675.0f;
    public float widthWide = 575.0f;
    public float widthTablet = 750.0f;

    // The hall controller builds the list right after it makes the screen,
    // before any Start, so the list is taken here.
    void Awake() { list = GetComponent(typeof(UIScrollList)) as UIScrollList; }

    // The width of the lines for the orientation and the screen class.
    public float ChooseWidth(int orientation, int screenClass)
    {
        if (orientation == 3 || orientation == 4)
            return widthTablet;
        if (screenClass == 0)
            return widthPhone;
        if (screenClass == 2)
            return widthWide;
        return widthTablet;
    }

    public void Build()
    {
        if (list == null)
            return;
        list.viewableWidth = ChooseWidth(OrientationManager.Instance.currentOrientation, GameCatalog.GetScreenClass());
        AddEntries(1.0f);
    }

    public void Build(float sizeScale)
    {
        if (list == null)
            return;
        AddEntries(sizeScale);
    }

    void AddEntries(float sizeScale)
    {
        float w = list.viewableWidth;
        if (entries == null || entryPrefab == null)
            return;
        int layer = LayerMask.NameToLayer(HallNames.UiLayer);
        foreach (TextListEntry entry in entries)
        {
            if (entry == null)
                continue;
            GameObject copy = Instantiate(entryPrefab) as GameObject;
            UIListItem item = copy.GetComponent(typeof(UIListItem)) as UIListItem;
            SpriteText label = item != null ? item.spriteText : null;
            if (label == null)
                label = copy.GetComponentInChildren(typeof(SpriteText)) as SpriteText;
            if (label != null)
            {
                label.maxWidth = w;
                label.characterSize = entry.size * sizeScale;
            }
            string line = entry.color.ToString() + entry.text + kLineSuffix;
            if (item != null)
                item.Text = line;
            else if (label != null)
                label.Text = line;
            BoxCollider box = copy.GetComponent(typeof(BoxCollider)) as BoxCollider;
            Renderer textRenderer = label != null ? label.GetComponent(typeof(Renderer)) as Renderer : null;
            float extentY = textRenderer != null ? textRenderer.bounds.extents.y : 0.0f;
            if (box != null)
                box.size = new Vector3(w, 2.0f * extentY, 0.0f);
            list.AddItem(copy);
            if (box != null)
                box.center = new Vector3(-copy.transform.localPosition.x, 0.0f, 0.0f);
            if (layer >= 0)
                copy.layer = layer;
            if (label != null)
                label.Text = label.Text;
        }
    }
}

[Serializable]
public class StopDirectoryEntry
{
    public string label;
    public string stopName;
    public GameObject iconPrefab;
}

public class StopDirectoryList : MonoBehaviour
{
    const int kSpacers = 3;
    static readonly Vector3 kIconOffset = new Vector3(-135.0f, 3.55f, -1.0f);

    public GameObject itemPrefab;
    public StopDirectoryEntry[] entries;
    public GameObject spacerPrefab;
    public UIScrollList list;

    void Start()
    {
        if (list == null)
            list = GetComponent(typeof(UIScrollList)) as UIScrollList;
        if (list != null)
            Build();
    }

    void AddSpacers()
    {
        if (spacerPrefab == null)
            return;
        for (int i = 0; i < kSpacers; ++i)
            list.AddItem(Instantiate(spacerPrefab) as GameObject);
    }

    public void Build()
    {
        int layer = LayerMask.NameToLayer(HallNames.UiLayer);
        AddSpacers();
        if (entries != null && itemPrefab != null)
        {
            foreach (StopDirectoryEntry entry in entries)
            {
                if (entry == null)
                    continue;
                GameObject item = Instantiate(itemPrefab) as GameObject;
                UIControlBase button = item.GetComponent(typeof(UIControlBase)) as UIControlBase;
                if (button != null)
                {
                    button.Text = entry.label;
                    // Read back by the menu handler that flies to the stop.
                    button.data = entry.stopName;
                }
                if (entry.iconPrefab != null)
                {
                    GameObject icon = Instantiate(entry.iconPrefab) as GameObject;
                    icon.transform.parent = item.transform;
                    icon.transform.localPosition = kIconOffset;
                }
                list.AddItem(item);
                if (layer >= 0)
                    item.layer = layer;
            }
        }
        AddSpacers();
    }
}

public class MainMenuList : MonoBehaviour
{
    public GameObject spacerPrefab;
    public UIScrollList list;

    void Start()
    {
        if (list == null)
            list = GetComponent(typeof(UIScrollList)) as UIScrollList;
        if (list != null)
            Build();
    }

    // Designer screens may send this; the list has nothing to do for it.
    void OnMainMenuMessage() {}

    // The entries in their order; outside the idle view the first goes last.
    public static string[] EntryOrder(HallViewMode viewMode)
    {
        string[] names = (string[])HallNames.MainMenuEntries.Clone();
        if (viewMode != HallViewMode.Idle && names.Length > 1)
        {
            string first = names[0];
            Array.Copy(names, 1, names, 0, names.Length - 1);
            names[names.Length - 1] = first;
        }
        return names;
    }

    void AddSpacer()
    {
        if (spacerPrefab != null)
            list.AddItem(Instantiate(spacerPrefab) as GameObject);
    }

    public void Build()
    {
        ArcadeSceneController hall = ArcadeSceneController.Instance;
        string[] names = EntryOrder(hall != null ? hall.viewMode : HallViewMode.Idle);
        int layer = LayerMask.NameToLayer(HallNames.UiLayer);
        AddSpacer();
        AddSpacer();
        Transform parent = transform.parent;
        foreach (string entryName in names)
        {
            Transform child = parent != null ? parent.Find(entryName) : null;
            UIControlBase button = child != null ? child.GetComponent(typeof(UIControlBase)) as UIControlBase : null;
            if (button == null)
                continue;
            list.AddItem(child.gameObject);
            if (layer >= 0)
                child.gameObject.layer = layer;
        }
        AddSpacer();
    }
}
