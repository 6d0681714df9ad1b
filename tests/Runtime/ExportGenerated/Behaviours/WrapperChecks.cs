// The engine interface's animation and physics wrappers as scripts use
// them, over engine objects the native tests make. Each check answers one
// text that the native test compares whole.
using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.Reflection;
using DovedArizez;

public static class WrapperChecks
{
    static string Caught(Func<object> action)
    {
        try
        {
            object result = action();
            return result == null ? "null" : result.ToString();
        }
        catch (Exception e)
        {
            return e.GetType().Name + ": " + e.Message;
        }
    }

    static string F(float value) { return value.ToString("R", CultureInfo.InvariantCulture); }

    static float KeyField(Keyframe key, string name)
    {
        FieldInfo field = typeof(Keyframe).GetField(name, BindingFlags.Instance | BindingFlags.NonPublic);
        return (float)field.GetValue(key);
    }

    static string Key(Keyframe key)
    {
        return "(" + F(KeyField(key, "m_Time")) + ", " + F(KeyField(key, "m_Value")) + ", " +
               F(KeyField(key, "m_InTangent")) + ", " + F(KeyField(key, "m_OutTangent")) + ")";
    }

    static string Keys(AnimationCurve curve)
    {
        var parts = new List<string>();
        foreach (Keyframe key in curve.keys)
            parts.Add(Key(key));
        return string.Join(" ", parts.ToArray());
    }

    // Animation ---------------------------------------------------------

    public static string Enumerate(Animation animation)
    {
        var names = new List<string>();
        foreach (AnimationState state in animation)
            names.Add(state.name);
        return names.Count + ":" + string.Join(",", names.ToArray());
    }

    public static string CurrentOutsideTheStates(Animation animation)
    {
        IEnumerator states = animation.GetEnumerator();
        string before = Caught(() => states.Current);
        while (states.MoveNext()) {}
        string after = Caught(() => states.Current);
        states.Reset();
        return before + "|" + after + "|" + states.MoveNext() + " " + ((AnimationState)states.Current).name;
    }

    static AnimationState s_Kept;

    public static string States(Animation animation)
    {
        AnimationState run = animation["run"];
        s_Kept = run;
        string s = ReferenceEquals(run, animation["run"]) + "|" + (animation["none"] == null) + "|";
        run.normalizedTime = 0.5f;
        run.speed = 2.0f;
        run.weight = 0.25f;
        run.enabled = true;
        return s + F(run.speed) + "|" + run.name;
    }

    public static string Playing(Animation animation)
    {
        string s = animation.Play("walk") + " " + animation.isPlaying + " " + animation.IsPlaying("walk") + " " +
             animation.IsPlaying("run") + "|";
        animation.Stop();
        s += animation.isPlaying + "|";
        animation.Blend("run", 1.0f, 0.5f);
        animation.Sample();
        return s + animation.IsPlaying("run");
    }

    public static string KeptStateAfterItsRemoval()
    {
        AnimationState dead = s_Kept;
        return Caught(() => dead.name) + "|" + Caught(() => dead.speed) + "|" +
               Caught(() => { dead.normalizedTime = 1.0f; return "set"; }) + "|" + (dead == null) + " " +
               dead.Equals(null) + " " + (dead == new AnimationState());
    }

    // Two handles of live states compare by their records.
    public static string LiveHandles(Animation animation)
    {
        AnimationState run = animation["run"], walk = animation["walk"];
        NativeRecordHandle again = animation["run"];
        return (run == walk) + " " + (run != walk) + " " + (run == again) + " " + run.Equals(again) + " " +
               (run == null) + " " + (null == run) + " " + (run.GetHashCode() != 0) + " " +
               (run.GetHashCode() == again.GetHashCode());
    }

    public static string DeadHandles()
    {
        NativeRecordHandle a = new NativeRecordHandle(), b = new NativeRecordHandle();
        NativeRecordHandle none = null;
        return (a == b) + " " + (a == null) + " " + (null == a) + " " + (a != b) + " " + a.Equals(b) + " " +
               a.Equals(null) + " " + a.Equals("text") + " " + (none == null) + " " + a.GetHashCode();
    }

    // Curves ------------------------------------------------------------

    public static string Curves()
    {
        string s = Keys(AnimationCurve.Linear(0, 0, 2, 1)) + "|" + Keys(AnimationCurve.EaseInOut(1, 2, 3, 4)) + "|" +
                   new AnimationCurve((Keyframe[])null).length + " " + new AnimationCurve().length + "|";
        AnimationCurve curve = new AnimationCurve(new Keyframe(0, 0, 0, 0), new Keyframe(2, 4, 0, 0));
        s += curve.AddKey(1, 1) + " " + curve.AddKey(new Keyframe(3, 9, 0, 0)) + " " + curve.length + "|";
        s += curve.MoveKey(0, new Keyframe(2.5f, 5, 0, 0)) + " " + Key(curve[1]) + "|";
        curve.RemoveKey(0);
        s += Keys(curve) + "|";
        curve.keys = new Keyframe[] { new Keyframe(0, 0, 1, 1), new Keyframe(1, 1, 1, 1) };
        s += F(curve.Evaluate(0.5f)) + "|";
        curve.SmoothTangents(0, 0);
        curve.preWrapMode = 4;
        curve.postWrapMode = 2;
        s += curve.preWrapMode + " " + curve.postWrapMode + "|";
        s += Caught(() => curve[5]);
        return s;
    }

    // Physics -----------------------------------------------------------

    static string Hit(bool found, RaycastHit hit)
    {
        return found + " " + F(hit.distance) + " " + (hit.collider == null ? "null" : hit.collider.name);
    }

    public static string Queries()
    {
        Vector3 origin = new Vector3(0, 0, -5);
        RaycastHit hit;
        string s = Hit(Physics.Raycast(origin, Vector3.forward, out hit), hit) + "|";
        // A zero direction leaves the rest of the record as it was.
        s += Hit(Physics.Raycast(origin, Vector3.zero, out hit), hit) + " " + hit.point + "|";
        s += Hit(Physics.Raycast(new Ray(origin, Vector3.forward), out hit), hit) + "|";
        s += Hit(Physics.Raycast(new Ray(origin, Vector3.forward), out hit, 3, -1), hit) + "|";
        s += Hit(Physics.Linecast(origin, origin, out hit, -1), hit) + "|";
        s += Hit(Physics.Linecast(origin, new Vector3(0, 0, 5), out hit, -1), hit) + "|";
        s += Hit(Physics.SphereCast(new Ray(origin, Vector3.forward), 0.25f, out hit, 10), hit) + "|";
        return s + Physics.gravity;
    }

    // The collider on layer 2 is found only when the mask names layer 2.
    public static string Layers()
    {
        Vector3 origin = new Vector3(0, 0, -5);
        Ray ray = new Ray(origin, Vector3.forward);
        RaycastHit hit;
        return Physics.Raycast(origin, Vector3.forward, out hit) + " " + Physics.Raycast(ray, out hit) + " " +
               Physics.SphereCast(ray, 0.25f, out hit, 10) + " " +
               Physics.Raycast(origin, Vector3.forward, out hit, 10, 1 << 2) + " " +
               Physics.Raycast(ray, out hit, 10, 1 << 2) + " " + Physics.SphereCast(ray, 0.25f, out hit, 10, 1 << 2) +
               " " + Physics.Linecast(origin, Vector3.zero, out hit, 1 << 2) + " " +
               Physics.Raycast(origin, Vector3.forward, out hit, 10, ~(1 << 2));
    }

    public static string HitBodies(Rigidbody body, Collider floor)
    {
        RaycastHit hit;
        bool down = Physics.Raycast(new Vector3(0, 10, 0), Vector3.down, out hit);
        string s = down + " " + (hit.rigidbody == body) + " " + (hit.transform == body.transform) + "|";
        bool along = Physics.Raycast(new Vector3(0, 0, -5), Vector3.forward, out hit);
        return s + along + " " + (hit.rigidbody == null) + " " + (hit.transform == floor.transform);
    }

    public static string Forces(Rigidbody a, Rigidbody b, Rigidbody c, Rigidbody d)
    {
        a.AddForce(1, 2, 3);
        b.AddForce(new Vector3(1, 2, 3));
        c.AddForce(new Vector3(1, 2, 3), 0);
        d.AddForce(new Vector3(1, 2, 3), 2);
        return "pushed";
    }

    public static string Bodies(Rigidbody body)
    {
        body.velocity = new Vector3(1, 2, 3);
        body.useGravity = false;
        string s = body.velocity + " " + body.useGravity + "|";
        body.useGravity = true;
        body.position = new Vector3(4, 5, 6);
        s += body.position + " " + body.useGravity + "|";
        body.MovePosition(new Vector3(7, 8, 9));
        body.MoveRotation(Quaternion.identity);
        body.AddRelativeTorque(new Vector3(0, 1, 0));
        body.constraints = 2;
        body.isKinematic = true;
        return s + "moved";
    }

    public static string Colliders(SphereCollider sphere, MeshCollider mesh)
    {
        sphere.center = new Vector3(0, 1, 0);
        sphere.radius = 2;
        string s = sphere.center + " " + F(sphere.radius) + "|";
        mesh.convex = true;
        mesh.smoothSphereCollisions = true;
        mesh.sharedMesh = null;
        return s + mesh.convex + " " + mesh.smoothSphereCollisions + " " + (mesh.sharedMesh == null);
    }

    public static string DeadComponents(Rigidbody body, SphereCollider sphere, MeshCollider mesh, Animation animation)
    {
        return Caught(() => body.velocity) + "|" + Caught(() => { body.AddForce(1, 2, 3); return "pushed"; }) + "|" +
               Caught(() => sphere.radius) + "|" + Caught(() => mesh.convex) + "|" + Caught(() => animation.isPlaying) +
               "|" + Caught(() => { foreach (object state in animation) {} return "walked"; });
    }
}
