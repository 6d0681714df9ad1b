// The script on the hall camera. The camera is a child of the walker rig,
// and the rig a child of the camera-path object that the tour's clips move.
// The navigator turns presses on the 3D hall into messages to the pressed
// objects, keeps the current stop (a named stop object), reads its camera
// markers, flies the camera to a stop and back, shows the stop's pop-up,
// holds the orbit angles between gestures and reacts when the walker walks
// into a stop's trigger zone. The hall controller decides when its input is
// on and which stop is current.
using System.Collections;
using DovedArizez;

public class HallNavigator : MonoBehaviour
{
    const string kNameKey = "name";
    const string kModeKey = "mode";
    // The corner of the promotion and like buttons beside a stop's pop-up.
    const int kPromotionCorner = 1;
    // The leaderboard of the variant cabinet is its original title's.
    const string kVariantTitle = "dunvarra2";
    const string kVariantBoard = "dunvarra";

    public GameObject pressedObject;
    public GameObject popup;
    public GameObject rig;
    public GameObject popupPrefab;
    public float orbitX;
    public float orbitY;

    GameObject currentStop;
    HallObjectBase currentHallObject;
    bool isTravelling;
    bool isInputEnabled;

    // Whether a stop's pop-up is showing; shared with the menu handlers.
    static bool popupShown;

    public GameObject CurrentStop { get { return currentStop; } }
    public HallObjectBase CurrentHallObject { get { return currentHallObject; } set { currentHallObject = value; } }
    public bool travelling { get { return isTravelling; } set { isTravelling = value; } }
    public bool inputEnabled { get { return isInputEnabled; } set { isInputEnabled = value; } }
    public static bool IsPopupShown { get { return popupShown; } }

    public void SetOrbit(float x, float y)
    {
        orbitX = x;
        orbitY = y;
    }

    public float GetOrbitX() { return orbitX; }
    public float GetOrbitY() { return orbitY; }
    public void ZeroOrbit() { SetOrbit(0.0f, 0.0f); }

    void Awake()
    {
        Transform parent = transform.parent;
        rig = parent != null ? parent.gameObject : null;
    }

    // Presses arrive as the device layer's mouse emulation of the first
    // touch (button 0): the pressed object gets the press, a hold every
    // frame and the release, each with the pointer's ray.
    void Update()
    {
        if (!isInputEnabled)
            return;
        Camera main = Camera.main;
        if (Input.GetMouseButtonDown(0))
        {
            pressedObject = null;
            if (main == null)
                return;
            Ray ray = main.ScreenPointToRay(Input.mousePosition);
            RaycastHit hit;
            if (Physics.Raycast(ray, out hit) && hit.collider != null)
            {
                pressedObject = hit.collider.gameObject;
                pressedObject.SendMessage(HallNames.PressMessage, ray, SendMessageOptions.DontRequireReceiver);
            }
            return;
        }
        if (Input.GetMouseButtonUp(0))
        {
            if (pressedObject != null && main != null)
                pressedObject.SendMessage(HallNames.ReleaseMessage, main.ScreenPointToRay(Input.mousePosition),
                                          SendMessageOptions.DontRequireReceiver);
            pressedObject = null;
            return;
        }
        if (pressedObject != null && main != null)
            pressedObject.SendMessage(HallNames.HoldMessage, main.ScreenPointToRay(Input.mousePosition),
                                      SendMessageOptions.DontRequireReceiver);
    }

    // Stops ------------------------------------------------------------------

    public void SetTarget(string stopName)
    {
        currentStop = string.IsNullOrEmpty(stopName) ? null : GameObject.Find(stopName);
    }

    Transform Marker(string markerName, bool required)
    {
        Transform marker = currentStop != null ? currentStop.transform.Find(markerName) : null;
        if (marker == null && required)
            Debug.LogError("HallNavigator: no " + markerName + " at the stop " + (currentStop != null ? currentStop.name : "(none)"));
        return marker;
    }

    public void ReadStopPose(string stopName, out Vector3 basePosition, out Vector3 focus, out int profile)
    {
        basePosition = Vector3.zero;
        focus = Vector3.zero;
        profile = 0;
        SetTarget(stopName);
        if (currentStop == null)
        {
            Debug.LogWarning("HallNavigator: no stop named " + stopName);
            return;
        }
        Transform cameraMarker = Marker(HallNames.CameraMarker, true);
        Transform lookAt = Marker(HallNames.LookAtMarker, true);
        Transform pivot = Marker(HallNames.PivotMarker, false);
        if (lookAt != null)
            focus = lookAt.position;
        if (cameraMarker != null)
        {
            OrbitProfileMarker marker = cameraMarker.GetComponent(typeof(OrbitProfileMarker)) as OrbitProfileMarker;
            profile = marker != null ? marker.profile : 0;
        }
        if (pivot != null)
            basePosition = pivot.position;
        else if (cameraMarker != null)
            basePosition = cameraMarker.position;
        currentHallObject = currentStop.GetComponent(typeof(HallObjectBase)) as HallObjectBase;
    }

    string CurrentGameId() { return currentHallObject != null ? currentHallObject.gameId : ""; }

    // The stop's pop-up chose the stop: fly there and tell the controller.
    public void SelectCurrentStop()
    {
        if (popup == null || currentStop == null)
            return;
        currentHallObject = currentStop.GetComponent(typeof(HallObjectBase)) as HallObjectBase;
        ArcadeSceneController hall = ArcadeSceneController.Instance;
        AnalyticsLogger.LogGameEvent(AnalyticsEvent.NavigatorStopChosen, kNameKey, CurrentGameId(), kModeKey,
                                     hall != null ? hall.ViewModeText() : "");
        AnalyticsLogger.LogTimedGameEvent(AnalyticsEvent.NavigatorStopVisit, kNameKey, CurrentGameId());
        currentStop.BroadcastMessage(HallNames.EnterNotification, SendMessageOptions.DontRequireReceiver);
        if (currentHallObject == null || currentHallObject.handlesOwnEntry)
        {
            Debug.Log("HallNavigator: " + currentStop.name + " takes its own entry");
            return;
        }
        if (FlyToStop(currentHallObject.cameraMoveTime))
        {
            isTravelling = true;
            if (rig != null)
                rig.SendMessage(HallNames.WalkerLockMessage, true, SendMessageOptions.DontRequireReceiver);
            if (hall != null)
            {
                hall.SetNavigationButtonsActive(false);
                hall.SetStopByName(currentStop.name);
            }
            ShowStopPopup();
        }
        if (hall != null && hall.IsCameraAnimating())
            hall.FinishCameraAnimation();
    }

    public bool FlyToStop(float seconds)
    {
        Transform c = Marker(HallNames.CameraMarker, false);
        Transform l = Marker(HallNames.LookAtMarker, false);
        Transform p = Marker(HallNames.PivotMarker, false);
        if (c == null || l == null || rig == null)
        {
            Deselect();
            return false;
        }
        Vector3 r0 = rig.transform.position;
        Vector3 f0 = transform.TransformPoint(0.0f, 0.0f, 1.0f);
        rig.transform.position = p != null ? p.position : c.position;
        rig.transform.LookAt(l.position);
        transform.position = c.position;
        transform.LookAt(l.position);
        transform.position = r0;
        TweenKit.LookFrom(gameObject, TweenKit.Hash("looktarget", f0, "time", seconds, "easetype", (int)TweenKit.EaseType.linear,
                                                    "delay", 0.0f));
        TweenKit.MoveTo(gameObject, TweenKit.Hash("position", c.position, "time", seconds, "easetype",
                                                  (int)TweenKit.EaseType.linear, "islocal", false, "delay", 0.0f));
        return true;
    }

    // Back to the rig's rest pose, from where the camera is now.
    public void FlyHome(float seconds)
    {
        Vector3 from = transform.position;
        Vector3 ahead = transform.TransformPoint(0.0f, 0.0f, 1.0f);
        ResetCameraLocal();
        Vector3 rest = transform.position;
        transform.position = from;
        TweenKit.LookFrom(gameObject, TweenKit.Hash("looktarget", ahead, "time", seconds, "easetype",
                                                    (int)TweenKit.EaseType.linear, "delay", 0.0f));
        TweenKit.MoveTo(gameObject, TweenKit.Hash("position", rest, "time", seconds, "easetype",
                                                  (int)TweenKit.EaseType.linear, "islocal", false, "delay", 0.0f));
    }

    public void ResetCameraLocal()
    {
        if (rig != null)
        {
            rig.transform.localPosition = Vector3.zero;
            rig.transform.localRotation = Quaternion.identity;
        }
        transform.localPosition = Vector3.zero;
        transform.localRotation = Quaternion.identity;
    }

    public void PlaceRigAtStop()
    {
        Transform c = Marker(HallNames.CameraMarker, true);
        Transform l = Marker(HallNames.LookAtMarker, true);
        if (c == null || l == null || rig == null)
            return;
        rig.transform.position = c.position;
        rig.transform.LookAt(l.position);
    }

    public void SelectStopByName(string stopName)
    {
        Deselect();
        SetTarget(stopName);
        PlaceRigAtStop();
    }

    public void Deselect()
    {
        if (currentStop != null)
            currentStop.BroadcastMessage(HallNames.ExitNotification, SendMessageOptions.DontRequireReceiver);
    }

    public void LeaveStop()
    {
        ArcadeSceneController hall = ArcadeSceneController.Instance;
        if ((hall == null || hall.viewMode != HallViewMode.Guided) && rig != null)
            rig.SendMessage(HallNames.WalkerLockMessage, false, SendMessageOptions.DontRequireReceiver);
        DropPopup();
        RefreshPopup();
        if (currentStop != null)
            Deselect();
        isTravelling = false;
        if (hall != null)
        {
            hall.SetNavigationButtonsActive(true);
            hall.UpdateStopLabel();
        }
    }

    // A pop-up's back button: unless the camera is still moving, home and
    // out of the stop.
    public void DismissStopPopup()
    {
        if (IsTweening())
            return;
        ZeroOrbit();
        FlyHome(currentHallObject != null ? currentHallObject.cameraMoveTime : 0.75f);
        LeaveStop();
    }

    public bool IsTweening() { return TweenKit.Count(gameObject) > 0; }

    public void StopTweens() { TweenKit.Stop(gameObject); }

    // Pop-ups ----------------------------------------------------------------
    // A pop-up's root stands far from the hall, at (1000, 0, 0), so that its
    // screen renders apart from the 3D scene.

    static GameObject NewPopupRoot()
    {
        GameObject root = new GameObject("StopPopup");
        root.transform.position = new Vector3(1000.0f, 0.0f, 0.0f);
        return root;
    }

    static void PutUnder(GameObject child, GameObject root)
    {
        if (child == null)
            return;
        Vector3 offset = child.transform.position;
        child.transform.parent = root.transform;
        child.transform.localPosition = offset;
    }

    public void DropPopup()
    {
        currentHallObject = null;
        isTravelling = false;
        if (popup != null)
            Destroy(popup);
        popup = null;
        QuillhoundBinding.hideButton();
        QuillhoundBinding.hideFBLikeButton();
        popupShown = false;
    }

    public void RefreshPopup()
    {
        if (popup != null)
            Destroy(popup);
        popup = null;
        ShowStopPopup();
    }

    public void ShowStopPopup()
    {
        ArcadeSceneController hall = ArcadeSceneController.Instance;
        if (hall == null || hall.state != ArcadeSceneController.StateEnum.Hall)
            return;
        if (popup != null)
            Destroy(popup);
        popup = NewPopupRoot();
        HallObjectBase hallObject = currentStop != null ? currentStop.GetComponent(typeof(HallObjectBase)) as HallObjectBase : null;
        CabinetObject cabinet = currentStop != null ? currentStop.GetComponent(typeof(CabinetObject)) as CabinetObject : null;
        UiScreenManager screens = UiScreenManager.Instance;
        if (cabinet != null)
        {
            // The cabinet's prompt keeps its own buttons: select and play.
            if (screens != null)
                PutUnder(screens.CreatePromptDialog(true), popup);
        }
        else if (hallObject == null || hallObject.handlesOwnEntry)
        {
            if (hall.IsStopNamed() && screens != null)
                PutUnder(screens.CreatePromptDialog(), popup);
        }
        else if (isTravelling)
        {
            Destroy(popup);
            popup = popupPrefab != null ? Instantiate(popupPrefab) as GameObject : null;
            // Both parts show as the travel begins; a station hides and
            // offers them again on its own timers from then on.
            SetPopupPartVisible(false);
            SetPopupPartVisibleB(false);
        }
        else if (screens != null)
        {
            GameObject dialog = screens.CreatePromptDialog(true);
            PutUnder(dialog, popup);
            Transform play = dialog != null ? FindDeep(dialog.transform, HallNames.PopupPlayButton) : null;
            if (play != null)
                Destroy(play.gameObject);
        }
        if (!isTravelling)
        {
            popupShown = true;
            if (GameCatalog.IsOnline())
            {
                QuillhoundBinding.showButton(kPromotionCorner);
                QuillhoundBinding.showFBLikeButton(kPromotionCorner);
            }
        }
    }

    static Transform FindDeep(Transform root, string childName)
    {
        if (root.name == childName)
            return root;
        for (int i = 0; i < root.childCount; ++i)
        {
            Transform found = FindDeep(root.GetChild(i), childName);
            if (found != null)
                return found;
        }
        return null;
    }

    // The pop-up of the off-screen UI; the stop is told with true.
    public void ShowScreenPopup()
    {
        DropPopup();
        UiScreenManager screens = UiScreenManager.Instance;
        popup = screens != null ? screens.CreateOffscreenUi() : null;
        if (currentStop != null)
            currentStop.SendMessage(HallNames.PopupMessage, true, SendMessageOptions.DontRequireReceiver);
    }

    public void ShowPrefabPopup()
    {
        DropPopup();
        popup = popupPrefab != null ? Instantiate(popupPrefab) as GameObject : null;
        if (currentStop != null)
            currentStop.SendMessage(HallNames.PopupMessage, false, SendMessageOptions.DontRequireReceiver);
    }

    public void CloseStopPopup()
    {
        if (currentStop != null)
            currentStop.BroadcastMessage(HallNames.PopupMessage, false, SendMessageOptions.DontRequireReceiver);
        DismissStopPopup();
    }

    UIControlBase PopupControl(string childName)
    {
        Transform part = popup != null ? FindDeep(popup.transform, childName) : null;
        return part != null ? part.GetComponent(typeof(UIControlBase)) as UIControlBase : null;
    }

    // The idle button of a station's pop-up: hidden or shown.
    public void SetPopupPartVisible(bool hidden)
    {
        UIControlBase control = PopupControl(HallNames.IdleButton);
        if (control != null)
            control.Hide(hidden);
    }

    // The game-over button.
    public void SetPopupPartVisibleB(bool hidden)
    {
        UIControlBase control = PopupControl(HallNames.GameOverButton);
        if (control != null)
            control.Hide(hidden);
    }

    public void SetPopupActive(bool active)
    {
        if (popup != null)
            popup.SetActiveRecursively(active);
    }

    // Sets up the named control of the pop-up: the script and the method a
    // tap on it runs and the text it keeps, then puts the label on it.
    // Without a pop-up or such a control nothing happens.
    public void ConfigurePopupControl(MonoBehaviour target, string method, string data, string label)
    {
        UIControlBase control = PopupControl(HallNames.PopupControl);
        if (control == null)
            return;
        control.scriptWithMethodToInvoke = target;
        control.methodToInvoke = method ?? "";
        control.data = data ?? "";
        control.Text = label;
    }

    // Hides the named control of the pop-up.
    public void HidePopupControl()
    {
        Transform part = popup != null ? FindDeep(popup.transform, HallNames.PopupControl) : null;
        if (part != null)
            part.gameObject.SetActiveRecursively(false);
    }

    // Actions of the current stop ---------------------------------------------

    // The station of a stop: its own hall object, or the first station
    // among its children (the physics table's game sits on its puck, under
    // the stop, and hears the stop's entry and exit by broadcast).
    public static MiniGameStation StationOf(GameObject stop, HallObjectBase hallObject)
    {
        MiniGameStation station = hallObject as MiniGameStation;
        if (station == null && stop != null)
            station = stop.GetComponent(typeof(MiniGameStation)) as MiniGameStation;
        if (station == null && stop != null)
            station = stop.GetComponentInChildren(typeof(MiniGameStation)) as MiniGameStation;
        return station;
    }

    public void InvokeHallObjectAction()
    {
        MiniGameStation station = StationOf(currentStop, currentHallObject);
        if (station != null)
            station.StartGame();
    }

    public void PlayCurrentCabinet()
    {
        CabinetObject cabinet = currentStop != null ? currentStop.GetComponent(typeof(CabinetObject)) as CabinetObject : null;
        if (cabinet != null)
            cabinet.EnterCabinet();
    }

    public void ShowCurrentLeaderboard()
    {
        CabinetObject cabinet = currentStop != null ? currentStop.GetComponent(typeof(CabinetObject)) as CabinetObject : null;
        if (cabinet == null)
            return;
        string title = cabinet.gameId ?? "";
        AchievementManager.ShowGameLeaderboard(title.Replace(kVariantTitle, kVariantBoard));
    }

    // Orbit angles -------------------------------------------------------------

    public void ClampOrbit(ref float x, ref float y)
    {
        ArcadeSceneController hall = ArcadeSceneController.Instance;
        if (hall != null && hall.IsStopNamed())
        {
            y = Mathf.Clamp(y, -80.0f, 80.0f);
            return;
        }
        x = Mathf.Clamp(x, -45.0f, 45.0f);
        y = Mathf.Clamp(y, -22.5f, 22.5f);
    }

    public void RotateViewPlus() { RotateViewBy(1.0f); }

    public void RotateViewMinus() { RotateViewBy(-1.0f); }

    void RotateViewBy(float step)
    {
        orbitY = Mathf.Clamp(orbitY + step, -45.0f, 45.0f);
        ArcadeSceneController hall = ArcadeSceneController.Instance;
        if (hall != null)
            hall.RotateAroundStop(orbitY);
    }

    // Free walk ----------------------------------------------------------------

    bool WalksFreely()
    {
        ArcadeSceneController hall = ArcadeSceneController.Instance;
        return hall == null || hall.viewMode == HallViewMode.FreeWalk;
    }

    void OnTriggerEnter(Collider other)
    {
        if (!WalksFreely() || other == null || other.name != HallNames.TriggerZone || popup != null)
            return;
        Transform parent = other.transform.parent;
        HallObjectBase hallObject = parent != null ? parent.GetComponent(typeof(HallObjectBase)) as HallObjectBase : null;
        if (hallObject == null)
            return;
        AnalyticsLogger.LogGameEvent(AnalyticsEvent.NavigatorPress, kNameKey, hallObject.gameId);
        currentStop = parent.gameObject;
        RefreshPopup();
    }

    void OnTriggerExit(Collider other)
    {
        if (!WalksFreely() || other == null)
            return;
        if (other.transform.IsChildOf(transform) || transform.IsChildOf(other.transform))
            return;
        if (other.name != HallNames.TriggerZone || isTravelling)
            return;
        DropPopup();
        currentStop = null;
    }

    // Game notifications: kind 1 starts the timed event, 2, 3 and 6 end it.
    public void OnGameEventA(int kind) { TimedGameEvent(AnalyticsEvent.HallNotificationTimedB, kind); }

    public void OnGameEventB(int kind) { TimedGameEvent(AnalyticsEvent.HallNotificationTimedA, kind); }

    void TimedGameEvent(AnalyticsEvent e, int kind)
    {
        if (kind == 1)
            AnalyticsLogger.LogTimedGameEvent(e, kNameKey, CurrentGameId());
        else if (kind == 2 || kind == 3 || kind == 6)
            AnalyticsLogger.EndTimedGameEvent(e, kNameKey, CurrentGameId());
    }
}
