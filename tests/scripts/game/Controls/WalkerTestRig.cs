// The walker tests' hands on the controls and props that need no scene: it
// builds a steering wheel or a lever over a joystick that the test holds
// at a given direction (a joystick without a thumb texture or area keeps
// what it is given), sticks without textures that the test's touches drive
// once they have an area, a flickering sprite, relays and broadcasters with receivers
// that count what reaches them, and reads back what the checks compare.
using System.Globalization;
using DovedArizez;

public class WalkerTestRig : MonoBehaviour
{
    Joystick stick;
    SteeringWheelControl wheel;
    LeverControl lever;
    SpriteRoot sprite;
    WalkerTestReceiver relayTarget;
    GameObject broadcaster;

    static string F(float v) { return v.ToString("0.###", CultureInfo.InvariantCulture); }

    Joystick MakeLayout(out Transform layout)
    {
        layout = new GameObject("Layout").transform;
        GameObject s = new GameObject(OverObjectControl.JoystickSibling);
        s.transform.parent = layout;
        return s.AddComponent(typeof(Joystick)) as Joystick;
    }

    public void MakeWheel()
    {
        Transform layout;
        stick = MakeLayout(out layout);
        GameObject w = new GameObject("Wheel");
        w.transform.parent = layout;
        wheel = w.AddComponent(typeof(SteeringWheelControl)) as SteeringWheelControl;
    }

    public void MakeLever()
    {
        Transform layout;
        stick = MakeLayout(out layout);
        GameObject l = new GameObject("Lever");
        l.transform.parent = layout;
        sprite = l.AddComponent(typeof(SpriteRoot)) as SpriteRoot;
        lever = l.AddComponent(typeof(LeverControl)) as LeverControl;
    }

    // The stick held by finger 1 at a direction (degrees) and deflection, or
    // let go.
    public void HoldStick(float degrees, float deflection)
    {
        float r = degrees * (float)System.Math.PI / 180.0f;
        stick.lastFingerId = 1;
        stick.position = new Vector2(Mathf.Cos(r) * deflection, Mathf.Sin(r) * deflection);
    }

    public void ReleaseStick()
    {
        stick.lastFingerId = -1;
        stick.position = Vector2.zero;
    }

    public float WheelOutput() { return wheel.position.x; }

    // Two sticks without thumb textures (the cabinets' kind), each of which
    // takes touches only once it has an area.
    Joystick stickA, stickB;

    public void MakeTouchSticks()
    {
        stickA = new GameObject("StickA").AddComponent(typeof(Joystick)) as Joystick;
        stickB = new GameObject("StickB").AddComponent(typeof(Joystick)) as Joystick;
    }

    // Gives the stick ("A", "B" or the lever's and wheel's "Control") a
    // square area of the given size centred on the first touch, as the
    // engine reports it.
    public void AreaUnderTouch(string which, float size)
    {
        Vector2 p = Input.GetTouch(0).position;
        Pick(which).SetTouchArea(new Rect(p.x - size * 0.5f, p.y - size * 0.5f, size, size));
    }

    public void ClearArea(string which) { Pick(which).SetTouchArea(new Rect(0.0f, 0.0f, 0.0f, 0.0f)); }

    Joystick Pick(string which) { return which == "A" ? stickA : which == "B" ? stickB : stick; }

    // "<x> <y> <pressed>" of a stick.
    public string Stick(string which)
    {
        Joystick j = Pick(which);
        return F(j.position.x) + " " + F(j.position.y) + " " + (j.IsPressed() ? "held" : "free");
    }

    // A wheel frame of the given length outside the frame loop (the test
    // clock cannot stop time).
    public void StepWheel(float frameTime) { wheel.Step(frameTime); }

    // The entry or exit notification to the named hall object.
    public bool EnterObject(string objectName, bool enter)
    {
        HallObjectBase o = GameObject.Find(objectName).GetComponent(typeof(HallObjectBase)) as HallObjectBase;
        if (enter)
            o.OnHallObjectEnter();
        else
            o.OnHallObjectExit();
        return o.isEntered;
    }

    // "<x> <z rotation> <sprite alpha>".
    public string Lever()
    {
        return F(lever.position.x) + " " + F(lever.transform.localEulerAngles.z) + " " + F(sprite.Color.a);
    }

    // A sprite (or nothing) that flickers; its pauses last longer than the
    // test, so one flicker is seen from its start to its end.
    public void MakeFlicker(bool withSprite, bool dimAlpha)
    {
        GameObject sign = new GameObject("Sign");
        sprite = withSprite ? sign.AddComponent(typeof(SpriteRoot)) as SpriteRoot : null;
        ColorFlicker flicker = sign.AddComponent(typeof(ColorFlicker)) as ColorFlicker;
        flicker.dimAlpha = dimAlpha;
        flicker.minPause = flicker.maxPause = 5.0f;
    }

    public string SpriteColor()
    {
        Color c = sprite.Color;
        return F(c.r) + " " + F(c.g) + " " + F(c.b) + " " + F(c.a);
    }

    public void MakeRelay(bool withTarget)
    {
        GameObject relay = new GameObject("Relay");
        HallTouchRelay r = relay.AddComponent(typeof(HallTouchRelay)) as HallTouchRelay;
        if (!withTarget)
            return;
        GameObject target = new GameObject("RelayTarget");
        relayTarget = target.AddComponent(typeof(WalkerTestReceiver)) as WalkerTestReceiver;
        r.target = target;
    }

    // The hall's three touch messages to the relay, each with its own ray.
    public void TouchRelay()
    {
        GameObject relay = GameObject.Find("Relay");
        relay.SendMessage(HallNames.PressMessage, new Ray(new Vector3(1, 0, 0), Vector3.forward));
        relay.SendMessage(HallNames.HoldMessage, new Ray(new Vector3(2, 0, 0), Vector3.forward));
        relay.SendMessage(HallNames.ReleaseMessage, new Ray(new Vector3(3, 0, 0), Vector3.forward));
    }

    public string RelayTargetSaw() { return relayTarget != null ? relayTarget.seen : "<no target>"; }

    // A broadcaster with a receiving child and grandchild, or with none.
    public void MakeBroadcaster(bool withReceivers)
    {
        broadcaster = new GameObject("Broadcaster");
        broadcaster.AddComponent(typeof(MessageBroadcaster));
        if (!withReceivers)
            return;
        GameObject child = new GameObject("Child");
        child.transform.parent = broadcaster.transform;
        child.AddComponent(typeof(WalkerTestReceiver));
        GameObject grandchild = new GameObject("Grandchild");
        grandchild.transform.parent = child.transform;
        grandchild.AddComponent(typeof(WalkerTestReceiver));
    }

    public void Broadcast(bool value)
    {
        MessageBroadcaster b = broadcaster.GetComponent(typeof(MessageBroadcaster)) as MessageBroadcaster;
        if (value)
            b.OnRelayedTouchUp();
        else
            b.Broadcast(false);
    }

    public string BroadcastSeen()
    {
        string all = "";
        foreach (DovedArizez.Object o in FindObjectsOfType(typeof(WalkerTestReceiver)))
        {
            WalkerTestReceiver r = o as WalkerTestReceiver;
            all += r.name + ":" + r.seen + " ";
        }
        return all.Trim();
    }

    public int HallState()
    {
        return ArcadeSceneController.Instance != null ? (int)ArcadeSceneController.Instance.state : -1;
    }
}

// Writes down the relayed and broadcast messages that reach it.
public class WalkerTestReceiver : MonoBehaviour
{
    public string seen = "";

    void Note(string what) { seen += (seen.Length > 0 ? "," : "") + what; }

    void OnRelayedTouchDown(Ray ray) { Note("down" + ray.origin.x); }

    void OnRelayedTouchDrag(Ray ray) { Note("drag" + ray.origin.x); }

    void OnRelayedTouchUp(Ray ray) { Note("up" + ray.origin.x); }

    void OnBroadcastValue(bool value) { Note(value ? "true" : "false"); }
}
