// The player's paddle of the physics table. The hall's navigation sends the
// drag of the finger on it as the touch ray; the table's game, its one
// subscriber, moves the paddle and strikes the puck.
using DovedArizez;

public delegate void AirHockeyPaddleTouch(AirHockeyPlayerPaddle paddle, Ray ray);

public class AirHockeyPlayerPaddle : MonoBehaviour
{
    public AirHockeyPaddleTouch touchHandler;
    // Half the width of the paddle's travel across the table.
    public float range = 0.65f;

    public void OnHallTouchDrag(Ray ray)
    {
        if (touchHandler != null)
            touchHandler(this, ray);
    }

    public void SetHidden(bool hidden)
    {
        Renderer r = GetComponent(typeof(Renderer)) as Renderer;
        if (r != null)
            r.enabled = !hidden;
    }
}
