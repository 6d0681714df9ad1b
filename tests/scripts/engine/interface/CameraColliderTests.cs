// Camera.main, the clip-plane aliases and a collider's own ray test.
using DovedArizez;

public static class CameraColliderTests
{
    public static string Run()
    {
        Table t = new Table();
        GameObject first = new GameObject("first", typeof(Camera));
        GameObject second = new GameObject("second", typeof(Camera));
        first.tag = "MainCamera";
        second.tag = "MainCamera";
        first.camera.enabled = false;
        t.True("main skips a disabled camera", Camera.main == second.camera);
        t.True("mainCamera is main", Camera.mainCamera == second.camera);
        first.camera.enabled = true;
        t.True("main is asked afresh", Camera.main == first.camera);

        Camera camera = first.camera;
        camera.near = 0.5f;
        t.Float("near sets nearClipPlane", camera.nearClipPlane, 0.5f);
        camera.far = 40;
        t.Float("far sets farClipPlane", camera.farClipPlane, 40);
        t.Float("near reads nearClipPlane", camera.near, 0.5f);
        Object.DestroyImmediate(first);
        Object.DestroyImmediate(second);

        // A unit box at z = 5.
        GameObject box = new GameObject("box", typeof(BoxCollider));
        box.transform.position = new Vector3(0, 0, 5);
        BoxCollider collider = (BoxCollider)box.collider;
        t.Floats("box size", Table.Of(collider.size), 1, 1, 1);
        Ray ray = new Ray(Vector3.zero, new Vector3(0, 0, 1));
        RaycastHit hit;
        t.False("Raycast ending short of the collider", collider.Raycast(ray, out hit, 4));
        t.True("Raycast reaching the collider", collider.Raycast(ray, out hit, 10));
        t.Near("hit distance", hit.distance, 4.5f, 1e-4f);
        t.True("hit collider", hit.collider == collider);
        Object.DestroyImmediate(box);
        return t.Result();
    }
}
