// A screen-space stick on a GUI texture. In thumb mode the picture follows
// the finger within a rectangle around its rest place and the offset from
// that place is the output; in touch-pad mode the picture is an invisible
// zone and the offset of the finger from where it landed is the output.
// Every stick of the scene knows the others: a finger latched by one stick
// is yielded by all the rest.
using DovedArizez;

public class TouchStick : MonoBehaviour
{
    public static float tapWindowSeconds = 0.3f;
    public static TouchStick[] allSticks;
    public static bool sticksListed = false;

    // Alpha of a touch-pad zone at rest and while a finger holds it.
    const float kPadRestAlpha = 0.025f;
    const float kPadHeldAlpha = 0.15f;

    public GUITexture stickImage;
    public StickBounds thumbLimits = new StickBounds();
    public bool padMode = false;
    public Rect padArea;
    public Vector2 neutralBand = Vector2.zero;
    public bool rescaleBeyondBand = false;
    public Vector2 stickValue = Vector2.zero;
    public int tapTally = 0;
    public int heldFingerId = -1;
    public float tapWindowLeft = 0f;
    public Vector2 landingPoint = Vector2.zero;
    public Rect restRect;
    public Vector2 halfSize;
    public Vector2 restCentre;

    void Start()
    {
        Setup();
    }

    void Update()
    {
        Track();
    }

    public void Setup()
    {
        stickImage = GetComponent<GUITexture>();
        if (stickImage == null)
        {
            Debug.LogError("TouchStick on '" + gameObject.name + "' has no GUITexture; it stays idle.");
            enabled = false;
            return;
        }
        restRect = stickImage.pixelInset;
        // The transform holds a viewport position: fold it into the rest
        // rectangle in pixels and put the picture's anchor at the corner.
        Vector3 place = transform.position;
        restRect.x += place.x * Screen.width;
        restRect.y += place.y * Screen.height;
        transform.position = new Vector3(0f, place.y, place.z);
        transform.position = new Vector3(0f, 0f, place.z);
        stickImage.pixelInset = restRect;

        if (!padMode)
        {
            halfSize = new Vector2(restRect.width * 0.5f, restRect.height * 0.5f);
            restCentre = new Vector2(restRect.x + halfSize.x, restRect.y + halfSize.y);
            thumbLimits.lower = new Vector2(restRect.x - halfSize.x, restRect.y - halfSize.y);
            thumbLimits.upper = new Vector2(restRect.x + halfSize.x, restRect.y + halfSize.y);
        }
        else if (stickImage.texture != null)
        {
            padArea = restRect;
        }
    }

    public void Track()
    {
        if (stickImage == null)
            return;
        if (!sticksListed)
        {
            Object[] found = FindObjectsOfType(typeof(TouchStick));
            allSticks = new TouchStick[found.Length];
            for (int i = 0; i < found.Length; ++i)
                allSticks[i] = (TouchStick)found[i];
            sticksListed = true;
        }

        int count = Input.touchCount;
        if (tapWindowLeft > 0f)
            tapWindowLeft -= Time.deltaTime;
        else
            tapTally = 0;

        if (count == 0)
        {
            ReturnToRest();
        }
        else
        {
            for (int i = 0; i < count; ++i)
            {
                Touch touch = Input.GetTouch(i);
                Vector2 touchCorner = touch.position - halfSize;
                bool latched = padMode ? padArea.Contains(touch.position)
                                       : stickImage.HitTest(new Vector3(touch.position.x, touch.position.y, 0f));
                if (latched && (heldFingerId == -1 || heldFingerId != touch.fingerId))
                {
                    if (padMode)
                    {
                        SetAlpha(kPadHeldAlpha);
                        landingPoint = touch.position;
                    }
                    heldFingerId = touch.fingerId;
                    if (tapWindowLeft > 0f)
                    {
                        ++tapTally;
                    }
                    else
                    {
                        tapTally = 1;
                        tapWindowLeft = tapWindowSeconds;
                    }
                    if (allSticks != null)
                    {
                        foreach (TouchStick other in allSticks)
                        {
                            if (other != null && other != this)
                                other.YieldFinger(touch.fingerId);
                        }
                    }
                }

                if (heldFingerId == touch.fingerId)
                {
                    if (touch.tapCount > tapTally)
                        tapTally = touch.tapCount;
                    if (!padMode)
                    {
                        // Two writes of the inset, one per axis, as each
                        // axis is clamped to its own limits.
                        Rect inset = stickImage.pixelInset;
                        inset.x = Mathf.Clamp(touchCorner.x, thumbLimits.lower.x, thumbLimits.upper.x);
                        stickImage.pixelInset = inset;
                        inset = stickImage.pixelInset;
                        inset.y = Mathf.Clamp(touchCorner.y, thumbLimits.lower.y, thumbLimits.upper.y);
                        stickImage.pixelInset = inset;
                    }
                    else
                    {
                        stickValue.x = Mathf.Clamp((touch.position.x - landingPoint.x) / (padArea.width / 2f), -1f, 1f);
                        stickValue.y = Mathf.Clamp((touch.position.y - landingPoint.y) / (padArea.height / 2f), -1f, 1f);
                    }
                    if (touch.phase == TouchPhase.Ended || touch.phase == TouchPhase.Canceled)
                        ReturnToRest();
                }
            }
        }

        if (!padMode)
        {
            Rect inset = stickImage.pixelInset;
            stickValue.x = halfSize.x != 0f ? (inset.x + halfSize.x - restCentre.x) / halfSize.x : 0f;
            stickValue.y = halfSize.y != 0f ? (inset.y + halfSize.y - restCentre.y) / halfSize.y : 0f;
        }

        stickValue.x = ApplyBand(stickValue.x, neutralBand.x);
        stickValue.y = ApplyBand(stickValue.y, neutralBand.y);
    }

    float ApplyBand(float value, float band)
    {
        float size = Mathf.Abs(value);
        if (size < band)
            return 0f;
        if (rescaleBeyondBand && band < 1f)
            return Mathf.Sign(value) * (size - band) / (1f - band);
        return value;
    }

    void SetAlpha(float alpha)
    {
        Color colour = stickImage.color;
        colour.a = alpha;
        stickImage.color = colour;
    }

    public bool IsHeld()
    {
        return heldFingerId != -1;
    }

    public void YieldFinger(int fingerId)
    {
        if (heldFingerId == fingerId)
            ReturnToRest();
    }

    public void ReturnToRest()
    {
        if (stickImage == null)
            return;
        stickImage.pixelInset = restRect;
        heldFingerId = -1;
        stickValue = Vector2.zero;
        landingPoint = Vector2.zero;
        if (padMode)
            SetAlpha(kPadRestAlpha);
    }

    public void Deactivate()
    {
        gameObject.active = false;
        sticksListed = false;
    }
}
