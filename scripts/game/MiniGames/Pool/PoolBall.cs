// One ball of the pool table. The table's game moves it (the balls use no
// rigid-body dynamics): every move goes through SetPosition or
// SetLocalPosition, which keep the position before the move for the
// cushion test. Contacts arrive as trigger messages and are handed to the
// game through the two handlers.
using System.Collections;
using DovedArizez;

public enum PoolBallNumber
{
    Cue = 0, One = 1, Two = 2, Three = 3, Four = 4, Five = 5, Six = 6, Seven = 7, Eight = 8,
    Nine = 9, Ten = 10, Eleven = 11, Twelve = 12, Thirteen = 13, Fourteen = 14, Fifteen = 15,
}

public delegate void PoolBallCollisionHandler(PoolBall ball, Collision collision);
public delegate void PoolBallTriggerHandler(PoolBall ball, Collider other);

public class PoolBall : MonoBehaviour
{
    public PoolBallCollisionHandler collisionHandler;
    public PoolBallTriggerHandler triggerHandler;
    public SphereCollider sphere;
    public PoolBallNumber number;
    public bool onTable = true;
    public bool pocketed;
    public bool moving;
    public Vector3 homePosition;
    public Quaternion homeRotation;
    public Vector3 previousPosition;
    public Vector3 previousLocalPosition;
    // World units per second.
    public Vector3 velocity;
    // What the next integration step adds to the velocity, per second: the
    // shot, the contacts and the rolling drag land here.
    public Vector3 force;
    bool started;

    public Vector3 Position { get { return transform.position; } }
    public Vector3 LocalPosition { get { return transform.localPosition; } }

    void Start() { TakeHome(); }

    // The rack spot is where the ball lies when the scene starts. The game
    // may reset a ball before the ball's own start message has run (both
    // start in the same frame), so the first use takes it.
    void TakeHome()
    {
        if (started)
            return;
        started = true;
        sphere = GetComponent(typeof(SphereCollider)) as SphereCollider;
        homePosition = transform.position;
        homeRotation = transform.rotation;
        previousPosition = homePosition;
        previousLocalPosition = transform.localPosition;
    }

    public void SetPosition(Vector3 position)
    {
        previousPosition = transform.position;
        previousLocalPosition = transform.localPosition;
        transform.position = position;
    }

    public void SetLocalPosition(Vector3 position)
    {
        previousPosition = transform.position;
        previousLocalPosition = transform.localPosition;
        transform.localPosition = position;
    }

    public void ResetBall()
    {
        TakeHome();
        StopAllCoroutines();
        SetPosition(homePosition);
        velocity = Vector3.zero;
        force = Vector3.zero;
        transform.rotation = homeRotation;
        moving = false;
        onTable = true;
        pocketed = false;
    }

    public void SetHidden(bool hidden)
    {
        TakeHome();
        gameObject.SetActiveRecursively(!hidden);
    }

    public bool IsHidden() { return !gameObject.active; }

    void OnCollisionEnter(Collision collision)
    {
        if (collisionHandler != null)
            collisionHandler(this, collision);
    }

    void OnTriggerEnter(Collider other)
    {
        if (triggerHandler != null)
            triggerHandler(this, other);
    }

    public void StartDrop(Vector3 target, float horizontalTime, float verticalTime)
    {
        StartCoroutine(DropRoutine(target, horizontalTime, verticalTime));
    }

    // Into the pocket: across the table with a quartic ease-out, down with a
    // quartic ease-in; hidden once down. A ball that met the pocket at rest
    // has an infinite horizontal time and drops straight down.
    IEnumerator DropRoutine(Vector3 target, float horizontalTime, float verticalTime)
    {
        Vector3 start = transform.position;
        Vector3 delta = target - start;
        float t = 0.0f;
        while (t < verticalTime)
        {
            float p = Mathf.Clamp01(t / horizontalTime);
            float q = Mathf.Clamp01(t / verticalTime);
            float p1 = p - 1.0f;
            float across = 1.0f - p1 * p1 * p1 * p1;
            transform.position = start + new Vector3(delta.x * across, delta.y * q * q * q * q, delta.z * across);
            yield return new WaitForEndOfFrame();
            t += Time.deltaTime;
        }
        SetHidden(true);
    }
}
