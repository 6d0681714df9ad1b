// The game service's own view over the game (the achievements, one
// leaderboard or all of them), drawn with the immediate-mode GUI in front
// of the game's other GUI layers (the screen overlay's fade still covers
// it). Its close button takes it away and the service reports the
// dismissal with the time scope the view was opened with.
//
// The page is laid out in a frame 240 units high and as wide as the screen's
// proportions make it, scaled to the screen by its height, so the texts
// keep their proportion from 240 x 160 to 960 x 640. A list longer than the
// frame scrolls by a drag or by its scrollbar.
//
// While the view is up the sprite-UI manager of the scene is switched off,
// so taps on the view reach no button or list beneath it; it is switched on
// again when the view goes (also the manager of a level loaded meanwhile).
using DovedArizez;

public class GameServiceView : MonoBehaviour
{
    public const string ObjectName = "GameServiceView";
    public const int Depth = -900;
    // The frame's height in layout units.
    public const float FrameHeight = 240.0f;
    public const string CloseText = "Close";

    const float kMargin = 6.0f;
    const float kTitleHeight = 24.0f;
    const float kCloseWidth = 64.0f;
    const float kHeaderHeight = 20.0f;
    const float kRowHeight = 20.0f;

    static GameServiceView instance;

    GameServiceViewPage page;
    Vector2 scroll;
    Texture2D backdrop;
    Texture2D highlight;
    GUIStyle backdropStyle;
    GUIStyle highlightStyle;
    // One line per cell: a text too long for its cell is cut short.
    GUIStyle cellStyle;
    UIManager pausedInput;
    bool pausedInputWasEnabled;
    bool dismissed;
    bool dragging;
    Vector2 dragFrom;
    float barWidth;

    public static bool IsOpen { get { return instance != null; } }
    public static GameServiceViewPage Page { get { return instance != null ? instance.page : null; } }
    // How far the list is scrolled, in layout units from its top.
    public static float ScrollOffset { get { return instance != null ? instance.scroll.y : 0.0f; } }

    // Opens the view on the page, or shows the page in the open view (the
    // page it replaces is dismissed).
    public static void Open(GameServiceViewPage page)
    {
        if (page == null)
            return;
        if (instance == null)
        {
            GameObject go = new GameObject(ObjectName);
            DontDestroyOnLoad(go);
            instance = go.AddComponent(typeof(GameServiceView)) as GameServiceView;
            if (instance == null)
                return;
        }
        else if (instance.page != null)
            GameServicePlayer.PostViewDismissed(instance.page.timeScope);
        instance.page = page;
        instance.scroll = Vector2.zero;
        instance.dragging = false;
        instance.PauseInput();
    }

    // The close button: the view goes and its dismissal is reported.
    public static void Close()
    {
        if (instance != null)
            instance.Dismiss();
    }

    // Where the close button is on the screen, in GUI pixels (origin top
    // left); an empty rectangle without a view.
    public static Rect CloseButtonOnScreen()
    {
        if (instance == null)
            return new Rect(0.0f, 0.0f, 0.0f, 0.0f);
        float scale = Scale();
        Rect r = CloseButtonRect(FrameWidth());
        return new Rect(r.x * scale, r.y * scale, r.width * scale, r.height * scale);
    }

    static float Scale() { return Screen.height > 0 ? Screen.height / FrameHeight : 1.0f; }

    static float FrameWidth() { return Screen.height > 0 ? FrameHeight * Screen.width / Screen.height : FrameHeight; }

    static Rect CloseButtonRect(float width)
    {
        return new Rect(width - kMargin * 2.0f - kCloseWidth, kMargin * 2.0f, kCloseWidth, kTitleHeight);
    }

    void Awake()
    {
        if (instance != null && instance != this)
        {
            Destroy(gameObject);
            return;
        }
        instance = this;
        backdrop = Solid(new Color(0.02f, 0.03f, 0.08f, 1.0f));
        highlight = Solid(new Color(0.2f, 0.35f, 0.7f, 0.6f));
        backdropStyle = new GUIStyle();
        backdropStyle.normal.background = backdrop;
        highlightStyle = new GUIStyle();
        highlightStyle.normal.background = highlight;
        cellStyle = new GUIStyle();
        cellStyle.normal.textColor = new Color(0.92f, 0.92f, 0.92f, 1.0f);
        cellStyle.wordWrap = false;
    }

    static Texture2D Solid(Color color)
    {
        Texture2D texture = new Texture2D(1, 1);
        texture.SetPixel(0, 0, color);
        texture.Apply();
        return texture;
    }

    void OnLevelWasLoaded(int level)
    {
        // The level's own manager starts switched on.
        if (instance == this)
            PauseInput();
    }

    void OnDestroy()
    {
        ResumeInput();
        if (instance == this)
        {
            instance = null;
            // A view that goes with its object (the program's end) is
            // dismissed too.
            if (!dismissed && page != null)
                GameServicePlayer.PostViewDismissed(page.timeScope);
        }
        if (backdrop != null)
            Destroy(backdrop);
        if (highlight != null)
            Destroy(highlight);
    }

    void Dismiss()
    {
        if (dismissed)
            return;
        dismissed = true;
        if (page != null)
            GameServicePlayer.PostViewDismissed(page.timeScope);
        ResumeInput();
        if (instance == this)
            instance = null;
        Destroy(gameObject);
    }

    void PauseInput()
    {
        UIManager manager = UIManager.instance;
        if (manager == null || manager == pausedInput)
            return;
        ResumeInput();
        pausedInput = manager;
        pausedInputWasEnabled = manager.enabled;
        manager.enabled = false;
    }

    void ResumeInput()
    {
        if (pausedInput != null && pausedInputWasEnabled)
            pausedInput.enabled = true;
        pausedInput = null;
    }

    void OnGUI()
    {
        if (page == null || dismissed)
            return;
        GUI.depth = Depth;
        Matrix4x4 saved = GUI.matrix;
        float scale = Scale();
        GUI.matrix = Matrix4x4.TRS(Vector3.zero, Quaternion.identity, new Vector3(scale, scale, 1.0f));
        float width = FrameWidth();
        GUISkin skin = GUI.skin;

        // The backdrop covers the whole screen and keeps every touch.
        GUI.Box(new Rect(-1.0f, -1.0f, width + 2.0f, FrameHeight + 2.0f), GUIContent.none, backdropStyle);

        Rect closeRect = CloseButtonRect(width);
        float titleWidth = closeRect.x - kMargin * 3.0f;
        GUI.Label(new Rect(kMargin * 2.0f, kMargin * 2.0f + 3.0f, titleWidth, kTitleHeight),
                  Fit(page.title, titleWidth), cellStyle);
        bool closed = GUI.Button(closeRect, CloseText, skin.button);

        float listTop = kMargin * 2.0f + kTitleHeight + kMargin;
        float listLeft = kMargin * 2.0f;
        float listWidth = width - kMargin * 4.0f;
        if (page.rows.Count == 0)
            GUI.Label(new Rect(listLeft, listTop, listWidth, kRowHeight * 2.0f), page.emptyText, skin.label);
        else
        {
            // The list leaves room for the skin's scrollbar when it scrolls,
            // so it never needs a horizontal one.
            float rowsHeight = FrameHeight - listTop - kHeaderHeight - kMargin * 2.0f;
            GUIStyle bar = skin.verticalScrollbar;
            barWidth = page.rows.Count * kRowHeight > rowsHeight ? bar.fixedWidth + bar.margin.left + 1.0f : 0.0f;
            float cellsWidth = listWidth - barWidth;
            DrawCells(page.columns, new Rect(listLeft, listTop, cellsWidth, kHeaderHeight));
            float rowsTop = listTop + kHeaderHeight;
            Rect visible = new Rect(listLeft, rowsTop, listWidth, FrameHeight - rowsTop - kMargin * 2.0f);
            Rect content = new Rect(0.0f, 0.0f, cellsWidth, page.rows.Count * kRowHeight);
            DragToScroll(visible, content);
            scroll = GUI.BeginScrollView(visible, scroll, content, false, content.height > visible.height);
            for (int i = 0; i < page.rows.Count; ++i)
            {
                Rect row = new Rect(0.0f, i * kRowHeight, cellsWidth, kRowHeight);
                if (page.rows[i].mine)
                    GUI.Box(new Rect(row.x, row.y, row.width, row.height - 1.0f), GUIContent.none, highlightStyle);
                DrawCells(page.rows[i].cells, row);
            }
            GUI.EndScrollView();
        }

        // Every other touch on the view is its own.
        Event current = Event.current;
        if (current != null && current.isMouse)
            current.Use();
        GUI.matrix = saved;
        if (closed)
            Dismiss();
    }

    void DrawCells(string[] cells, Rect row)
    {
        if (cells == null)
            return;
        for (int c = 0; c < cells.Length; ++c)
        {
            float start = page.columnStarts != null && c < page.columnStarts.Length ? page.columnStarts[c] : 0.0f;
            float end = page.columnStarts != null && c + 1 < page.columnStarts.Length ? page.columnStarts[c + 1] : 1.0f;
            Rect cell = new Rect(row.x + start * row.width, row.y, (end - start) * row.width, row.height);
            GUI.Label(new Rect(cell.x, cell.y + 2.0f, cell.width, cell.height), Fit(cells[c], cell.width - 4.0f),
                      cellStyle);
        }
    }

    // The text, or as much of it as fits the width followed by "..".
    string Fit(string text, float width)
    {
        if (string.IsNullOrEmpty(text) || cellStyle.CalcSize(new GUIContent(text)).x <= width)
            return text ?? "";
        for (int n = text.Length - 1; n > 0; --n)
        {
            string shorter = text.Substring(0, n) + "..";
            if (cellStyle.CalcSize(new GUIContent(shorter)).x <= width)
                return shorter;
        }
        return "";
    }

    // The device's touch events carry no delta: the drag follows the
    // pointer from where it went down on the list (its scrollbar aside).
    void DragToScroll(Rect visible, Rect content)
    {
        Event current = Event.current;
        if (current == null)
            return;
        Vector2 pointer = current.mousePosition;
        switch (current.type)
        {
            case EventType.MouseDown:
                Rect rows = new Rect(visible.x, visible.y, visible.width - barWidth, visible.height);
                dragging = rows.Contains(pointer);
                dragFrom = pointer;
                break;
            case EventType.MouseDrag:
                if (!dragging)
                    return;
                float most = Mathf.Max(0.0f, content.height - visible.height);
                scroll.y = Mathf.Clamp(scroll.y - (pointer.y - dragFrom.y), 0.0f, most);
                dragFrom = pointer;
                current.Use();
                break;
            case EventType.MouseUp:
                dragging = false;
                break;
        }
    }
}
