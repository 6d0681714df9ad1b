// Quaternion and Matrix4x4: rotation of points, angles and the inequality
// threshold, element order, the engine's inversion and TRS, indexer
// failures, the products and the text forms.
using System;
using DovedArizez;

public static class RotationTests
{
    static bool Same(Matrix4x4 a, Matrix4x4 b)
    {
        for (int i = 0; i < 16; ++i)
            if (Table.Bits(a[i]) != Table.Bits(b[i]))
                return false;
        return true;
    }

    public static string Run()
    {
        Table t = new Table();
        Quaternion id = Quaternion.identity;
        Vector3 point = new Vector3(1.5f, -2, 3);

        // Rotating points.
        Vector3 turned = Quaternion.Euler(0, 90, 0) * new Vector3(0, 0, 1);
        t.Near("Euler(0,90,0) * forward: x", turned.x, 1, 1e-6f);
        t.Near("Euler(0,90,0) * forward: y", turned.y, 0, 1e-6f);
        t.Near("Euler(0,90,0) * forward: z", turned.z, 0, 1e-6f);
        Vector3 axisTurned = Quaternion.AngleAxis(90, Vector3.up) * Vector3.forward;
        t.Near("AngleAxis(90, up) * forward: x", axisTurned.x, 1, 1e-6f);
        t.Near("AngleAxis(90, up) * forward: z", axisTurned.z, 0, 1e-6f);
        t.Floats("identity * point", Table.Of(id * point), Table.Of(point));
        Quaternion q = new Quaternion(0, 0.6f, 0, 0.8f);
        t.Floats("identity * rotation", Table.Of(id * q), Table.Of(q));
        t.Floats("rotation * identity", Table.Of(q * id), Table.Of(q));
        t.Floats("Hamilton product", Table.Of(new Quaternion(1, 2, 3, 4) * new Quaternion(5, 6, 7, 8)), 24, 48, 48, -6);
        Vector3 unnormalised = new Quaternion(0, 1, 0, 1) * Vector3.forward;
        t.Floats("no normalisation of the rotation", Table.Of(unnormalised), 2, 0, -1);
        Vector3 fromTo = Quaternion.FromToRotation(Vector3.forward, Vector3.right) * Vector3.forward;
        t.Near("FromToRotation(forward, right) * forward: x", fromTo.x, 1, 1e-6f);
        Vector3 looked = Quaternion.LookRotation(new Vector3(0, 0, -3)) * Vector3.forward;
        t.Near("LookRotation(back) * forward: z", looked.z, -1, 1e-6f);
        Vector3 lookedUp = Quaternion.LookRotation(Vector3.right, Vector3.up) * Vector3.up;
        t.Near("LookRotation(right, up) keeps up: y", lookedUp.y, 1, 1e-6f);

        // Euler angles.
        // Compared as numbers: the engine may give -0.
        Vector3 identityEuler = id.eulerAngles;
        t.True("identity.eulerAngles is zero", identityEuler.x == 0 && identityEuler.y == 0 && identityEuler.z == 0);
        Vector3 euler = Quaternion.Euler(10, 20, 30).eulerAngles;
        t.Near("Euler round trip x", euler.x, 10, 1e-3f);
        t.Near("Euler round trip y", euler.y, 20, 1e-3f);
        t.Near("Euler round trip z", euler.z, 30, 1e-3f);
        t.True("Euler(Vector3) as Euler(x, y, z)", Quaternion.Euler(new Vector3(10, 20, 30)).Equals(Quaternion.Euler(10, 20, 30)));

        // Angles, inverse and the step towards a rotation.
        Quaternion minusQ = new Quaternion(-q.x, -q.y, -q.z, -q.w);
        t.Float("Angle(q, q)", Quaternion.Angle(q, q), 0);
        t.Float("Angle(q, -q)", Quaternion.Angle(q, minusQ), 0);
        t.Float("Angle(identity, identity)", Quaternion.Angle(id, id), 0);
        t.Near("Angle of a quarter turn", Quaternion.Angle(id, Quaternion.Euler(0, 90, 0)), 90, 1e-3f);
        t.Floats("Inverse is the conjugate", Table.Of(Quaternion.Inverse(new Quaternion(1, 2, 3, 4))), -1, -2, -3, 4);
        Quaternion halfway = Quaternion.RotateTowards(id, Quaternion.Euler(0, 90, 0), 45);
        t.Near("RotateTowards by 45 of 90", Quaternion.Angle(id, halfway), 45, 1e-2f);
        Quaternion whole = Quaternion.RotateTowards(id, Quaternion.Euler(0, 90, 0), 200);
        t.True("RotateTowards past the target stops on it", whole == Quaternion.Euler(0, 90, 0));
        t.True("RotateTowards over equal rotations gives them", Quaternion.RotateTowards(q, q, 10) == q);

        // Inequality at or below a dot product of 0x3F7FFFEF.
        var dotRows = new[] {
            new { bits = 0x3F7FFFEF, unequal = true },
            new { bits = 0x3F7FFFF0, unequal = false },
            new { bits = 0x3F800000, unequal = false },
            new { bits = 0x3F7FFFEE, unequal = true },
        };
        foreach (var r in dotRows)
        {
            Quaternion other = new Quaternion(0, 0, 0, Table.FromBits(r.bits));
            t.Int("!= at dot 0x" + r.bits.ToString("X8"), (id != other) ? 1 : 0, r.unequal ? 1 : 0);
            t.Int("== at dot 0x" + r.bits.ToString("X8"), (id == other) ? 1 : 0, r.unequal ? 0 : 1);
        }
        Quaternion nanQ = new Quaternion(0, 0, 0, float.NaN);
        t.False("!= with a NaN dot product", id != nanQ);
        t.True("Equals NaN itself", nanQ.Equals(nanQ));
        t.True("Equals 0 and -0", new Quaternion(0, 0, 0, 1).Equals(new Quaternion(-0f, 0, 0, 1)));
        t.False("Equals a boxed Vector4", id.Equals(new Vector4(0, 0, 0, 1)));
        t.Int("hash of (0,0,0,-1)", new Quaternion(0, 0, 0, -1).GetHashCode(), unchecked((int)0xDFC00000));
        t.Int("hash of (1,2,3,4)", new Quaternion(1, 2, 3, 4).GetHashCode(), new Vector4(1, 2, 3, 4).GetHashCode());
        t.Text("Quaternion text", id.ToString(), "(0.0, 0.0, 0.0, 1.0)");

        // Matrix elements: column by column.
        Matrix4x4 m = new Matrix4x4();
        for (int i = 0; i < 16; ++i)
            m[i] = i + 1;
        t.Float("element (1, 2) is linear 9", m[1, 2], 10);
        t.Float("m12 is linear 9", m.m12, 10);
        t.Float("m30 is linear 3", m.m30, 4);
        t.Floats("GetColumn(1)", Table.Of(m.GetColumn(1)), 5, 6, 7, 8);
        foreach (int bad in new int[] { 16, -1 })
        {
            int index = bad;
            t.Throws<IndexOutOfRangeException>("linear read " + index, () => { float unused = m[index]; });
            t.Throws<IndexOutOfRangeException>("linear write " + index, () => { m[index] = 0; });
        }
        t.Throws<IndexOutOfRangeException>("GetColumn(4)", () => m.GetColumn(4));
        t.Float("element (4, 0) is linear 4, unchecked", m[4, 0], 5);
        t.Throws<IndexOutOfRangeException>("element (0, 4)", () => { float unused = m[0, 4]; });

        // Inversion in the engine; a zero pivot gives all zeros.
        Matrix4x4 zeroRow = Matrix4x4.identity;
        zeroRow.m11 = 0;
        Matrix4x4 zeroColumn = Matrix4x4.identity;
        zeroColumn.m22 = 0;
        zeroColumn.m23 = 3;
        t.True("inverse with a zero row is all zeros", Same(zeroRow.inverse, new Matrix4x4()));
        t.True("inverse with a zero column is all zeros", Same(Matrix4x4.Inverse(zeroColumn), new Matrix4x4()));
        Matrix4x4 scaled = Matrix4x4.TRS(new Vector3(1, 2, 3), id, new Vector3(2, 4, 8));
        t.True("inverse times the matrix is the identity", Same(scaled.inverse * scaled, Matrix4x4.identity));

        // TRS and the products.
        Vector3 position = new Vector3(4, -5, 6);
        Matrix4x4 trs = Matrix4x4.TRS(position, Quaternion.Euler(0, 90, 0), new Vector3(2, 2, 2));
        t.Floats("TRS column 3", Table.Of(trs.GetColumn(3)), 4, -5, 6, 1);
        Vector3 moved = trs.MultiplyPoint3x4(Vector3.forward);
        t.Near("TRS point: x", moved.x, 6, 1e-5f);
        t.Near("TRS point: z", moved.z, 6, 1e-5f);
        Vector3 direction = trs.MultiplyVector(Vector3.forward);
        t.Near("TRS vector ignores translation: x", direction.x, 2, 1e-5f);
        t.Near("TRS vector ignores translation: z", direction.z, 0, 1e-5f);
        Matrix4x4 projective = Matrix4x4.identity;
        projective.m30 = 1;
        projective.m33 = 2;
        t.Floats("MultiplyPoint divides by w", Table.Of(projective.MultiplyPoint(new Vector3(2, 4, 6))), 0.5f, 1, 1.5f);
        t.Floats("MultiplyPoint3x4 ignores the bottom row", Table.Of(projective.MultiplyPoint3x4(new Vector3(2, 4, 6))), 2, 4, 6);
        Matrix4x4 zeroW = new Matrix4x4();
        Vector3 unguarded = zeroW.MultiplyPoint(new Vector3(1, 1, 1));
        t.True("MultiplyPoint does not guard w = 0", float.IsNaN(unguarded.x));
        Matrix4x4 translate = Matrix4x4.TRS(position, id, Vector3.one);
        Matrix4x4 scale = Matrix4x4.TRS(Vector3.zero, id, new Vector3(2, 3, 4));
        Matrix4x4 product = translate * scale;
        t.Floats("product column 0", Table.Of(product.GetColumn(0)), 2, 0, 0, 0);
        t.Floats("product column 3", Table.Of(product.GetColumn(3)), 4, -5, 6, 1);
        t.Floats("reversed product column 3", Table.Of((scale * translate).GetColumn(3)), 8, -15, 24, 1);
        t.Floats("matrix * Vector4", Table.Of(m * new Vector4(1, 0, 0, 1)), 14, 16, 18, 20);
        t.True("identity * m is m", Same(Matrix4x4.identity * m, m));

        // Equality, hash and text.
        t.True("Equals a copy", m.Equals(m));
        Matrix4x4 changed = m;
        changed.m33 = 0;
        t.False("Equals a changed copy", m.Equals(changed));
        t.False("Equals a boxed Quaternion", Matrix4x4.identity.Equals(id));
        Matrix4x4 identityM = Matrix4x4.identity;
        t.Int("identity hash", identityM.GetHashCode(),
              identityM.GetColumn(0).GetHashCode() ^ (identityM.GetColumn(1).GetHashCode() << 2) ^
                  (identityM.GetColumn(2).GetHashCode() >> 2) ^ (identityM.GetColumn(3).GetHashCode() >> 1));
        t.Int("identity hash value", identityM.GetHashCode(), unchecked((int)0xCB980000));
        t.Text("Matrix4x4 text, row by row", m.ToString(),
               "1.00000\t5.00000\t9.00000\t13.00000\n2.00000\t6.00000\t10.00000\t14.00000\n" +
                   "3.00000\t7.00000\t11.00000\t15.00000\n4.00000\t8.00000\t12.00000\t16.00000\n");
        return t.Result();
    }
}
