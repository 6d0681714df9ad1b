// Transform on live game objects: the relative moves and turns composed in
// managed code, LookAt, the hierarchy queries and the children enumerator.
using System;
using System.Collections;
using System.Collections.Generic;
using DovedArizez;
using Object = DovedArizez.Object;

public static class TransformTests
{
    static void NearVector(Table t, string row, Vector3 actual, Vector3 expected)
    {
        t.Near(row + " x", actual.x, expected.x, 1e-5f);
        t.Near(row + " y", actual.y, expected.y, 1e-5f);
        t.Near(row + " z", actual.z, expected.z, 1e-5f);
    }

    // The same turn, whatever the sign of the quaternion.
    static void NearRotation(Table t, string row, Quaternion actual, Quaternion expected)
    {
        t.Near(row, Math.Abs(Quaternion.Dot(actual, expected)), 1f, 1e-5f);
    }

    static string Names(IEnumerator e)
    {
        List<string> names = new List<string>();
        while (e.MoveNext())
            names.Add(((Transform)e.Current).name);
        return string.Join(",", names.ToArray());
    }

    public static string Run()
    {
        Table t = new Table();
        GameObject turnedObject = new GameObject("turned");
        Transform turned = turnedObject.transform;
        Quaternion quarterY = Quaternion.Euler(0, 90, 0);

        // Translate: own axes by default, world axes with Space.World.
        var moves = new[] {
            new { row = "Translate self", space = Space.Self, expected = new Vector3(0, 0, -1) },
            new { row = "Translate world", space = Space.World, expected = new Vector3(1, 0, 0) },
        };
        foreach (var m in moves)
        {
            turned.position = Vector3.zero;
            turned.rotation = quarterY;
            turned.Translate(new Vector3(1, 0, 0), m.space);
            NearVector(t, m.row, turned.position, m.expected);
        }
        turned.position = Vector3.zero;
        turned.Translate(1, 0, 0);
        NearVector(t, "Translate(x, y, z) is Space.Self", turned.position, new Vector3(0, 0, -1));

        // Relative to another transform: its axes while it lives, world axes
        // once it is destroyed.
        GameObject guideObject = new GameObject("guide");
        Transform guide = guideObject.transform;
        guide.rotation = quarterY;
        GameObject mover = new GameObject("mover");
        mover.transform.Translate(new Vector3(1, 0, 0), guide);
        NearVector(t, "Translate relative to a live transform", mover.transform.position, new Vector3(0, 0, -1));
        Object.DestroyImmediate(guideObject);
        mover.transform.position = Vector3.zero;
        try
        {
            mover.transform.Translate(new Vector3(1, 0, 0), guide);
            NearVector(t, "Translate relative to a destroyed transform", mover.transform.position, new Vector3(1, 0, 0));
        }
        catch (Exception e)
        {
            t.Text("Translate relative to a destroyed transform raises", e.GetType().Name, "nothing");
        }
        mover.transform.position = Vector3.zero;
        mover.transform.Translate(new Vector3(0, 2, 0), (Transform)null);
        NearVector(t, "Translate relative to null", mover.transform.position, new Vector3(0, 2, 0));

        // Rotate on an unrotated child of a rotated parent.
        GameObject parentObject = new GameObject("parent");
        Transform parent = parentObject.transform;
        parent.rotation = Quaternion.Euler(90, 0, 0);
        Quaternion parentRotation = parent.rotation;
        GameObject childObject = new GameObject("child");
        Transform child = childObject.transform;
        child.parent = parent;
        child.localRotation = Quaternion.identity;
        child.Rotate(0, 90, 0);
        NearRotation(t, "Rotate self writes the local rotation", child.localRotation, quarterY);
        NearRotation(t, "Rotate self leaves the parent", parent.rotation, parentRotation);
        child.localRotation = Quaternion.identity;
        child.Rotate(0, 90, 0, Space.World);
        NearRotation(t, "Rotate world turns about world y", child.rotation, quarterY * parentRotation);
        NearRotation(t, "Rotate world leaves the parent", parent.rotation, parentRotation);

        // The axis-angle forms take degrees through the single-precision
        // factor 0x3C8EFA35 and end in the radian form.
        GameObject aObject = new GameObject("a"), bObject = new GameObject("b");
        aObject.transform.Rotate(new Vector3(0, 1, 0), 37, Space.World);
        bObject.transform.RotateAround(new Vector3(0, 1, 0), 37 * Table.FromBits(0x3C8EFA35));
        t.Floats("Rotate(axis, degrees) is RotateAround(axis, radians)", Table.Of(aObject.transform.rotation),
                 Table.Of(bObject.transform.rotation));
        aObject.transform.rotation = quarterY;
        aObject.transform.Rotate(new Vector3(1, 0, 0), 90);
        NearRotation(t, "Rotate(axis, angle) turns about the local axis", aObject.transform.rotation,
                     quarterY * Quaternion.Euler(90, 0, 0));

        // RotateAround a point: swings the position, then turns.
        Transform swinger = bObject.transform;
        swinger.rotation = Quaternion.identity;
        swinger.position = new Vector3(2, 0, 0);
        swinger.RotateAround(new Vector3(1, 0, 0), new Vector3(0, 1, 0), 90);
        NearVector(t, "RotateAround swings the position", swinger.position, new Vector3(1, 0, -1));
        NearRotation(t, "RotateAround turns the transform", swinger.rotation, quarterY);
        Vector3 before = swinger.position;
        Quaternion beforeRotation = swinger.rotation;
        swinger.RotateAround(new Vector3(5, 1, 2), new Vector3(0, 0, 1), 0);
        NearVector(t, "RotateAround by 0 keeps the position", swinger.position, before);
        NearRotation(t, "RotateAround by 0 keeps the rotation", swinger.rotation, beforeRotation);

        // LookAt: a null or destroyed target does nothing.
        swinger.rotation = quarterY;
        swinger.LookAt((Transform)null);
        NearRotation(t, "LookAt(null)", swinger.rotation, quarterY);
        GameObject gone = new GameObject("gone");
        gone.transform.position = new Vector3(0, 10, 0);
        Transform goneTransform = gone.transform;
        Object.DestroyImmediate(gone);
        swinger.LookAt(goneTransform);
        NearRotation(t, "LookAt(destroyed)", swinger.rotation, quarterY);
        swinger.position = Vector3.zero;
        mover.transform.position = new Vector3(0, 0, -3);
        swinger.LookAt(mover.transform);
        NearVector(t, "LookAt a live target", swinger.forward, new Vector3(0, 0, -1));

        // Hierarchy.
        t.True("IsChildOf itself", parent.IsChildOf(parent));
        t.True("IsChildOf the parent", child.IsChildOf(parent));
        t.False("IsChildOf a child", parent.IsChildOf(child));
        t.True("Find by name", parent.Find("child") == child);
        t.True("FindChild is Find", parent.FindChild("child") == child);
        t.True("Find of nothing", parent.Find("nobody") == null);
        try
        {
            parent.GetChild(-1);
            t.Text("GetChild(-1)", "no exception", "DuzadException");
        }
        catch (DuzadException e)
        {
            t.Text("GetChild(-1)", e.Message, "Transform child out of bounds");
        }

        // The enumerator re-reads the child count on every step and starts
        // over after Reset.
        t.Text("no children", Names(aObject.transform.GetEnumerator()), "");
        GameObject second = new GameObject("second");
        second.transform.parent = parent;
        IEnumerator children = parent.GetEnumerator();
        t.True("first step", children.MoveNext());
        t.Text("first child", ((Transform)children.Current).name, "child");
        GameObject third = new GameObject("third");
        third.transform.parent = parent;
        t.Text("a child added while enumerating follows", Names(children), "second,third");
        children.Reset();
        t.Text("after Reset", Names(children), "child,second,third");
        int counted = 0;
        foreach (Transform each in parent)
            counted += each != null ? 1 : 0;
        t.Int("foreach over the children", counted, 3);

        Object.DestroyImmediate(parentObject);
        Object.DestroyImmediate(turnedObject);
        Object.DestroyImmediate(mover);
        Object.DestroyImmediate(aObject);
        Object.DestroyImmediate(bObject);
        return t.Result();
    }
}
