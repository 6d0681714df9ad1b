// A paddle of the air-hockey table. The game moves it through Position,
// which keeps the position before the move: the sweep between the two is
// what decides how a moving paddle strikes the puck. After a strike the
// paddle is blunt (canHit false) for a moment, so that the contact that
// follows only separates it from the puck.
using DovedArizez;

public class AirHockeyPaddle : MonoBehaviour
{
    public bool canHit = true;
    public Vector3 previousPosition;
    public Vector3 startPosition;

    public Vector3 Position
    {
        get { return transform.position; }
        set
        {
            previousPosition = transform.position;
            transform.position = value;
        }
    }

    public Vector3 PreviousPosition { get { return previousPosition; } set { previousPosition = value; } }
    public Vector3 StartPosition { get { return startPosition; } set { startPosition = value; } }

    void Awake() { startPosition = transform.position; }

    // Home, standing still (both positions the start), and sharp again.
    public void Reset()
    {
        StopAllCoroutines();
        Position = startPosition;
        Position = startPosition;
        canHit = true;
        CancelInvoke("EnableHit");
    }

    public void DisableHitFor(float seconds)
    {
        canHit = false;
        Invoke("EnableHit", seconds);
    }

    public void EnableHit() { canHit = true; }
}
