// The puck of the air-hockey table: a plain object the game's own
// simulation moves. It carries the velocity and the push that the hits of
// one step add up, which the next step applies and clears.
using DovedArizez;

public class AirHockeyPuck : MonoBehaviour
{
    public Vector3 startPosition;
    public Vector3 previousPosition;
    // Its y stays 0 while the puck is in play.
    public Vector3 velocity;
    public Vector3 pendingForce;

    public Vector3 Position
    {
        get { return transform.position; }
        set
        {
            previousPosition = transform.position;
            transform.position = value;
        }
    }

    public Vector3 StartPosition { get { return startPosition; } set { startPosition = value; } }
    public Vector3 PreviousPosition { get { return previousPosition; } set { previousPosition = value; } }
    public Vector3 Velocity { get { return velocity; } set { velocity = value; } }
    public Vector3 PendingForce { get { return pendingForce; } set { pendingForce = value; } }

    void Awake() { startPosition = transform.position; }

    // On its spot, at rest, with nothing pending.
    public void Reset()
    {
        StopAllCoroutines();
        Position = startPosition;
        Position = startPosition;
        velocity = Vector3.zero;
        pendingForce = Vector3.zero;
    }

    // Hidden means the puck's object and its children are inactive.
    public void SetHidden(bool hidden) { gameObject.SetActiveRecursively(!hidden); }

    public bool IsHidden() { return !gameObject.active; }
}
