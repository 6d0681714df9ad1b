// Script classes read by the script field fuzz target: every field kind of
// the serializer, nested objects and arrays of them down to the depth limit,
// lists, references, curves and styles.
#pragma warning disable 0169, 0414, 0649
using System;
using System.Collections.Generic;
using DovedArizez;

public enum FuzzByteEnum : byte { A, B }
public enum FuzzIntEnum { A, B }
public enum FuzzShortEnum : short { A }

[Serializable]
public class FuzzLeaf
{
    public float value = 2;
    public GameObject owner;
    public byte small = 3;
}

[Serializable]
public class FuzzPoint
{
    public int x = 1;
    public string label = "p";
    public FuzzPoint[] children = new FuzzPoint[1];
    public List<FuzzLeaf> leaves = new List<FuzzLeaf> { new FuzzLeaf() };
    public FuzzNode node;
}

[Serializable]
public class FuzzNode
{
    public int depthMark = 4;
    public FuzzLeaf leaf;
}

public class FuzzTarget : MonoBehaviour
{
    public bool flag = true;
    public byte small = 1;
    public int number = 2;
    public float ratio = 3;
    public double precise = 4;
    public string text = "text";
    public Vector2 v2;
    public Vector3 v3;
    public Vector4 v4;
    public Quaternion rotation;
    public Rect area;
    public Matrix4x4 matrix;
    public Bounds box;
    public Color color;
    public Color32 tint;
    public LayerMask mask;
    public FuzzByteEnum byteEnum;
    public FuzzIntEnum intEnum;
    public FuzzShortEnum shortEnum;
    public FuzzTarget other;
    public GameObject owner;
    public Camera cam;
    public AnimationCurve curve;
    public GUIStyle style;
    public FuzzPoint point;
    public int[] numbers = { 1, 2 };
    public float[] ratios = { 1 };
    public byte[] bytes = { 1, 2, 3 };
    public bool[] flags = { true };
    public string[] words = { "a", "bc" };
    public Vector3[] points = new Vector3[1];
    public Matrix4x4[] matrices = new Matrix4x4[1];
    public Color32[] tints = new Color32[2];
    public Rect[] areas = new Rect[1];
    public LayerMask[] masks = new LayerMask[1];
    public FuzzByteEnum[] byteEnums = new FuzzByteEnum[3];
    public FuzzIntEnum[] intEnums = new FuzzIntEnum[1];
    public FuzzShortEnum[] shortEnums = new FuzzShortEnum[1];
    public GameObject[] objects = new GameObject[2];
    public FuzzPoint[] nested = new FuzzPoint[1];
    public List<int> numberList = new List<int> { 5 };
    public List<string> wordList = new List<string> { "w" };
    public List<GameObject> objectList = new List<GameObject>();
    public List<FuzzPoint> pointList;
    public double[] skipped = { 1 };
    [SerializeField] GUIStyle[] styles = new GUIStyle[1];
    public int tail = 9;
}

[SerializePrivateVariables]
public class FuzzData : ScriptableObject
{
    int[] values = { 1 };
    List<string> words = new List<string>();
    FuzzPoint point;
    string name = "data";
}
