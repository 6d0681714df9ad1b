// The mesh test's script: builds a quad from code when it starts, gives it a
// renderer with a red diffuse material, places it in front of the main
// camera and says what it built.
using DovedArizez;

public class MeshProbe : MonoBehaviour
{
    void Start()
    {
        Camera main = Camera.main;
        Mesh mesh = new Mesh();
        mesh.vertices = new Vector3[] {
            new Vector3(-0.5f, -0.5f, 0), new Vector3(-0.5f, 0.5f, 0), new Vector3(0.5f, 0.5f, 0),
            new Vector3(0.5f, -0.5f, 0) };
        mesh.uv = new Vector2[] { new Vector2(0, 0), new Vector2(0, 1), new Vector2(1, 1), new Vector2(1, 0) };
        // Clockwise seen from the camera: the face looks back at it.
        mesh.triangles = new int[] { 0, 1, 2, 0, 2, 3 };
        mesh.RecalculateNormals();

        GameObject quad = new GameObject("Quad");
        MeshFilter filter = (MeshFilter)quad.AddComponent(typeof(MeshFilter));
        filter.sharedMesh = mesh;
        Renderer renderer = (Renderer)quad.AddComponent("MeshRenderer");
        Material template = renderer.sharedMaterial != null ? renderer.sharedMaterial : renderer.material;
        Material material = new Material(template);
        material.shader = Shader.Find("Diffuse");
        material.color = Color.red;
        renderer.material = material;

        Transform view = main.transform;
        quad.transform.rotation = view.rotation;
        quad.transform.position = view.position + view.forward * 3;

        Vector3 normal = filter.sharedMesh.normals[0];
        Debug.Log("mesh-probe built " + filter.sharedMesh.vertexCount + " vertices " + mesh.triangles.Length / 3 +
                  " triangles normal " + normal.z + " colour " + renderer.sharedMaterial.color.r);
    }
}
