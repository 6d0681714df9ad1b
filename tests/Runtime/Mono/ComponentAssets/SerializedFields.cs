// Script classes for the tests of script field serialization: which fields
// are saved, the layout of each kind, arrays and lists, nesting and the
// serialized form of references, curves and styles.
#pragma warning disable 0169, 0414, 0649
using System;
using System.Collections.Generic;
using DovedArizez;

// Visibility.
public class PublicIntPrivateFloat : MonoBehaviour
{
    public int visible = 0x01020304;
    float hidden = 2.5f;
}

public class PrivateSerializeField : MonoBehaviour
{
    [SerializeField] float kept = 1.0f;
    float dropped = 3.0f;
}

[SerializePrivateVariables]
public class PrivateVariables : MonoBehaviour
{
    float kept = 1.0f;
    protected int guarded = 2;
    internal int inside = 3;
}

[SerializePrivateVariables]
public class PrivateVariablesBase : MonoBehaviour
{
    float baseKept = 1.0f;
}

// The base's attribute covers the base's own fields only.
public class PrivateVariablesDerived : PrivateVariablesBase
{
    float derivedDropped = 2.0f;
    public int visible = 3;
}

public class NeverSaved : MonoBehaviour
{
    public static int shared = 1;
    public const int constant = 2;
    public readonly int fixedValue = 3;
    [NonSerialized] public int transient = 4;
    public long wide = 5;
    public char letter = 'x';
    public uint unsigned = 6;
    public short small = 7;
    public PlainStruct plain;
    public object anything;
    public int marker = 9;
}

public struct PlainStruct { public int a; }

// Layout of single values.
public class TwoBools : MonoBehaviour
{
    public bool first = true;
    public bool second = true;
}

public class BoolThenDouble : MonoBehaviour
{
    public bool flag = true;
    public double value = 1.5;
    public int after = 7;
}

public enum ByteEnum : byte { Zero, One, Two }
public enum IntEnum { A, B, C = 0x10203 }
public enum ShortEnum : short { S0, S1 }
public enum LongEnum : long { L0, L1 }

public class ShortEnumHolder : MonoBehaviour
{
    public ShortEnum shortValue = ShortEnum.S1;
    public int next = 5;
}

public class Values : MonoBehaviour
{
    public byte smallNumber = 0xAB;
    public ByteEnum byteEnum = ByteEnum.Two;
    public IntEnum intEnum = IntEnum.C;
    public string text = "h\u00e9";
    public string none;
    public Vector2 v2 = new Vector2 { x = 1, y = 2 };
    public Color32 tint = new Color32 { r = 1, g = 2, b = 3, a = 4 };
    public LayerMask mask = 0x55;
    public Rect area = new Rect { x = 1, y = 2, width = 3, height = 4 };
    public Matrix4x4 matrix;
    public Bounds box = new Bounds { center = new Vector3 { x = 1, y = 2, z = 3 }, extents = new Vector3 { x = 4, y = 5, z = 6 } };

    public Values()
    {
        // Element (row r, column c) holds 10 * r + c.
        matrix.m00 = 0; matrix.m01 = 1; matrix.m02 = 2; matrix.m03 = 3;
        matrix.m10 = 10; matrix.m11 = 11; matrix.m12 = 12; matrix.m13 = 13;
        matrix.m20 = 20; matrix.m21 = 21; matrix.m22 = 22; matrix.m23 = 23;
        matrix.m30 = 30; matrix.m31 = 31; matrix.m32 = 32; matrix.m33 = 33;
    }
}

// Inheritance.
public class ScriptA : MonoBehaviour
{
    public int a = 1;
}

public class ScriptB : ScriptA
{
    public int b = 2;
}

public class DataFields : ScriptableObject
{
    public int value = 4;
}

// Arrays and lists.
public class IntArray : MonoBehaviour
{
    public int[] values = { 1, 2, 3 };
}

public class ByteArray : MonoBehaviour
{
    public byte[] values = { 7 };
}

public class BoolArray : MonoBehaviour
{
    public bool[] values = { true, false };
}

public class NullArray : MonoBehaviour
{
    public int[] values;
}

public class FloatList : MonoBehaviour
{
    public List<float> values;

    public FloatList()
    {
        values = new List<float>(8);
        values.Add(1.5f);
        values.Add(2.5f);
    }
}

public class EmptyListHolder : MonoBehaviour
{
    public List<int> values;
}

public class SkippedArrays : MonoBehaviour
{
    public double[] doubles = { 1.0 };
    public Bounds[] boxes = new Bounds[1];
    public AnimationCurve[] curves = { new AnimationCurve() };
    public int[][] jagged = { new int[] { 1 } };
    public int[,] square = new int[1, 1];
    public List<List<int>> nested = new List<List<int>> { new List<int> { 1 } };
    public Dictionary<int, int> map = new Dictionary<int, int> { { 1, 2 } };
    public LongEnum[] longs = { LongEnum.L1 };
    public int marker = 9;
}

public class ValueArrays : MonoBehaviour
{
    public string[] words = { "ab", "" };
    public Vector3[] points = { new Vector3 { x = 1, y = 2, z = 3 } };
    public Color32[] tints = { new Color32 { r = 1, g = 2, b = 3, a = 4 } };
    public ByteEnum[] byteEnums = { ByteEnum.One, ByteEnum.Two };
    public IntEnum[] intEnums = { IntEnum.B };
    public List<string> wordList = new List<string> { "x" };
}

// References.
public class Foo : MonoBehaviour
{
    public int id;
}

public class References : MonoBehaviour
{
    public Camera cam;
    public Foo foo;
    public GameObject owner;
    public int marker = 9;
}

public class ReferenceArrays : MonoBehaviour
{
    public Foo[] foos;
    public List<GameObject> objects = new List<GameObject>();
}

// Nesting.
[Serializable]
public class Point
{
    public int x = 1;
    public int y = 2;
}

[Serializable]
public class Cell
{
    public int value = 5;
    public Cell self;      // a field of its own class is never followed
    public Point point;
}

public class NestedHolder : MonoBehaviour
{
    public Cell cell;
    public Point[] points = new Point[2];
    public List<Point> pointList = new List<Point> { new Point { x = 3, y = 4 } };
    public NotSerializable plain = new NotSerializable();
    public int marker = 9;
}

public class NotSerializable
{
    public int value = 6;
}

// A chain of nested objects alternating between two classes.
[Serializable]
public class Ping
{
    public int a = 1;
    public Pong next;
    public int b = 2;
}

[Serializable]
public class Pong
{
    public int a = 3;
    public Ping next;
    public int b = 4;
}

public class ChainRoot : MonoBehaviour
{
    public Ping first;
    public int tail = 9;
}

// Arrays of a class's own type nest to elements of depth 8.
[Serializable]
public class Tree
{
    public int leaf = 7;
    public Tree[] children = new Tree[1];
}

public class TreeRoot : MonoBehaviour
{
    public Tree[] roots = new Tree[1];
}

// Curves and styles.
public class CurveHolder : MonoBehaviour
{
    public AnimationCurve curve;
    public int marker = 9;
}

public class StyleHolder : MonoBehaviour
{
    public GUIStyle style;
}

// The type tree of this one is checked node by node.
public class TreeScript : MonoBehaviour
{
    public Foo foo;
    public int[] numbers;
    public Point[] points;
    public Vector3 position;
    public bool flag;
    public byte small;
    public bool[] flags;
    public Foo[] foos;
    public AnimationCurve curve;
}

// Every kind at once, for round trips.
public class AllKinds : MonoBehaviour
{
    public bool flag = true;
    public byte small = 200;
    public int number = -5;
    public float ratio = 0.25f;
    public double precise = 1e300;
    public string text = "text \u00fc\u20ac";
    public Vector3 position = new Vector3 { x = 1, y = -2, z = 3 };
    public Quaternion rotation = new Quaternion { x = 0, y = 0, z = 0, w = 1 };
    public Color color = new Color { r = 0.5f, g = 0.25f, b = 1, a = 1 };
    public Color32 tint = new Color32 { r = 9, g = 8, b = 7, a = 6 };
    public Bounds box = new Bounds { center = new Vector3 { x = 1 }, extents = new Vector3 { y = 2 } };
    public Matrix4x4 matrix = new Matrix4x4 { m00 = 1, m11 = 1, m22 = 1, m33 = 1, m03 = 5 };
    public LayerMask mask = 3;
    public Rect area = new Rect { width = 7 };
    public ByteEnum byteEnum = ByteEnum.One;
    public IntEnum intEnum = IntEnum.C;
    public Foo foo;
    public Point point = new Point { x = 11, y = 12 };
    public AnimationCurve curve;
    public GUIStyle style = new GUIStyle { name = "box" };
    public int[] numbers = { 4, 5 };
    public float[] ratios = { 0.5f };
    public byte[] bytes = { 1, 2, 3 };
    public bool[] flags = { true, false, true };
    public string[] words = { "one", "two" };
    public Vector2[] vectors = { new Vector2 { x = 1, y = 2 } };
    public Matrix4x4[] matrices = { new Matrix4x4 { m10 = 2 } };
    public Rect[] areas = { new Rect { x = 1 } };
    public LayerMask[] masks = { 1 };
    public Foo[] foos = new Foo[2];
    public Point[] points = { new Point(), null };
    public List<int> numberList = new List<int> { 1, 2, 3 };
    public List<Point> pointList = new List<Point> { new Point() };
    [SerializeField] List<string> wordList = new List<string> { "w" };
}

public class ClassWithAVeryLongNameThatGoesOnAndOnPastOneHundredAndTwentyCharactersSoThatNoFixedSizeBufferCouldHoldItsReferenceTypeName : MonoBehaviour
{
}

// A serializable abstract class is still a nested object: an empty field
// gets an object of the declared class.
[Serializable]
public abstract class AbstractPart
{
    public int value = 3;
}

public class AbstractPartHolder : MonoBehaviour
{
    public AbstractPart part;
    public int marker = 9;
}

// A nested object whose constructor throws is used as far as it got.
[Serializable]
public class ThrowingPart
{
    public int value = 6;
    public ThrowingPart() { throw new InvalidOperationException("part failed"); }
}

public class ThrowingPartHolder : MonoBehaviour
{
    public ThrowingPart part;
    public int marker = 9;
}
