// The checks of the download, text, physics, animation, resource, system and
// audio bindings, each answering one text.
using System;
using System.Globalization;
using System.Reflection;
using BindingTestValues;
using DovedArizez;

public static class BridgeChecks
{
    static string F(float v) { return v.ToString("R", CultureInfo.InvariantCulture); }

    // Downloads --------------------------------------------------------

    public static string WwwOpen(object handle, string url, byte[] post, string[] headers)
    {
        WWW.InitWWW(handle, url, post, headers);
        return "bytes " + WWW.get_bytes(handle).Length;
    }

    public static object WwwTexture(object handle) { return WWW.GetTexture(handle, false); }

    public static string WwwState(object handle)
    {
        return WWW.get_isDone(handle) + "|" + (WWW.get_error(handle) ?? "none") + "|" + WWW.get_bytes(handle).Length;
    }

    public static string WwwDestroy(object handle)
    {
        WWW.DestroyWWW(handle, true);
        WWW.DestroyWWW(handle, true);
        return Probe.Run(() => WWW.get_url(handle)) + "|" + Probe.Run(() => WWW.get_isDone(handle)) + "|" +
               Probe.Run(() => WWW.get_bytes(handle));
    }

    public static string Text(object asset)
    {
        byte[] bytes = TextAsset.get_bytes(asset);
        return TextAsset.get_text(asset) + "|" + bytes.Length + "|" + bytes[bytes.Length - 1] + "|" +
               Probe.Run(() => TextAsset.get_text(null));
    }

    // Physics ----------------------------------------------------------

    static string H(Hit hit) { return F(hit.distance) + " " + F(hit.normal.x) + "," + F(hit.normal.y) + "," + F(hit.normal.z); }

    public static string Casts(object floor, object marker)
    {
        V3 origin = new V3(0, 0, -5), zero = new V3(0, 0, 0), along = new V3(0, 0, 5), away = new V3(0, 5, 0);
        Hit hit = new Hit();
        hit.collider = marker;
        hit.distance = 7;
        bool none = Physics.INTERNAL_CALL_Internal_Raycast(ref origin, ref zero, ref hit, 100, -1);
        string s = none + " " + (hit.collider == null) + " " + F(hit.distance) + "|";
        bool found = Physics.INTERNAL_CALL_Internal_Raycast(ref origin, ref along, ref hit, 10, -1);
        s += found + " " + H(hit) + " " + ReferenceEquals(hit.collider, floor) + "|";
        hit.collider = marker;
        bool missed = Physics.INTERNAL_CALL_Internal_Raycast(ref origin, ref away, ref hit, 10, -1);
        s += missed + " " + (hit.collider == null) + "|";
        V3 top = new V3(0, 0.2f, -5), bottom = new V3(0, -0.2f, -5), slow = new V3(0, 0, 3);
        hit.collider = marker;
        bool still = Physics.INTERNAL_CALL_Internal_CapsuleCast(ref top, ref bottom, 0.25f, ref zero, ref hit, 10, -1);
        s += still + " " + (hit.collider == null) + "|";
        bool swept = Physics.INTERNAL_CALL_Internal_CapsuleCast(ref top, ref bottom, 0.25f, ref slow, ref hit, 10, -1);
        s += swept + " " + ReferenceEquals(hit.collider, floor) + "|";
        R ray = new R(); ray.origin = origin; ray.direction = new V3(0, 0, 1);
        Hit own;
        bool direct = Collider.INTERNAL_CALL_Internal_Raycast(floor, ref ray, out own, float.PositiveInfinity);
        return s + direct + " " + H(own) + " " + ReferenceEquals(own.collider, floor) + "|" +
               Probe.Run(() => { Hit h; return Collider.INTERNAL_CALL_Internal_Raycast(null, ref ray, out h, 1); });
    }

    public static string Bodies(object ballCollider, object ballBody, object floor)
    {
        Rigidbody.set_constraints(ballBody, 0xFF);
        Rigidbody.set_isKinematic(ballBody, true);
        V3 push = new V3(0, 100, 0);
        Rigidbody.INTERNAL_CALL_AddForce(ballBody, ref push, 1);
        V3 velocity;
        Rigidbody.INTERNAL_get_velocity(ballBody, out velocity);
        return ReferenceEquals(Collider.get_attachedRigidbody(ballCollider), ballBody) + "|" +
               (Collider.get_attachedRigidbody(floor) == null) + "|" + F(velocity.y) + "|" +
               Probe.Run(() => Collider.get_attachedRigidbody(null));
    }

    // Animation --------------------------------------------------------

    public static string States(object animation)
    {
        int count = Animation.GetStateCount(animation);
        object first = Animation.GetState(animation, "run");
        object second = Animation.GetState(animation, "run");
        string s = count + "|" + Probe.Run(() => Animation.GetStateAtIndex(animation, -1)) + "|" +
                   Probe.Run(() => Animation.GetStateAtIndex(animation, count)) + "|" +
                   ReferenceEquals(first, second) + "|" + first.GetType().FullName + "," + first.GetType().Assembly.GetName().Name + "|" +
                   AnimationState.get_name(Animation.GetStateAtIndex(animation, 0)) + "|" +
                   (Animation.GetState(animation, "none") == null) + "|" + Animation.Play(animation, "none", 0) + "|";
        AnimationState.set_normalizedTime(first, 0.5f);
        return s + Probe.Run(() => Animation.GetStateCount(null));
    }

    static object s_Kept;
    public static object KeepState(object animation) { s_Kept = Animation.GetState(animation, "run"); return s_Kept; }
    public static string KeptState()
    {
        return Probe.Run(() => AnimationState.get_name(s_Kept)) + "|" + Probe.Run(() => AnimationState.get_speed(s_Kept));
    }

    static string Keys(object curve)
    {
        Array keys = AnimationCurve.GetKeys(curve);
        string s = keys.GetType().GetElementType().FullName + ":";
        foreach (object key in keys)
        {
            FieldInfo time = key.GetType().GetField("m_Time", BindingFlags.Instance | BindingFlags.NonPublic);
            s += " " + F((float)time.GetValue(key));
        }
        return s;
    }

    public static string Curves(object curve)
    {
        AnimationCurve.Init(curve, new Key[] { new Key(2, 1), new Key(0, 0), new Key(1, 5) });
        string s = Keys(curve) + "|" + AnimationCurve.AddKey(curve, 1, 9) + "|" + AnimationCurve.get_length(curve) + "|";
        AnimationCurve.set_preWrapMode(curve, 1);
        s += AnimationCurve.get_preWrapMode(curve) + ",";
        AnimationCurve.set_preWrapMode(curve, 2);
        s += AnimationCurve.get_preWrapMode(curve) + ",";
        AnimationCurve.set_postWrapMode(curve, 4);
        s += AnimationCurve.get_postWrapMode(curve) + "|";
        int length = AnimationCurve.get_length(curve);
        s += Probe.Run(() => AnimationCurve.GetKey_Internal(curve, length).time) + "|" +
             Probe.Run(() => { AnimationCurve.SmoothTangents(curve, length, 0); return "smoothed"; }) + "|" +
             Probe.Run(() => { AnimationCurve.RemoveKey(curve, -1); return "removed"; }) + "|";
        // Two keys of one time: the end keys' slopes stay finite.
        AnimationCurve.SetKeys(curve, new Key[] { new Key(1, 0), new Key(1, 3), new Key(2, 1) });
        AnimationCurve.SmoothTangents(curve, 0, 0);
        AnimationCurve.SmoothTangents(curve, 2, 0);
        Key start = AnimationCurve.GetKey_Internal(curve, 0), end = AnimationCurve.GetKey_Internal(curve, 2);
        float middle = AnimationCurve.Evaluate(curve, 1.5f);
        s += AnimationCurve.get_length(curve) + " " + !(float.IsNaN(start.outTangent) || float.IsInfinity(start.outTangent)) + " " +
             !(float.IsNaN(end.inTangent) || float.IsInfinity(end.inTangent)) + " " + !float.IsNaN(middle) + "|";
        AnimationCurve.SetKeys(curve, null);
        s += Keys(curve) + "|";
        AnimationCurve.Cleanup(curve);
        AnimationCurve.Cleanup(curve);
        return s + Probe.Run(() => AnimationCurve.Evaluate(curve, 0)) + "|" + Probe.Run(() => AnimationCurve.get_length(curve));
    }

    // A curve the collector is free to take: made, given keys, then dropped.
    public static string DropCurve(object curve)
    {
        AnimationCurve.Init(curve, new Key[] { new Key(0, 1) });
        return "made";
    }

    public static string CollectGarbage()
    {
        GC.Collect();
        GC.WaitForPendingFinalizers();
        GC.Collect();
        GC.WaitForPendingFinalizers();
        return "collected";
    }

    public static string FillCurveField(object curve)
    {
        AnimationCurve.Init(curve, new Key[] { new Key(0, 0), new Key(1, 2), new Key(3, 1) });
        AnimationCurve.set_preWrapMode(curve, 2);
        AnimationCurve.set_postWrapMode(curve, 4);
        return "filled";
    }

    public static string ReadCurveField(object curve)
    {
        return Keys(curve) + "|" + AnimationCurve.get_preWrapMode(curve) + "," + AnimationCurve.get_postWrapMode(curve);
    }

    public static string ReleaseCurve(object curve)
    {
        AnimationCurve.Cleanup(curve);
        return "released";
    }

    public static string EmptyCurve(object curve)
    {
        AnimationCurve.Init(curve, null);
        return "empty";
    }

    public static string Sample(object go, object clip)
    {
        GameObject.SampleAnimation(go, clip, 0.5f);
        return Probe.Run(() => { GameObject.SampleAnimation(go, null, 0.5f); return "sampled"; }) + "|" +
               Probe.Run(() => { GameObject.SampleAnimation(null, clip, 0.5f); return "sampled"; });
    }

    public static string DestroyEvent(object scriptEvent)
    {
        AnimationEvent.Destroy(scriptEvent);
        AnimationEvent.Destroy(scriptEvent);
        return "destroyed";
    }

    public static string Describe(object a, object b, object gone)
    {
        return DovedArizez.Object.ToString(a) + "|" + DovedArizez.Object.ToString(b) + "|" + DovedArizez.Object.ToString(gone);
    }

    // Resources and system ---------------------------------------------

    public static string Load()
    {
        Type text = Type.GetType("DovedArizez.TextAsset, DovedArizez");
        Type transform = Type.GetType("DovedArizez.Transform, DovedArizez");
        Type light = Type.GetType("DovedArizez.Light, DovedArizez");
        return Name(Resources.Load("MiXed", text)) + "|" + Name(Resources.Load("mixed", transform)) + "|" +
               Name(Resources.Load("mixed", light)) + "|" + Name(Resources.Load("nowhere", text)) + "|" +
               Probe.Run(() => Resources.Load("mixed", null));
    }

    static string Name(object o)
    {
        return o == null ? "null" : o.GetType().Name + ":" + DovedArizez.Object.get_name(o);
    }

    // The bundle of a request whose native operation is at that address.
    public static object BundleOfRequest(long operation)
    {
        Handle request = new Handle();
        request.ptr = new IntPtr(operation);
        return AssetBundleCreateRequest.get_assetBundle(request);
    }

    public static string Operations()
    {
        object a = Resources.UnloadUnusedAssets();
        object b = Resources.UnloadUnusedAssets();
        string s = (a != null) + "|" + !ReferenceEquals(a, b) + "|" + a.GetType().FullName;
        AsyncOperation.InternalDestroy(a);
        AsyncOperation.InternalDestroy(b);
        return s;
    }

    public static string SystemTexts()
    {
        return SystemInfo.get_deviceName() + "|" + SystemInfo.get_deviceName() + "|" + SystemInfo.get_deviceModel() + "|" +
               SystemInfo.get_operatingSystem() + "|" + PlayerPrefs.TrySetInt("level", 3) + "|" +
               PlayerPrefs.GetString("level", "fallback");
    }

    // Audio ------------------------------------------------------------

    public static object NewStereoClip()
    {
        object clip = AudioClip.Construct_Internal();
        AudioClip.Init_Internal(clip, "c", 400, 2, 44100, false, false);
        return clip;
    }

    public static object NewSilentClip()
    {
        object clip = AudioClip.Construct_Internal();
        AudioClip.Init_Internal(clip, "s", 44100, 1, 44100, false, false);
        return clip;
    }

    public static object NewEmptyClip() { return AudioClip.Construct_Internal(); }

    public static string Sources(object source, object clip, object destroyed)
    {
        AudioSource.set_clip(source, clip);
        AudioSource.Play(source, 44100);
        AudioSource.set_volume(source, 1.5f);
        return F(AudioSource.get_volume(source)) + "|" +
               Probe.Run(() => { AudioSource.PlayOneShot(destroyed, null, 1); return "quiet"; }) + "|" +
               Probe.Run(() => { AudioSource.PlayOneShot(destroyed, clip, 1); return "played"; }) + "|" +
               Probe.Run(() => { AudioSource.Play(destroyed, 44100); return "played"; });
    }

    public static string ClipData(object stereo, object empty)
    {
        AudioClip.SetData(stereo, new float[1000], 0);
        float[] back = new float[6];
        for (int i = 0; i < back.Length; ++i) back[i] = 7;
        AudioClip.SetData(empty, new float[] { 1, 2, 3 }, 0);
        AudioClip.GetData(empty, back, 0);
        AudioClip.GetData(stereo, new float[5], 0);
        return AudioClip.get_channels(stereo) + "|" + AudioClip.get_channels(empty) + "|" + F(back[0]) + F(back[5]) + "|" +
               !ReferenceEquals(AudioClip.Construct_Internal(), AudioClip.Construct_Internal());
    }
}
