// The sprite-UI kit's input manager, one per scene. Each frame it turns the
// engine's touches (the mouse arrives as touch 0 through the device layer)
// into pointer events: it casts the pointer's ray through each UI camera
// against the colliders of the camera's layers and gives the event to the
// control it hit, to every pointer listener, and, when no control was hit,
// to the non-UI hit listeners.
//
// A pointer that goes down over a control keeps that control until it is
// lifted: moving beyond dragThreshold pixels drags it (7), lifting it over
// the control releases (2) or, within dragThreshold pixels and tapTime
// seconds of the press, taps (3), and lifting it elsewhere releases off
// (6). A cancelled touch releases off.
using System.Collections.Generic;
using DovedArizez;

public class UIManager : MonoBehaviour
{
    // The cameras whose layers hold controls; the main camera when empty.
    public Camera[] uiCameras = new Camera[0];
    // Per camera (by index) the layers its ray hits; all layers when absent.
    public int[] rayMasks = new int[0];
    public float rayDepth = 1000.0f;
    public float dragThreshold = 10.0f;
    public float tapTime = 0.5f;

    static UIManager s_Instance;

    class Pointer
    {
        public POINTER_INFO info;
        public float pressTime;
        public bool dragging;
    }

    readonly Dictionary<int, Pointer> pointers = new Dictionary<int, Pointer>();
    EZInputDelegate pointerListeners;
    EZInputDelegate nonUIHitListeners;

    public static UIManager instance
    {
        get
        {
            if (s_Instance == null)
                s_Instance = FindObjectOfType(typeof(UIManager)) as UIManager;
            return s_Instance;
        }
    }

    public static UIManager Instance { get { return instance; } }

    public static bool Exists() { return s_Instance != null || instance != null; }

    void Awake()
    {
        if (s_Instance != null && s_Instance != this)
        {
            Debug.LogWarning("UIManager: a second manager in the scene is removed");
            Destroy(this);
            return;
        }
        s_Instance = this;
    }

    void OnDestroy()
    {
        if (s_Instance == this)
            s_Instance = null;
    }

    public void AddPointerListener(EZInputDelegate listener) { pointerListeners += listener; }
    public void RemovePointerListener(EZInputDelegate listener) { pointerListeners -= listener; }
    public void AddNonUIHitListener(EZInputDelegate listener) { nonUIHitListeners += listener; }
    public void RemoveNonUIHitListener(EZInputDelegate listener) { nonUIHitListeners -= listener; }

    void Update()
    {
        Touch[] touches = Input.touches;
        for (int i = 0; i < touches.Length; ++i)
            Track(touches[i]);
    }

    void Track(Touch touch)
    {
        Vector3 pos = new Vector3(touch.position.x, touch.position.y, 0.0f);
        Pointer p;
        pointers.TryGetValue(touch.fingerId, out p);
        if (touch.phase == TouchPhase.Began || p == null)
        {
            if (touch.phase != TouchPhase.Began)
                return; // a touch that began before this manager woke
            p = new Pointer();
            pointers[touch.fingerId] = p;
            p.info.id = touch.fingerId;
            p.info.origPos = pos;
            p.info.devicePos = pos;
            p.info.dragThreshold = dragThreshold;
            p.info.isTap = true;
            p.pressTime = Time.time;
            UIControlBase hit = Cast(ref p.info);
            p.info.targetObj = hit;
            p.info.hitOwnCollider = hit != null;
            p.info.evt = POINTER_INFO.INPUT_EVENT.PRESS;
            Dispatch(ref p.info);
            return;
        }

        p.info.Reuse();
        p.info.inputDelta = pos - p.info.devicePos;
        p.info.devicePos = pos;
        p.info.activeTime = Time.time - p.pressTime;
        UIControlBase over = Cast(ref p.info);
        p.info.hitOwnCollider = over != null && over == p.info.targetObj;
        if ((pos - p.info.origPos).magnitude > dragThreshold)
        {
            p.dragging = true;
            p.info.isTap = false;
        }
        switch (touch.phase)
        {
            case TouchPhase.Moved:
            case TouchPhase.Stationary:
                if (p.dragging && p.info.inputDelta != Vector3.zero)
                    p.info.evt = POINTER_INFO.INPUT_EVENT.DRAG;
                break;
            case TouchPhase.Ended:
                if (!p.info.hitOwnCollider && p.info.targetObj != null)
                    p.info.evt = POINTER_INFO.INPUT_EVENT.RELEASE_OFF;
                else if (p.info.isTap && p.info.activeTime <= tapTime)
                    p.info.evt = POINTER_INFO.INPUT_EVENT.TAP;
                else
                    p.info.evt = POINTER_INFO.INPUT_EVENT.RELEASE;
                pointers.Remove(touch.fingerId);
                break;
            case TouchPhase.Canceled:
                p.info.evt = POINTER_INFO.INPUT_EVENT.RELEASE_OFF;
                pointers.Remove(touch.fingerId);
                break;
        }
        if (p.info.evt != POINTER_INFO.INPUT_EVENT.NO_CHANGE)
            Dispatch(ref p.info);
    }

    // The pointer's ray through each UI camera in turn; the first control
    // hit that is shown (neither hidden nor clipped by its list). Leaves the
    // camera and ray of the last cast.
    UIControlBase Cast(ref POINTER_INFO info)
    {
        int count = uiCameras != null ? uiCameras.Length : 0;
        if (count == 0)
        {
            Camera main = Camera.main;
            return main != null ? CastThrough(main, -1, ref info) : null;
        }
        for (int i = 0; i < count; ++i)
        {
            if (uiCameras[i] == null)
                continue;
            int mask = rayMasks != null && i < rayMasks.Length ? rayMasks[i] : -1;
            UIControlBase hit = CastThrough(uiCameras[i], mask, ref info);
            if (hit != null)
                return hit;
        }
        return null;
    }

    UIControlBase CastThrough(Camera cam, int mask, ref POINTER_INFO info)
    {
        info.camera = cam;
        info.ray = cam.ScreenPointToRay(info.devicePos);
        RaycastHit hit;
        if (!Physics.Raycast(info.ray, out hit, rayDepth, mask) || hit.collider == null)
            return null;
        UIControlBase control = hit.collider.gameObject.GetComponent(typeof(UIControlBase)) as UIControlBase;
        return control != null && !control.IsHidden() && !control.IsClipped() ? control : null;
    }

    void Dispatch(ref POINTER_INFO info)
    {
        EZInputDelegate listeners = pointerListeners;
        if (listeners != null)
            listeners(ref info);
        if (info.targetObj != null)
            info.targetObj.OnInput(ref info);
        else if (nonUIHitListeners != null)
            nonUIHitListeners(ref info);
    }
}
