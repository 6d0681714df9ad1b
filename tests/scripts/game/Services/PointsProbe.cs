// The points fixture's probe (tests/data/points/points.txt): at fixed frames
// it reports game results through the real achievement manager of the
// hall's content and prints what the manager, the screen manager's toast,
// the unlock pop-ups and a copy of the unlock list screen then show, as
// "points-probe frame <n> <what>" lines that CheckPoints.cmake compares.
using System.Collections.Generic;
using System.Globalization;
using DovedArizez;

public class PointsProbe : MonoBehaviour
{
    public GameObject listPrefab;

    int frame;
    GameObject list;

    void Print(string text) { Debug.Log("points-probe frame " + frame + " " + text); }

    static AchievementManager Manager { get { return AchievementManager.Instance; } }

    string Toast()
    {
        UiScreenManager screens = UiScreenManager.Instance;
        GameObject toast = screens ? screens.currentToast : null;
        if (toast == null)
            return "none";
        PopupBuilder builder = toast.GetComponent(typeof(PopupBuilder)) as PopupBuilder;
        if (builder == null)
            return toast.name;
        return toast.name + " '" + builder.spec.title + "' unlocked " + builder.isUnlocked + " " + Parts(builder);
    }

    // Each renderer of the built model: its name, shader and colour.
    static string Parts(PopupBuilder builder)
    {
        if (!builder.model)
            return "no model";
        List<string> parts = new List<string>();
        foreach (Renderer r in builder.model.GetComponentsInChildren<Renderer>(true))
        {
            Color c = r.material.color;
            parts.Add(r.gameObject.name + ":" + r.material.shader.name + ":" +
                      (c.r == 0 && c.g == 0 && c.b == 0 ? "black" : "coloured") + ":" + r.gameObject.layer);
        }
        return "[" + string.Join(" ", parts.ToArray()) + "]";
    }

    string GameOver(string total, int score, string key)
    {
        Manager.TotalPoints = long.Parse(total, CultureInfo.InvariantCulture);
        Manager.ReportGameOver(score, key);
        return "game " + key + " " + score + " total " + Manager.TotalPoints;
    }

    static float LargerSide(GameObject go)
    {
        Vector3 min, max;
        PopupBuilder.GetModelBounds(go, out min, out max);
        return Mathf.Max(max.x - min.x, max.y - min.y);
    }

    void Update()
    {
        ++frame;
        // The sign-in at the start and the sign-out of frame 280 are answered
        // on the game service's worker thread, and the answer reaches the
        // manager at the end of a frame: a frame before the one that reports
        // the player sleeps 300 ms while the answer has not come, so the
        // worker has the time on a busy machine too.
        bool signedIn = Manager != null && !string.IsNullOrEmpty(Manager.PlayerKey);
        if ((frame < 4 && !signedIn) || (frame == 281 && signedIn))
            System.Threading.Thread.Sleep(300);
        switch (frame)
        {
        case 4:
            Print("player '" + Manager.PlayerKey + "' total " + Manager.TotalPoints);
            break;
        case 5:
            Print(GameOver("0", 1000, "tromplex") + " best " + AchievementManager.GetGameBest("tromplex"));
            Print("toast " + Toast());
            break;
        case 250:
            Print(GameOver("999", 25, "airhockey"));
            Print("toast " + Toast());
            break;
        case 251:
            Print(GameOver("1000", 200, "airhockey"));
            Print("toast " + Toast());
            break;
        case 252:
            Print(GameOver("900", 5000, "airhockey"));
            Print("toast " + Toast());
            break;
        case 260:
            list = Instantiate(listPrefab) as GameObject;
            break;
        case 262:
        {
            UIScrollList scroll = list.GetComponent(typeof(UIScrollList)) as UIScrollList;
            for (int i = 0; i < scroll.Count; ++i)
            {
                UIListItem item = scroll.GetItem(i);
                PopupBuilder builder = item.GetComponent(typeof(PopupBuilder)) as PopupBuilder;
                if (builder == null)
                    Print("item " + i + " " + item.name);
                else
                    Print("item " + i + " " + builder.spec.requiredPoints + " '" + builder.spec.title + "' unlocked " +
                          builder.isUnlocked + " size " + Mathf.RoundToInt(LargerSide(builder.model)) + " " + Parts(builder));
            }
            break;
        }
        case 263:
        {
            UIScrollList scroll = list.GetComponent(typeof(UIScrollList)) as UIScrollList;
            for (int i = 1; i < scroll.Count - 1; ++i)
            {
                PopupBuilder builder = scroll.GetItem(i).GetComponent(typeof(PopupBuilder)) as PopupBuilder;
                builder.ShowInViewer();
                GameObject copy = GameObject.Find(builder.model.name + "(Clone)");
                Print("viewer " + builder.spec.modelName + " " +
                      (copy ? "opens " + Mathf.RoundToInt(LargerSide(copy)) : "opens nothing"));
                if (copy)
                    Destroy(copy);
            }
            break;
        }
        case 270:
            Print(GameOver("3000000000", 0, "airhockey"));
            break;
        case 280:
            GameServicePlayer.SignOut();
            break;
        case 282:
            Print("player '" + Manager.PlayerKey + "' total " + Manager.TotalPoints);
            break;
        }
    }
}
