// Plane, Ray, RaycastHit, Rect, RectOffset, LayerMask and Keyframe, and the
// sizes of every record the engine copies in place.
using System;
using System.Reflection;
using System.Runtime.InteropServices;
using DovedArizez;

public static class RecordTests
{
    public static string Run()
    {
        Table t = new Table();

        // Plane: the distance uses the normal as passed.
        Plane longNormal = new Plane(new Vector3(0, 2, 0), new Vector3(0, 3, 0));
        t.Floats("normal is stored normalised", Table.Of(longNormal.normal), 0, 1, 0);
        t.Float("distance uses the normal as passed", longNormal.distance, -6);
        t.Float("GetDistanceToPoint with a long normal", longNormal.GetDistanceToPoint(new Vector3(0, 3, 0)), -3);
        Plane unit = new Plane(Vector3.up, new Vector3(0, 3, 0));
        t.Float("GetDistanceToPoint with a unit normal", unit.GetDistanceToPoint(new Vector3(0, 3, 0)), 0);
        Plane moved = new Plane();
        moved.SetNormalAndPosition(new Vector3(0, 0, 4), new Vector3(0, 0, 2));
        t.Float("SetNormalAndPosition distance", moved.distance, -8);
        moved.normal = new Vector3(0, 0, 3);
        t.Floats("normal setter does not normalise", Table.Of(moved.normal), 0, 0, 3);
        moved.distance = 1;
        t.Float("distance setter", moved.distance, 1);

        Plane ground = new Plane(Vector3.up, Vector3.zero);
        var rayRows = new[] {
            new { row = "parallel", origin = new Vector3(0, 1, 0), direction = new Vector3(1, 0, 0), hit = false, enter = 0f },
            new { row = "starting on the plane", origin = Vector3.zero, direction = new Vector3(0, 1, 0), hit = false, enter = 0f },
            new { row = "from above downwards", origin = new Vector3(0, 5, 0), direction = new Vector3(0, -2, 0), hit = true, enter = 5f },
            new { row = "plane behind", origin = new Vector3(0, 5, 0), direction = new Vector3(0, 1, 0), hit = false, enter = -5f },
            new { row = "slanted", origin = new Vector3(0, 3, 0), direction = new Vector3(4, -3, 0), hit = true, enter = 5f },
        };
        foreach (var r in rayRows)
        {
            float enter;
            bool hit = ground.Raycast(new Ray(r.origin, r.direction), out enter);
            t.Int("Raycast " + r.row, hit ? 1 : 0, r.hit ? 1 : 0);
            t.Near("Raycast " + r.row + " enter", enter, r.enter, 1e-6f);
        }

        // Ray.
        Ray ray = new Ray(Vector3.zero, new Vector3(0, 0, 5));
        t.Floats("Ray direction normalised", Table.Of(ray.direction), 0, 0, 1);
        t.Floats("Ray origin", Table.Of(new Ray(new Vector3(1, 2, 3), Vector3.up).origin), 1, 2, 3);
        t.Floats("GetPoint(2)", Table.Of(ray.GetPoint(2)), 0, 0, 2);
        t.Text("Ray text", ray.ToString(), "Origin: (0.0, 0.0, 0.0), Dir: (0.0, 0.0, 1.0)");

        // RaycastHit of nothing.
        RaycastHit empty = new RaycastHit();
        t.True("empty hit has no collider", empty.collider == null);
        t.Floats("empty hit point", Table.Of(empty.point), 0, 0, 0);
        t.Float("empty hit distance", empty.distance, 0);
        t.True("empty hit has no rigid body", empty.rigidbody == null);
        t.True("empty hit has no transform", empty.transform == null);

        // Rect.
        Rect rect = new Rect(1, 2, 3, 4);
        t.True("Contains (x, y)", rect.Contains(new Vector2(1, 2)));
        t.False("Contains (x + width, y)", rect.Contains(new Vector2(4, 2)));
        t.False("Contains (x, y + height)", rect.Contains(new Vector2(1, 6)));
        t.True("Contains just inside the far corner", rect.Contains(new Vector2(3.99f, 5.99f)));
        t.False("Contains NaN", rect.Contains(new Vector2(float.NaN, 3)));
        Rect edges = new Rect(0, 0, 10, 10);
        edges.xMin = 15;
        t.Floats("xMin beyond xMax keeps xMax", Table.Of(edges), 15, 0, -5, 10);
        t.Float("xMax kept", edges.xMax, 10);
        edges.yMin = 4;
        t.Floats("yMin keeps yMax", Table.Of(edges), 15, 4, -5, 6);
        edges.xMax = 20;
        edges.yMax = 5;
        t.Floats("xMax and yMax set the size", Table.Of(edges), 15, 4, 5, 1);
        t.Float("yMax", edges.yMax, 5);
        t.Float("xMin", edges.xMin, 15);
        t.Float("yMin", edges.yMin, 4);
        t.Floats("MinMaxRect", Table.Of(Rect.MinMaxRect(1, 2, 4, 6)), 1, 2, 3, 4);
        t.Floats("copy constructor", Table.Of(new Rect(rect)), 1, 2, 3, 4);
        Rect setFields = new Rect();
        setFields.x = 5;
        setFields.y = 6;
        setFields.width = 7;
        setFields.height = 8;
        t.Floats("field setters", Table.Of(setFields), 5, 6, 7, 8);
        Rect nanRect = new Rect(float.NaN, 0, 1, 1);
        Rect nanCopy = nanRect;
        t.True("NaN rect != itself", nanRect != nanCopy);
        t.False("NaN rect == itself", nanRect == nanCopy);
        t.True("NaN rect Equals itself", nanRect.Equals(nanRect));
        t.True("rect == its copy", rect == new Rect(rect));
        t.False("rect != its copy", rect != new Rect(rect));
        t.False("rect Equals a boxed Vector4", rect.Equals(new Vector4(1, 2, 3, 4)));
        t.Int("Rect hash", rect.GetHashCode(), 0x0EC00000);
        t.Text("Rect text", rect.ToString(), "(x:1.00, y:2.00, width:3.00, height:4.00)");

        // RectOffset.
        RectOffset offset = new RectOffset(1, 2, 3, 4);
        Rect area = new Rect(10, 20, 30, 40);
        t.Floats("Add", Table.Of(offset.Add(area)), 9, 17, 33, 47);
        t.Floats("Remove", Table.Of(offset.Remove(area)), 11, 23, 27, 33);
        t.Floats("Add then Remove", Table.Of(offset.Remove(offset.Add(area))), Table.Of(area));
        t.Int("horizontal", offset.horizontal, 3);
        t.Int("vertical", offset.vertical, 7);
        RectOffset none = new RectOffset();
        t.Int("default insets", none.left + none.right + none.top + none.bottom, 0);
        t.Text("RectOffset text", offset.ToString(), "RectOffset (l:1 r:2 t:3 b:4)");
        none.left = 5;
        none.right = 6;
        none.top = 7;
        none.bottom = 8;
        t.Text("setters without an owner", none.ToString(), "RectOffset (l:5 r:6 t:7 b:8)");

        // An offset made by a script has no owner style; a copy takes the
        // four insets. (The owner's refresh is checked with the GUI styles.)
        FieldInfo ownerField = typeof(RectOffset).GetField("m_SourceStyle", BindingFlags.Instance | BindingFlags.NonPublic);
        MethodInfo assign = typeof(RectOffset).GetMethod("Assign", BindingFlags.Instance | BindingFlags.NonPublic);
        if (ownerField == null || assign == null)
        {
            t.True("owner field and Assign are found", false);
        }
        else
        {
            RectOffset owned = new RectOffset();
            t.True("constructors leave the owner null", ownerField.GetValue(owned) == null);
            assign.Invoke(owned, new object[] { new RectOffset(9, 8, 7, 6) });
            t.Text("a copy takes the four insets", owned.ToString(), "RectOffset (l:9 r:8 t:7 b:6)");
        }

        // LayerMask.
        t.Int("NameToLayer(\"Default\")", LayerMask.NameToLayer("Default"), 0);
        t.Int("NameToLayer of an unknown name", LayerMask.NameToLayer("No Such Layer"), -1);
        LayerMask mask = 5;
        int back = mask;
        t.Int("LayerMask from 5 and back", back, 5);
        t.Int("LayerMask value", mask.value, 5);
        LayerMask all = -1;
        t.Int("LayerMask of every layer", all.value, -1);

        // Layouts the engine copies in place.
        var sizeRows = new[] {
            new { type = typeof(Vector2), size = 8 }, new { type = typeof(Vector3), size = 12 },
            new { type = typeof(Vector4), size = 16 }, new { type = typeof(Quaternion), size = 16 },
            new { type = typeof(Matrix4x4), size = 64 }, new { type = typeof(Color), size = 16 },
            new { type = typeof(Color32), size = 4 }, new { type = typeof(Bounds), size = 24 },
            new { type = typeof(BoneWeight), size = 32 }, new { type = typeof(Rect), size = 16 },
            new { type = typeof(LayerMask), size = 4 }, new { type = typeof(Keyframe), size = 16 },
            new { type = typeof(Plane), size = 16 }, new { type = typeof(Ray), size = 24 },
        };
        foreach (var r in sizeRows)
            t.Int("size of " + r.type.Name, Marshal.SizeOf(r.type), r.size);
        var offsetRows = new[] {
            new { type = typeof(Matrix4x4), field = "m01", offset = 16 }, new { type = typeof(Matrix4x4), field = "m33", offset = 60 },
            new { type = typeof(Bounds), field = "m_Extents", offset = 12 }, new { type = typeof(BoneWeight), field = "m_BoneIndex0", offset = 16 },
            new { type = typeof(Rect), field = "m_Width", offset = 8 }, new { type = typeof(Keyframe), field = "m_OutTangent", offset = 12 },
            new { type = typeof(RaycastHit), field = "m_FaceID", offset = 24 }, new { type = typeof(RaycastHit), field = "m_UV", offset = 32 },
        };
        foreach (var r in offsetRows)
            t.Int("offset of " + r.type.Name + "." + r.field, Marshal.OffsetOf(r.type, r.field).ToInt64(), r.offset);
        Keyframe key = new Keyframe(1, 2, 3, 4);
        float[] keyFields = new float[4];
        GCHandle pinned = GCHandle.Alloc(keyFields, GCHandleType.Pinned);
        try
        {
            Marshal.StructureToPtr(key, pinned.AddrOfPinnedObject(), false);
        }
        finally
        {
            pinned.Free();
        }
        t.Floats("Keyframe stores its four values in order", keyFields, 1, 2, 3, 4);
        return t.Result();
    }
}
