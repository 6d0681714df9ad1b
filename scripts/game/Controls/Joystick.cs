// A touch joystick drawn with two GUITextures: the thumb (this object's)
// follows the finger inside its boundary, the ring (a child of fixed name)
// is drawn around it and is what a press must hit. As a touch pad it reads
// the finger's place over touchZone instead; a relocatable stick jumps to
// where the finger lands in touchZone. One finger drives one joystick: the
// stick that latches a finger last keeps it (FingerLatched).
//
// All places are screen pixels with the origin at the bottom left, as the
// touches report them; the GUITextures' insets are taken as screen pixels,
// so the joystick's objects sit at the viewport's origin.
//
// A stick without its thumb texture is drawn by a mesh (the cabinets'
// layouts) or by the control it works (a lever, a wheel): its ring is the
// screen area where that is drawn through the main camera, and its thumb is
// an inset of half the ring's size at the ring's centre, moved by the finger
// as a texture's thumb would be but not drawn (the mesh stays where the
// layout put it, beside the picture). The area is taken again every frame
// while no finger holds the stick, so a rebuilt layout or a moved camera is
// followed; a hidden mesh takes no touches. A stick without a texture and
// without an area reads no touches: it leaves position to whoever sets it.
using System;
using DovedArizez;

public class Joystick : OnScreenControl
{
    // Seconds in which further taps add to tapCount.
    public static float tapTimeDelta = 0.3f;

    // Raised when a joystick takes a finger (the joystick, the finger id).
    public static event Action<Joystick, int> FingerLatched;

    public GUITexture gui;
    public GUITexture baseTexture;
    public Boundary guiBoundary = new Boundary();
    public bool touchPad;
    public Rect touchZone;
    public Vector2 deadZone = Vector2.zero;
    public bool normalize;
    public int tapCount;
    public bool relocatable;
    public bool lockY;
    public bool lockX;
    public float idleAlpha = 0.25f;
    public float activeAlpha = 0.4f;
    public int lastFingerId = -1;
    public float tapTimeWindow;
    public Rect defaultRect;
    public Vector2 guiTouchOffset;
    public Vector2 guiCenter;
    public bool mouseMode;
    // The ring's screen area of a stick without a thumb texture (empty while
    // it has none).
    public Rect ringArea;

    Rect meshThumb;
    Renderer drawn;

    public override bool IsPressed() { return lastFingerId != -1; }

    // A stick drawn by a mesh instead (the cabinets' layouts) stays active
    // and hides its renderer, so the layout that hid it still finds it.
    public override void SetHidden(bool hide)
    {
        if (gui == null)
        {
            Renderer drawn = GetComponent(typeof(Renderer)) as Renderer;
            if (drawn != null)
                drawn.enabled = !hide;
            return;
        }
        gameObject.active = !hide;
        if (baseTexture != null)
            baseTexture.gameObject.active = !hide;
    }

    public void EnableMouseMode() { mouseMode = true; }

    public void DisableMouseMode() { mouseMode = false; }

    void Awake()
    {
        drawn = GetComponent(typeof(Renderer)) as Renderer;
        Transform ring = transform.Find(HallNames.JoystickRing);
        GUITexture ringTexture = ring != null ? ring.GetComponent(typeof(GUITexture)) as GUITexture : null;
        if (ringTexture != null)
            baseTexture = ringTexture;
        gui = GetComponent(typeof(GUITexture)) as GUITexture;
        if (GameCatalog.IsHighResolutionDevice())
        {
            if (gui != null)
                gui.pixelInset = Doubled(gui.pixelInset);
            if (baseTexture != null)
                baseTexture.pixelInset = Doubled(baseTexture.pixelInset);
            touchZone = Doubled(touchZone);
        }
    }

    static Rect Doubled(Rect r) { return new Rect(r.x * 2.0f, r.y * 2.0f, r.width * 2.0f, r.height * 2.0f); }

    void OnEnable() { FingerLatched += OnFingerLatched; }

    // A stick that is hidden or goes away lets go of its finger, so its
    // reading does not stay deflected while nothing updates it.
    void OnDisable()
    {
        FingerLatched -= OnFingerLatched;
        if (lastFingerId != -1)
            ResetJoystick();
    }

    void Start()
    {
        if (gui == null)
            return;
        CaptureLayout();
        ResetJoystick();
    }

    // The rest layout, from the thumb's inset as the scene placed it.
    public void CaptureLayout()
    {
        if (gui == null && !HasArea())
            return;
        Rect inset = ThumbInset;
        defaultRect = inset;
        if (touchPad)
        {
            if (touchZone.width == 0.0f && touchZone.height == 0.0f && gui != null && gui.texture != null)
                touchZone = inset;
            return;
        }
        guiTouchOffset = new Vector2(inset.width * 0.5f, inset.height * 0.5f);
        guiCenter = new Vector2(inset.x + inset.width * 0.5f, inset.y + inset.height * 0.5f);
        guiBoundary.min = new Vector2(inset.x - inset.width * 0.5f, inset.y - inset.height * 0.5f);
        guiBoundary.max = new Vector2(inset.x + inset.width * 0.5f, inset.y + inset.height * 0.5f);
    }

    // Lets go of the finger and puts the thumb and the ring back at rest.
    public void ResetJoystick()
    {
        lastFingerId = -1;
        position = Vector2.zero;
        if (gui == null && !HasArea())
            return;
        if (touchPad)
        {
            SetAlpha(idleAlpha);
            Rect inset = ThumbInset;
            PlaceRing(new Vector2(inset.x + inset.width * 0.5f, inset.y + inset.height * 0.5f));
        }
        else if (relocatable)
        {
            SetThumbCorner(guiCenter - guiTouchOffset);
            SetThumbHidden(false);
        }
        else
            ThumbInset = defaultRect;
        PlaceRing(guiCenter);
    }

    // The thumb's inset: the texture's, or the one a stick without a texture
    // keeps for itself.
    Rect ThumbInset
    {
        get { return gui != null ? gui.pixelInset : meshThumb; }
        set
        {
            if (gui != null)
                gui.pixelInset = value;
            else
                meshThumb = value;
        }
    }

    bool HasArea() { return ringArea.width > 0.0f && ringArea.height > 0.0f; }

    // Gives a stick without a thumb texture its ring's screen area (origin
    // bottom left) and puts its thumb, of half the ring's size, at rest in
    // the middle. While a finger holds the stick it keeps the area the
    // finger landed on. An empty area (the control hidden) lets go of the
    // finger and leaves the stick untouchable.
    public void SetTouchArea(Rect area)
    {
        if (gui != null)
            return;
        if (area.width <= 0.0f || area.height <= 0.0f)
        {
            if (HasArea())
                ResetJoystick();
            ringArea = new Rect(0.0f, 0.0f, 0.0f, 0.0f);
            return;
        }
        if (lastFingerId != -1 || area == ringArea)
            return;
        ringArea = area;
        meshThumb = new Rect(area.x + area.width * 0.25f, area.y + area.height * 0.25f, area.width * 0.5f,
                             area.height * 0.5f);
        CaptureLayout();
        ResetJoystick();
    }

    // The screen rectangle (origin bottom left) that a renderer covers
    // through a camera: the box round its bounds' corners; false when the
    // renderer is off or anything lies behind the camera.
    public static bool ScreenArea(Renderer r, Camera camera, out Rect area)
    {
        area = new Rect(0.0f, 0.0f, 0.0f, 0.0f);
        if (r == null || camera == null || !r.enabled || !r.gameObject.active)
            return false;
        Bounds b = r.bounds;
        Vector3 lo = b.min, hi = b.max;
        float x0 = float.MaxValue, y0 = float.MaxValue, x1 = float.MinValue, y1 = float.MinValue;
        for (int i = 0; i < 8; ++i)
        {
            Vector3 corner = new Vector3((i & 1) != 0 ? hi.x : lo.x, (i & 2) != 0 ? hi.y : lo.y,
                                         (i & 4) != 0 ? hi.z : lo.z);
            Vector3 s = camera.WorldToScreenPoint(corner);
            if (s.z <= 0.0f)
                return false;
            x0 = Mathf.Min(x0, s.x);
            y0 = Mathf.Min(y0, s.y);
            x1 = Mathf.Max(x1, s.x);
            y1 = Mathf.Max(y1, s.y);
        }
        area = new Rect(x0, y0, x1 - x0, y1 - y0);
        return area.width > 0.0f && area.height > 0.0f;
    }

    // A stick drawn by its own mesh: while free, its area is where the mesh
    // is drawn now; a held stick whose mesh is hidden lets go.
    void FollowMesh()
    {
        Rect area;
        if (lastFingerId == -1 || !drawn.enabled)
        {
            ScreenArea(drawn, Camera.main, out area);
            SetTouchArea(area);
        }
    }

    void SetAlpha(float alpha)
    {
        if (gui == null)
            return;
        Color c = gui.color;
        c.a = alpha;
        gui.color = c;
    }

    void SetThumbCorner(Vector2 corner)
    {
        Rect inset = ThumbInset;
        inset.x = corner.x;
        inset.y = corner.y;
        ThumbInset = inset;
    }

    // A touch pad's ring is centred on the point inside the pad; a stick's
    // ring is twice the thumb's size around the point.
    void PlaceRing(Vector2 point)
    {
        if (baseTexture == null)
            return;
        if (touchPad)
        {
            Rect pad = ThumbInset;
            Rect ring = baseTexture.pixelInset;
            ring.x = Mathf.Clamp(point.x - ring.width * 0.5f, pad.x, pad.x + pad.width - ring.width);
            ring.y = Mathf.Clamp(point.y - ring.height * 0.5f, pad.y, pad.y + pad.height - ring.height);
            baseTexture.pixelInset = ring;
        }
        else
            baseTexture.pixelInset = new Rect(point.x - 2.0f * guiTouchOffset.x, point.y - 2.0f * guiTouchOffset.y,
                                              4.0f * guiTouchOffset.x, 4.0f * guiTouchOffset.y);
    }

    // Enables the thumb and the ring only when that changes their state.
    public void SetThumbHidden(bool hidden)
    {
        if (gui != null && gui.enabled == hidden)
            gui.enabled = !hidden;
        if (baseTexture != null && baseTexture.enabled == hidden)
            baseTexture.enabled = !hidden;
    }

    void OnFingerLatched(Joystick other, int finger)
    {
        if (other != this && lastFingerId != -1 && finger == lastFingerId)
            ResetJoystick();
    }

    void Update()
    {
        if (gui == null)
        {
            if (drawn != null)
                FollowMesh();
            if (!HasArea())
                return;
        }
        if (tapTimeWindow > 0.0f)
            tapTimeWindow -= Time.deltaTime;
        else
            tapCount = 0;

        int count = Input.touchCount;
        if (count > 0)
            TouchPass(count);
        else if (mouseMode)
            MousePass();
        else
            ResetJoystick();

        if (!touchPad)
        {
            Rect inset = ThumbInset;
            position.x = Ratio(inset.x + guiTouchOffset.x - guiCenter.x, guiTouchOffset.x);
            position.y = Ratio(inset.y + guiTouchOffset.y - guiCenter.y, guiTouchOffset.y);
        }
        position.x = ApplyDeadZone(position.x, deadZone.x);
        position.y = ApplyDeadZone(position.y, deadZone.y);
    }

    // A thumb of no size has no travel: it reads 0 on that axis.
    static float Ratio(float travel, float half) { return half != 0.0f ? travel / half : 0.0f; }

    float ApplyDeadZone(float v, float zone)
    {
        float size = Mathf.Abs(v);
        if (size < zone)
            return 0.0f;
        if (normalize && zone < 1.0f)
            return Mathf.Sign(v) * (size - zone) / (1.0f - zone);
        return v;
    }

    bool Hits(Vector2 p)
    {
        if (touchPad || relocatable)
            return touchZone.Contains(p);
        if (gui == null)
            return ringArea.Contains(p);
        GUIElement ring = baseTexture != null ? (GUIElement)baseTexture : gui;
        return ring.HitTest(new Vector3(p.x, p.y, 0.0f));
    }

    void TouchPass(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            Touch touch = Input.GetTouch(i);
            Vector2 p = touch.position;
            Vector2 t = p - guiTouchOffset;
            if (Hits(p) && (lastFingerId == -1 || (!relocatable && touch.fingerId != lastFingerId)))
            {
                if (touchPad)
                    SetAlpha(activeAlpha);
                if (relocatable)
                {
                    guiCenter = p;
                    guiBoundary.min = t - guiTouchOffset;
                    guiBoundary.max = t + guiTouchOffset;
                    PlaceRing(p);
                }
                lastFingerId = touch.fingerId;
                if (tapTimeWindow <= 0.0f)
                {
                    tapCount = 1;
                    tapTimeWindow = tapTimeDelta;
                }
                else
                    ++tapCount;
                Action<Joystick, int> latched = FingerLatched;
                if (latched != null)
                    latched(this, touch.fingerId);
            }
            if (touch.fingerId != lastFingerId)
                continue;
            if (lockY)
                t.y = guiCenter.y - guiTouchOffset.y;
            if (lockX)
                t.x = guiCenter.x - guiTouchOffset.x;
            if (touch.tapCount > tapCount)
                tapCount = touch.tapCount;
            if (touchPad)
            {
                Rect zone = touchZone;
                float halfW = zone.width * 0.5f, halfH = zone.height * 0.5f;
                position = new Vector2(Mathf.Clamp(Ratio(p.x - (zone.x + halfW), halfW), -1.0f, 1.0f),
                                       Mathf.Clamp(Ratio(p.y - (zone.y + halfH), halfH), -1.0f, 1.0f));
                PlaceRing(p);
            }
            else
            {
                SetThumbCorner(Clamped(t));
                SetThumbHidden(false);
            }
            if (touch.phase == TouchPhase.Ended || touch.phase == TouchPhase.Canceled)
                ResetJoystick();
        }
    }

    Vector2 Clamped(Vector2 corner)
    {
        return new Vector2(Mathf.Clamp(corner.x, guiBoundary.min.x, guiBoundary.max.x),
                           Mathf.Clamp(corner.y, guiBoundary.min.y, guiBoundary.max.y));
    }

    void MousePass()
    {
        Vector3 mouse = Input.mousePosition;
        Vector2 m = new Vector2(mouse.x, mouse.y);
        if (lockY)
            m.y = guiCenter.y;
        if (lockX)
            m.x = guiCenter.x;
        SetThumbCorner(Clamped(m - guiTouchOffset));
    }
}
