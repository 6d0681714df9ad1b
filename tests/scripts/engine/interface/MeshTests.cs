// Mesh's managed forms: uv1 is the second channel, Clear() keeps the layout,
// and the CombineMeshes overloads' defaults.
using DovedArizez;
using Object = DovedArizez.Object;

public static class MeshTests
{
    static Mesh Triangle()
    {
        Mesh mesh = new Mesh();
        mesh.vertices = new Vector3[] { new Vector3(0, 0, 0), new Vector3(0, 1, 0), new Vector3(1, 0, 0) };
        mesh.triangles = new int[] { 0, 1, 2 };
        return mesh;
    }

    static CombineInstance Part(Mesh mesh, float x)
    {
        CombineInstance part = new CombineInstance();
        part.mesh = mesh;
        part.subMeshIndex = 0;
        part.transform = Matrix4x4.TRS(new Vector3(x, 0, 0), Quaternion.identity, Vector3.one);
        return part;
    }

    public static string Run()
    {
        Table t = new Table();
        Mesh mesh = Triangle();
        mesh.uv1 = new Vector2[] { new Vector2(0.25f, 0.5f), new Vector2(0, 0), new Vector2(1, 1) };
        t.Floats("uv1 writes uv2", Table.Of(mesh.uv2[0]), 0.25f, 0.5f);
        t.Floats("uv1 reads uv2", Table.Of(mesh.uv1[0]), 0.25f, 0.5f);
        Vector3[] copy = mesh.vertices;
        copy[0] = new Vector3(9, 9, 9);
        t.Floats("vertices is a copy", Table.Of(mesh.vertices[0]), 0, 0, 0);
        mesh.Clear();
        t.Int("Clear empties the vertices", mesh.vertexCount, 0);
        t.Int("Clear empties the triangles", mesh.triangles.Length, 0);

        Mesh source = Triangle();
        CombineInstance[] parts = { Part(source, 0), Part(source, 5) };
        Mesh merged = new Mesh();
        merged.CombineMeshes(parts);
        t.Int("CombineMeshes(combine) merges the sub-meshes", merged.subMeshCount, 1);
        t.Int("CombineMeshes(combine) vertices", merged.vertexCount, 6);
        t.Floats("CombineMeshes(combine) applies the matrices", Table.Of(merged.vertices[5]), 6, 0, 0);
        Mesh apart = new Mesh();
        apart.CombineMeshes(parts, false);
        t.Int("CombineMeshes(combine, false) keeps the sub-meshes", apart.subMeshCount, 2);
        t.Floats("CombineMeshes(combine, false) applies the matrices", Table.Of(apart.vertices[3]), 5, 0, 0);
        Mesh unplaced = new Mesh();
        unplaced.CombineMeshes(parts, true, false);
        t.Floats("CombineMeshes without matrices", Table.Of(unplaced.vertices[5]), 1, 0, 0);
        Object.DestroyImmediate(mesh);
        Object.DestroyImmediate(source);
        Object.DestroyImmediate(merged);
        Object.DestroyImmediate(apart);
        Object.DestroyImmediate(unplaced);
        return t.Result();
    }
}
