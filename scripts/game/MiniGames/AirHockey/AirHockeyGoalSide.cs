// Which end of the physics table a goal object stands at: -1 the player's
// end, 1 the computer's.
using DovedArizez;

public class AirHockeyGoalSide : MonoBehaviour
{
    public int side;
}
