// The demo hall's props probe: inside the running program, on the real demo
// data, it finds each small hall behaviour on its object and makes it work
// there, the way the player meets it.
//
// Lines, n the probe's frame (its Updates from 1):
//   props-probe frame <n> on <component> <object path>   every instance
//   props-probe frame <n> fan speed <setter> states <state speeds>
//   props-probe frame <n> fan turned <degrees>    the blades in 0.25 s
//   props-probe frame <n> flipbook <path> pictures <distinct textures shown>
//   props-probe frame <n> scroller <path> moved <offset x in 1 s>
//   props-probe frame <n> guard <path> fastest <largest step / smallest
//                         extent> lowest <the ball's lowest centre above the
//                         shelf's top where the guard left it> bounces <n>
//   props-probe frame <n> unguarded lowest <the same drop with the guard
//                         off, where the physics put it>
//   props-probe frame <n> tap media <events> miss <events> elsewhere <events>
//                         (the poster's station events: a tap on it at the
//                         media stop, a release that misses it there, a tap
//                         on it from another stop)
//   props-probe frame <n> tap first-hit <object>  what a tap on the poster
//                         meets first at the media stop
//   props-probe frame <n> seen <object> from <stop> at <x> <y>   a ring stop
//                         where a tap on the poster or a sign, at that point
//                         of the view (from its top left), meets it first
//   props-probe frame <n> relay <sign> flickers <k>   signs flickering anew
//                         after a tap on that sign
//   props-probe frame <n> walk <prop> popup <bool> stop <name> entered <bool>
//                         state <hall state>   walking into the prop's zone
//                         in free walk and pressing its pop-up's select
//   props-probe frame <n> error <text>
//   props-probe frame <n> done
using System.Collections.Generic;
using System.Globalization;
using DovedArizez;
using Object = DovedArizez.Object;

public class HallPropsProbe : MonoBehaviour
{
    // The demo asks for 60 frames a second, so each frame of the simulated
    // clock advances half the run's frame time: 120 frames a game second.
    const int kInventory = 10;
    const int kFanEnd = kInventory + 30;
    const int kTexturesEnd = kInventory + 120;
    const int kEnterHall = 300;
    const int kToMedia = 700;
    const int kTapMedia = 720;
    const int kToOther = 740;
    const int kTapOther = 760;
    const int kScan = 770;
    const int kRelay = 820;
    const int kFreeWalk = 840;
    const int kIntoStand = 870;
    const int kSelectStand = 890;
    const int kLeaveStand = 1080;
    const int kIntoCase = 1300;
    const int kSelectCase = 1320;
    const int kGuardEnd = 1340;
    const int kUnguardedEnd = 1580;

    static HallPropsProbe live;
    int frame;
    int stationEvents;
    Quaternion fanAtStart;
    readonly Dictionary<TextureFlipbook, HashSet<Texture>> shown = new Dictionary<TextureFlipbook, HashSet<Texture>>();
    readonly Dictionary<TextureScroller, float> scrollStart = new Dictionary<TextureScroller, float>();
    TunnelingGuard guard;
    Collider shelf;
    float lowest = float.MaxValue;
    float fastest;
    int bounces;
    bool falling;
    int tapMedia, tapMiss, tapElsewhere;

    void Awake()
    {
        if (live != null && live != this)
        {
            Destroy(gameObject);
            return;
        }
        live = this;
        DontDestroyOnLoad(gameObject);
        AnalyticsLogger.EchoEnabled = true;
        Application.RegisterLogCallback(OnLog);
    }

    void OnDestroy()
    {
        if (live == this)
            Application.RegisterLogCallback(null);
    }

    void OnLog(string text, string stack, LogType type)
    {
        if (text.StartsWith("AnalyticsLogger.") && text.Contains(AnalyticsEvent.MiniGameStation.ToString()))
            ++stationEvents;
    }

    void Print(string text) { Debug.Log("props-probe frame " + frame + " " + text); }

    static string N(float value) { return value.ToString("0.000", CultureInfo.InvariantCulture); }

    static string PathOf(Transform t)
    {
        string path = t.name;
        for (Transform parent = t.parent; parent != null; parent = parent.parent)
            path = parent.name + "/" + path;
        return path;
    }

    void Update()
    {
        ++frame;
        try
        {
            Step();
        }
        catch (System.Exception e)
        {
            Print("error " + e.GetBaseException().Message);
        }
    }

    void FixedUpdate()
    {
        if (guard == null || shelf == null || frame >= kUnguardedEnd)
            return;
        Rigidbody body = guard.body;
        // While guarded, where the guard left the ball after its last step
        // (a step's own move may carry it past the shelf until the guard's
        // next step puts it back); unguarded, where the physics put it.
        float y = guard.enabled ? guard.previousPosition.y : body.position.y;
        lowest = Mathf.Min(lowest, y - shelf.bounds.max.y);
        if (guard.enabled && guard.minimumExtent > 0.0f)
            fastest = Mathf.Max(fastest, body.velocity.magnitude * Time.fixedDeltaTime / guard.minimumExtent);
        bool down = body.velocity.y < 0.0f;
        if (falling && !down)
            ++bounces;
        falling = down;
    }

    void Step()
    {
        ArcadeSceneController hall = ArcadeSceneController.Instance;
        if (frame == kInventory)
        {
            Inventory();
            StartWatching();
        }
        else if (frame > kInventory && frame <= kTexturesEnd)
            WatchTextures();
        if (frame == kFanEnd)
            ReportFan();
        if (frame == kTexturesEnd)
            ReportTextures();
        if (hall == null)
            return;
        if (frame == kEnterHall)
            hall.EnterHallFromMenu();
        else if (frame == kToMedia)
            hall.GoToStop(HallNames.MediaStop);
        else if (frame == kTapMedia)
        {
            Poster poster = FindPoster();
            // The application controller sets the echo from its settings
            // when it starts.
            AnalyticsLogger.EchoEnabled = true;
            int before = stationEvents;
            poster.Tap(false);
            tapMedia = stationEvents - before;
            before = stationEvents;
            poster.Tap(true);
            tapMiss = stationEvents - before;
            Print("tap first-hit " + poster.FirstHit());
        }
        else if (frame == kToOther)
            hall.GoToStop(HallNames.StopNames[7]);
        else if (frame == kTapOther)
        {
            int before = stationEvents;
            FindPoster().Tap(false);
            tapElsewhere = stationEvents - before;
            Print("tap media " + tapMedia + " miss " + tapMiss + " elsewhere " + tapElsewhere);
        }
        else if (frame >= kScan && frame < kScan + 2 * HallNames.StopNames.Length + 1)
            Scan(hall, frame - kScan);
        else if (frame == kRelay)
        {
            TapSign("SignArcade");
            TapSign("SignOpen");
        }
        else if (frame == kFreeWalk)
            hall.ToggleViewMode();
        else if (frame == kFreeWalk + 10)
        {
            // Away from the stop, whose pop-up goes as walking out of its
            // zone takes it away.
            Navigator().DropPopup();
            PlaceRig(Vector3.zero);
        }
        else if (frame == kIntoStand)
            WalkInto("DropTower");
        else if (frame == kSelectStand)
            Select("DropTower");
        else if (frame == kLeaveStand)
        {
            // The pop-up's way back: the camera flies home over the stand's
            // approach time, then the walker walks out of the zone.
            Navigator().DismissStopPopup();
        }
        else if (frame == kLeaveStand + 140)
        {
            // Left by its way back: the exit reached the tower itself.
            Print("left DropTower entered " + Entered("DropTower"));
            PlaceRig(Vector3.zero);
        }
        else if (frame == kIntoCase)
            WalkInto("TrophyCase");
        else if (frame == kSelectCase)
            Select("TrophyCase");
        if (frame == kGuardEnd)
            ReportGuard();
        if (frame == kUnguardedEnd)
        {
            Print("unguarded lowest " + N(lowest));
            Print("done");
        }
    }

    // Each ring stop in turn (one frame to get there, one to look): where a
    // tap on the poster or a sign meets it first there.
    void Scan(ArcadeSceneController hall, int step)
    {
        if (step % 2 == 1)
        {
            Camera main = Camera.main;
            foreach (string name in new[] { "MediaPoster", "SignArcade", "SignOpen" })
            {
                GameObject target = GameObject.Find(name);
                if (target == null || main == null)
                    continue;
                Vector3 screen = main.WorldToScreenPoint(target.collider.bounds.center);
                RaycastHit hit;
                if (screen.z <= 0.0f || screen.x < 0.0f || screen.y < 0.0f || screen.x >= Screen.width ||
                    screen.y >= Screen.height || !Physics.Raycast(main.ScreenPointToRay(screen), out hit) ||
                    hit.collider.gameObject != target)
                    continue;
                Print("seen " + name + " from " + hall.CurrentStopName() + " at " + Mathf.RoundToInt(screen.x) + " " +
                      Mathf.RoundToInt(Screen.height - screen.y));
            }
        }
        if (step / 2 < HallNames.StopNames.Length)
        {
            if (step % 2 == 0)
                hall.GoToStop(HallNames.StopNames[step / 2]);
        }
        else
            hall.GoToStop(HallNames.StopNames[7]);
    }

    void Inventory()
    {
        System.Type[] types = { typeof(AnimationSpeedSetter), typeof(TunnelingGuard), typeof(HallTapLogger),
                                typeof(PlainHallObject), typeof(PanelHallObject), typeof(MessageBroadcaster),
                                typeof(HallTouchRelay), typeof(ColorFlicker), typeof(DragRotator),
                                typeof(TextureFlipbook), typeof(TextureScroller), typeof(AimArrow) };
        foreach (System.Type type in types)
        {
            var paths = new List<string>();
            foreach (Object o in FindObjectsOfType(type))
                paths.Add(PathOf(((Component)o).transform));
            paths.Sort(System.StringComparer.Ordinal);
            foreach (string path in paths)
                Print("on " + type.Name + " " + path);
        }
    }

    void StartWatching()
    {
        AnimationSpeedSetter setter = FindObjectOfType(typeof(AnimationSpeedSetter)) as AnimationSpeedSetter;
        if (setter != null)
        {
            string speeds = "";
            foreach (AnimationState state in setter.animation)
                speeds += (speeds.Length > 0 ? "," : "") + N(state.speed);
            Print("fan speed " + N(setter.speed) + " states " + speeds);
            fanAtStart = Blades(setter).rotation;
        }
        foreach (Object o in FindObjectsOfType(typeof(TextureFlipbook)))
            shown[(TextureFlipbook)o] = new HashSet<Texture>();
        foreach (Object o in FindObjectsOfType(typeof(TextureScroller)))
            scrollStart[(TextureScroller)o] = ((TextureScroller)o).offset.x;
        guard = FindObjectOfType(typeof(TunnelingGuard)) as TunnelingGuard;
        GameObject shelfObject = GameObject.Find("Shelf");
        shelf = shelfObject != null ? shelfObject.collider : null;
    }

    static Transform Blades(AnimationSpeedSetter setter) { return setter.transform.Find("Blades"); }

    void ReportFan()
    {
        AnimationSpeedSetter setter = FindObjectOfType(typeof(AnimationSpeedSetter)) as AnimationSpeedSetter;
        if (setter != null)
            Print("fan turned " + Quaternion.Angle(fanAtStart, Blades(setter).rotation).ToString("0", CultureInfo.InvariantCulture));
    }

    void WatchTextures()
    {
        foreach (KeyValuePair<TextureFlipbook, HashSet<Texture>> pair in shown)
            pair.Value.Add(pair.Key.renderer.material.GetTexture(pair.Key.propertyName));
    }

    void ReportTextures()
    {
        foreach (KeyValuePair<TextureFlipbook, HashSet<Texture>> pair in shown)
            Print("flipbook " + PathOf(pair.Key.transform) + " pictures " + pair.Value.Count);
        foreach (KeyValuePair<TextureScroller, float> pair in scrollStart)
        {
            TextureScroller scroller = pair.Key;
            Print("scroller " + PathOf(scroller.transform) + " moved " + N(scroller.offset.x - pair.Value));
        }
    }

    void ReportGuard()
    {
        if (guard == null || shelf == null)
        {
            Print("error no guarded ball over a shelf");
            return;
        }
        Print("guard " + PathOf(guard.transform) + " fastest " + N(fastest) + " lowest " + N(lowest) + " bounces " + bounces);
        // The same drop with the guard off.
        guard.enabled = false;
        guard.body.velocity = Vector3.zero;
        guard.body.position = guard.transform.position = new Vector3(guard.body.position.x, 3.5f, guard.body.position.z);
        lowest = float.MaxValue;
    }

    // The poster of the media stop and the taps the navigator would send it.
    class Poster
    {
        public HallTapLogger logger;

        Ray Aim()
        {
            Camera main = Camera.main;
            Vector3 screen = main.WorldToScreenPoint(logger.collider.bounds.center);
            return main.ScreenPointToRay(screen);
        }

        public string FirstHit()
        {
            RaycastHit hit;
            return Physics.Raycast(Aim(), out hit) ? hit.collider.name : "nothing";
        }

        // The release the navigator sends the pressed object, with the ray
        // through the poster or (miss) one that turns away from it.
        public void Tap(bool miss)
        {
            Ray ray = Aim();
            if (miss)
                ray = new Ray(ray.origin, -ray.direction);
            logger.gameObject.SendMessage(HallNames.ReleaseMessage, ray, SendMessageOptions.DontRequireReceiver);
        }
    }

    Poster FindPoster()
    {
        Poster poster = new Poster();
        poster.logger = FindObjectOfType(typeof(HallTapLogger)) as HallTapLogger;
        if (poster.logger == null)
            throw new System.Exception("no tap logger in the hall");
        return poster;
    }

    // Both signs' flickers settled and far from their next flicker; then a
    // tap on one sign, as the navigator sends it.
    void TapSign(string signName)
    {
        var flickers = new List<ColorFlicker>();
        foreach (Object o in FindObjectsOfType(typeof(ColorFlicker)))
        {
            ColorFlicker flicker = (ColorFlicker)o;
            flicker.progress = flicker.blend;
            flicker.pause = 1000.0f;
            flickers.Add(flicker);
        }
        GameObject sign = GameObject.Find(signName);
        if (sign == null)
        {
            Print("error no sign " + signName);
            return;
        }
        Camera main = Camera.main;
        Ray ray = new Ray(main.transform.position, sign.collider.bounds.center - main.transform.position);
        sign.SendMessage(HallNames.PressMessage, ray, SendMessageOptions.DontRequireReceiver);
        sign.SendMessage(HallNames.ReleaseMessage, ray, SendMessageOptions.DontRequireReceiver);
        int anew = 0;
        foreach (ColorFlicker flicker in flickers)
            if (flicker.progress == 0.0f && flicker.pause < 1000.0f)
                ++anew;
        Print("relay " + signName + " flickers " + anew);
    }

    static HallNavigator Navigator()
    {
        Camera main = Camera.main;
        HallNavigator navigator = main != null ? main.GetComponent(typeof(HallNavigator)) as HallNavigator : null;
        if (navigator == null)
            throw new System.Exception("no hall navigator on the main camera");
        return navigator;
    }

    // The walker rig where the hall camera's box lies inside the zone.
    static void PlaceRig(Vector3 position)
    {
        HallNavigator navigator = Navigator();
        navigator.rig.transform.position = position;
        navigator.transform.localPosition = Vector3.zero;
    }

    void WalkInto(string propName)
    {
        GameObject prop = GameObject.Find(propName);
        Transform zone = prop != null ? prop.transform.Find(HallNames.TriggerZone) : null;
        if (zone == null)
        {
            Print("error no trigger zone under " + propName);
            return;
        }
        PlaceRig(zone.collider.bounds.center);
    }

    void Select(string propName)
    {
        HallNavigator navigator = Navigator();
        bool popup = navigator.popup != null;
        string stop = navigator.CurrentStop != null ? navigator.CurrentStop.name : "none";
        navigator.SelectCurrentStop();
        string chosen = navigator.CurrentStop != null ? navigator.CurrentStop.name : "none";
        Print("walk " + propName + " popup " + (popup ? "true" : "false") + " stop " + stop + " then " + chosen +
              " entered " + Entered(propName) + " state " + ArcadeSceneController.Instance.state);
    }

    static string Entered(string propName)
    {
        GameObject prop = GameObject.Find(propName);
        HallObjectBase hallObject = prop != null ? prop.GetComponent(typeof(HallObjectBase)) as HallObjectBase : null;
        return hallObject != null && hallObject.isEntered ? "true" : "false";
    }
}
