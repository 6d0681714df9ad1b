// The checks the native tests run, each answering one text.
using System;
using System.Globalization;
using BindingTestValues;
using DovedArizez;
using Random = DovedArizez.Random;
using Object = DovedArizez.Object;

public static partial class Checks
{
    static string F(float v) { return v.ToString("R", CultureInfo.InvariantCulture); }
    static string Q4(Q q) { return F(q.x) + "," + F(q.y) + "," + F(q.z) + "," + F(q.w); }

    public static string KeyCodes()
    {
        return Probe.Run(() => Input.GetKeyInt(570)) + "|" + Probe.Run(() => Input.GetKeyInt(-1)) + "|" +
               Probe.Run(() => Input.GetKeyInt(0)) + "|" + Probe.Run(() => Input.GetKeyInt(569)) + "|" +
               Probe.Run(() => Input.GetMouseButtonDown(100000)) + "|" + Probe.Run(() => Input.GetMouseButtonUp(-100000)) + "|" +
               Probe.Run(() => Input.GetMouseButton(-400));
    }

    public static string HeldKeys()
    {
        return Input.GetKeyInt(323) + "|" + Input.GetMouseButton(0) + "|" + Input.GetMouseButtonDown(0) + "|" +
               Input.GetKeyInt(97) + "|" + Input.get_mousePosition().z;
    }

    public static string Touches()
    {
        int count = Input.get_touchCount();
        return count + "|" + Probe.Run(() => Input.GetTouch(count)) + "|" + Probe.Run(() => Input.GetTouch(-1)) + "|" +
               (count > 0 ? Probe.Run(() => Input.GetTouch(0).fingerId) : "-");
    }

    public static string Powers()
    {
        string text = "";
        foreach (int v in new int[] { 0, 1, 3, 5, 6, 1000, 1024 })
            text += (text.Length == 0 ? "" : ",") + Mathf.ClosestPowerOfTwo(v);
        return text;
    }

    public static string Rotations()
    {
        V3 zero = new V3(0, 0, 0), x = new V3(1, 0, 0), up = new V3(0, 1, 0), twoUp = new V3(0, 2, 0);
        Q half = new Q(0, 0, 0, 2), none = new Q(0, 0, 0, 0);
        V3 euler = Quaternion.INTERNAL_CALL_Internal_ToEulerRad(ref none);
        return Q4(Quaternion.INTERNAL_CALL_AngleAxis(90, ref zero)) + "|" +
               Q4(Quaternion.INTERNAL_CALL_FromToRotation(ref zero, ref x)) + "|" +
               Q4(Quaternion.INTERNAL_CALL_LookRotation(ref zero, ref up)) + "|" +
               Q4(Quaternion.INTERNAL_CALL_Inverse(ref half)) + "," + F(1 / Quaternion.INTERNAL_CALL_Inverse(ref half).x) + "|" +
               F(Quaternion.INTERNAL_CALL_AngleAxis(180, ref twoUp).y) + "|" +
               F(euler.x) + "," + F(euler.y) + "," + F(euler.z);
    }

    public static string Matrices()
    {
        M zero = new M();
        M identity = new M(); identity.m00 = identity.m11 = identity.m22 = identity.m33 = 1;
        M a = Matrix4x4.INTERNAL_CALL_Inverse(ref zero);
        M b = Matrix4x4.INTERNAL_CALL_Inverse(ref identity);
        M scaled = new M(); scaled.m00 = 2; scaled.m11 = 4; scaled.m22 = 8; scaled.m33 = 1; scaled.m03 = 6;
        M c = Matrix4x4.INTERNAL_CALL_Inverse(ref scaled);
        return (a.m00 == 0 && a.m11 == 0 && a.m33 == 0 && a.m03 == 0) + "|" + (b.m00 == 1 && b.m11 == 1 && b.m01 == 0) + "|" +
               F(c.m00) + "," + F(c.m11) + "," + F(c.m22) + "," + F(c.m03);
    }

    public static string RandomSequence()
    {
        Random.set_seed(0);
        float firstValue = Random.get_value();
        string first = (firstValue == 0.58413965f) + "";
        Random.set_seed(0);
        string again = (Random.get_value() == firstValue) + "";
        Random.set_seed(7);
        int same = Random.RandomRangeInt(5, 5);
        float next7 = Random.get_value();
        Random.set_seed(7);
        float first7 = Random.get_value();
        bool zeroOnly = true, backwards = true;
        for (int i = 0; i < 200; ++i)
        {
            zeroOnly &= Random.RandomRangeInt(0, 1) == 0;
            int r = Random.RandomRangeInt(3, 0);
            backwards &= r >= 1 && r <= 3;
        }
        bool inDisc = true;
        for (int i = 0; i < 200; ++i)
        {
            V2 p = Random.GetRandomUnitCircle();
            inDisc &= p.x * p.x + p.y * p.y <= 1.0001f;
        }
        return first + "|" + again + "|" + same + "|" + (next7 == first7) + "|" + zeroOnly + "|" + backwards + "|" +
               F(Random.Range(2, 2)) + "|" + inDisc;
    }

    public static string Clocks()
    {
        return F(Time.get_time()) + "|" + Time.get_frameCount() + "|" + F(Time.get_fixedDeltaTime());
    }

    public static string GameObjects(object go, object child, object component)
    {
        string tagBefore = GameObject.get_tag(go);
        GameObject.set_tag(go, "Player");
        string s = tagBefore + "|" + GameObject.get_tag(go) + "|" + GameObject.CompareTag(go, "Player") + "|" +
                   Probe.Run(() => { GameObject.set_tag(go, "NoSuchTag"); return "set"; }) + "|" +
                   Probe.Run(() => GameObject.CompareTag(null, "NoSuchTag")) + "|" +
                   Probe.Run(() => GameObject.CompareTag(null, "Player")) + "|" +
                   Probe.Run(() => { GameObject.set_tag(null, "NoSuchTag"); return "set"; }) + "|";
        GameObject.set_layer(go, 5);
        GameObject.set_layer(go, 32);
        s += GameObject.get_layer(go) + "|";
        s += Probe.Run(() => GameObject.Find("/")) + "|" + Probe.Run(() => GameObject.Find("")) + "|" +
             Object.get_name(GameObject.Find("Root")) + "|" + Object.get_name(GameObject.Find("/Root/Leaf")) + "|" +
             Probe.Run(() => GameObject.Find("/Leaf")) + "|";
        s += Object.get_name(GameObject.FindGameObjectWithTag("Player")) + "|" + GameObject.FindGameObjectsWithTag("Player").Length + "|" +
             GameObject.FindGameObjectsWithTag("Respawn").Length + "|" + GameObject.FindGameObjectsWithTag("Untagged").Length + "|" +
             Probe.Run(() => GameObject.FindGameObjectWithTag("Untagged")) + "|" +
             Probe.Run(() => GameObject.FindGameObjectsWithTag("Nope")) + "|";
        s += Object.ToString(go) + "|" + Object.ToString(component) + "|" + Object.CompareBaseObjects(GameObject.get_transform(go), component) + "|";
        s += Object.ToString(Component.get_gameObject(child)) + "|" +
             Object.CompareBaseObjects(GameObject.get_transform(Component.get_gameObject(child)), child);
        return s;
    }

    public static string Receivers(object destroyed, object detached, object go)
    {
        return Probe.Run(() => Object.get_name(destroyed)) + "|" + Probe.Run(() => Object.get_name(null)) + "|" +
               Object.ToString(destroyed) + "|" + Object.CompareBaseObjects(destroyed, null) + "|" +
               Probe.Run(() => Component.get_gameObject(detached)) + "|" + Probe.Run(() => Component.get_transform(detached)) + "|" +
               Probe.Run(() => Component.get_light(detached)) + "|" + Probe.Run(() => GameObject.get_layer(destroyed)) + "|" +
               Probe.Run(() => Component.get_transform(null)) + "|" + (GameObject.get_layer(go) == 0) + "|" + Probe.Run(() => { Object.set_name(null, "x"); return "set"; });
    }

    public static string Names(object go)
    {
        Object.set_name(go, "Renamed");
        object copy = Object.Internal_CloneSingle(go);
        return Object.get_name(go) + "|" + Object.get_name(copy) + "|" + Object.CompareBaseObjects(copy, go) + "|" +
               Probe.Run(() => Object.Internal_CloneSingle(null));
    }

    public static string Components(object go)
    {
        object added = GameObject.AddComponent(go, "NoSuchComponent");
        object transform = GameObject.GetComponentByName(go, "Transform");
        return (added == null) + "|" + Object.CompareBaseObjects(transform, GameObject.get_transform(go));
    }

    public static string NotYetBuilt(object go)
    {
        return Probe.Run(() => iPhone.get_generation()) + "|" + Probe.Run(() => Camera.get_main());
    }

    static string V(V3 v) { return F(v.x) + "," + F(v.y) + "," + F(v.z); }

    public static string Hierarchy(object root, object a, object b)
    {
        int count = Transform.get_childCount(root);
        string s = Probe.Run(() => Transform.GetChild(root, -1)) + "|" + Probe.Run(() => Transform.GetChild(root, count)) + "|" +
                   Object.CompareBaseObjects(Transform.GetChild(root, count - 1), b) + "|" + Transform.IsChildOf(root, root) + "|" +
                   Transform.IsChildOf(a, root) + "|" + Transform.IsChildOf(root, a) + "|" +
                   Probe.Run(() => Transform.IsChildOf(root, null)) + "|" + Probe.Run(() => Transform.Find(root, "nothing")) + "|";
        Q zero = new Q(0, 0, 0, 0);
        Transform.INTERNAL_set_localRotation(a, ref zero);
        Q stored;
        Transform.INTERNAL_get_localRotation(a, out stored);
        s += Q4(stored) + "|";
        Q before;
        Transform.INTERNAL_get_localRotation(b, out before);
        V3 none = new V3(0, 0, 0);
        Transform.INTERNAL_CALL_RotateAroundLocal(b, ref none, 1.0f);
        Q after;
        Transform.INTERNAL_get_localRotation(b, out after);
        s += (Q4(before) == Q4(after)) + "|";
        // A target straight above with up (0, 1, 0): the fallback from (0, 0, 1) still faces it.
        V3 above = new V3(0, 10, 0), up = new V3(0, 1, 0);
        Transform.INTERNAL_CALL_LookAt(root, ref above, ref up);
        Q looking;
        Transform.INTERNAL_get_localRotation(root, out looking);
        s += (Math.Abs(looking.x) > 0.7f) + "|";
        // Parenting to one's own child changes nothing.
        Transform.set_parent(root, a);
        s += (Transform.get_parent(root) == null) + "|";
        V3 moved = new V3(3, 4, 5);
        Transform.INTERNAL_set_position(b, ref moved);
        Transform.DetachChildren(root);
        V3 kept;
        Transform.INTERNAL_get_position(b, out kept);
        s += Transform.get_childCount(root) + "|" + (Transform.get_parent(a) == null) + "|" + Math.Round(kept.x, 3) + "," + Math.Round(kept.y, 3) + "," + Math.Round(kept.z, 3);
        return s;
    }

    public static string ApplicationState()
    {
        Application.Quit();
        Application.CancelQuit();
        Application.OpenURL("file:///etc/passwd");
        Application.OpenURL("https://example.invalid/a b");
        Application.CaptureScreenshot("../x.png", 40);
        Application.Internal_ExternalCall("alert(1)");
        Debug.Internal_Log(7, "level seven", null);
        Debug.Internal_Log(0, "plain", null);
        return Application.CanStreamedLevelBeLoaded(-1) + "|" + F(Application.GetStreamProgressForLevel(-1)) + "|" +
               Application.HasUserAuthorization(0) + "|" + Application.get_duzadVersion() + "|" + Application.get_platform() + "|" +
               Application.get_isEditor();
    }

    // Levels and loading without build settings, the loading priority, and
    // an authorization request that is answered.
    public static string ApplicationLoading()
    {
        string s = Application.get_absoluteURL() + "|" + Application.get_srcValue() + "|" +
                   Application.get_isLoadingLevel() + "|" + Application.CanStreamedLevelBeLoadedByName("Nowhere") + "|" +
                   (Application.LoadLevelAsync("Nowhere", -1, false, false) == null) + "|" +
                   (Application.LoadLevelAsync("", 3, true, false) == null) + "|";
        int before = Application.get_backgroundLoadingPriority();
        Application.set_backgroundLoadingPriority(4);
        s += Application.get_backgroundLoadingPriority() + "|";
        Application.set_backgroundLoadingPriority(before);
        return s + (Application.get_backgroundLoadingPriority() == before);
    }

    public static object RequestAuthorization(int modes) { return Application.RequestUserAuthorization(modes); }
    public static string AuthorizationMode() { return Application.GetUserAuthorizationRequestMode_Internal().ToString(); }
    public static string Reply() { Application.ReplyToUserAuthorizationRequest(true, false); return ""; }
    public static string Release(object operation)
    {
        AsyncOperation.InternalDestroy(operation);
        AsyncOperation.InternalDestroy(operation);
        return operation.GetType().FullName;
    }

    public static string Preferences()
    {
        string s = PlayerPrefs.TrySetInt("score", 42) + "|" + PlayerPrefs.TrySetSetString("name", "Zoë") + "|" +
                   PlayerPrefs.GetInt("score", -1) + "|" + PlayerPrefs.GetString("name", "?") + "|" +
                   PlayerPrefs.GetString("score", "default") + "|" + PlayerPrefs.HasKey("missing") + "|";
        PlayerPrefs.DeleteKey("score");
        PlayerPrefs.Save();
        return s + PlayerPrefs.HasKey("score") + "|" + LayerMask.NameToLayer("Water") + "|" + LayerMask.NameToLayer("water");
    }

    static string V3Text(V3 v) { return F(v.x) + "," + F(v.y) + "," + F(v.z); }

    public static string CameraMain()
    {
        object main = Camera.get_main();
        return main == null ? "null" : Object.get_name(main);
    }

    public static string CameraSettings(object camera)
    {
        M before, after;
        Camera.INTERNAL_get_projectionMatrix(camera, out before);
        Camera.set_nearClipPlane(camera, 2);
        Camera.INTERNAL_get_projectionMatrix(camera, out after);
        string s = F(Camera.get_nearClipPlane(camera)) + "|" + (before.m22 != after.m22) + "|";
        Camera.set_farClipPlane(camera, 50);
        Camera.set_orthographicSize(camera, 3);
        s += F(Camera.get_farClipPlane(camera)) + "|" + F(Camera.get_orthographicSize(camera)) + "|";
        s += F(Camera.get_pixelWidth(camera)) + "x" + F(Camera.get_pixelHeight(camera)) + "|";
        M computed;
        Camera.INTERNAL_get_projectionMatrix(camera, out computed);
        M custom = computed;
        custom.m00 = 7;
        Camera.INTERNAL_set_projectionMatrix(camera, ref custom);
        Camera.set_nearClipPlane(camera, 1);
        M stored;
        Camera.INTERNAL_get_projectionMatrix(camera, out stored);
        s += F(stored.m00) + "|";
        Camera.set_nearClipPlane(camera, 2);
        Camera.INTERNAL_CALL_ResetProjectionMatrix(camera);
        M reset;
        Camera.INTERNAL_get_projectionMatrix(camera, out reset);
        s += (reset.m00 == computed.m00 && reset.m22 == computed.m22 && reset.m23 == computed.m23) + "|";
        Camera.set_orthographic(camera, true);
        M ortho;
        Camera.INTERNAL_get_projectionMatrix(camera, out ortho);
        s += F(ortho.m33) + "|";
        Camera.set_orthographic(camera, false);
        M view;
        Camera.INTERNAL_get_worldToCameraMatrix(camera, out view);
        Camera.INTERNAL_CALL_ResetWorldToCameraMatrix(camera);
        Camera.INTERNAL_CALL_ResetAspect(camera);
        return s + F(view.m23);
    }

    public static string CameraConversions(object camera)
    {
        V3 origin = new V3(0, 0, 0);
        V3 screen, viewport, back, fromViewport;
        Camera.INTERNAL_CALL_WorldToScreenPoint(camera, ref origin, out screen);
        Camera.INTERNAL_CALL_WorldToViewportPoint(camera, ref origin, out viewport);
        Camera.INTERNAL_CALL_ScreenToWorldPoint(camera, ref screen, out back);
        Camera.INTERNAL_CALL_ViewportToWorldPoint(camera, ref viewport, out fromViewport);
        V3 near = new V3(240, 160, 0), far = new V3(240, 160, 500);
        R a, b;
        Camera.INTERNAL_CALL_ScreenPointToRay(camera, ref near, out a);
        Camera.INTERNAL_CALL_ScreenPointToRay(camera, ref far, out b);
        return V3Text(screen) + "|" + V3Text(viewport) + "|" + V3Text(back) + "|" + V3Text(fromViewport) + "|" +
               V3Text(a.origin) + ";" + V3Text(a.direction) + "|" + (V3Text(a.origin) == V3Text(b.origin));
    }

    public static string CameraReceivers(object destroyed)
    {
        V3 p = new V3(0, 0, 0);
        return Probe.Run(() => Camera.get_nearClipPlane(destroyed)) + "|" +
               Probe.Run(() => { Camera.set_orthographic(destroyed, true); return "set"; }) + "|" +
               Probe.Run(() => { R ray; Camera.INTERNAL_CALL_ScreenPointToRay(destroyed, ref p, out ray); return ray.origin.x; }) + "|" +
               Probe.Run(() => Camera.get_farClipPlane(null));
    }

    // Sets the colour to red and reads it back; then the same calls on a
    // second, destroyed light.
    public static string LightColors(object light, object destroyed)
    {
        C red = new C(1, 0, 0, 1);
        Light.INTERNAL_set_color(light, ref red);
        C read;
        Light.INTERNAL_get_color(light, out read);
        C other = new C(0, 1, 0, 1);
        C ignored = new C();
        return F(read.r) + "," + F(read.g) + "," + F(read.b) + "," + F(read.a) + "|" +
               Probe.Run(() => { Light.INTERNAL_set_color(destroyed, ref other); return "set"; }) + "|" +
               Probe.Run(() => { Light.INTERNAL_get_color(destroyed, out ignored); return "read"; }) + "|" +
               Probe.Run(() => { Light.INTERNAL_get_color(null, out ignored); return "read"; });
    }
}
