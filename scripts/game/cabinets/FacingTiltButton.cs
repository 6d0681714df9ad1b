// The tilt button of Orbalon's thrust and reverse: it presses only when the
// tilt's direction matches (matchFacing) or opposes the way the ship faces,
// and forgets its press when the cabinet resets its sounds, so a tilt still
// held presses again on the next frame.
using DovedArizez;

public class FacingTiltButton : TiltButton
{
    public Orbalon cabinet;
    public bool matchFacing = true;

    bool subscribed;

    void Start()
    {
        button = GetComponent(typeof(UIButton)) as UIButton;
        cabinet = FindObjectOfType(typeof(Orbalon)) as Orbalon;
        if (!cabinet)
            Debug.LogWarning(gameObject.name + ": no Orbalon cabinet in the level, the tilt does nothing");
        Subscribe();
    }

    // The enable message comes before the start one: the subscription
    // waits for the cabinet found at start, so a level without one
    // subscribes nothing.
    void OnEnable() { Subscribe(); }

    void OnDisable()
    {
        if (!subscribed)
            return;
        Orbalon.SoundReset -= OnSoundReset;
        subscribed = false;
    }

    void Subscribe()
    {
        if (subscribed || !cabinet)
            return;
        Orbalon.SoundReset += OnSoundReset;
        subscribed = true;
    }

    void Update() { UpdateTilt(); }

    public void OnSoundReset() { pressed = false; }

    protected override void UpdateTilt()
    {
        if (!button || !cabinet)
            return;
        Smooth();
        if (!pressed && OutsideBand())
        {
            bool right = cabinet.ShipFacesRight();
            float f = smoothedTilt;
            bool matches = matchFacing ? (f > 0 && right) || (f < 0 && !right) : (f > 0 && !right) || (f < 0 && right);
            if (matches)
                Press();
        }
        else
        {
            ReleaseIfBack();
        }
    }
}
