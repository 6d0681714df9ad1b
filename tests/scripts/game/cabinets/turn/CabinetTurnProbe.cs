// The probe of the cabinets' turn and swap in the demo hall. It prints, n
// its frame (its Updates from 1), one line each time what it watches
// changes:
//   turn-probe frame <n> stop <name> yaw <d> angle <a> tween <t> spin <s>
//       the current stop, its pivot's turn about up since the hall started
//       and the cabinet's own count of it (to 0.1 degree), whether the
//       camera is tweening (0 or 1) and whether the prompt's Spin button
//       is shown (shown or none)
//   turn-probe frame <n> swap demo swapped <b> stand-in <a> modelled <a>
//       on its first frame: the start stop's swap, and whether its stand-in
//       box and modelled body are active
//   turn-probe frame <n> swap <case> swapped <b> hidden <a> shown <a>
//       a swap the probe adds once the hall runs, over a stand-in of its
//       own: "missing" with the shown object put away (nothing may change),
//       then "both" with both there
using System.Globalization;
using DovedArizez;

public class CabinetTurnProbe : MonoBehaviour
{
    const string kHidden = "StandInBody";
    const string kShown = "ModelledBody";
    const string kStartStop = "CabinetFrothbar";

    int frame;
    string last = "";
    GameObject pivotOf;
    float startYaw;
    GameObject standIn;
    GameObject modelled;
    GameObject probeStandIn;
    CabinetObjectSwap added;
    string addedCase = "";
    int addedAt;

    void Print(string text) { Debug.Log("turn-probe frame " + frame + " " + text); }

    static string Active(GameObject go) { return go != null && go.active ? "active" : "inactive"; }

    static string Tenths(float value)
    {
        return (Mathf.Round(value * 10.0f) / 10.0f).ToString("0.0", CultureInfo.InvariantCulture);
    }

    void Update()
    {
        ++frame;
        GameObject start = GameObject.Find(kStartStop);
        if (frame == 1)
        {
            Transform stop = start != null ? start.transform : null;
            standIn = stop != null && stop.Find(kHidden) != null ? stop.Find(kHidden).gameObject : null;
            modelled = stop != null && stop.Find(kShown) != null ? stop.Find(kShown).gameObject : null;
            CabinetObjectSwap swap = start != null ? start.GetComponent(typeof(CabinetObjectSwap)) as CabinetObjectSwap : null;
            Print("swap demo swapped " + (swap != null && swap.Swapped ? "true" : "false") + " stand-in " +
                  Active(standIn) + " modelled " + Active(modelled));
            if (start != null && start.transform.parent != null)
            {
                pivotOf = start;
                startYaw = start.transform.parent.eulerAngles.y;
            }
        }
        RunSwapCases();
        WatchTurn();
    }

    // The probe's own swaps: with the modelled body put away only the probe's
    // stand-in is found, so nothing may change; with both, the stand-in goes
    // and the body stays.
    void RunSwapCases()
    {
        if (modelled == null)
            return;
        if (frame == 10)
        {
            probeStandIn = new GameObject(kHidden);
            modelled.active = false;
            Add("missing");
        }
        else if (frame == 20)
        {
            modelled.active = true;
            Add("both");
        }
        if (added != null && frame == addedAt + 3)
        {
            Print("swap " + addedCase + " swapped " + (added.Swapped ? "true" : "false") + " hidden " +
                  Active(probeStandIn) + " shown " + Active(modelled));
            added = null;
        }
    }

    void Add(string name)
    {
        GameObject holder = new GameObject("ProbeSwap " + name);
        added = holder.AddComponent(typeof(CabinetObjectSwap)) as CabinetObjectSwap;
        addedCase = name;
        addedAt = frame;
    }

    void WatchTurn()
    {
        Camera main = Camera.main;
        HallNavigator navigator = main != null ? main.GetComponent(typeof(HallNavigator)) as HallNavigator : null;
        GameObject stop = navigator != null ? navigator.CurrentStop : null;
        if (stop == null)
            return;
        CabinetObject cabinet = stop.GetComponent(typeof(CabinetObject)) as CabinetObject;
        Transform pivot = stop.transform.parent;
        float yaw = 0.0f;
        if (pivot != null && stop == pivotOf)
            yaw = Mathf.DeltaAngle(startYaw, pivot.eulerAngles.y);
        GameObject spin = GameObject.Find("SpinButton");
        string text = "stop " + stop.name + " yaw " + Tenths(yaw) + " angle " +
                      Tenths(cabinet != null ? cabinet.turnAngle : 0.0f) + " tween " +
                      (navigator.IsTweening() ? "1" : "0") + " spin " + (spin != null ? "shown" : "none");
        if (text != last)
        {
            last = text;
            Print(text);
        }
    }
}
