// The hall's small texture animators on a bare runtime, driven by
// HallPropTests.cpp: a sign object with a renderer (whose material the test
// gives it), the animator added to it, and lines through TestLog:
//   sign <renderer instance id>
//   flip <time> <index of the shown texture, -1 for none> <enabled>
//   scroll <offset x> <offset y> <renderer enabled>
// and a tap logger with a box collider before a hall controller standing at
// a stop of the test's choosing; and the speed setter on this object,
// whose Animation the test gives it:
//   speeds <speed of each state, in order>
// and a ball guarded against tunnelling before a thin wall:
//   ball <z> <minimum extent> <partial extent>
// and two flickering signs under a broadcaster, the first relaying the
// hall's touches to it:
//   signs <anew|settled> <anew|settled>   whether each flicker started over
using System;
using System.Globalization;
using System.Reflection;
using DovedArizez;

public class HallPropCases : MonoBehaviour
{
    GameObject sign;
    Texture[] textures = new Texture[0];
    TextureFlipbook flipbook;
    TextureScroller scroller;

    static string F(float v) { return v.ToString("G9", CultureInfo.InvariantCulture); }

    // The tests read the analytics calls back from their echo lines, which
    // the application controller would otherwise switch on from its settings.
    void Awake() { AnalyticsLogger.EchoEnabled = true; }

    public void MakeSign()
    {
        sign = new GameObject("Sign");
        Renderer r = sign.AddComponent("MeshRenderer") as Renderer;
        TestLog.Write("sign " + (r != null ? r.GetInstanceID() : 0));
    }

    public void AddFlipbook(int count)
    {
        textures = new Texture[count];
        for (int i = 0; i < count; ++i)
        {
            textures[i] = new Texture2D(1, 1);
            textures[i].name = "frame" + i;
        }
        flipbook = sign.AddComponent(typeof(TextureFlipbook)) as TextureFlipbook;
        flipbook.textures = textures;
        flipbook.framesPerSecond = 15.0f;
    }

    public void WriteFlipbook()
    {
        Texture shown = sign.renderer.material.GetTexture(HallNames.AnimatedTextureProperty);
        int index = -1;
        for (int i = 0; i < textures.Length; ++i)
            if (shown == textures[i])
                index = i;
        TestLog.Write("flip " + F(Time.time) + " " + index + " " + flipbook.enabled);
    }

    public void AddScroller(float x, float y)
    {
        scroller = sign.AddComponent(typeof(TextureScroller)) as TextureScroller;
        scroller.scrollSpeed = new Vector2(x, y);
    }

    public void HideSign() { sign.renderer.enabled = false; }
    public void ShowSign() { sign.renderer.enabled = true; }

    public void WriteScroller()
    {
        TestLog.Write("scroll " + F(scroller.offset.x) + " " + F(scroller.offset.y) + " " + sign.renderer.enabled + " " +
                      scroller.enabled);
    }

    // A unit box at (0, 0, distance) carrying the tap logger, and a hall
    // controller (not woken) standing at the named stop; no stop name, no
    // controller.
    public void MakeTapLogger(string stop, float distance)
    {
        ArcadeSceneController.Instance = null;
        if (!string.IsNullOrEmpty(stop))
        {
            GameObject hallObject = new GameObject("Hall");
            hallObject.active = false;
            ArcadeSceneController hall = hallObject.AddComponent(typeof(ArcadeSceneController)) as ArcadeSceneController;
            hall.stopNames = (string[])HallNames.StopNames.Clone();
            FieldInfo index = typeof(ArcadeSceneController).GetField("stopIndex", BindingFlags.NonPublic | BindingFlags.Instance);
            index.SetValue(hall, Array.IndexOf(hall.stopNames, stop));
            ArcadeSceneController.Instance = hall;
        }
        GameObject tapper = new GameObject("Tapper");
        tapper.transform.position = new Vector3(0.0f, 0.0f, distance);
        tapper.AddComponent(typeof(BoxCollider));
        tapper.AddComponent(typeof(HallTapLogger));
        sign = tapper;
    }

    public string MediaStop() { return HallNames.MediaStop; }

    // A release whose ray starts at (x, 0, 0) and looks along +z.
    public void Release(float x)
    {
        sign.SendMessage("OnHallTouchUp", new Ray(new Vector3(x, 0.0f, 0.0f), Vector3.forward));
    }

    public void ForgetHall() { ArcadeSceneController.Instance = null; }

    public void AddSpeedSetter(float speed)
    {
        AnimationSpeedSetter setter = gameObject.AddComponent(typeof(AnimationSpeedSetter)) as AnimationSpeedSetter;
        setter.speed = speed;
    }

    public void WriteSpeeds()
    {
        string line = "speeds";
        Animation playing = animation;
        if (playing != null)
            foreach (AnimationState state in playing)
                line += " " + F(state.speed);
        TestLog.Write(line);
    }

    TunnelingGuard guard;

    // A thin wall across z at wallZ (0.1 thick) on layer 9, and a ball of
    // radius 0.5 at the origin with a kinematic body and the guard casting
    // against layerMask.
    public void MakeGuardedBall(float wallZ, int layerMask, float skinWidth)
    {
        GameObject wall = new GameObject("Wall");
        wall.layer = 9;
        wall.transform.position = new Vector3(0.0f, 0.0f, wallZ);
        BoxCollider box = wall.AddComponent(typeof(BoxCollider)) as BoxCollider;
        box.size = new Vector3(4.0f, 4.0f, 0.1f);
        GameObject ball = new GameObject("Ball");
        ball.AddComponent(typeof(SphereCollider));
        Rigidbody body = ball.AddComponent(typeof(Rigidbody)) as Rigidbody;
        body.useGravity = false;
        body.isKinematic = true;
        ball.active = false;
        guard = ball.AddComponent(typeof(TunnelingGuard)) as TunnelingGuard;
        guard.layerMask = layerMask;
        guard.skinWidth = skinWidth;
        ball.active = true;
        sign = ball;
    }

    // Puts the body at (0, 0, z), as a fast physics step would.
    public void MoveBallTo(float z) { sign.rigidbody.position = new Vector3(0.0f, 0.0f, z); }

    public void WriteBall()
    {
        TestLog.Write("ball " + F(sign.rigidbody.position.z) + " " + F(guard.minimumExtent) + " " + F(guard.partialExtent));
    }

    ColorFlicker[] signFlickers;

    // Two sprites that flicker, under a broadcaster; the first relays the
    // hall's touches to it. Their pauses outlast the test.
    public void MakeSignGroup()
    {
        GameObject group = new GameObject("Signs");
        group.AddComponent(typeof(MessageBroadcaster));
        signFlickers = new ColorFlicker[2];
        for (int i = 0; i < 2; ++i)
        {
            GameObject one = new GameObject("Sign" + i);
            one.transform.parent = group.transform;
            one.AddComponent(typeof(SpriteRoot));
            ColorFlicker flicker = one.AddComponent(typeof(ColorFlicker)) as ColorFlicker;
            flicker.minPause = flicker.maxPause = 5.0f;
            signFlickers[i] = flicker;
        }
        HallTouchRelay relay = signFlickers[0].gameObject.AddComponent(typeof(HallTouchRelay)) as HallTouchRelay;
        relay.target = group;
    }

    // With both flickers settled: the hall's press (0), hold (1) or release
    // (2) on the first sign, or (3, 4) the broadcaster's broadcast of false
    // or true.
    public void TouchSigns(int what)
    {
        foreach (ColorFlicker flicker in signFlickers)
            flicker.progress = flicker.blend;
        string[] messages = { HallNames.PressMessage, HallNames.HoldMessage, HallNames.ReleaseMessage };
        GameObject first = signFlickers[0].gameObject;
        if (what < messages.Length)
            first.SendMessage(messages[what], new Ray(Vector3.zero, Vector3.forward), SendMessageOptions.DontRequireReceiver);
        else
            (first.transform.parent.GetComponent(typeof(MessageBroadcaster)) as MessageBroadcaster).Broadcast(what == 4);
        string line = "signs";
        foreach (ColorFlicker flicker in signFlickers)
            line += flicker.progress == 0.0f ? " anew" : " settled";
        TestLog.Write(line);
    }
}
