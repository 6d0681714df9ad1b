// The computer's paddle of the physics table: it shadows the puck across
// its goal, keeping its own depth on the table, at a fixed speed, and
// stands still once within its own radius of that point.
using DovedArizez;

public class AirHockeyOpponentPaddle : MonoBehaviour
{
    public Transform target;
    public CapsuleCollider capsule;
    public float speed = 1.0f;

    void Start()
    {
        Transform table = transform.parent;
        PhysicsAirHockeyGame game = table != null ? table.GetComponentInChildren<PhysicsAirHockeyGame>() : null;
        target = game != null ? game.transform : null;
        capsule = GetComponent(typeof(CapsuleCollider)) as CapsuleCollider;
    }

    void FixedUpdate()
    {
        if (target == null)
            return;
        Transform table = transform.parent;
        Vector3 local = new Vector3(target.localPosition.x, transform.localPosition.y, transform.localPosition.z);
        Vector3 goal = table != null ? table.TransformPoint(local) : local;
        Vector3 delta = goal - transform.position;
        float radius = capsule != null ? capsule.radius : 0.0f;
        if (delta.sqrMagnitude < radius * radius)
            return;
        Rigidbody body = GetComponent(typeof(Rigidbody)) as Rigidbody;
        if (body != null)
            body.MovePosition(body.position + delta.normalized * speed * Time.deltaTime);
    }

    public void SetHidden(bool hidden)
    {
        Renderer r = GetComponent(typeof(Renderer)) as Renderer;
        if (r != null)
            r.enabled = !hidden;
    }
}
