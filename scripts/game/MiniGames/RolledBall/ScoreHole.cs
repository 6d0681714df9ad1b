// A scoring hole of the rolled-ball lane: its points and the pull of its
// funnel (a child trigger) towards the hole.
using DovedArizez;

public class ScoreHole : MonoBehaviour
{
    public int points;
    public int pullForce = 15;
}
